#include "input/KeyWait.h"

#include "assets/Audio.h"
#include "input/KeyTable.h"
#include "input/PlayerInput.h"
#include "platform/Host.h"

namespace {

// How long a wait sleeps between looks at the event queue. SDL 1.2's own
// blocking wait looks every 10 ms, which with the X connection pumped each
// time costs a waiting screen about 1% of a core; a third as many looks still
// answers a key well within 50 ms, and polling here rather than blocking in
// SDL lets a termination signal end the wait.
constexpr Uint32 pollMilliseconds = 30;

} // namespace

void waitForKey(SDL_Event& event, const std::function<void(SDLKey)>& onRelease)
{
    // Every wait is a moment when a pad plugged in since can be found.
    findPads();
    while (event.type != SDL_KEYDOWN) {
        serviceMusic();
        if (pollPlayerEvent(event) == 0) {
            event.type = SDL_NOEVENT;
            delayFor(pollMilliseconds);
            continue;
        }
        if (event.type == SDL_QUIT) {
            endProgram(1);
        }
        if (event.type == SDL_KEYDOWN && actionOf(event.key.keysym.sym) == KeyAction::quit) {
            endProgram(1);
        }
        if (event.type == SDL_KEYUP && onRelease) {
            onRelease(event.key.keysym.sym);
        }
    }
}
