#include "assets/MusicCheck.h"

#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t pcmFormat = 1;

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t littleEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool readAt(int fd, unsigned char* into, std::size_t size, std::uint64_t offset)
{
    return pread(fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

bool printableId(const unsigned char* id)
{
    for (int i = 0; i < 4; ++i) {
        if (id[i] < 0x20 || id[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// The fields the loader reads from "fmt ": it plays 8- and 16-bit PCM only,
// and fails (through the faulty path) on anything else.
bool playableFormat(int fd, std::uint64_t at, std::uint32_t size)
{
    unsigned char fields[16];
    if (size < sizeof fields || !readAt(fd, fields, sizeof fields, at)) {
        return false;
    }
    const std::uint16_t format = littleEndian16(fields);
    const std::uint16_t channels = littleEndian16(fields + 2);
    const std::uint32_t rate = littleEndian32(fields + 4);
    const std::uint16_t blockAlign = littleEndian16(fields + 12);
    const std::uint16_t bits = littleEndian16(fields + 14);
    return format == pcmFormat && channels > 0 && rate > 0 && blockAlign > 0 &&
           (bits == 8 || bits == 16);
}

} // namespace

bool musicFileIsSound(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    unsigned char header[12];
    if (!readAt(fd, header, sizeof header, 0) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return true;
    }
    // Bytes after the form are left alone by the loader; a form longer than
    // the file is not.
    const std::uint64_t formEnd = 8 + static_cast<std::uint64_t>(littleEndian32(header + 4));
    if (formEnd > fileSize || formEnd < sizeof header) {
        return false;
    }

    bool haveFormat = false;
    std::uint64_t at = sizeof header;
    while (at + 8 <= formEnd) {
        unsigned char chunk[8];
        if (!readAt(fd, chunk, sizeof chunk, at) || !printableId(chunk)) {
            return false;
        }
        const std::uint32_t size = littleEndian32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (size > formEnd - body) {
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat || !playableFormat(fd, body, size)) {
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The loader stops at the first data chunk; it needs the format
            // before it.
            return haveFormat;
        }
        // Chunks are padded to even sizes.
        at = body + size + (size & 1u);
    }
    return false;
}

bool flacFileIsPlayable(int fd)
{
    // "fLaC", a metadata block header, then the stream information, whose
    // byte 12 holds the channel count less one, and bytes 12 and 13 the
    // sample size less one across the byte boundary.
    constexpr std::size_t streamInfoAt = 8;
    unsigned char start[streamInfoAt + 14];
    if (!readAt(fd, start, 4, 0) || std::memcmp(start, "fLaC", 4) != 0) {
        return true;
    }
    constexpr unsigned char streamInfoType = 0;
    if (!readAt(fd, start, sizeof start, 0) || (start[4] & 0x7F) != streamInfoType) {
        return false;
    }
    const unsigned char* info = start + streamInfoAt;
    const int channels = ((info[12] >> 1) & 0x07) + 1;
    const int bits = (((info[12] & 0x01) << 4) | (info[13] >> 4)) + 1;
    return channels == 2 && bits == 16;
}
