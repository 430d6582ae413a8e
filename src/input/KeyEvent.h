#pragma once

#include <SDL.h>

// The event of a key's press or release as SDL 1.2 queues a keyboard's. The
// keys a pad's controls stand for, a release handed on ahead of the queue,
// and the tools and tests that play the game by pushing keys are all made
// here, so they cannot differ from one another.
inline SDL_Event keyEvent(SDLKey key, bool pressed, SDLMod modifiers = KMOD_NONE)
{
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}
