#pragma once

#include <SDL.h>

// Every key the game answers, one row each: the keys of a wave and what each
// one does, and beside them the comfort keys around the game. The press and
// release of a key in the frame step, the key that ends a pause, the key
// that quits a wait and the keys a pad's controls stand for (PadMapping) are
// all read from the first table; the poll (input/PlayerInput.h) answers the
// second before anything else sees the key. So a key is added or moved here
// and nowhere else; no key may be in both tables.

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

// What a comfort key does: full screen on and off, sound off and on, a step
// quieter or louder.
enum class Comfort { none, fullscreen, mute, quieter, louder };

struct ComfortBinding {
    SDLKey key;
    // Held with the key, or it is no comfort (Alt for Alt+Enter); with
    // KMOD_NONE the key is one whatever its modifiers.
    SDLMod with;
    Comfort comfort;
};

inline constexpr ComfortBinding comfortKeys[] = {
    {SDLK_F11, KMOD_NONE, Comfort::fullscreen},
    {SDLK_RETURN, static_cast<SDLMod>(KMOD_ALT), Comfort::fullscreen},
    {SDLK_KP_ENTER, static_cast<SDLMod>(KMOD_ALT), Comfort::fullscreen},
    {SDLK_m, KMOD_NONE, Comfort::mute},
    {SDLK_MINUS, KMOD_NONE, Comfort::quieter},
    {SDLK_KP_MINUS, KMOD_NONE, Comfort::quieter},
    // = is plus unshifted, on keyboards that have + above it.
    {SDLK_PLUS, KMOD_NONE, Comfort::louder},
    {SDLK_EQUALS, KMOD_NONE, Comfort::louder},
    {SDLK_KP_PLUS, KMOD_NONE, Comfort::louder},
};

// The comfort a key stands for with `modifiers` held; none for a key the
// table does not hold, or one whose modifier is not held.
constexpr Comfort comfortOf(SDLKey key, SDLMod modifiers)
{
    for (const ComfortBinding& binding : comfortKeys) {
        if (binding.key == key && (binding.with == KMOD_NONE || (modifiers & binding.with) != 0)) {
            return binding.comfort;
        }
    }
    return Comfort::none;
}

constexpr bool noKeyInBothTables()
{
    for (const KeyBinding& wave : battleKeys) {
        for (const ComfortBinding& comfort : comfortKeys) {
            if (wave.key == comfort.key) {
                return false;
            }
        }
    }
    return true;
}

static_assert(noKeyInBothTables(), "a comfort key would never reach the wave");
