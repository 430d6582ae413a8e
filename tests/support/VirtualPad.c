/*
 * Plugs a software game controller into the SDL 2 library already loaded in the process and moves
 * its buttons and axes by name. Attaching looks up the SDL 2 functions, describes the device and
 * opens it; the button and axis calls use those pointers and the open pad, so they need a
 * successful attach first. Detaching closes and removes the device.
 */
#include "VirtualPad.h"

#include <SDL.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static char error[256];
static SDL_Joystick* pad;
/* SDL 2's device index, or -1 while no pad is attached. */
static int padIndex = -1;

/* These pointers are null until virtualPadAttach fills them. */
static int (*attachVirtual)(const SDL_VirtualJoystickDesc*);
static int (*detachVirtual)(int);
static SDL_Joystick* (*openJoystick)(int);
static void (*closeJoystick)(SDL_Joystick*);
static int (*setAxis)(SDL_Joystick*, int, Sint16);
static int (*setButton)(SDL_Joystick*, int, Uint8);
static int (*initSubSystem)(Uint32);
static SDL_bool (*setHint)(const char*, const char*);
static const char* (*sdlError)(void);
static SDL_GameControllerButton (*buttonNamed)(const char*);
static SDL_GameControllerAxis (*axisNamed)(const char*);

static int fail(const char* what)
{
    snprintf(error, sizeof error, "%s", what);
    return -1;
}

int virtualPadAttach(void)
{
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == NULL) {
        return fail("SDL 2 is not loaded (has SDL started?)");
    }
    *(void**)&attachVirtual = dlsym(sdl2, "SDL_JoystickAttachVirtualEx");
    *(void**)&detachVirtual = dlsym(sdl2, "SDL_JoystickDetachVirtual");
    *(void**)&openJoystick = dlsym(sdl2, "SDL_JoystickOpen");
    *(void**)&closeJoystick = dlsym(sdl2, "SDL_JoystickClose");
    *(void**)&setAxis = dlsym(sdl2, "SDL_JoystickSetVirtualAxis");
    *(void**)&setButton = dlsym(sdl2, "SDL_JoystickSetVirtualButton");
    *(void**)&initSubSystem = dlsym(sdl2, "SDL_InitSubSystem");
    *(void**)&setHint = dlsym(sdl2, "SDL_SetHint");
    *(void**)&sdlError = dlsym(sdl2, "SDL_GetError");
    *(void**)&buttonNamed = dlsym(sdl2, "SDL_GameControllerGetButtonFromString");
    *(void**)&axisNamed = dlsym(sdl2, "SDL_GameControllerGetAxisFromString");
    /* Every symbol is checked before the first is called, so an SDL 2 lacking one gives an error
       instead of a null call. */
    if (!attachVirtual || !detachVirtual || !openJoystick || !closeJoystick || !setAxis ||
        !setButton || !initSubSystem || !setHint || !sdlError || !buttonNamed || !axisNamed) {
        return fail("SDL 2 has no virtual joystick functions");
    }
    /* A reference of our own keeps SDL 2's joystick part, and the pad with
       it, alive while SDL 1.2 stops and starts its own to list the pads. */
    if (initSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return fail(sdlError());
    }
    /* SDL 2 hands on a pad's presses only to a focused window, and the
       dummy video driver's window never has the focus. */
    setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");

    SDL_VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_PADDLE1;
    /* Buttons are numbered from 0 up to the one before PADDLE1, which is 16, so the mask is
       0xFFFF. The six axes give 0x3F in the same way. */
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_PADDLE1) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Vorthane test pad";
    padIndex = attachVirtual(&desc);
    if (padIndex < 0) {
        return fail(sdlError());
    }
    /* Setting a virtual axis or button takes an open joystick, not an index. If opening fails,
       padIndex is already set, so virtualPadDetach can still remove the device. */
    pad = openJoystick(padIndex);
    if (pad == NULL) {
        return fail(sdlError());
    }
    /* A trigger's raw axis runs from -32768 at rest to 32767 fully pulled, so an initial 0 would
       read as half pulled. */
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    return 0;
}

int virtualPadButton(const char* name, int pressed)
{
    const SDL_GameControllerButton button = buttonNamed(name);
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        /* An unknown name returns -1 without touching the error text. */
        return -1;
    }
    /* SDL 2 applies the new state at its next joystick update, not during this call. */
    return setButton(pad, button, (Uint8)(pressed ? 1 : 0));
}

int virtualPadAxis(const char* name, int value)
{
    const SDL_GameControllerAxis axis = axisNamed(name);
    if (axis == SDL_CONTROLLER_AXIS_INVALID) {
        return -1;
    }
    /* The value must fit -32768 to 32767, as the cast keeps only 16 bits. */
    return setAxis(pad, axis, (Sint16)value);
}

void virtualPadDetach(void)
{
    if (pad != NULL) {
        /* Closed before the device is removed; resetting both variables makes a repeated detach do
           nothing. */
        closeJoystick(pad);
        pad = NULL;
    }
    if (padIndex >= 0) {
        detachVirtual(padIndex);
        padIndex = -1;
    }
}

const char* virtualPadError(void)
{
    return error;
}
