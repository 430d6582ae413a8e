#include "shell/KeyWait.h"

#include "assets/Audio.h"

#include <cstdlib>

void waitForKey(SDL_Event& event)
{
    while (event.type != SDL_KEYDOWN) {
        serviceMusic();
        if (SDL_WaitEvent(&event) == 0) {
            // A broken queue must not turn the wait into a busy loop.
            event.type = SDL_NOEVENT;
            SDL_Delay(10);
            continue;
        }
        if (event.type == SDL_QUIT) {
            std::exit(1);
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            std::exit(1);
        }
    }
}
