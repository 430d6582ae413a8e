/*
 * Makes a key event inside the SDL 2 library already loaded in the process, calling it through
 * looked-up symbols. A failure leaves its reason in a static buffer, which a later success does
 * not clear, so the text matters only after a -1.
 */
#include "Sdl2Keyboard.h"

#include <SDL.h>

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static char error[256];

static int fail(const char* what)
{
    snprintf(error, sizeof error, "%s", what);
    return -1;
}

int sdl2Key(const char* name, int pressed)
{
    /* RTLD_NOLOAD gives a handle only if the library is already loaded, so no second copy starts. */
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl2 == NULL) {
        return fail("SDL 2 is not loaded (has SDL started?)");
    }
    int (*pushEvent)(SDL_Event*) = NULL;
    SDL_Scancode (*scancodeNamed)(const char*) = NULL;
    SDL_Keycode (*keyOfScancode)(SDL_Scancode) = NULL;
    *(void**)&pushEvent = dlsym(sdl2, "SDL_PushEvent");
    *(void**)&scancodeNamed = dlsym(sdl2, "SDL_GetScancodeFromName");
    *(void**)&keyOfScancode = dlsym(sdl2, "SDL_GetKeyFromScancode");
    if (!pushEvent || !scancodeNamed || !keyOfScancode) {
        return fail("SDL 2 has no event functions");
    }
    const SDL_Scancode scancode = scancodeNamed(name);
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return fail("SDL 2 knows no key of that name");
    }
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keyOfScancode(scancode);
    /* SDL 2 returns 0 when an event filter took the event, so only a negative result counts as
       failure. */
    if (pushEvent(&event) < 0) {
        return fail("SDL 2's queue is full");
    }
    return 0;
}

const char* sdl2KeyboardError(void)
{
    return error;
}
