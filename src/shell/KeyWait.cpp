#include "shell/KeyWait.h"

#include "assets/Audio.h"

#include <cstdlib>

namespace {

// How long a wait sleeps between looks at the event queue: a key is answered
// within this and one look.
constexpr Uint32 lookEveryMilliseconds = 30;

// SDL_WaitEvent under the compatibility layer looks every 10 ms, which with
// the X connection pumped each time costs a waiting screen about 1% of a
// core; a third as many looks still answers a key well within 50 ms.
int waitForEventCheaply(SDL_Event& event)
{
    while (SDL_PollEvent(&event) == 0) {
        SDL_Delay(lookEveryMilliseconds);
    }
    return 1;
}

} // namespace

void waitForKey(SDL_Event& event)
{
    while (event.type != SDL_KEYDOWN) {
        serviceMusic();
        if (waitForEventCheaply(event) == 0) {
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
