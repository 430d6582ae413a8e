// Draws the battlefield from the generated art with a few vehicles and
// bullets on it, through the game's own vehicles, bullet pools and viewport,
// for a person to look at. Writes the whole battlefield to OUT.bmp and the
// shown 800 x 540 part of the screen beside it, as OUT.bmp.screen.bmp.
//
//   battlefield_preview OUT.bmp   (run in the game folder)

#include "assets/ScreenGeometry.h"
#include "assets/SpriteSets.h"
#include "battlefield/Layout.h"
#include "battlefield/Viewport.h"
#include "vehicles/Enemy.h"
#include "vehicles/Vehicle.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

SDL_Rect at(int x, int y)
{
    SDL_Rect r{};
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    return r;
}

// The scene: the player turned to heading 1 and firing, an enemy tank and a
// firing jeep with bullets out, and a wreck under its explosion.
void drawScene(SDL_Surface* screen, SDL_Surface* battlefield, const SDL_Rect& area)
{
    Viewport view;
    view.reset(screen, battlefield, area);

    Vehicle player(battlefield, PlayerTank);
    const KindValues& playerValues = valuesOf(PlayerTank);
    player.spawn(at(420, 300), playerValues.health, playerValues.headings);
    player.control(1, 0, true);
    player.bullets->fly();
    player.bullets->fly();

    Enemy tank(battlefield, EnemyTank);
    tank.place(at(640, 180), valuesOf(EnemyTank).headings);
    tank.heading = tank.frame = 5;
    tank.bullets->launch(10, at(640, 220));
    tank.bullets->fly();

    Enemy jeep(battlefield, Jeep);
    jeep.place(at(260, 380), valuesOf(Jeep).headings);
    jeep.heading = jeep.frame = 2;
    jeep.gunDirection = 1;
    jeep.muzzleFlash = 1;
    jeep.bullets->launch(2, at(260 + 23, 380 + 10));
    jeep.bullets->fly();

    Enemy wreck(battlefield, EnemyTank);
    wreck.place(at(900, 420), valuesOf(EnemyTank).headings);
    wreck.health = 0;
    wreck.rectangle();
    wreck.explosionCountdown = 5;

    // Bullets first, the player's tank last, as a frame draws them.
    tank.bullets->draw();
    jeep.bullets->draw();
    player.bullets->draw();
    tank.draw();
    jeep.draw();
    wreck.draw();
    player.draw();

    view.follow(player.rectangle().x, player.rectangle().y);
    view.show();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp   (run in the game folder)\n", argv[0]);
        return 2;
    }
    const std::string output = std::filesystem::absolute(argv[1]).string();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(SDL_Quit);
    SDL_Surface* screen = SDL_SetVideoMode(screenGeometry::width, screenGeometry::height,
                                           screenGeometry::depth, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (screen == nullptr) {
        std::fprintf(stderr, "Unable to set %dx%d video: %s\n", screenGeometry::width,
                     screenGeometry::height, SDL_GetError());
        return 1;
    }
    loadSpriteSets();
    SDL_Surface* battlefield = SDL_CreateRGBSurface(SDL_HWSURFACE, battlefieldLayout::width,
                                                    battlefieldLayout::height, 16, 0, 0, 0, 0);
    if (battlefield == nullptr) {
        std::fprintf(stderr, "no battlefield: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect area{};
    area.w = screenGeometry::width;
    area.h = screenGeometry::height - screenGeometry::panelStrip;
    drawScene(screen, battlefield, area);

    SDL_Surface* shown = SDL_CreateRGBSurface(SDL_SWSURFACE, area.w, area.h, 32, 0, 0, 0, 0);
    SDL_Rect part = area;
    SDL_BlitSurface(screen, &part, shown, nullptr);
    const std::string screenOutput = output + ".screen.bmp";
    const bool written = SDL_SaveBMP(battlefield, output.c_str()) == 0 &&
                         SDL_SaveBMP(shown, screenOutput.c_str()) == 0;
    if (written) {
        std::printf("wrote %s and %s\n", output.c_str(), screenOutput.c_str());
    } else {
        std::fprintf(stderr, "cannot write the preview: %s\n", SDL_GetError());
    }
    SDL_FreeSurface(shown);
    SDL_FreeSurface(battlefield);
    freeSpriteSets();
    return written ? 0 : 1;
}
