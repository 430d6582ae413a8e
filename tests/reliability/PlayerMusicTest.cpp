// A player's own music as snd/myMusic: MP3s of every MPEG rate, mono and
// stereo, constant and variable bitrate, made at test time with sox and
// lame, played by the game's own openAudio on SDL's disk audio driver and
// recorded; the other formats the mixer reads still play; and music the
// mixer could not play safely is refused with one line. Before the mixer was
// opened at an MP3's own rate, an MP3 the mixer had to convert overran the
// decoder's buffer on the mixer's thread (the sanitizer build stops at the
// first such write; the plain build aborts or plays on corrupted memory).

#include "DataFolder.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using child_process::exactly;
using testing_support::ScratchDir;
using testing_support::WorkingDir;

namespace {

// Every sample rate MPEG audio has: MPEG-1, MPEG-2 and MPEG-2.5.
constexpr int mpegRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// Recorded output enough for several passes of the two-second tune (the
// decoder rewinds at each), at whatever rate the disk driver writes.
constexpr off_t enoughRecording = 1 << 19;

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A two-second 16-bit 440 Hz tone at `rate`, `channels`, in `format` (a file
// name ending: wav, ogg, flac or mp3), made with `options` for lame or sox;
// empty on failure.
std::string makeTune(const std::string& folder, int rate, int channels, const std::string& format,
                     const std::string& options = "")
{
    std::string stem = folder + "/tune-" + std::to_string(rate) + "-" + std::to_string(channels);
    for (const char c : options) {
        stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    }
    const std::string wav = stem + ".wav";
    if (!run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " +
             quoted(wav) + " synth 2 sine 440 vol 0.7")) {
        return "";
    }
    if (format == "wav") {
        return wav;
    }
    const std::string out = stem + "." + format;
    // lame resamples to the rate it thinks best for the bitrate unless told.
    const std::string made = format == "mp3"
                                 ? "lame --quiet --resample " + std::to_string(rate / 1000.0) +
                                       " " + options + " " + quoted(wav) + " " + quoted(out)
                                 : "sox " + quoted(wav) + " " + options + " " + quoted(out);
    return run(made) ? out : "";
}

class Tunes {
public:
    static const std::string& folder()
    {
        static const ScratchDir scratch;
        return scratch.path();
    }
};

// The loudest sample of an S16 recording from byte `from` on.
int peak(const std::string& path, off_t from)
{
    const std::string bytes = reliability::readFile(path);
    int loudest = 0;
    for (std::size_t i = static_cast<std::size_t>(from) & ~std::size_t{1}; i + 1 < bytes.size();
         i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

off_t fileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// What the game made of a tune as snd/myMusic, played and recorded.
struct Played {
    bool opened = false;
    Mix_MusicType type = MUS_NONE;
    int rate = 0;
    int channels = 0;
    bool playing = false;
    bool recorded = false;
    int peak = 0;
};

Played playAsOwnMusic(const std::string& tune)
{
    const ScratchDir folder;
    folder.makeDir("snd");
    fs::copy_file(tune, folder.path() + "/" + gameFiles::ownMusic);
    const std::string recording = folder.path() + "/played.raw";
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    const WorkingDir inFolder(folder.path());

    Played played;
    played.opened = openAudio() == 1;
    if (!played.opened) {
        return played;
    }
    if (music != nullptr) {
        played.type = Mix_GetMusicType(music);
    }
    Uint16 format = 0;
    Mix_QuerySpec(&played.rate, &format, &played.channels);
    startMusic();
    // The driver writes as fast as it can: what it wrote before the music
    // started is silence, however much that was.
    const off_t started = fileSize(recording);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fileSize(recording) < started + enoughRecording &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    played.playing = Mix_PlayingMusic() != 0;
    freeAudio();
    Mix_CloseAudio();
    played.recorded = fileSize(recording) >= started + enoughRecording;
    played.peak = peak(recording, started);
    return played;
}

class DiskAudio : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        SDL_Init(0);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
};

struct Mp3Case {
    int rate;
    int channels;
    bool variable;
};

void PrintTo(const Mp3Case& mp3Case, std::ostream* out)
{
    *out << mp3Case.rate << " Hz, " << (mp3Case.channels == 1 ? "mono" : "stereo") << ", "
         << (mp3Case.variable ? "VBR" : "CBR");
}

std::vector<Mp3Case> mp3Cases()
{
    std::vector<Mp3Case> cases;
    for (int rate : mpegRates) {
        for (int channels : {1, 2}) {
            for (bool variable : {false, true}) {
                cases.push_back({rate, channels, variable});
            }
        }
    }
    return cases;
}

class PlayerMp3 : public DiskAudio, public testing::WithParamInterface<Mp3Case> {};

TEST_P(PlayerMp3, PlaysAtItsOwnRateWithoutConversion)
{
    const Mp3Case& c = GetParam();
    const std::string tune =
        makeTune(Tunes::folder(), c.rate, c.channels, "mp3", c.variable ? "-V4" : "-b64");
    ASSERT_FALSE(tune.empty()) << "sox and lame could not make the MP3 (scripts/setup --tests "
                                  "installs them)";
    const Played played = playAsOwnMusic(tune);
    ASSERT_TRUE(played.opened);
    EXPECT_EQ(played.type, MUS_MP3_MAD) << "the MP3 was not taken as the music";
    EXPECT_EQ(played.rate, c.rate);
    EXPECT_EQ(played.channels, c.channels);
    EXPECT_TRUE(played.recorded) << "the mixer stopped writing";
    EXPECT_TRUE(played.playing) << "the music stopped";
    // The tone at 0.7 of full scale, at the game's music volume of 65/128.
    EXPECT_GT(played.peak, 8000);
}

INSTANTIATE_TEST_SUITE_P(EveryMpegRate, PlayerMp3, testing::ValuesIn(mp3Cases()),
                         [](const testing::TestParamInfo<Mp3Case>& info) {
                             const Mp3Case& c = info.param;
                             return std::to_string(c.rate) + (c.channels == 1 ? "Mono" : "Stereo") +
                                    (c.variable ? "Vbr" : "Cbr");
                         });

struct FormatCase {
    const char* format;
    int rate;
    int channels;
    Mix_MusicType type;
};

class OtherFormats : public DiskAudio, public testing::WithParamInterface<FormatCase> {};

// They are converted to the mixer's usual 22050 Hz stereo by decoders that
// size their own buffers, and keep doing so.
TEST_P(OtherFormats, StillPlayAtTheUsualRate)
{
    const FormatCase& c = GetParam();
    const std::string tune = makeTune(Tunes::folder(), c.rate, c.channels, c.format);
    ASSERT_FALSE(tune.empty()) << "sox could not make the " << c.format << " file";
    const Played played = playAsOwnMusic(tune);
    ASSERT_TRUE(played.opened);
    EXPECT_EQ(played.type, c.type);
    EXPECT_EQ(played.rate, 22050);
    EXPECT_EQ(played.channels, 2);
    EXPECT_TRUE(played.recorded);
    EXPECT_TRUE(played.playing);
    EXPECT_GT(played.peak, 8000);
}

const FormatCase formatCases[] = {
    {"wav", 44100, 2, MUS_WAV},   {"wav", 11025, 1, MUS_WAV},   {"ogg", 48000, 2, MUS_OGG},
    {"ogg", 16000, 1, MUS_OGG},   {"flac", 44100, 2, MUS_FLAC}, {"flac", 8000, 2, MUS_FLAC},
    {"flac", 48000, 2, MUS_FLAC},
};

INSTANTIATE_TEST_SUITE_P(Formats, OtherFormats, testing::ValuesIn(formatCases),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             const FormatCase& c = info.param;
                             return std::string(c.format) + std::to_string(c.rate) +
                                    (c.channels == 1 ? "Mono" : "Stereo");
                         });

// Music refused: one line on standard error, then the tracker module plays
// at the usual rate. In a child of its own on the dummy driver, whose
// standard error holds only what the game writes.
void openWithOwnMusic(const std::string& contents)
{
    child_process::limitRunTime();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const ScratchDir& dir = child_process::childScratch();
    dir.write(gameFiles::ownMusic, contents);
    dir.write(gameFiles::trackerMusic, data_files::xm());
    const WorkingDir inScratch(dir.path());
    SDL_Init(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::atexit(SDL_Quit);
    openAudio();
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const bool tracker = music != nullptr && (Mix_GetMusicType(music) == MUS_MOD ||
                                              Mix_GetMusicType(music) == MUS_MODPLUG);
    child_process::finishChild(std::string(tracker ? "tracker" : "other") + " at " +
                               std::to_string(rate) + " Hz, " + std::to_string(channels) +
                               " channels");
}

struct RefusalCase {
    const char* name;
    std::string (*contents)();
    const char* why;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

std::string damagedWav()
{
    std::string wav = reliability::wavFile(4000, 440);
    wav[40] = wav[41] = wav[42] = wav[43] = '\xFF'; // a data chunk longer than the file
    return wav;
}

// FLAC files the mixer's decoder loops on for ever: 24-bit samples, and
// mono at its own rate.
std::string flacFile(int channels, const std::string& options)
{
    const ScratchDir scratch;
    const std::string tune = makeTune(scratch.path(), 22050, channels, "flac", options);
    return tune.empty() ? "sox could not make the FLAC file" : reliability::readFile(tune);
}

const RefusalCase refusalCases[] = {
    {"TagWithoutFrames",
     [] {
         return std::string("ID3\x03\x00\x00\x00\x00\x02\x00", 10) + std::string(256, 'T') +
                "no frames follow the tag";
     },
     "its MP3 frames are damaged or missing"},
    {"LoneFrame", [] { return std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0'); },
     "its MP3 frames are damaged or missing"},
    {"DamagedWav", damagedWav, "it is a WAV file the mixer cannot read safely"},
    {"Flac24Bit", [] { return flacFile(2, "-b 24"); },
     "it is a FLAC file that is not 16-bit stereo, which the mixer cannot play"},
    {"FlacMono", [] { return flacFile(1, ""); },
     "it is a FLAC file that is not 16-bit stereo, which the mixer cannot play"},
};

class RefusedMusic : public testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(RefusedMusic, SaysWhyOnceAndTheTrackerPlays)
{
    const RefusalCase& c = GetParam();
    EXPECT_EXIT(openWithOwnMusic(c.contents()), testing::ExitedWithCode(0),
                exactly(std::string(gameFiles::ownMusic) + " is not played: " + c.why +
                        "\ntracker at 22050 Hz, 2 channels"));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedMusic, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
