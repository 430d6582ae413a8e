#pragma once

#include <SDL.h>

// The keys of a wave and what each one does. The press and release of a key
// in the frame step, the key that ends a pause and the keys a pad's controls
// stand for (PadMapping) are all read from this one table, so a key is added
// or moved here and nowhere else. The comfort keys (input/PlayerInput.h)
// are answered before any of these is read, and so must not be among them.

// What a key asks of the battle.
enum class KeyAction {
    none,
    // Ends the battle at once (Escape).
    quit,
    // Held: the throttle forward or backward, a turn clockwise or not.
    forward,
    reverse,
    turnRight,
    turnLeft,
    // Held: the tank fires whenever it has reloaded. Also the one key whose
    // press still counts when it ends a pause.
    fire,
    // Pressed: a picture of the screen, or the game held until a key.
    screenshot,
    pause,
};

struct KeyBinding {
    SDLKey key;
    KeyAction action;
};

inline constexpr KeyBinding battleKeys[] = {
    {SDLK_ESCAPE, KeyAction::quit},   {SDLK_UP, KeyAction::forward},
    {SDLK_DOWN, KeyAction::reverse},  {SDLK_RIGHT, KeyAction::turnRight},
    {SDLK_LEFT, KeyAction::turnLeft}, {SDLK_s, KeyAction::screenshot},
    {SDLK_PAUSE, KeyAction::pause},   {SDLK_SPACE, KeyAction::fire},
};

// What a key does in a wave; none for a key the table does not hold.
constexpr KeyAction actionOf(SDLKey key)
{
    for (const KeyBinding& binding : battleKeys) {
        if (binding.key == key) {
            return binding.action;
        }
    }
    return KeyAction::none;
}

// The first key of the table that does `action`: the key a pad's control
// stands for. SDLK_UNKNOWN when no key does it.
constexpr SDLKey keyFor(KeyAction action)
{
    for (const KeyBinding& binding : battleKeys) {
        if (binding.action == action) {
            return binding.key;
        }
    }
    return SDLK_UNKNOWN;
}
