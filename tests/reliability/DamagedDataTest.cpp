// Damaged data files in a throw-away copy of the game data: every kind of
// picture, cut short or filled with rubbish, stops the game with loadImage's
// message; a damaged sound or music file only silences that sound; a damaged
// font never stops anything.

#include "DataFolder.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "battlefield/Layout.h"
#include "battlefield/Viewport.h"
#include "platform/FramePacer.h"
#include "shell/Entry.h"
#include "support/ChildProcess.h"
#include "support/Events.h"
#include "support/TestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/wait.h>

namespace fs = std::filesystem;
using gameFiles::fontFile;
using gameFiles::frameFile;
using reliability::prepareDataFolder;
using reliability::readFile;
using reliability::writeFile;
using testing_support::ScratchDir;
using testing_support::startVideo;
using testing_support::WorkingDir;

namespace {

enum class Damage { Truncated, RubbishAfterSignature, Rubbish };

const char* damageName(Damage damage);

void PrintTo(Damage damage, std::ostream* out)
{
    *out << damageName(damage);
}

const char* damageName(Damage damage)
{
    switch (damage) {
    case Damage::Truncated:
        return "Truncated";
    case Damage::RubbishAfterSignature:
        return "RubbishAfterSignature";
    case Damage::Rubbish:
        return "Rubbish";
    }
    return "";
}

// The same rubbish every run, the length of the file it replaces.
std::string rubbish(std::size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

void damageFile(const std::string& path, Damage damage)
{
    const std::string original = readFile(path);
    ASSERT_GT(original.size(), 16u) << path << " missing from the data copy";
    // Kept: the header that names the format (PNG's 8-byte signature, a
    // WAV's RIFF header), so the decoder itself must notice the damage.
    constexpr std::size_t header = 8;
    switch (damage) {
    case Damage::Truncated:
        writeFile(path, original.substr(0, original.size() / 2));
        break;
    case Damage::RubbishAfterSignature:
        writeFile(path, original.substr(0, header) + rubbish(original.size() - header, 7));
        break;
    case Damage::Rubbish:
        writeFile(path, rubbish(original.size(), 11));
        break;
    }
}

// A fresh copy of the game data as the working folder.
class DataCopy {
public:
    DataCopy()
        : data(prepareDataFolder(folder.path())),
          inFolder(folder.path())
    {
    }
    std::string path(const std::string& relative) const { return folder.path() + "/" + relative; }

    const ScratchDir folder;
    const std::string data;

private:
    const WorkingDir inFolder;
};

// ---------------------------------------------------------------------------
// Pictures

enum class Loader { LoadImage, SpriteSets, Battlefield };

struct Picture {
    std::string file;
    Loader loader;
};

// One of each kind: the entry's pictures, a frame of every sprite set, the
// three bullet images and every tile.
const Picture pictures[] = {
    {gameFiles::title, Loader::LoadImage},
    {gameFiles::steelPlate, Loader::LoadImage},
    {gameFiles::win, Loader::LoadImage},
    {gameFiles::lose, Loader::LoadImage},
    {frameFile(gameFiles::playerSet, 15), Loader::SpriteSets},
    {frameFile(gameFiles::tankSet, 3), Loader::SpriteSets},
    {frameFile(gameFiles::jeepSet, 0), Loader::SpriteSets},
    {frameFile(gameFiles::jeepGunSet, 7), Loader::SpriteSets},
    {frameFile(gameFiles::explosionSet, 4), Loader::SpriteSets},
    {gameFiles::tankBullet, Loader::SpriteSets},
    {gameFiles::jeepBullet, Loader::SpriteSets},
    {gameFiles::muzzleFlash, Loader::SpriteSets},
    {gameFiles::grass, Loader::Battlefield},
    {gameFiles::road, Loader::Battlefield},
    {gameFiles::largeCrater, Loader::Battlefield},
    {gameFiles::smallCrater, Loader::Battlefield},
    {gameFiles::barbedWire, Loader::Battlefield},
    {gameFiles::guardHouse, Loader::Battlefield},
};

// For readable test names and failure messages.
void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.file;
}

// Loads through the game's own path for that kind of picture.
void loadThroughGame(const Picture& picture)
{
    switch (picture.loader) {
    case Loader::LoadImage:
        SDL_FreeSurface(loadImage(picture.file.c_str()));
        break;
    case Loader::SpriteSets:
        loadSpriteSets();
        break;
    case Loader::Battlefield: {
        SDL_Surface* battlefield =
            testing_support::makeSurface(battlefieldLayout::width, battlefieldLayout::height, 16);
        SDL_Rect area = rectAt(0, 0, screenWidth, screenHeight - panelStrip);
        Viewport view;
        view.reset(startVideo(), battlefield, area);
        SDL_FreeSurface(battlefield);
        break;
    }
    }
    std::exit(0);
}

class DamagedPicture : public ::testing::TestWithParam<std::tuple<Picture, Damage>> {
protected:
    void SetUp() override
    {
        // Forked children: the video driver is dummy and no audio thread
        // runs yet, and each child must not make its own data copy.
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_NE(startVideo(), nullptr);
    }
};

TEST_P(DamagedPicture, StopsTheGameWithTheLoadMessage)
{
    const auto& [picture, damage] = GetParam();
    const DataCopy copy;

    // The intact copy loads: the failure below is the damage's doing.
    EXPECT_EXIT(loadThroughGame(picture), ::testing::ExitedWithCode(0), "");

    damageFile(copy.path(picture.file), damage);
    EXPECT_EXIT(loadThroughGame(picture), ::testing::ExitedWithCode(1),
                child_process::loadFailureLines(picture.file) + "$");
}

std::string pictureCaseName(const ::testing::TestParamInfo<std::tuple<Picture, Damage>>& info)
{
    std::string name = std::get<0>(info.param).file;
    name = name.substr(4, name.size() - 8); // without "gfx/" and ".png"
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name + "_" + damageName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedPicture,
                         ::testing::Combine(::testing::ValuesIn(pictures),
                                            ::testing::Values(Damage::Truncated,
                                                              Damage::RubbishAfterSignature,
                                                              Damage::Rubbish)),
                         pictureCaseName);

// The first picture the real program reads, read by the real program.
TEST(DamagedPictureInTheGame, ADamagedTitleEndsTheGameBeforeTheTitleScreen)
{
    for (Damage damage : {Damage::Truncated, Damage::Rubbish}) {
        const DataCopy copy;
        damageFile(copy.path(gameFiles::title), damage);
        const std::string err = copy.path("stderr.txt");
        // The timeout only guards against a title that loaded after all and
        // waits for a key that never comes.
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " +
                                    std::string(VORTHANE_BINARY) + " > /dev/null 2> " + err;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << damageName(damage);
        EXPECT_EQ(WEXITSTATUS(status), 1) << damageName(damage);
        EXPECT_NE(readFile(err).find(std::string("Failed to load image: ") + gameFiles::title +
                                     "  Bailing out.\n"),
                  std::string::npos)
            << damageName(damage) << ": " << readFile(err);
    }
}

// ---------------------------------------------------------------------------
// Sounds, music and the font: the game goes on

// Plays a short battle on the damaged data: driving, turning and firing all
// the way, the helper's hand blowing up an enemy now and then, and Escape at
// the end. Returns the frames played.
constexpr long briefFrames = 150;

long playBriefly(SDL_Surface* screen)
{
    const testing_support::SurfacePtr plate(loadImage(gameFiles::steelPlate));
    plateHeight = plate->h;
    loadSpriteSets();
    std::srand(1);
    Battle battle(screen, rectAt(0, 0, screenWidth, screenHeight - panelStrip));
    FramePacer pacer(FramePacer::Clock::duration::zero());
    long frames = 0;
    const SDLKey script[] = {SDLK_UP, SDLK_SPACE, SDLK_RIGHT};
    runWaves(screen, plate.get(), battle, pacer, [&](Battle& b) {
        frames += 1;
        // Kept alive so every case plays all its frames.
        b.player->health = 100;
        if (frames <= 3) {
            SDL_Event event = events::keyEvent(SDL_KEYDOWN, script[frames - 1]);
            SDL_PushEvent(&event);
        } else if (frames % 30 == 0 && b.enemies[0]->getHealth() > 0) {
            b.enemies[0]->takeDamage(b.enemies[0]->getHealth());
            b.enemies[0]->explode();
        } else if (frames == briefFrames) {
            SDL_Event event = events::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
            SDL_PushEvent(&event);
        }
    });
    battle.teardown();
    SDL_FreeSurface(muzzleFlashImage);
    muzzleFlashImage = nullptr;
    return frames;
}

struct Silenced {
    const char* file;
    Damage damage;
    // Which slot must be empty afterwards; null when the damage may or may
    // not leave a playable file (a cut-short WAV still holds sound).
    Mix_Chunk** emptyChunk;
    bool musicEmpty;
};

class GamePlaysOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = startVideo();
        ASSERT_NE(screen, nullptr);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }

    SDL_Surface* screen = nullptr;
};

TEST_F(GamePlaysOn, WithADamagedSoundWhichAloneIsSilent)
{
    const Silenced cases[] = {
        {gameFiles::shotSound, Damage::Rubbish, &shotSound, false},
        {gameFiles::shotSound, Damage::RubbishAfterSignature, &shotSound, false},
        {gameFiles::shotSound, Damage::Truncated, nullptr, false},
        {gameFiles::explosionSound, Damage::Rubbish, &explosionSound, false},
        {gameFiles::explosionSound, Damage::RubbishAfterSignature, &explosionSound, false},
        {gameFiles::explosionSound, Damage::Truncated, nullptr, false},
    };
    for (const Silenced& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + damageName(c.damage));
        const DataCopy copy;
        damageFile(copy.path(c.file), c.damage);

        ASSERT_EQ(openAudio(), 1);
        Mix_Chunk* const intact = c.emptyChunk == &shotSound ? explosionSound : shotSound;
        EXPECT_NE(intact, nullptr) << "the other sound should still load";
        if (c.emptyChunk != nullptr) {
            EXPECT_EQ(*c.emptyChunk, nullptr);
            playSound(*c.emptyChunk);
        }
        startMusic();
        EXPECT_EQ(playBriefly(screen), briefFrames);
        EXPECT_EQ(shotSound, nullptr) << "teardown frees the sounds";
        Mix_CloseAudio();
    }
}

TEST_F(GamePlaysOn, WithDamagedMusicAndNoOtherMusicFile)
{
    for (Damage damage : {Damage::Rubbish, Damage::RubbishAfterSignature, Damage::Truncated}) {
        SCOPED_TRACE(damageName(damage));
        const DataCopy copy;
        // Whichever music file the data has is damaged, and the other is
        // absent, so nothing can stand in for it.
        const bool hasModule = fs::exists(copy.path(gameFiles::trackerMusic));
        const std::string damaged = hasModule ? gameFiles::trackerMusic : gameFiles::ownMusic;
        fs::remove(copy.path(hasModule ? gameFiles::ownMusic : gameFiles::trackerMusic));
        damageFile(copy.path(damaged), damage);

        ASSERT_EQ(openAudio(), 1);
        if (damage != Damage::Truncated) {
            EXPECT_EQ(music, nullptr) << damaged;
        }
        EXPECT_NE(shotSound, nullptr);
        startMusic();
        EXPECT_EQ(playBriefly(screen), briefFrames);
        Mix_CloseAudio();
    }
}

TEST_F(GamePlaysOn, WithRubbishInMyMusicOnTheModule)
{
    const DataCopy copy;
    if (!fs::exists(copy.path(gameFiles::trackerMusic))) {
        GTEST_SKIP() << "the " << copy.data << " data has no " << gameFiles::trackerMusic;
    }
    writeFile(copy.path(gameFiles::ownMusic), rubbish(4000, 3));
    ASSERT_EQ(openAudio(), 1);
    EXPECT_NE(music, nullptr);
    freeAudio();
    Mix_CloseAudio();
}

TEST_F(GamePlaysOn, WithADamagedFontFile)
{
    struct FontDamage {
        const char* file;
        Damage damage;
    };
    const FontDamage cases[] = {
        {gameFiles::fontIni, Damage::Rubbish}, {gameFiles::fontRaw, Damage::Truncated},
        {gameFiles::fontRaw, Damage::Rubbish}, {gameFiles::fontDat, Damage::Truncated},
        {gameFiles::fontDat, Damage::Rubbish},
    };
    for (const FontDamage& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + damageName(c.damage));
        const DataCopy copy;
        if (std::string(c.file) == gameFiles::fontIni) {
            // Too short for the general damage; rubbish that holds no number.
            writeFile(copy.path(fontFile(c.file)), "\x93\xFE=x\x7F");
        } else {
            damageFile(copy.path(fontFile(c.file)), c.damage);
        }
        EXPECT_EQ(playBriefly(screen), briefFrames);
    }
}

} // namespace
