#pragma once

#include <SDL.h>

// Saves the surface as a BMP file `name` in the working directory. The
// picture is written to a new file beside it and renamed over `name` only
// once the whole file is on disk, so a link named `name` is replaced rather
// than written through, and a failed write (a full disk) leaves the previous
// picture as it was. Returns false after one line on standard error saying
// why; nothing is left behind then.
bool saveScreenshot(SDL_Surface* surface, const char* name);
