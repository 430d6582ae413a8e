// SDL 1.2's joysticks in the browser: the pads of the Gamepad API, which
// the page reads at every animation frame and hands in as joystick events
// in the one layout sdl12-compat gives every pad on the desktop (SDL 2's
// game controller order), so the game reads both the same way.

#include "WebSdl.h"

#include <emscripten.h>

#include <array>

struct _SDL_Joystick {
    int index;
};

namespace {

// As many pads as the Gamepad API lists.
constexpr int mostPads = 4;

std::array<_SDL_Joystick, mostPads> pads{{{0}, {1}, {2}, {3}}};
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

void SDL_JoystickClose(SDL_Joystick*) {}

int SDL_JoystickEventState(int state)
{
    if (state == SDL_ENABLE || state == SDL_IGNORE) {
        eventsOn = state == SDL_ENABLE;
    }
    return eventsOn ? SDL_ENABLE : SDL_IGNORE;
}

} // extern "C"
