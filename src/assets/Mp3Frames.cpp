#include "assets/Mp3Frames.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t headerSize = 4;
constexpr std::size_t tagHeaderSize = 10;
// How far past the tags a first frame is looked for: encoders pad a little
// there, a file with more in the way is not the MP3 it looks like.
constexpr std::uint64_t firstFrameSearch = 64 * 1024;

// Kilobits a second by bitrate index 1 to 14; index 0 (free format) and 15
// (invalid) have no entry.
using BitrateRow = std::array<int, 14>;
constexpr BitrateRow mpeg1Layer1 = {32,  64,  96,  128, 160, 192, 224,
                                    256, 288, 320, 352, 384, 416, 448};
constexpr BitrateRow mpeg1Layer2 = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr BitrateRow mpeg1Layer3 = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitrateRow mpeg2Layer1 = {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr BitrateRow mpeg2Layers23 = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// MPEG-1's rates by index; MPEG-2 halves them, MPEG-2.5 quarters them.
constexpr std::array<int, 3> mpeg1Rates = {44100, 48000, 32000};

struct FrameHeader {
    int rate = 0;
    int channels = 0;
    std::uint64_t length = 0;
};

// Decodes the four header bytes as the decoder does, or returns false for
// any header it would reject (and for free format, which the run leaves
// out).
bool decodeHeader(const unsigned char* bytes, FrameHeader& header)
{
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int version = (bytes[1] >> 3) & 3;     // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layer = 4 - ((bytes[1] >> 1) & 3); // 4: reserved
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = version == 3;
    const BitrateRow& row = mpeg1 ? (layer == 1   ? mpeg1Layer1
                                     : layer == 2 ? mpeg1Layer2
                                                  : mpeg1Layer3)
                                  : (layer == 1 ? mpeg2Layer1 : mpeg2Layers23);
    const std::uint64_t bitrate = static_cast<std::uint64_t>(row[bitrateIndex - 1]) * 1000;
    header.rate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    const auto rate = static_cast<std::uint64_t>(header.rate);
    if (layer == 1) {
        header.length = (12 * bitrate / rate + padding) * 4;
    } else {
        // MPEG-2 and 2.5 layer III frames hold half the samples.
        const std::uint64_t factor = layer == 3 && !mpeg1 ? 72 : 144;
        header.length = factor * bitrate / rate + padding;
    }
    return true;
}

bool readAt(int fd, unsigned char* into, std::size_t size, std::uint64_t offset)
{
    return pread(fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool headerAt(int fd, std::uint64_t offset, FrameHeader& header)
{
    unsigned char bytes[headerSize];
    return readAt(fd, bytes, sizeof bytes, offset) && decodeHeader(bytes, header);
}

// The offset just past any ID3v2 tags at `offset`, or false for a tag whose
// size field is damaged.
bool skipTags(int fd, std::uint64_t& offset)
{
    unsigned char tag[tagHeaderSize];
    while (readAt(fd, tag, sizeof tag, offset) && std::memcmp(tag, "ID3", 3) == 0) {
        std::uint64_t size = 0;
        for (int i = 6; i < 10; ++i) {
            if ((tag[i] & 0x80) != 0) {
                return false;
            }
            size = size << 7 | tag[i];
        }
        // Version 4 tags may carry a footer of the header's size.
        const bool footer = tag[3] == 4 && (tag[5] & 0x10) != 0;
        offset += tagHeaderSize + size + (footer ? tagHeaderSize : 0);
    }
    return true;
}

// A frame at `offset` whose successor starts right after it, as the decoder
// itself demands before it trusts a sync word.
bool runStartsAt(int fd, std::uint64_t offset, std::uint64_t fileSize, FrameHeader& first)
{
    FrameHeader second;
    return headerAt(fd, offset, first) && offset + first.length + headerSize <= fileSize &&
           headerAt(fd, offset + first.length, second) && second.rate == first.rate &&
           second.channels == first.channels;
}

struct View {
    int fd;
    std::uint64_t begin;
    std::uint64_t size;
    std::uint64_t at;
};

View* viewOf(SDL_RWops* context)
{
    return static_cast<View*>(context->hidden.unknown.data1);
}

int SDLCALL viewSeek(SDL_RWops* context, int offset, int whence)
{
    View* view = viewOf(context);
    const auto base = static_cast<std::int64_t>(whence == RW_SEEK_SET   ? 0
                                                : whence == RW_SEEK_CUR ? view->at
                                                                        : view->size);
    const std::int64_t target = base + offset;
    if (target < 0) {
        SDL_SetError("seek before the start of the music");
        return -1;
    }
    view->at = static_cast<std::uint64_t>(target);
    return static_cast<int>(view->at);
}

int SDLCALL viewRead(SDL_RWops* context, void* into, int size, int count)
{
    View* view = viewOf(context);
    if (size <= 0 || count <= 0 || view->at >= view->size) {
        return 0;
    }
    const std::uint64_t wanted =
        static_cast<std::uint64_t>(size) * static_cast<std::uint64_t>(count);
    const std::uint64_t available = std::min(wanted, view->size - view->at) /
                                    static_cast<std::uint64_t>(size) *
                                    static_cast<std::uint64_t>(size);
    std::size_t done = 0;
    auto* bytes = static_cast<unsigned char*>(into);
    while (done < available) {
        const ssize_t got = pread(view->fd, bytes + done, available - done,
                                  static_cast<off_t>(view->begin + view->at + done));
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    view->at += done;
    return static_cast<int>(done / static_cast<std::size_t>(size));
}

int SDLCALL viewWrite(SDL_RWops*, const void*, int, int)
{
    SDL_SetError("the music is read only");
    return -1;
}

int SDLCALL viewClose(SDL_RWops* context)
{
    if (context != nullptr) {
        View* view = viewOf(context);
        close(view->fd);
        delete view;
        SDL_FreeRW(context);
    }
    return 0;
}

} // namespace

Mp3Kind findMp3Frames(int fd, Mp3Frames& frames)
{
    struct stat info {};
    unsigned char start[headerSize];
    if (fstat(fd, &info) != 0 || !readAt(fd, start, sizeof start, 0)) {
        return Mp3Kind::notMp3;
    }
    const bool tagged = std::memcmp(start, "ID3", 3) == 0;
    if (!tagged && !(start[0] == 0xFF && (start[1] & 0xE0) == 0xE0)) {
        return Mp3Kind::notMp3;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t offset = 0;
    if (!skipTags(fd, offset)) {
        return Mp3Kind::unplayable;
    }

    // Read once: only the sync words in it are looked at more closely.
    std::vector<unsigned char> window(static_cast<std::size_t>(
        std::min(firstFrameSearch, fileSize - std::min(offset, fileSize))));
    if (window.size() < headerSize || !readAt(fd, window.data(), window.size(), offset)) {
        return Mp3Kind::unplayable;
    }
    FrameHeader first;
    std::size_t skipped = 0;
    while (skipped + 1 < window.size() &&
           !(window[skipped] == 0xFF && (window[skipped + 1] & 0xE0) == 0xE0 &&
             runStartsAt(fd, offset + skipped, fileSize, first))) {
        ++skipped;
    }
    if (skipped + 1 >= window.size()) {
        return Mp3Kind::unplayable;
    }
    offset += skipped;
    frames = Mp3Frames{};
    frames.rate = first.rate;
    frames.channels = first.channels;
    frames.begin = offset;
    FrameHeader next;
    // The stream's offsets are ints: a run stops short of 2 GiB.
    while (headerAt(fd, offset, next) && next.rate == first.rate &&
           next.channels == first.channels && offset + next.length <= fileSize &&
           offset + next.length - frames.begin <= INT_MAX) {
        offset += next.length;
        ++frames.count;
    }
    frames.end = offset;
    return frames.count >= 2 ? Mp3Kind::frames : Mp3Kind::unplayable;
}

SDL_RWops* openMp3FramesRW(int fd, const Mp3Frames& frames)
{
    auto* view = new (std::nothrow) View{fd, frames.begin, frames.end - frames.begin, 0};
    SDL_RWops* stream = view != nullptr ? SDL_AllocRW() : nullptr;
    if (stream == nullptr) {
        delete view;
        close(fd);
        return nullptr;
    }
    stream->seek = viewSeek;
    stream->read = viewRead;
    stream->write = viewWrite;
    stream->close = viewClose;
    stream->hidden.unknown.data1 = view;
    return stream;
}
