#pragma once

#include <SDL.h>

#include <array>

// What a pad's buttons stand for. In the battle (a wave and its pause) they
// are the keys of the wave keys' table (input/KeyTable.h); on the title, the
// closing and the Hall of Fame screens every button is simply a key, so none
// of them quits there as Escape would.
enum class PadMeaning { screens, battle };

// The one layout sdl12-compat gives every pad SDL knows when its game
// controller mode is on (SDL 2's game controller order), and the browser's
// SDL layer gives the pads of the Gamepad API.
namespace padLayout {
inline constexpr Uint8 buttonA = 0;
inline constexpr Uint8 buttonBack = 4;
inline constexpr Uint8 buttonStart = 6;
inline constexpr Uint8 dpadUp = 11;
inline constexpr Uint8 dpadDown = 12;
inline constexpr Uint8 dpadLeft = 13;
inline constexpr Uint8 dpadRight = 14;
inline constexpr Uint8 leftStickX = 0;
inline constexpr Uint8 leftStickY = 1;
// 0 at rest to 32767 pulled all the way.
inline constexpr Uint8 rightTrigger = 5;
} // namespace padLayout

// Turns the joystick events of pads in that layout into the key events the
// screens and the frame step already understand. The left stick and the
// D-pad (or a hat) are the arrows, A and the right trigger are space, Start
// is Pause and Back is Escape (each the first key input/KeyTable.h gives
// for what the control does); any other button is Return, a key the wave
// ignores and every wait takes as any key. A control held by two sources
// (the stick and the D-pad, A and the trigger) is pressed when the first
// takes it and released when the last lets go, so the key table sees one
// press and one release as from a keyboard.
class PadMapping {
public:
    // Half the travel of the stick or the trigger: a resting stick, even a
    // worn one, stays well inside it.
    static constexpr int deadZone = 16384;
    // The most key events one pad event can stand for (a hat rolled from
    // one corner to the opposite one: two releases and two presses).
    static constexpr int mostKeys = 4;
    // The most releases letGoOfFreed can give: one per control.
    static constexpr int mostReleases = 5;
    // The key that stands for a button with no key of its own.
    static constexpr SDLKey anyKey = SDLK_RETURN;

    // Writes the key events `event` stands for to `keys` and returns how
    // many: none for a stick or trigger that crossed no edge of the dead
    // zone, for a stick on the screens (no button), and for any event that
    // is not a pad's.
    int translate(const SDL_Event& event, PadMeaning meaning, SDL_Event* keys);

    // For when the pads have been listed anew: a control is let go of by
    // every source none of `pads` holds now, since the release of a pad
    // let go (or unplugged) while the list was made never comes. Writes the
    // release of each control that no source holds any more to `keys` and
    // returns how many. What the pads hold now and held not before is left
    // for their own events, so no press comes from the listing itself.
    int letGoOfFreed(SDL_Joystick* const* pads, int padCount, SDL_Event* keys);

    // What the layout's controls hold (a key held as long as any of its
    // sources is), and its sources; the table of the pad's controls in
    // PadMapping.cpp is written in these.
    enum Control { up, down, left, right, fire, controlCount };
    static constexpr Control noControl = controlCount;
    enum Source : unsigned { stick = 1, dpad = 2, hat = 4, button = 8, trigger = 16 };

private:
    int hold(Control control, unsigned source, bool held, SDL_Event* keys, int count);
    // Adds the sources `event` alone would hold to `held`.
    static void addHeld(const SDL_Event& event, std::array<unsigned, controlCount>& held);

    std::array<unsigned, controlCount> heldBy{};
};
