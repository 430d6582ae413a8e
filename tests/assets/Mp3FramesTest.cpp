#include "assets/Mp3Frames.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

// One frame: its four header bytes and a body of zeros up to the length the
// MPEG audio standard gives for them, written out here on their own.
struct Frame {
    unsigned char header[4];
    std::size_t length;
};

// MPEG-1 layer III, 128 kbit/s, 44100 Hz: 144 * 128000 / 44100 = 417 bytes.
constexpr Frame stereo44k = {{0xFF, 0xFB, 0x90, 0x00}, 417};
constexpr Frame mono44k = {{0xFF, 0xFB, 0x90, 0xC0}, 417};
// The same with the padding bit: one byte more.
constexpr Frame padded44k = {{0xFF, 0xFB, 0x92, 0x00}, 418};
// MPEG-2 layer III, 64 kbit/s, 22050 Hz: 72 * 64000 / 22050 = 208 bytes.
constexpr Frame stereo22k = {{0xFF, 0xF3, 0x80, 0x00}, 208};
// MPEG-2.5 layer III, 32 kbit/s, 8000 Hz, mono: 72 * 32000 / 8000 = 288 bytes.
constexpr Frame mono8k = {{0xFF, 0xE3, 0x48, 0xC0}, 288};
// MPEG-1 layer II, 192 kbit/s, 48000 Hz: 144 * 192000 / 48000 = 576 bytes.
constexpr Frame layer2At48k = {{0xFF, 0xFD, 0xA4, 0x00}, 576};
// MPEG-1 layer I, 384 kbit/s, 44100 Hz, padded: (12 * 384000 / 44100 + 1) * 4.
constexpr Frame layer1At44k = {{0xFF, 0xFF, 0xC2, 0x00}, 420};
// Free format (bitrate index 0): the header gives no length.
constexpr Frame freeFormat = {{0xFF, 0xFB, 0x00, 0x00}, 417};

std::string frames(const Frame& frame, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        std::string one(frame.length, '\0');
        one.replace(0, 4, reinterpret_cast<const char*>(frame.header), 4);
        bytes += one;
    }
    return bytes;
}

// An ID3v2.3 tag with a body of `size` bytes (its size field is synchsafe:
// seven bits a byte).
std::string id3(std::size_t size)
{
    std::string tag("ID3\x03\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag += static_cast<char>((size >> shift) & 0x7F);
    }
    return tag + std::string(size, 'T');
}

struct WalkCase {
    const char* name;
    std::string file;
    Mp3Kind kind;
    int rate;
    int channels;
    std::uint64_t begin;
    int count;
    std::uint64_t end;
};

void PrintTo(const WalkCase& walkCase, std::ostream* out)
{
    *out << walkCase.name;
}

const std::size_t run44k = 3 * stereo44k.length;

const WalkCase walkCases[] = {
    {"RunFromTheFirstByte", frames(stereo44k, 3), Mp3Kind::frames, 44100, 2, 0, 3, run44k},
    {"MonoFrames", frames(mono44k, 3), Mp3Kind::frames, 44100, 1, 0, 3, run44k},
    {"PaddedFrames", frames(padded44k, 2) + frames(stereo44k, 1), Mp3Kind::frames, 44100, 2, 0, 3,
     2 * padded44k.length + stereo44k.length},
    {"Mpeg2", frames(stereo22k, 4), Mp3Kind::frames, 22050, 2, 0, 4, 4 * stereo22k.length},
    {"Mpeg25", frames(mono8k, 2), Mp3Kind::frames, 8000, 1, 0, 2, 2 * mono8k.length},
    {"LayerTwo", frames(layer2At48k, 2), Mp3Kind::frames, 48000, 2, 0, 2, 2 * layer2At48k.length},
    {"LayerOne", frames(layer1At44k, 2), Mp3Kind::frames, 44100, 2, 0, 2, 2 * layer1At44k.length},
    {"AfterATag", id3(20) + frames(stereo44k, 3), Mp3Kind::frames, 44100, 2, 30, 3, 30 + run44k},
    {"AfterTwoTags", id3(20) + id3(5) + frames(stereo44k, 3), Mp3Kind::frames, 44100, 2, 45, 3,
     45 + run44k},
    {"PaddingAfterTheTag", id3(20) + std::string(7, '\0') + frames(stereo44k, 3), Mp3Kind::frames,
     44100, 2, 37, 3, 37 + run44k},
    // A lone sync word is no frame: no frame follows it where its length
    // ends.
    {"LoneSyncWordBeforeTheRun", id3(4) + std::string("\xFF\xFB\x90\x00", 4) + frames(stereo44k, 2),
     Mp3Kind::frames, 44100, 2, 18, 2, 18 + 2 * stereo44k.length},
    {"TrailingTagLeftOut", frames(stereo44k, 3) + "TAG" + std::string(125, ' '), Mp3Kind::frames,
     44100, 2, 0, 3, run44k},
    {"CutLastFrameLeftOut", frames(stereo44k, 3) + frames(stereo44k, 1).substr(0, 200),
     Mp3Kind::frames, 44100, 2, 0, 3, run44k},
    {"RateChangeEndsTheRun", frames(stereo44k, 3) + frames(stereo22k, 3), Mp3Kind::frames, 44100, 2,
     0, 3, run44k},
    {"ChannelChangeEndsTheRun", frames(stereo44k, 3) + frames(mono44k, 3), Mp3Kind::frames, 44100,
     2, 0, 3, run44k},
    {"FreeFormatEndsTheRun", frames(stereo44k, 2) + frames(freeFormat, 2), Mp3Kind::frames, 44100,
     2, 0, 2, 2 * stereo44k.length},
    {"OneFrameOnly", frames(stereo44k, 1), Mp3Kind::unplayable, 0, 0, 0, 0, 0},
    {"FreeFormatOnly", frames(freeFormat, 3), Mp3Kind::unplayable, 0, 0, 0, 0, 0},
    {"TagAndNoFrames", id3(300) + std::string(2000, 'x'), Mp3Kind::unplayable, 0, 0, 0, 0, 0},
    {"TagWithADamagedSize",
     std::string("ID3\x03\x00\x00\x00\x00\x80\x00", 10) + frames(stereo44k, 3), Mp3Kind::unplayable,
     0, 0, 0, 0, 0},
    {"FramesTooFarAfterTheTag", id3(10) + std::string(70000, '\0') + frames(stereo44k, 3),
     Mp3Kind::unplayable, 0, 0, 0, 0, 0},
    {"Wave", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), Mp3Kind::notMp3, 0, 0, 0, 0, 0},
    {"Ogg", "OggS" + frames(stereo44k, 3), Mp3Kind::notMp3, 0, 0, 0, 0, 0},
    {"FramesAfterOtherBytes", "junk" + frames(stereo44k, 3), Mp3Kind::notMp3, 0, 0, 0, 0, 0},
    {"Empty", "", Mp3Kind::notMp3, 0, 0, 0, 0, 0},
};

class Mp3Walk : public testing::TestWithParam<WalkCase> {};

int openWritten(const testing_support::ScratchDir& dir, const std::string& contents)
{
    dir.write("music", contents);
    return open((dir.path() + "/music").c_str(), O_RDONLY);
}

TEST_P(Mp3Walk, FindsTheRunOfFramesTheDecoderMaySee)
{
    const WalkCase& c = GetParam();
    const testing_support::ScratchDir dir;
    const int fd = openWritten(dir, c.file);
    ASSERT_GE(fd, 0);
    Mp3Frames found;
    const Mp3Kind kind = findMp3Frames(fd, found);
    EXPECT_EQ(kind, c.kind);
    if (c.kind == Mp3Kind::frames && kind == Mp3Kind::frames) {
        EXPECT_EQ(found.rate, c.rate);
        EXPECT_EQ(found.channels, c.channels);
        EXPECT_EQ(found.begin, c.begin);
        EXPECT_EQ(found.count, c.count);
        EXPECT_EQ(found.end, c.end);
    }
    // Read with pread: whoever reads the descriptor next starts at its start.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3Walk, testing::ValuesIn(walkCases),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

std::string readAll(SDL_RWops* stream)
{
    std::string bytes;
    char block[100];
    int got;
    while ((got = SDL_RWread(stream, block, 1, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST(Mp3FramesStream, ShowsTheRunAsAWholeFile)
{
    const testing_support::ScratchDir dir;
    const std::string run = frames(stereo44k, 3);
    const std::string tag = id3(20);
    const int fd = openWritten(dir, tag + run + "TAG trailing");
    ASSERT_GE(fd, 0);
    Mp3Frames found;
    ASSERT_EQ(findMp3Frames(fd, found), Mp3Kind::frames);
    SDL_RWops* stream = openMp3FramesRW(fd, found);
    ASSERT_NE(stream, nullptr);

    EXPECT_EQ(readAll(stream), run);
    EXPECT_EQ(SDL_RWseek(stream, 0, RW_SEEK_END), static_cast<int>(run.size()));
    EXPECT_EQ(SDL_RWseek(stream, 1, RW_SEEK_SET), 1);
    EXPECT_EQ(SDL_RWseek(stream, 2, RW_SEEK_CUR), 3);
    char word[4];
    ASSERT_EQ(SDL_RWread(stream, word, 4, 1), 1);
    EXPECT_EQ(std::string(word, 4), run.substr(3, 4));
    // Whole objects only: 2 of 5-byte objects fit in the last 10 bytes.
    SDL_RWseek(stream, -10, RW_SEEK_END);
    char tail[15];
    EXPECT_EQ(SDL_RWread(stream, tail, 5, 3), 2);
    EXPECT_EQ(SDL_RWread(stream, tail, 1, 1), 0);
    EXPECT_EQ(SDL_RWseek(stream, -1, RW_SEEK_SET), -1);
    EXPECT_EQ(SDL_RWwrite(stream, "x", 1, 1), -1);
    SDL_RWclose(stream);
    // The stream owned the descriptor and closed it.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

} // namespace
