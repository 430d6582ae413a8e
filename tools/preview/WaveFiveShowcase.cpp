// Plays the real game in its window, but clears waves 1 to 4 on their first
// frame so that wave 5 (30 enemies) can be looked at and captured from outside
// without playing four waves first. From wave 5 on the battle runs untouched
// except for scripted driving and firing; after the given number of frames the
// screen is also saved to the file named by the first argument.
//
//   wave_five_showcase OUT.bmp [FRAMES]   (run in the game folder;
//   built with the tests, or with -DVORTHANE_PREVIEW=ON)

#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battle/Battle.h"
#include "platform/FramePacer.h"
#include "shell/Entry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp [FRAMES]\n", argv[0]);
        return 2;
    }
    const char* output = argv[1];
    const int framesToCapture = argc > 2 ? std::atoi(argv[2]) : 240;

    SDL_Surface* screen = startUp();
    const SurfacePtr plateImage(loadImage(gameFiles::steelPlate));
    plateHeight = plateImage->h;
    blitAt(plateImage.get(), screen, 0, screenHeight - plateHeight);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadSpriteSets();

    const SDL_Rect viewArea = rectAt(0, 0, screenWidth, screenHeight - panelStrip);
    Battle battle(screen, viewArea);
    FramePacer pacer;
    int waveFiveFrames = 0;
    runWaves(screen, plateImage.get(), battle, pacer, [&](Battle& b) {
        if (enemyCount < 30) {
            for (int i = 0; i < enemyCount; ++i) {
                b.enemies[i]->takeDamage(1000);
            }
            return;
        }
        // Keep the tank alive and busy: drive in a wide circle, firing.
        b.player->health = 100;
        b.throttle = Battle::forwardThrottle;
        b.turn = (waveFiveFrames / 90) % 2 == 0 ? 1 : 0;
        b.fire = true;
        if (++waveFiveFrames == framesToCapture) {
            SDL_SaveBMP(screen, output);
            std::printf("wave 5 captured after %d frames, %d enemies left, score %d\n",
                        waveFiveFrames, b.enemiesLeft(), b.getScore());
            std::fflush(stdout);
        }
        if (waveFiveFrames == framesToCapture + 120) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    battle.teardown();
    return 0;
}
