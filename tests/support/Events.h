#pragma once

#include "input/KeyEvent.h"

#include <SDL.h>

#include <string>

// Building and reading the event queue as a player's input would fill it.
namespace events {

// The game's own key event (input/KeyEvent.h), by event type.
inline SDL_Event keyEvent(Uint8 type, SDLKey key)
{
    return ::keyEvent(key, type == SDL_KEYDOWN);
}

inline SDL_Event padButton(Uint8 button, bool pressed)
{
    SDL_Event event{};
    event.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.button = button;
    event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event padAxis(Uint8 axis, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = event.type;
    event.jaxis.axis = axis;
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

inline SDL_Event padHat(Uint8 value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = event.type;
    event.jhat.value = value;
    return event;
}

inline SDL_Event plainEvent(Uint8 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

inline SDL_Event mouseMotion()
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = 10;
    event.motion.y = 20;
    return event;
}

// Empties the queue of whatever the video driver put there itself, so the
// test's own events are the first read.
inline void drainQueue()
{
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event) != 0) {
    }
}

// The types left in the queue, as "[12 2]"; reading them empties the queue.
inline std::string takeQueue()
{
    std::string types = "[";
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (types.size() > 1) {
            types += ' ';
        }
        types += std::to_string(static_cast<int>(event.type));
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            types += ":" + std::to_string(static_cast<int>(event.key.keysym.sym));
        }
    }
    return types + "]";
}

// What an event record holds, as "type 2 key 97".
inline std::string describe(const SDL_Event& event)
{
    std::string text = "type " + std::to_string(static_cast<int>(event.type));
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        text += " key " + std::to_string(static_cast<int>(event.key.keysym.sym));
    }
    return text;
}

} // namespace events
