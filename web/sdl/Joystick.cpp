// SDL 1.2's joysticks in the browser: the pads of the Gamepad API, which
// the page reads at every animation frame and hands in as joystick events
// in the one layout sdl12-compat gives every pad on the desktop (SDL 2's
// game controller order), so the game reads both the same way.

#include "WebSdl.h"

#include <emscripten.h>

#include <array>

// SDL 2's game controller layout: its buttons and its axes (both sticks,
// both triggers).
constexpr int padButtons = 21;
constexpr int padAxes = 6;

// What the pad holds as its last events said, so the game can read it as
// it lists the pads anew.
struct _SDL_Joystick {
    int index;
    std::array<Uint8, padButtons> buttons;
    std::array<Sint16, padAxes> axes;
};

namespace {

// As many pads as the Gamepad API lists.
constexpr int mostPads = 4;

std::array<_SDL_Joystick, mostPads> pads{{{0, {}, {}}, {1, {}, {}}, {2, {}, {}}, {3, {}, {}}}};
bool eventsOn = false;

} // namespace

// clang-format off
EM_JS(int, vorthanePadCount, (), {
    return Module['vorthanePadCount'] ? Module['vorthanePadCount']() : 0;
});
// clang-format on

extern "C" {

// kind: 0 an axis (value -32768 to 32767), 1 a button (value 1 pressed, 0
// released).
EMSCRIPTEN_KEEPALIVE void vorthanePadEvent(int kind, int pad, int control, int value)
{
    if (pad >= 0 && pad < mostPads) {
        _SDL_Joystick& state = pads[static_cast<std::size_t>(pad)];
        if (kind == 0 && control >= 0 && control < padAxes) {
            state.axes[static_cast<std::size_t>(control)] = static_cast<Sint16>(value);
        } else if (kind != 0 && control >= 0 && control < padButtons) {
            state.buttons[static_cast<std::size_t>(control)] = value != 0 ? 1 : 0;
        }
    }
    if (!eventsOn || SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        return;
    }
    SDL_Event event{};
    if (kind == 0) {
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.type = event.type;
        event.jaxis.which = static_cast<Uint8>(pad);
        event.jaxis.axis = static_cast<Uint8>(control);
        event.jaxis.value = static_cast<Sint16>(value);
    } else {
        event.type = value != 0 ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.type = event.type;
        event.jbutton.which = static_cast<Uint8>(pad);
        event.jbutton.button = static_cast<Uint8>(control);
        event.jbutton.state = value != 0 ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}

int SDL_NumJoysticks(void)
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        return 0;
    }
    const int count = vorthanePadCount();
    return count < mostPads ? count : mostPads;
}

SDL_Joystick* SDL_JoystickOpen(int device_index)
{
    if (device_index < 0 || device_index >= SDL_NumJoysticks()) {
        setErrorText("No such pad");
        return nullptr;
    }
    return &pads[static_cast<std::size_t>(device_index)];
}

void SDL_JoystickUpdate(void) {}

int SDL_JoystickNumButtons(SDL_Joystick*)
{
    return padButtons;
}

int SDL_JoystickNumAxes(SDL_Joystick*)
{
    return padAxes;
}

int SDL_JoystickNumHats(SDL_Joystick*)
{
    return 0;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button)
{
    return button >= 0 && button < padButtons ? joystick->buttons[static_cast<std::size_t>(button)]
                                              : 0;
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis)
{
    return axis >= 0 && axis < padAxes ? joystick->axes[static_cast<std::size_t>(axis)] : 0;
}

Uint8 SDL_JoystickGetHat(SDL_Joystick*, int)
{
    return SDL_HAT_CENTERED;
}

int SDL_JoystickEventState(int state)
{
    if (state == SDL_ENABLE || state == SDL_IGNORE) {
        eventsOn = state == SDL_ENABLE;
    }
    return eventsOn ? SDL_ENABLE : SDL_IGNORE;
}

} // extern "C"
