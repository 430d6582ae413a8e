/*
 * Loads the game's sprite art once per suite and gives each test a freshly patterned battlefield
 * with an untouched copy to compare against. The suite set-up marks the art as loaded only after
 * its files are found and read, and the per-test set-up and suite clean-up go by that mark.
 */
#include "support/PatternedField.h"

#include "assets/GameFiles.h"
#include "assets/ScreenGeometry.h"
#include "assets/SpriteSets.h"
#include "battlefield/Layout.h"
#include "support/TestSupport.h"
#include "vehicles/Vehicle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

void PatternedField::SetUpTestSuite()
{
    namespace fs = std::filesystem;
    const fs::path game = gameDir();
    std::vector<std::string> needed = {gameFiles::tankBullet, gameFiles::jeepBullet,
                                       gameFiles::muzzleFlash};
    for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
        // Only the last frame of a set is looked for: a set of 8 is checked by frame 7.
        needed.push_back(gameFiles::frameFile(set, set.count - 1));
    }
    for (const std::string& file : needed) {
        if (!fs::exists(game / file)) {
            return;
        }
    }
    startVideo();
    // The art is named relative to the game folder; the old folder returns at scope end.
    WorkingDir inside(game.string());
    loadSpriteSets();
    loaded = true;
}

void PatternedField::TearDownTestSuite()
{
    if (loaded) {
        freeSpriteSets();
        SDL_FreeSurface(muzzleFlashImage);
        muzzleFlashImage = nullptr;
        loaded = false;
    }
}

void PatternedField::SetUp()
{
    if (!loaded) {
        GTEST_SKIP() << "no generated art in " << gameDir();
    }
    battlefield = makeSurface(battlefieldLayout::width, battlefieldLayout::height, 16);
    fillPattern(battlefield);
    before = copySurface(battlefield);
}

void PatternedField::TearDown()
{
    // Both pointers are still null after a skipped SetUp, which SDL_FreeSurface accepts.
    SDL_FreeSurface(before);
    SDL_FreeSurface(battlefield);
}

bool PatternedField::erasesCleanly(Vehicle& vehicle)
{
    constexpr SDL_Rect corner = {0, 0, screenGeometry::width,
                                 screenGeometry::height - screenGeometry::panelStrip};
    // Saving must come before drawing, or the vehicle would save its own picture as background.
    vehicle.saveBackground();
    vehicle.draw();
    vehicle.restoreBackground(corner);
    const bool clean = samePixels(before, battlefield);
    fillPattern(battlefield);
    return clean;
}

} // namespace testing_support
