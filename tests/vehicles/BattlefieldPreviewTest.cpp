// Renders the battlefield from the generated art with a few vehicles and
// bullets on it, for a person to look at. Skipped unless VORTHANE_PREVIEW
// names the BMP file to write, e.g.
//   VORTHANE_PREVIEW=/tmp/preview.bmp ./vehicles_tests --gtest_filter='BattlefieldPreview*'
// The shown 800 x 540 part of the screen goes beside it, as NAME.screen.bmp.
#include "assets/SpriteSets.h"
#include "battlefield/Viewport.h"
#include "support/TestSupport.h"
#include "vehicles/Enemy.h"
#include "vehicles/Vehicle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Width and height stay 0, since callers use the result as a point; the casts fit SDL's 16-bit
// coordinates.
SDL_Rect at(int x, int y)
{
    SDL_Rect r{};
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    return r;
}

// Stages the scene by writing vehicle state directly instead of running a battle, draws it once
// and saves two pictures. Beyond the setup, only the file writes are asserted; the look is left to
// the viewer.
TEST(BattlefieldPreview, RendersTheGeneratedArtWithVehiclesAndBullets)
{
    const char* output = std::getenv("VORTHANE_PREVIEW");
    if (output == nullptr || *output == '\0') {
        GTEST_SKIP() << "set VORTHANE_PREVIEW to the BMP file to write";
    }
    const std::string game = testing_support::gameDir();
    namespace fs = std::filesystem;
    // A sample from the art folders stands for the whole set; missing art skips the test instead
    // of failing it.
    for (const char* needed : {"gfx/map/grass.png", "gfx/player/15.png", "gfx/explosion/7.png",
                               "gfx/enemy/jeep/gun/7.png", "gfx/bullets/muzzleFlash.png"}) {
        if (!fs::exists(fs::path(game) / needed)) {
            GTEST_SKIP() << "no generated art: " << (fs::path(game) / needed).string();
        }
    }
    // Resolved before WorkingDir changes the directory below, or a relative output path would end
    // up in the game's folder.
    const std::string outputPath = fs::absolute(output).string();

    SDL_Surface* screen = testing_support::startVideo();
    ASSERT_NE(screen, nullptr);
    testing_support::WorkingDir inside(game);
    loadSpriteSets();
    SDL_Surface* battlefield = SDL_CreateRGBSurface(SDL_HWSURFACE, 1280, 640, 16, 0, 0, 0, 0);
    ASSERT_NE(battlefield, nullptr);
    Viewport view;
    SDL_Rect area{};
    area.w = 800;
    area.h = 540;
    view.reset(screen, battlefield, area);

    {
        // This block ends the vehicles before the battlefield and the sprites they draw with are
        // freed.
        Vehicle player(battlefield, PlayerTank);
        player.spawn(at(420, 300), 100, 16);
        player.control(1, 0, true); // turns to heading 1 and fires
        player.bullets->fly();
        player.bullets->fly();

        Enemy tank(battlefield, EnemyTank);
        tank.place(at(640, 180), 8);
        tank.heading = tank.frame = 5;
        tank.bullets->launch(10, at(640, 220));
        tank.bullets->fly();

        Enemy jeep(battlefield, Jeep);
        jeep.place(at(260, 380), 8);
        jeep.heading = jeep.frame = 2;
        jeep.gunDirection = 1;
        jeep.muzzleFlash = 1;
        // The shot starts at (283, 390), 23 right of and 10 below the jeep's own position.
        jeep.bullets->launch(2, at(260 + 23, 380 + 10));
        jeep.bullets->fly();

        Enemy wreck(battlefield, EnemyTank);
        wreck.place(at(900, 420), 8);
        wreck.health = 0;
        wreck.rectangle();
        // Set last, so 5 is the value wreck.draw() begins with.
        wreck.explosionCountdown = 5;

        // Bullets first, the player's tank last, as a frame draws them.
        tank.bullets->draw();
        jeep.bullets->draw();
        player.bullets->draw();
        tank.draw();
        jeep.draw();
        wreck.draw();
        player.draw();

        // Scrolling and copying come after the draws, so the screen receives the finished
        // battlefield.
        view.follow(player.rectangle().x, player.rectangle().y);
        view.show();
    }
    EXPECT_EQ(SDL_SaveBMP(battlefield, outputPath.c_str()), 0) << SDL_GetError();
    // The screen is 600 rows high; this surface takes the upper 540, the area given to the view.
    SDL_Surface* shown = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 540, 32, 0, 0, 0, 0);
    SDL_Rect part = area;
    SDL_BlitSurface(screen, &part, shown, nullptr);
    EXPECT_EQ(SDL_SaveBMP(shown, (outputPath + ".screen.bmp").c_str()), 0) << SDL_GetError();
    std::printf("wrote %s and %s.screen.bmp\n", outputPath.c_str(), outputPath.c_str());

    SDL_FreeSurface(shown);
    SDL_FreeSurface(battlefield);
    freeSpriteSets();
    // The muzzle flash is freed by hand here, and clearing the global keeps later code from
    // finding a dangling pointer.
    SDL_FreeSurface(muzzleFlashImage);
    muzzleFlashImage = nullptr;
}

} // namespace
