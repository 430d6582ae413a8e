/*
 * Defines SDL_Flip itself, so the program's calls land here: each is counted, shown to the current
 * listener and passed on to the next SDL_Flip that dlsym finds. listen swaps the listener and
 * restarts the count.
 */
#include "battle/FlipHook.h"

#include <dlfcn.h>

#include <utility>

namespace {

flip_hook::Listener& listener()
{
    static flip_hook::Listener current;
    return current;
}

int& flips()
{
    static int seen = 0;
    return seen;
}

using FlipFunction = int (*)(SDL_Surface*);

FlipFunction realFlip()
{
    // RTLD_NEXT searches past this module; finding the SDL_Flip below again would recurse without
    // end.
    static const auto real = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    return real;
}

} // namespace

namespace flip_hook {

void listen(Listener newListener)
{
    listener() = std::move(newListener);
    flips() = 0;
}

int count()
{
    return flips();
}

} // namespace flip_hook

extern "C" int SDL_Flip(SDL_Surface* screen)
{
    ++flips();
    if (listener()) {
        // A copy: the listener may replace itself.
        const flip_hook::Listener current = listener();
        current(screen);
    }
    const FlipFunction real = realFlip();
    return real != nullptr ? real(screen) : -1;
}
