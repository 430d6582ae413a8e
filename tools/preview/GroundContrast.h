#pragma once

// How well the sprites stand out from the ground the game paints under them,
// measured on the battlefield as the game's own code composes it, with every
// sprite blitted by SDL onto the 16-bit ground just as a frame draws it.
//
// Contrast is told in luma (0.299 R + 0.587 G + 0.114 B of the stored
// values), the lightness a player with red-green colour blindness sees as
// well as anyone. A shell is a few pixels across, smaller than the area over
// which the eye sums light (Ricco's law), so what makes it visible is its
// luma difference summed over its pixels: "full-contrast pixels", where a
// pure white pixel on black counts 1.

#include "assets/Images.h"

#include <SDL.h>

#include <vector>

// The whole battlefield painted from the tiles in the working folder by the
// game's own compose, in the game's 16-bit format.
SurfacePtr composedGround();

struct SpriteContrast {
    // Luma difference per drawn pixel (0..255), averaged over the field.
    double perPixel = 0;
    // Summed luma difference in full-contrast pixels: the median over the
    // field, and the 5th percentile, the ground a sprite shows worst on.
    double summedMedian = 0;
    double summedWorst = 0;
};

// How far apart the places are where a sprite is put on the field: under the
// smallest sprite's size, so every kind of ground gets sampled, and an odd
// number, so the places do not fall into step with anything drawn on a grid.
constexpr int fieldSampleStep = 5;

// Every frame blitted with its own colour key at positions spread evenly
// over the whole field, `step` pixels apart.
SpriteContrast contrastOf(SDL_Surface* ground, const std::vector<SDL_Surface*>& frames,
                          int step = fieldSampleStep);

// How busy the ground is at the size of a shell: the mean luma difference
// between each pixel and the mean of the 9 x 9 pixels around it.
double groundBusyness(SDL_Surface* ground);

// The luma below which the given share (0..1) of the ground's pixels lie.
double groundLumaPercentile(SDL_Surface* ground, double share);

// The highest luma of any drawn pixel of the image (white key pixels left out).
double brightestLuma(SDL_Surface* image);
