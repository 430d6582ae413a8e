#include "assets/SpriteSets.h"

#include "assets/GameFiles.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using child_process::exactly;
using gameFiles::frameFile;
using testing_support::Rgb;

// Every file of the sprite sets in the order they are loaded: a missing file
// is reported only once everything before it has loaded.
std::vector<std::string> spriteFilesInOrder()
{
    // The order goes round by round: frame 0 of each set, then frame 1 of each, with shorter sets
    // dropping out. The sets hold 16 player frames and 8 each of tank, jeep, gun and explosion, so
    // tank frame 3 is at index 3 * 5 + 1 = 16, and from index 40 on only player frames 8 to 15
    // follow. The three single images come last, at 48, 49 and 50.
    std::vector<std::string> files;
    for (int i = 0; i < gameFiles::mostFrames(); ++i) {
        for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
            if (i < set.count) {
                files.push_back(frameFile(set, i));
            }
        }
    }
    files.push_back(gameFiles::tankBullet);
    files.push_back(gameFiles::jeepBullet);
    files.push_back(gameFiles::muzzleFlash);
    return files;
}

// Each file's own body colour, so a frame loaded from the wrong file shows.
Rgb bodyColour(int fileIndex)
{
    // Red carries the index and must stay within a byte: the last file, index 50, gets 10 + 4 * 50
    // = 210, and indexes above 61 would no longer fit.
    return Rgb{10 + 4 * fileIndex, 100, 50};
}

// 4 x 2 pictures: pure white at (0, 0), nearly white (255, 255, 254) at
// (1, 0), the file's body colour everywhere else.
void writeSpriteFiles(const testing_support::ScratchDir& dir)
{
    const std::vector<std::string> files = spriteFilesInOrder();
    for (std::size_t k = 0; k < files.size(); ++k) {
        const Rgb body = bodyColour(static_cast<int>(k));
        SDL_Surface* picture =
            data_files::makeRgbPicture(4, 2, static_cast<Uint8>(body.r), static_cast<Uint8>(body.g),
                                       static_cast<Uint8>(body.b));
        data_files::setPixel(picture, 0, 0, 255, 255, 255);
        // One step of blue away from white, to tell an exact colour key from one that also
        // swallows nearly white pixels.
        data_files::setPixel(picture, 1, 0, 255, 255, 254);
        data_files::savePicture(dir, files[k], picture);
        SDL_FreeSurface(picture);
    }
}

// The loaded frame or image for each file, in the same order.
std::vector<SDL_Surface*> loadedInOrder()
{
    // These loops must stay in step with spriteFilesInOrder: the tests pair the two lists by
    // index, so a change to one order alone would compare surfaces with the wrong files.
    std::vector<SDL_Surface*> loaded;
    for (int i = 0; i < gameFiles::mostFrames(); ++i) {
        for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
            if (i < set.count) {
                loaded.push_back(framesOf(set)[i]);
            }
        }
    }
    loaded.push_back(tankBulletImage);
    loaded.push_back(jeepBulletImage);
    loaded.push_back(muzzleFlashImage);
    return loaded;
}

// Counts filled slots over the whole set instead of stopping at the first empty one, so a frame
// loaded after a gap would still raise the number.
int countLoaded(SDL_Surface* const* frames, int count)
{
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        loaded += frames[i] != nullptr ? 1 : 0;
    }
    return loaded;
}

// What the report below calls each set, in spriteSets' order.
constexpr const char* reportNames[] = {"player", "tank", "jeep", "gun", "explosion"};
static_assert(std::size(reportNames) == spriteSets.size(), "a frame set without a report name");

// "player 16, tank 8, ..., " with each set's count of loaded frames.
template <typename Count> std::string framesReport(Count count)
{
    std::string report;
    for (std::size_t s = 0; s < spriteSets.size(); ++s) {
        report += std::string(reportNames[s]) + " " + std::to_string(count(spriteSets[s])) + ", ";
    }
    return report;
}

// Runs when the program ends: what had been loaded when the load gave up.
void reportLoaded()
{
    const std::string frames = framesReport(
        [](const SpriteSet& set) { return countLoaded(set.frames, set.files->count); });
    std::fprintf(stderr, "loaded %sbullets %d %d %d\n", frames.c_str(),
                 tankBulletImage != nullptr ? 1 : 0, jeepBulletImage != nullptr ? 1 : 0,
                 muzzleFlashImage != nullptr ? 1 : 0);
}

// The report of a load that got through every frame of every set, but for
// the last `shortBy` frames of `shortSet`, then `bullets`.
std::string everyFrameLoaded(const std::string& bullets,
                             const gameFiles::FrameSet* shortSet = nullptr, int shortBy = 0)
{
    return framesReport([&](const SpriteSet& set) {
               return set.files->count - (set.files == shortSet ? shortBy : 0);
           }) +
           bullets;
}

// `missing` lists the files taken away, `reported` is the one the load must stop at, and `loaded`
// is the tally reportLoaded must print after its leading word. `name` becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct MissingCase {
    const char* name;
    std::vector<std::string> missing;
    std::string reported;
    std::string loaded;
};

void PrintTo(const MissingCase& missing, std::ostream* out)
{
    *out << missing.name;
}

void loadWithFilesMissing(const MissingCase& missing)
{
    child_process::limitRunTime();
    const testing_support::ScratchDir& dir = child_process::childScratch();
    writeSpriteFiles(dir);
    for (const std::string& file : missing.missing) {
        std::filesystem::remove(std::filesystem::path(dir.path()) / file);
    }
    const testing_support::WorkingDir inScratch(dir.path());
    // Registered before the load, since a missing file ends the program inside loadSpriteSets and
    // nothing after that call would run. Exit handlers still do, and the sprite slots still hold
    // what was loaded.
    std::atexit(reportLoaded);
    loadSpriteSets();
    child_process::finishChild("loadSpriteSets returned");
}

const MissingCase missingCases[] = {
    {"TankFrame3",
     {frameFile(gameFiles::tankSet, 3)},
     frameFile(gameFiles::tankSet, 3),
     "player 4, tank 3, jeep 3, gun 3, explosion 3, bullets 0 0 0"},
    {"PlayerFrame3BeforeTankFrame3",
     {frameFile(gameFiles::tankSet, 3), frameFile(gameFiles::playerSet, 3)},
     frameFile(gameFiles::playerSet, 3),
     "player 3, tank 3, jeep 3, gun 3, explosion 3, bullets 0 0 0"},
    {"FirstPlayerFrame",
     {frameFile(gameFiles::playerSet, 0)},
     frameFile(gameFiles::playerSet, 0),
     "player 0, tank 0, jeep 0, gun 0, explosion 0, bullets 0 0 0"},
    {"GunFrame0",
     {frameFile(gameFiles::jeepGunSet, 0), frameFile(gameFiles::explosionSet, 0)},
     frameFile(gameFiles::jeepGunSet, 0),
     "player 1, tank 1, jeep 1, gun 0, explosion 0, bullets 0 0 0"},
    {"LastExplosionFrame",
     {frameFile(gameFiles::explosionSet, 7), frameFile(gameFiles::playerSet, 8)},
     frameFile(gameFiles::explosionSet, 7),
     "player 8, tank 8, jeep 8, gun 8, explosion 7, bullets 0 0 0"},
    {"PlayerFrame8AfterTheEnemySets",
     {frameFile(gameFiles::playerSet, 8)},
     frameFile(gameFiles::playerSet, 8),
     "player 8, tank 8, jeep 8, gun 8, explosion 8, bullets 0 0 0"},
    // The player's set is the longest, so its last frame is the last loaded.
    {"LastPlayerFrame",
     {frameFile(gameFiles::playerSet, gameFiles::playerSet.count - 1), gameFiles::tankBullet},
     frameFile(gameFiles::playerSet, gameFiles::playerSet.count - 1),
     everyFrameLoaded("bullets 0 0 0", &gameFiles::playerSet, 1)},
    {"TankBullet",
     {gameFiles::tankBullet},
     gameFiles::tankBullet,
     everyFrameLoaded("bullets 0 0 0")},
    {"JeepBulletBeforeMuzzleFlash",
     {gameFiles::muzzleFlash, gameFiles::jeepBullet},
     gameFiles::jeepBullet,
     everyFrameLoaded("bullets 1 0 0")},
    {"MuzzleFlash",
     {gameFiles::muzzleFlash},
     gameFiles::muzzleFlash,
     everyFrameLoaded("bullets 1 1 0")},
};

class SpriteSetsMissingFile : public testing::TestWithParam<MissingCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(SpriteSetsMissingFile, StopsAtTheFirstInLoadOrder)
{
    const MissingCase& missing = GetParam();
    // The child's stderr must be the failure message followed directly by the tally. The pattern
    // already starts with its own anchor, so substr(1) drops the leading one from the second part,
    // where it could not match in mid-text.
    EXPECT_EXIT(loadWithFilesMissing(missing), testing::ExitedWithCode(1),
                "^" + child_process::loadFailureLines(missing.reported) +
                    exactly("loaded " + missing.loaded + "\n").substr(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteSetsMissingFile, testing::ValuesIn(missingCases),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                             return std::string(info.param.name);
                         });

// Loads the full sets into the program's global slots before each test and empties them
// afterwards, so no test sees surfaces left by the one before.
class SpriteSetsLoaded : public testing::Test {
protected:
    void SetUp() override
    {
        writeSpriteFiles(dir);
        const testing_support::WorkingDir inScratch(dir.path());
        ASSERT_EQ(loadSpriteSets(), 0);
    }

    void TearDown() override
    {
        freeSpriteSets();
        // freeSpriteSets leaves the flash alone, so the fixture frees it here. The slot is cleared
        // as well, or it would keep pointing at a freed surface.
        SDL_FreeSurface(muzzleFlashImage);
        muzzleFlashImage = nullptr;
    }

    // Blits the image at the corner of a patterned surface and returns it.
    static SDL_Surface* drawnOverPattern(SDL_Surface* image)
    {
        // Larger than the 4 x 2 pictures, so the whole image fits. The caller owns the returned
        // surface and must free it.
        SDL_Surface* target = testing_support::makeSurface(6, 4, 32);
        testing_support::fillPattern(target);
        SDL_BlitSurface(image, nullptr, target, nullptr);
        return target;
    }

    testing_support::ScratchDir dir;
};

TEST_F(SpriteSetsLoaded, EachFrameComesFromItsOwnFile)
{
    const std::vector<std::string> files = spriteFilesInOrder();
    const std::vector<SDL_Surface*> loaded = loadedInOrder();
    ASSERT_EQ(loaded.size(), files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        ASSERT_NE(loaded[k], nullptr) << files[k];
        // Pixel (2, 1) lies outside the two white marks, so it shows the colour that identifies
        // the file.
        EXPECT_EQ(testing_support::pixelAt(loaded[k], 2, 1), bodyColour(static_cast<int>(k)))
            << files[k];
        // Kept as loaded, not converted to the display format.
        EXPECT_EQ(loaded[k]->format->BitsPerPixel, 24) << files[k];
    }
}

TEST_F(SpriteSetsLoaded, FramesLeavePureWhiteUndrawn)
{
    const std::vector<std::string> files = spriteFilesInOrder();
    const std::vector<SDL_Surface*> loaded = loadedInOrder();
    SDL_Surface* pattern = testing_support::makeSurface(6, 4, 32);
    testing_support::fillPattern(pattern);
    // Leaves out the two bullets and the flash at the end of the list, which are not keyed at this
    // point: 51 files less 3 gives the 48 frames.
    const std::size_t frameCount = files.size() - 3;
    for (std::size_t k = 0; k < frameCount; ++k) {
        SDL_Surface* target = drawnOverPattern(loaded[k]);
        // An undrawn pixel keeps what the target had before, so it is compared with an untouched
        // copy of the same pattern.
        EXPECT_EQ(testing_support::pixelAt(target, 0, 0), testing_support::pixelAt(pattern, 0, 0))
            << files[k] << ": pure white was drawn";
        EXPECT_EQ(testing_support::pixelAt(target, 1, 0), (Rgb{255, 255, 254})) << files[k];
        EXPECT_EQ(testing_support::pixelAt(target, 2, 0), bodyColour(static_cast<int>(k)))
            << files[k];
        SDL_FreeSurface(target);
    }
    SDL_FreeSurface(pattern);
}

TEST_F(SpriteSetsLoaded, BulletsAndFlashDrawPureWhite)
{
    // The bullets are keyed only when a pool is armed with them; the muzzle
    // flash never is.
    for (SDL_Surface* image : {tankBulletImage, jeepBulletImage, muzzleFlashImage}) {
        SDL_Surface* target = drawnOverPattern(image);
        EXPECT_EQ(testing_support::pixelAt(target, 0, 0), (Rgb{255, 255, 255}));
        EXPECT_EQ(testing_support::pixelAt(target, 1, 0), (Rgb{255, 255, 254}));
        SDL_FreeSurface(target);
    }
}

TEST_F(SpriteSetsLoaded, FreeEmptiesEverySlotButTheFlash)
{
    freeSpriteSets();
    std::vector<SDL_Surface*> loaded = loadedInOrder();
    SDL_Surface* flash = loaded.back();
    loaded.pop_back();
    for (SDL_Surface* slot : loaded) {
        EXPECT_EQ(slot, nullptr);
    }
    // The flash stays usable for the rest of the run.
    ASSERT_NE(flash, nullptr);
    // The flash is the last file loaded.
    EXPECT_EQ(testing_support::pixelAt(flash, 2, 1),
              bodyColour(static_cast<int>(spriteFilesInOrder().size()) - 1));
    // A second release finds only empty slots (the fixture's tear-down is a third).
    freeSpriteSets();
    EXPECT_EQ(muzzleFlashImage, flash);
}

} // namespace
