/*
 * Decodes a FLAC file once from start to end, throwing the samples away, to find a fault before
 * the file is played. flacDamage sets up a Reading and hands its address to libFLAC, which passes
 * it back to each callback as `data`. The reading callbacks feed the decoder from the descriptor,
 * while takeMetadata, takeFrame and takeError record what the stream claims, what it holds and the
 * first fault met. The stream information has to arrive before the first frame, since the frames
 * are compared with it. Totals and the MD5 result are judged only after decoding has ended.
 */
#include "platform/FlacCheck.h"

#include <FLAC/stream_decoder.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mixer plays nothing else (and MusicCheck refuses anything else before
// this runs); a frame that claims otherwise is damage.
constexpr unsigned playedChannels = 2;
constexpr unsigned playedBits = 16;

// The state all callbacks share for one check. It has to outlive the decoder that holds its
// address.
struct Reading {
    int fd = -1;
    // The decoder's own position in the file: pread takes it as an argument, so the descriptor's
    // offset never moves.
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    bool haveInfo = false;
    FLAC__StreamMetadata_StreamInfo info{};
    // Counted per channel, as the stream information counts them: a stereo frame with a block size
    // of 4096 adds 4096, not 8192.
    std::uint64_t samples = 0;
    // The first fault seen; decoding stops at the next frame.
    const char* damage = nullptr;
};

Reading& readingOf(void* data)
{
    return *static_cast<Reading*>(data);
}

FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                        std::size_t* bytes, void* data)
{
    Reading& reading = readingOf(data);
    if (*bytes == 0) {
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    ssize_t got;
    // A signal can interrupt the read before any byte arrives; that is no fault of the file, so
    // the read is tried again.
    do {
        got = pread(reading.fd, buffer, *bytes, static_cast<off_t>(reading.at));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        reading.damage = "it cannot be read";
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *bytes = static_cast<std::size_t>(got);
    reading.at += static_cast<std::uint64_t>(got);
    // A short read is still a success and the decoder asks again; only zero bytes mean the end of
    // the file.
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                    : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus seekTo(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
{
    Reading& reading = readingOf(data);
    // An offset equal to the size is allowed: it is the end of the file, where the next read gives
    // zero bytes.
    if (offset > reading.size) {
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    reading.at = offset;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus tellAt(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
{
    *offset = readingOf(data).at;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus lengthOf(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                         void* data)
{
    *length = readingOf(data).size;
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool atEnd(const FLAC__StreamDecoder*, void* data)
{
    const Reading& reading = readingOf(data);
    return reading.at >= reading.size;
}

// The checks the mixer's decoder leaves out, on each frame as libFLAC has
// decoded it. The samples themselves are not needed: libFLAC has already
// checked them against the frame's checksum, and sums them for the MD5.
FLAC__StreamDecoderWriteStatus takeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const[], void* data)
{
    Reading& reading = readingOf(data);
    const FLAC__FrameHeader& header = frame->header;
    // Each branch asks for `damage` to be null, so an earlier fault, such as one from takeError,
    // keeps its message and still aborts below.
    if (reading.damage == nullptr && !reading.haveInfo) {
        reading.damage = "its stream information is missing";
    } else if (reading.damage == nullptr &&
               (header.channels != playedChannels || header.bits_per_sample != playedBits)) {
        reading.damage = "a frame is not 16-bit stereo";
    } else if (reading.damage == nullptr && (header.sample_rate != reading.info.sample_rate ||
                                             header.blocksize > reading.info.max_blocksize)) {
        reading.damage = "a frame does not match its stream information";
    }
    reading.samples += header.blocksize;
    return reading.damage == nullptr ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                     : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void takeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    Reading& reading = readingOf(data);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) {
        return;
    }
    // The second block still replaces `info` below, but the fault is already set and decides the
    // answer.
    if (reading.haveInfo && reading.damage == nullptr) {
        reading.damage = "it has two stream information blocks";
    }
    reading.haveInfo = true;
    reading.info = metadata->data.stream_info;
}

void takeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data)
{
    Reading& reading = readingOf(data);
    // After an error libFLAC searches for the next frame and may report more errors that only
    // follow from the first, so the first one is kept.
    if (reading.damage != nullptr) {
        return;
    }
    reading.damage = status == FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH
                         ? "a frame fails its checksum"
                         : "its frames are damaged";
}

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

} // namespace

std::string flacDamage(int fd)
{
    unsigned char magic[4];
    if (pread(fd, magic, sizeof magic, 0) != static_cast<ssize_t>(sizeof magic) ||
        std::memcmp(magic, "fLaC", sizeof magic) != 0) {
        return {};
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return "it cannot be read";
    }
    // Declared before the decoder, so it is destroyed after it on every return path.
    Reading reading;
    reading.fd = fd;
    reading.size = static_cast<std::uint64_t>(status.st_size);

    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (decoder == nullptr) {
        return "there is no memory to check it";
    }
    // Has to come before the decoder is initialised; libFLAC refuses the setting afterwards.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    if (FLAC__stream_decoder_init_stream(decoder.get(), readBytes, seekTo, tellAt, lengthOf, atEnd,
                                         takeFrame, takeMetadata, takeError,
                                         &reading) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        return "there is no memory to check it";
    }
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // Read before the finish call below, which resets the decoder's state.
    const bool ended =
        FLAC__stream_decoder_get_state(decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM;
    // Also compares the decoded samples with the MD5 signature, when the
    // file has one (an encoder that could not compute it leaves zeros).
    const bool signatureHolds = FLAC__stream_decoder_finish(decoder.get());
    // Comes first because an abort from a callback also makes `decoded` false, and the general
    // message below would hide the precise reason.
    if (reading.damage != nullptr) {
        return reading.damage;
    }
    if (!decoded || !ended) {
        return "its frames are damaged";
    }
    if (!reading.haveInfo) {
        return "its stream information is missing";
    }
    // The mixer plays nothing of a stream that does not say its length.
    if (reading.info.total_samples == 0) {
        return "its stream information does not give its length";
    }
    // Catches a file cut exactly between two frames, where every remaining checksum holds: with
    // 41060 samples promised in ten frames of 4096 and one of 100, losing the last leaves 40960.
    if (reading.samples != reading.info.total_samples) {
        return "its frames do not hold the samples its stream information says";
    }
    if (!signatureHolds) {
        return "its samples do not match their MD5 signature";
    }
    return {};
}
