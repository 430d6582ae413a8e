// The files load through SDL_mixer the way the game loads them, on SDL's
// dummy audio driver: no sound card needed, but the real decoders run.

#include "SoundFiles.h"
#include "assets/GameFiles.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        opened = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) == 0;
    }
    static void TearDownTestSuite()
    {
        if (opened) {
            Mix_CloseAudio();
        }
        SDL_Quit();
    }
    void SetUp() override { ASSERT_TRUE(opened) << "cannot open audio: " << Mix_GetError(); }

    static bool opened;
};

bool Mixer::opened = false;

Mix_Chunk* loadLikeTheGame(const std::string& path)
{
    return Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
}

// Both effects decode in full: the converted chunks keep the files' length
// ratio, so neither was cut short by a header the mixer misread.
TEST_F(Mixer, LoadsBothEffectsWhole)
{
    Mix_Chunk* shot = loadLikeTheGame(testing_support::gamePath(gameFiles::shotSound));
    Mix_Chunk* explosion = loadLikeTheGame(testing_support::gamePath(gameFiles::explosionSound));
    ASSERT_NE(shot, nullptr) << Mix_GetError();
    ASSERT_NE(explosion, nullptr) << Mix_GetError();

    Wav shotFile;
    Wav explosionFile;
    ASSERT_EQ(parseWav(readBytes(testing_support::gamePath(gameFiles::shotSound)), shotFile), "");
    ASSERT_EQ(
        parseWav(readBytes(testing_support::gamePath(gameFiles::explosionSound)), explosionFile),
        "");
    ASSERT_GT(shot->alen, 0u);
    const double chunkRatio = static_cast<double>(explosion->alen) / shot->alen;
    const double fileRatio = explosionFile.seconds() / shotFile.seconds();
    EXPECT_NEAR(chunkRatio, fileRatio, fileRatio * 0.01);

    EXPECT_EQ(Mix_PlayChannel(-1, shot, 0), 0);
    Mix_HaltChannel(-1);
    Mix_FreeChunk(explosion);
    Mix_FreeChunk(shot);
}

TEST_F(Mixer, LoadsTheMusicAsATrackerModule)
{
    Mix_Music* music = Mix_LoadMUS(testing_support::gamePath(gameFiles::trackerMusic).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD);
    EXPECT_EQ(Mix_FadeInMusic(music, -1, 2000), 0) << Mix_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

} // namespace
