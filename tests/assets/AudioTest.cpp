#include "assets/Audio.h"

#include "assets/GameFiles.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using child_process::exactly;

// Each case runs in its own child: the mixer is opened once per process and
// the audio driver is chosen when SDL starts. The dummy driver stands in for
// a sound card, which test machines rarely have.
void useDummyAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Starts SDL as the game's entry does: video, then audio on its own, which
// may fail; SDL_Quit at exit stops the mixer's thread before the program's
// statics go.
void startLikeTheGame()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    std::atexit(SDL_Quit);
}

std::string describeChunk(Mix_Chunk* chunk)
{
    // A volume of -1 reads the chunk's volume without changing it.
    return chunk == nullptr ? "none" : "volume " + std::to_string(Mix_VolumeChunk(chunk, -1));
}

std::string describeMusic()
{
    if (music == nullptr) {
        return "none";
    }
    switch (Mix_GetMusicType(music)) {
    case MUS_WAV:
        return "wav";
    case MUS_MOD:
    case MUS_MODPLUG:
        return "tracker";
    default:
        return "other";
    }
}

// Writes the named sound files into the child's working folder (a tracker
// module for the XM name, a WAV for every other) and starts SDL.
void prepareChild(const std::vector<std::string>& names)
{
    const testing_support::ScratchDir& dir = child_process::childScratch();
    for (const std::string& name : names) {
        dir.write(name, name == gameFiles::trackerMusic ? data_files::xm() : data_files::wav(200));
    }
    static const testing_support::WorkingDir inScratch(dir.path());
    startLikeTheGame();
}

struct OpenCase {
    const char* name;
    std::vector<std::string> files;
    const char* report;
};

void PrintTo(const OpenCase& openCase, std::ostream* out)
{
    *out << openCase.name;
}

void openWithFiles(const OpenCase& openCase)
{
    useDummyAudio();
    child_process::limitRunTime();
    prepareChild(openCase.files);
    const int opened = openAudio();
    child_process::finishChild("open " + std::to_string(opened) + ", shot " +
                               describeChunk(shotSound) + ", explosion " +
                               describeChunk(explosionSound) + ", music " + describeMusic() +
                               ", music volume " + std::to_string(Mix_VolumeMusic(-1)));
}

const OpenCase openCases[] = {
    {"NoFiles", {}, "open 1, shot none, explosion none, music none, music volume 65"},
    {"Everything",
     {gameFiles::shotSound, gameFiles::explosionSound, gameFiles::ownMusic,
      gameFiles::trackerMusic},
     "open 1, shot volume 40, explosion volume 20, music wav, music volume 65"},
    {"TrackerOnly",
     {gameFiles::trackerMusic},
     "open 1, shot none, explosion none, music tracker, music volume 65"},
    {"OwnMusicOnly",
     {gameFiles::ownMusic, gameFiles::shotSound},
     "open 1, shot volume 40, explosion none, music wav, music volume 65"},
    {"ExplosionOnly",
     {gameFiles::explosionSound},
     "open 1, shot none, explosion volume 20, music none, music volume 65"},
};

class OpenAudio : public testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(OpenAudio, LoadsWhatIsThere)
{
    const OpenCase& openCase = GetParam();
    EXPECT_EXIT(openWithFiles(openCase), testing::ExitedWithCode(0), exactly(openCase.report));
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenAudio, testing::ValuesIn(openCases),
                         [](const testing::TestParamInfo<OpenCase>& info) {
                             return std::string(info.param.name);
                         });

class AudioChild : public testing::Test {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

// An unreadable own track is written under its real name here.
void openWithGarbageOwnMusic()
{
    useDummyAudio();
    child_process::limitRunTime();
    const testing_support::ScratchDir& dir = child_process::childScratch();
    dir.write(gameFiles::ownMusic, "no sound in here");
    dir.write(gameFiles::trackerMusic, data_files::xm());
    const testing_support::WorkingDir inScratch(dir.path());
    startLikeTheGame();
    openAudio();
    child_process::finishChild("music " + describeMusic());
}

TEST_F(AudioChild, UnreadableOwnMusicGivesWayToTheTracker)
{
    EXPECT_EXIT(openWithGarbageOwnMusic(), testing::ExitedWithCode(0), exactly("music tracker"));
}

void playWithoutFiles()
{
    useDummyAudio();
    child_process::limitRunTime();
    prepareChild({});
    openAudio();
    startMusic();
    playSound(shotSound);
    playSound(explosionSound);
    playSound(nullptr);
    const std::string report = "music playing " + std::to_string(Mix_PlayingMusic()) +
                               ", channels playing " + std::to_string(Mix_Playing(-1));
    freeAudio();
    freeAudio();
    child_process::finishChild(report);
}

TEST_F(AudioChild, EmptySlotsPlayNothing)
{
    EXPECT_EXIT(playWithoutFiles(), testing::ExitedWithCode(0),
                exactly("music playing 0, channels playing 0"));
}

void playEverything()
{
    useDummyAudio();
    child_process::limitRunTime();
    prepareChild({gameFiles::shotSound, gameFiles::explosionSound, gameFiles::ownMusic});
    openAudio();
    startMusic();
    std::string report = "music playing " + std::to_string(Mix_PlayingMusic()) +
                         (Mix_FadingMusic() == MIX_FADING_IN ? " fading in" : "");
    playSound(shotSound);
    report += ", after shot " + std::to_string(Mix_Playing(-1));
    playSound(explosionSound);
    report += ", after explosion " + std::to_string(Mix_Playing(-1));
    freeAudio();
    report += ", freed " + std::string(shotSound == nullptr ? "shot " : "") +
              (explosionSound == nullptr ? "explosion " : "") + (music == nullptr ? "music" : "");
    freeAudio();
    child_process::finishChild(report);
}

TEST_F(AudioChild, SoundsAndMusicPlayAndAreReleased)
{
    EXPECT_EXIT(playEverything(), testing::ExitedWithCode(0),
                exactly("music playing 1 fading in, after shot 1, after explosion 2, freed shot "
                        "explosion music"));
}

// Music that ends is started again by the main thread once the mixer's hook
// has said so, fading in like the first time.
void restartAfterTheEnd()
{
    useDummyAudio();
    child_process::limitRunTime();
    prepareChild({gameFiles::ownMusic});
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    openAudio();
    Mix_PlayMusic(music, 0);
    const Uint32 start = SDL_GetTicks();
    while (Mix_PlayingMusic() != 0 && SDL_GetTicks() - start < 5000) {
        SDL_Delay(5);
    }
    SDL_Delay(20);
    std::string report = "ended " + std::to_string(Mix_PlayingMusic() == 0);
    int wakeUps = 0;
    while (SDL_PollEvent(&event) != 0) {
        wakeUps += isMusicWakeUp(event) ? 1 : 0;
    }
    report += ", wake-ups " + std::to_string(wakeUps);
    serviceMusic();
    report += ", playing " + std::to_string(Mix_PlayingMusic()) +
              (Mix_FadingMusic() == MIX_FADING_IN ? " fading in" : "");
    // The note is used up: halting now and servicing again restarts nothing.
    Mix_HaltMusic();
    serviceMusic();
    report += ", after halt " + std::to_string(Mix_PlayingMusic());
    child_process::finishChild(report);
}

TEST_F(AudioChild, EndedMusicIsRestartedByTheMainThread)
{
    EXPECT_EXIT(restartAfterTheEnd(), testing::ExitedWithCode(0),
                exactly("ended 1, wake-ups 1, playing 1 fading in, after halt 0"));
}

void openWithoutDevice()
{
    child_process::limitRunTime();
    setenv("SDL_AUDIODRIVER", "noSuchAudioDriver", 1);
    const child_process::StandardOutput output(child_process::childScratch().path() + "/stdout");
    prepareChild({gameFiles::shotSound, gameFiles::explosionSound, gameFiles::ownMusic});
    const int opened = openAudio();
    startMusic();
    playSound(shotSound);
    const std::string report =
        "open " + std::to_string(opened) + ", shot " + describeChunk(shotSound) + ", explosion " +
        describeChunk(explosionSound) + ", music " + describeMusic() + ", playing " +
        std::to_string(Mix_Playing(-1)) + " " + std::to_string(Mix_PlayingMusic());
    freeAudio();
    child_process::finishChild(report + ", standard output [" + output.text() + "]");
}

TEST_F(AudioChild, NoDeviceSaysSoOnceAndLoadsNothing)
{
    EXPECT_EXIT(openWithoutDevice(), testing::ExitedWithCode(0),
                exactly("open 0, shot none, explosion none, music none, playing 0 0, standard "
                        "output [Unable to open audio! Forging ahead with no sound...\n]"));
}

} // namespace

namespace {

// The player's volume over the design's mix: full is the design's own, each
// step takes an eighth off music and effects alike, mute is silence.
TEST(PlayerVolumeTest, ScalesTheDesignsVolumes)
{
    struct Case {
        PlayerVolume volume;
        int music;   // of the design's 65
        int channel; // of the mixer's 128, over the effects' own 40 and 20
    };
    const Case cases[] = {
        {{volumeSteps, false}, 65, 128},
        {{7, false}, 56, 112},
        {{4, false}, 32, 64},
        {{1, false}, 8, 16},
        {{0, false}, 0, 0},
        {{volumeSteps, true}, 0, 0},
        {{3, true}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heardVolume(musicVolume, c.volume), c.music)
            << c.volume.step << (c.volume.muted ? " muted" : "");
        EXPECT_EQ(heardVolume(MIX_MAX_VOLUME, c.volume), c.channel)
            << c.volume.step << (c.volume.muted ? " muted" : "");
    }
}

// What the mixer is set to after each change, and the setting itself.
void changeTheVolume(bool withDevice)
{
    if (withDevice) {
        useDummyAudio();
    } else {
        setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    }
    child_process::limitRunTime();
    prepareChild({gameFiles::shotSound, gameFiles::ownMusic});
    std::string report = "open " + std::to_string(openAudio());
    const auto look = [&report, withDevice](const char* what) {
        const PlayerVolume volume = playerVolume();
        report += std::string(", ") + what + " step " + std::to_string(volume.step) +
                  (volume.muted ? " muted" : "") + " music " + std::to_string(Mix_VolumeMusic(-1));
        // The mixer divides by its channel count, which is 0 until it opens.
        if (withDevice) {
            report += " channels " + std::to_string(Mix_Volume(-1, -1)) + " shot " +
                      std::to_string(Mix_VolumeChunk(shotSound, -1));
        }
    };
    changeVolume(-1);
    look("down");
    changeVolume(-10);
    look("floor");
    changeVolume(3);
    look("up");
    toggleMute();
    look("mute");
    toggleMute();
    look("unmute");
    toggleMute();
    changeVolume(1);
    look("up unmutes");
    changeVolume(10);
    look("ceiling");
    child_process::finishChild(report);
}

TEST_F(AudioChild, VolumeKeysSetMusicAndChannelsTogether)
{
    EXPECT_EXIT(changeTheVolume(true), testing::ExitedWithCode(0),
                exactly("open 1, down step 7 music 56 channels 112 shot 40, "
                        "floor step 0 music 0 channels 0 shot 40, "
                        "up step 3 music 24 channels 48 shot 40, "
                        "mute step 3 muted music 0 channels 0 shot 40, "
                        "unmute step 3 music 24 channels 48 shot 40, "
                        "up unmutes step 4 music 32 channels 64 shot 40, "
                        "ceiling step 8 music 65 channels 128 shot 40"));
}

TEST_F(AudioChild, VolumeKeysWithoutADeviceChangeOnlyTheSetting)
{
    // The mixer's own music volume (its full 128, never set) stays.
    EXPECT_EXIT(changeTheVolume(false), testing::ExitedWithCode(0),
                exactly("open 0, down step 7 music 128, floor step 0 music 128, "
                        "up step 3 music 128, mute step 3 muted music 128, "
                        "unmute step 3 music 128, up unmutes step 4 music 128, "
                        "ceiling step 8 music 128"));
}

} // namespace
