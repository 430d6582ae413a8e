// A player's FLAC as snd/myMusic, damaged. SDL_mixer 1.2's FLAC decoder
// trusts its frames: one changed byte in the audio of a 16-bit stereo file
// made the game crash before its title (under the sanitizers: a copy between
// overlapping buffers, a read past a heap buffer, a wild write). A fixture
// FLAC is encoded here with libFLAC, damaged in each way the check names,
// and then by a few hundred random one- and two-byte changes; each file is
// played by the game's own openAudio on SDL's disk driver in a child
// process, long enough for the mixer to loop it several times. Every file
// is either refused with one line, the tracker playing instead, or played
// whole without a fault.

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <FLAC/stream_encoder.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>

using child_process::literal;
using testing_support::WorkingDir;

namespace {

constexpr unsigned fixtureRate = 22050;
// A quarter of a second in frames of 576 samples: ten frames, so damage in
// the middle of the file lands in audio with whole frames on either side.
constexpr unsigned fixtureSamples = fixtureRate / 4;
constexpr unsigned fixtureBlock = 576;

// Where the stream information block's fields lie: "fLaC", the block's
// header, then the block (min and max block size, min and max frame size,
// rate, channels, bits and length packed in 8 bytes, the MD5 signature).
constexpr std::size_t streamInfoAt = 8;
constexpr std::size_t maxBlockAt = streamInfoAt + 2;
constexpr std::size_t rateAt = streamInfoAt + 10;
constexpr std::size_t lengthAt = streamInfoAt + 14;
constexpr std::size_t md5At = streamInfoAt + 18;
constexpr std::size_t md5Size = 16;

// The encoder's output into memory; it seeks back to fill in the stream
// information once it knows the length and the signature.
struct Encoded {
    std::string bytes;
    std::size_t at = 0;
};

FLAC__StreamEncoderWriteStatus writeEncoded(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                            std::size_t size, unsigned, unsigned, void* data)
{
    Encoded& out = *static_cast<Encoded*>(data);
    if (out.bytes.size() < out.at + size) {
        out.bytes.resize(out.at + size);
    }
    out.bytes.replace(out.at, size, reinterpret_cast<const char*>(buffer), size);
    out.at += size;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus seekEncoded(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                          void* data)
{
    static_cast<Encoded*>(data)->at = static_cast<std::size_t>(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus tellEncoded(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                          void* data)
{
    *offset = static_cast<Encoded*>(data)->at;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// A 16-bit stereo chord with a little noise (so the frames hold residuals
// worth damaging), its MD5 signature and length filled in. Empty on failure.
std::string fixtureFlac()
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr) {
        return {};
    }
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, fixtureRate);
    FLAC__stream_encoder_set_blocksize(encoder, fixtureBlock);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, fixtureSamples);
    Encoded out;
    bool made =
        FLAC__stream_encoder_init_stream(encoder, writeEncoded, seekEncoded, tellEncoded, nullptr,
                                         &out) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::minstd_rand noise(7);
    std::uniform_int_distribution<int> hiss(-300, 300);
    for (unsigned i = 0; made && i < fixtureSamples; ++i) {
        const double t = static_cast<double>(i) / fixtureRate;
        const FLAC__int32 frame[2] = {
            static_cast<FLAC__int32>(9000 * std::sin(2 * M_PI * 440 * t)) + hiss(noise),
            static_cast<FLAC__int32>(9000 * std::sin(2 * M_PI * 660 * t)) + hiss(noise)};
        made = FLAC__stream_encoder_process_interleaved(encoder, frame, 1);
    }
    made = FLAC__stream_encoder_finish(encoder) && made;
    FLAC__stream_encoder_delete(encoder);
    return made ? out.bytes : std::string();
}

const std::string& fixture()
{
    static const std::string flac = fixtureFlac();
    return flac;
}

off_t fileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// The loudest S16 sample the disk driver wrote from byte `from` on.
int peak(const std::string& path, off_t from)
{
    int loudest = 0;
    std::FILE* recording = std::fopen(path.c_str(), "rb");
    if (recording == nullptr || fseeko(recording, from & ~off_t{1}, SEEK_SET) != 0) {
        return 0;
    }
    unsigned char sample[2];
    while (std::fread(sample, 1, sizeof sample, recording) == sizeof sample) {
        const auto value = static_cast<std::int16_t>(sample[0] | sample[1] << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(value)));
    }
    std::fclose(recording);
    return loudest;
}

// Four passes of the quarter-second tune as the disk driver writes it
// (stereo, 16-bit, at 44100 Hz whatever rate the mixer reports): the
// decoder reaches the end and rewinds more than once.
constexpr off_t fourPasses = 4 * 44100 / 4 * 2 * 2;

// In a child: `flac` as snd/myMusic beside the tracker tune, opened by the
// game and played on the disk driver for four passes. Reports which music
// played and whether it was heard; the game's own lines on standard error
// come first.
void playAsOwnMusic(const std::string& flac)
{
    child_process::limitRunTime(120);
    const testing_support::ScratchDir& dir = child_process::childScratch();
    dir.write(gameFiles::ownMusic, flac);
    dir.write(gameFiles::trackerMusic, data_files::xm());
    const std::string recording = dir.path() + "/played.raw";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    const WorkingDir inScratch(dir.path());
    SDL_Init(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::atexit(SDL_Quit);
    if (openAudio() != 1) {
        child_process::finishChild("no audio");
    }
    const Mix_MusicType type = music != nullptr ? Mix_GetMusicType(music) : MUS_NONE;
    startMusic();
    const off_t started = fileSize(recording);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (fileSize(recording) < started + fourPasses &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool playing = Mix_PlayingMusic() != 0;
    freeAudio();
    Mix_CloseAudio();
    const bool recorded = fileSize(recording) >= started + fourPasses;
    const char* which = type == MUS_FLAC                         ? "FLAC"
                        : type == MUS_MOD || type == MUS_MODPLUG ? "tracker"
                                                                 : "other";
    // The chord at 9000 of 32767, at the game's music volume of 65/128.
    const char* heard = peak(recording, started) > 3000 ? "heard" : "silent";
    child_process::finishChild(std::string(which) +
                               (playing && recorded ? " playing, " : " stopped, ") + heard);
}

// What SDL's disk driver always says when it opens, before anything of the
// game's.
const std::string diskDriverLines = "^(CRITICAL: [^\n]*\n)*";

// Exactly `report` after the disk driver's lines.
std::string reportOnly(const std::string& report)
{
    return diskDriverLines + literal(report) + "$";
}

std::string refusedLine(const std::string& why)
{
    return std::string(gameFiles::ownMusic) + " is not played: it is a damaged FLAC file: " + why +
           "\n";
}

std::string withBytes(std::string flac, std::size_t at, const std::string& bytes)
{
    flac.replace(at, bytes.size(), bytes);
    return flac;
}

// The stream information's length field: the low 36 bits of the 8 bytes
// that start with the rate.
std::string withLength(const std::string& flac, std::uint64_t length)
{
    std::string out = flac;
    out[lengthAt - 1] = static_cast<char>((static_cast<unsigned char>(out[lengthAt - 1]) & 0xF0) |
                                          ((length >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) {
        out[lengthAt + i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    }
    return out;
}

class DamagedFlac : public testing::Test {
protected:
    void SetUp() override
    {
        // No SDL runs in this process, only in the children: forking is
        // safe, and far quicker than starting the binary again for each of
        // hundreds of files.
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_GT(fixture().size(), 2000u) << "libFLAC could not encode the fixture";
    }
};

TEST_F(DamagedFlac, WholeFilePlays)
{
    EXPECT_EXIT(playAsOwnMusic(fixture()), testing::ExitedWithCode(0),
                reportOnly("FLAC playing, heard"));
    // An encoder that could not sum the samples leaves the signature zero;
    // the file is still whole.
    EXPECT_EXIT(playAsOwnMusic(withBytes(fixture(), md5At, std::string(md5Size, '\0'))),
                testing::ExitedWithCode(0), reportOnly("FLAC playing, heard"));
}

struct DamageCase {
    const char* name;
    std::string (*damaged)();
    const char* why;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

const DamageCase damageCases[] = {
    {"LastFramesChecksum",
     [] {
         std::string flac = fixture();
         flac.back() = static_cast<char>(flac.back() ^ 0x01);
         return flac;
     },
     "a frame fails its checksum"},
    {"AudioInTheMiddle",
     [] {
         std::string flac = fixture();
         const std::size_t middle = flac.size() / 2;
         flac[middle] = static_cast<char>(flac[middle] ^ 0x10);
         return flac;
     },
     "a frame fails its checksum"},
    {"CutShort", [] { return fixture().substr(0, fixture().size() * 2 / 3); },
     "its frames are damaged"},
    {"LongerThanItsFrames", [] { return withLength(fixture(), fixtureSamples + 1); },
     "its frames do not hold the samples its stream information says"},
    {"NoLength", [] { return withLength(fixture(), 0); },
     "its stream information does not give its length"},
    {"SignatureOfOtherSamples",
     [] {
         std::string flac = fixture();
         flac[md5At] = static_cast<char>(flac[md5At] ^ 0x01);
         return flac;
     },
     "its samples do not match their MD5 signature"},
    // 44100 Hz in the stream information, 22050 in every frame's header.
    {"RateOfAnotherStream",
     [] {
         std::string flac = fixture();
         const std::uint32_t rate = 44100;
         flac[rateAt] = static_cast<char>(rate >> 12);
         flac[rateAt + 1] = static_cast<char>((rate >> 4) & 0xFF);
         flac[rateAt + 2] = static_cast<char>(
             ((rate & 0x0F) << 4) | (static_cast<unsigned char>(flac[rateAt + 2]) & 0x0F));
         return flac;
     },
     "a frame does not match its stream information"},
    {"FramesLargerThanTheBlockSize",
     [] { return withBytes(fixture(), maxBlockAt, std::string("\x01\x00", 2)); },
     "a frame does not match its stream information"},
};

class DamagedFlacFile : public DamagedFlac, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFlacFile, IsRefusedWithItsReasonAndTheTrackerPlays)
{
    const DamageCase& c = GetParam();
    EXPECT_EXIT(playAsOwnMusic(c.damaged()), testing::ExitedWithCode(0),
                reportOnly(refusedLine(c.why) + "tracker playing, silent"));
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFlacFile, testing::ValuesIn(damageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

// The changes that found the crash: one or two bytes anywhere after the
// "fLaC" mark (a file without it is not FLAC to the mixer), set to random
// values, from a fixed seed so a failure comes back. A file is refused with
// one line, or it plays: a change in the encoder's vendor string or in
// bits the decoder ignores leaves the music whole.
TEST_F(DamagedFlac, RandomChangesAreRefusedOrPlaySafely)
{
    const std::string& whole = fixture();
    std::mt19937 random(2027);
    std::uniform_int_distribution<std::size_t> place(4, whole.size() - 1);
    std::uniform_int_distribution<int> change(1, 255);
    const std::string refused = literal(std::string(gameFiles::ownMusic)) +
                                literal(" is not played: ") + "[^\n]+\n" +
                                literal("tracker playing, silent");
    const std::string played = literal("FLAC playing, heard");
    for (int mutation = 0; mutation < 300; ++mutation) {
        std::string flac = whole;
        const int changes = mutation % 2 + 1;
        std::string where;
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = place(random);
            flac[at] = static_cast<char>(static_cast<unsigned char>(flac[at]) ^ change(random));
            where += " byte " + std::to_string(at) + " to " +
                     std::to_string(static_cast<unsigned char>(flac[at]));
        }
        SCOPED_TRACE("mutation " + std::to_string(mutation) + ":" + where);
        EXPECT_EXIT(playAsOwnMusic(flac), testing::ExitedWithCode(0),
                    diskDriverLines + "(" + refused + "|" + played + ")$");
    }
}

} // namespace
