#pragma once

#include <SDL.h>

// Saves the surface as a BMP picture named `name`: the picture is made here
// once, for either host, and the host keeps it (platform/Host.h's
// keepPicture: the desktop's file, the browser's download). A picture that
// cannot be made or kept is reported on standard error with the reason
// ("Could not save the screenshot out.bmp: ..."), and false is returned;
// the game goes on either way.
bool saveScreenshot(SDL_Surface* surface, const char* name);
