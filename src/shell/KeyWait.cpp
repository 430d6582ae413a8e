#include "shell/KeyWait.h"

#include "assets/Audio.h"
#include "shell/Safeguards.h"

#include <cstdlib>

namespace {

// SDL 1.2's own blocking wait sleeps and polls in steps like this one; doing
// it here lets a termination signal end the wait.
constexpr Uint32 pollMilliseconds = 10;

} // namespace

void waitForKey(SDL_Event& event, const std::function<void(SDLKey)>& onRelease)
{
    while (event.type != SDL_KEYDOWN) {
        endIfSignalled();
        serviceMusic();
        if (SDL_PollEvent(&event) == 0) {
            event.type = SDL_NOEVENT;
            SDL_Delay(pollMilliseconds);
            continue;
        }
        if (event.type == SDL_QUIT) {
            std::exit(1);
        }
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            std::exit(1);
        }
        if (event.type == SDL_KEYUP && onRelease) {
            onRelease(event.key.keysym.sym);
        }
    }
}
