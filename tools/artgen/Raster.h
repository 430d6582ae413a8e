#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "Colour.h"

struct Rgba {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

constexpr Rgba keyWhite = {255, 255, 255, 255};

// A colour component 0..1 as an 8-bit channel, rounded.
inline std::uint8_t channel(double v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// Straight (not premultiplied) 8-bit RGBA pixels, rows from the top: the form
// in which pictures are finished and written.
struct Raster {
    Raster() = default;
    Raster(int w, int h, Rgba fill = {0, 0, 0, 0})
        : width(w),
          height(h),
          pixels(static_cast<size_t>(w) * h, fill)
    {
    }

    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// An ARGB drawing surface with its context, cleared to transparent.
struct Canvas {
    Canvas(int w, int h);

    cairo_t* cr() const { return context.get(); }
    cairo_surface_t* surface() const { return image.get(); }

    int width;
    int height;
    SurfacePtr image;
    ContextPtr context;
};

// Un-premultiplies Cairo's ARGB32 pixels.
Raster toRaster(cairo_surface_t* surface);

// Premultiplies back into a new ARGB32 surface, so a finished raster can be
// drawn into a bigger picture.
SurfacePtr toSurface(const Raster& raster);

// How the dark rim around a colour-keyed sprite is coloured.
enum class Rim {
    ink,         // the palette's near-black, for vehicles and bullets
    darkenedEdge // a dark shade of the pixel it borders, for fire and smoke
};

// Turns an antialiased drawing into a colour-keyed sprite: pixels at least
// half covered keep their un-premultiplied colour, the rest become the pure
// white key, and every key pixel touching the silhouette becomes a dark rim
// so the shape reads on grass and road. No sprite pixel is left close to
// white, since those would look like holes burnt by the key.
Raster toKeyedSprite(cairo_surface_t* surface, Rim rim);

// The same, with the shadow the sprite casts on the ground: key pixels
// outside the rim that the mask `shadow` (a surface of the same size) covers
// at least half take the colour given.
Raster toKeyedSprite(cairo_surface_t* surface, Rim rim, cairo_surface_t* shadow, Rgba shadowColour);

// The least distance from white, in the largest channel, that a sprite pixel
// keeps (the tests check the same figure).
constexpr int minDistanceFromWhite = 60;
