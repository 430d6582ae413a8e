#pragma once

#include <SDL.h>

#include <memory>

// Owns a surface: frees it when it goes.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Loads a picture relative to the working directory. Never returns without
// one: a file that cannot be loaded prints "Failed to load image: NAME  Bailing
// out." and a line "Reason: WHY; working folder: FOLDER" on standard error and
// ends the program with status 1. A file that is not a regular file (a pipe,
// a device, a folder) counts as missing. The caller owns the surface.
SDL_Surface* loadImage(const char* name);

// Makes pure white (255, 255, 255) transparent when the image is blitted.
void setWhiteColourKey(SDL_Surface* image);

// A rectangle from whole numbers, stored as SDL keeps them (16-bit corner,
// unsigned 16-bit size).
SDL_Rect rectAt(int x, int y, int w = 0, int h = 0);

// Blits the whole image with its top-left corner at (x, y) of the target.
void blitAt(SDL_Surface* image, SDL_Surface* target, int x, int y);
