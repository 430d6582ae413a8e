#pragma once

#include <SDL.h>

#include <cstdint>

// SDL_mixer 1.2's MP3 decoder converts every decoded frame in place, in a
// fixed 8 KiB buffer, whenever the frame's rate or channel count differs
// from the mixer's. Over SDL 2 that conversion needs up to 24 times the
// frame's size, so it writes far past the buffer: any MP3 not already at the
// mixer's rate and channel count corrupts the heap within seconds. A
// conversion that is never needed cannot overflow, so the game plays an MP3
// only with the mixer opened at the MP3's own rate and channel count, and
// hands the decoder nothing but a run of frames it has checked to be all of
// that rate and count (the decoder takes its conversion from the first
// frame it decodes, wherever that is).

// The run of frames handed to the decoder.
struct Mp3Frames {
    int rate = 0;
    int channels = 0;
    // Byte offsets in the file: the first frame, and just past the last.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    int count = 0;
};

enum class Mp3Kind {
    // Nothing the mixer would take for MPEG audio: its own loaders decide.
    notMp3,
    // MPEG audio with a run of at least two frames: `frames` says where.
    frames,
    // Starts like MPEG audio (an ID3 tag or a frame sync) but holds no run
    // of frames that can be played safely.
    unplayable,
};

// Looks at the file behind `fd` (with pread, so its offset is kept). A file
// that starts with an ID3v2 tag or a frame sync word is MPEG audio to the
// mixer. Its run begins at the first frame after the tags (a frame whose
// successor follows right after it) and goes on while frame follows frame
// with the same rate and channel count; free-format frames, whose length
// the header does not give, end it.
Mp3Kind findMp3Frames(int fd, Mp3Frames& frames);

// An SDL stream that reads only `frames.begin` to `frames.end` of the file,
// as if that were all of it. It owns `fd` and closes it when the stream is
// closed; null (and `fd` closed) when the stream cannot be made.
SDL_RWops* openMp3FramesRW(int fd, const Mp3Frames& frames);
