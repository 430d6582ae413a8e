/*
 * Carries pictures between Cairo and the plain Raster, and turns drawings into colour-keyed
 * sprites. Cairo stores colours multiplied by their alpha and Raster stores them plain, so
 * toRaster divides and toSurface multiplies. toKeyedSprite builds on toRaster: it makes each pixel
 * either solid or background, adds a rim, and in its longer form fills a shadow into the
 * background that is left.
 */
#include "Raster.h"

#include <algorithm>
#include <stdexcept>

// The context is created from the image, so the class has to declare image before context; members
// are built in that order, whatever this list says. Cairo reports failure through a status and not
// a null pointer, so the check can wait for the body.
Canvas::Canvas(int w, int h)
    : width(w),
      height(h),
      image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      context(cairo_create(image.get()))
{
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a drawing surface");
    }
    cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_GRAY);
}

namespace {

// Adding half the alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128.
// Alpha 0 would divide by zero, and the cap holds back a channel greater than its alpha.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha)
{
    if (alpha == 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

} // namespace

Raster toRaster(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // The stride is in bytes and may exceed four per pixel times the width, so rows are found
    // through it and not through w.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    Raster out(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            // RGB24 leaves the top byte undefined, so it counts as 255, which makes unpremultiply
            // return each channel unchanged.
            const std::uint32_t a = opaque ? 255 : p >> 24;
            out.at(x, y) = {unpremultiply((p >> 16) & 0xFF, a), unpremultiply((p >> 8) & 0xFF, a),
                            unpremultiply(p & 0xFF, a), static_cast<std::uint8_t>(a)};
        }
    }
    return out;
}

// The surface gets its own copy of the pixels, so the raster may go away afterwards.
SurfacePtr toSurface(const Raster& raster)
{
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height));
    cairo_surface_flush(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < raster.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < raster.width; ++x) {
            const Rgba p = raster.at(x, y);
            auto pre = [&](std::uint8_t c) {
                // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The result
                // never exceeds the alpha, as Cairo's format requires.
                return static_cast<std::uint32_t>((c * p.a + 127) / 255);
            };
            row[x] = (static_cast<std::uint32_t>(p.a) << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) |
                     pre(p.b);
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may use stale ones.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

namespace {

// Pulls a colour down until its darkest channel is far enough from white.
Rgba awayFromWhite(Rgba p)
{
    constexpr int ceiling = 255 - minDistanceFromWhite;
    const int lowest = std::min({p.r, p.g, p.b});
    if (lowest <= ceiling) {
        return p;
    }
    // All three channels drop by the same amount, which keeps their differences. If the ceiling
    // were 235, (250, 245, 255) would drop by 10 to (240, 235, 245).
    const int drop = lowest - ceiling;
    return {static_cast<std::uint8_t>(p.r - drop), static_cast<std::uint8_t>(p.g - drop),
            static_cast<std::uint8_t>(p.b - drop), 255};
}

} // namespace

// The rim is made first, so the shadow fills only pixels that are still background and never
// covers sprite or rim. Both surfaces must have the same size, as one index serves both.
Raster toKeyedSprite(cairo_surface_t* surface, Rim rim, cairo_surface_t* shadow, Rgba shadowColour)
{
    Raster out = toKeyedSprite(surface, rim);
    const Raster mask = toRaster(shadow);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const Rgba p = out.pixels[i];
        if (p.r == keyWhite.r && p.g == keyWhite.g && p.b == keyWhite.b &&
            mask.pixels[i].a >= 128) {
            out.pixels[i] = shadowColour;
        }
    }
    return out;
}

// Works in two passes: the first copies pixels of at least half alpha as fully solid, the second
// gives a rim to empty pixels that touch one.
Raster toKeyedSprite(cairo_surface_t* surface, Rim rim)
{
    const Raster drawn = toRaster(surface);
    const int w = drawn.width;
    const int h = drawn.height;
    Raster out(w, h, keyWhite);
    // Kept apart from out so that fresh rim pixels do not count as neighbours; otherwise the rim
    // would spread as the scan moves on.
    std::vector<bool> solid(static_cast<size_t>(w) * h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba p = drawn.at(x, y);
            if (p.a >= 128) {
                solid[static_cast<size_t>(y) * w + x] = true;
                out.at(x, y) = awayFromWhite({p.r, p.g, p.b, 255});
            }
        }
    }
    const Rgba inkColour = {24, 22, 18, 255};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (solid[static_cast<size_t>(y) * w + x]) {
                continue;
            }
            int count = 0;
            int sumR = 0;
            int sumG = 0;
            int sumB = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // The bounds come first, which keeps the lookup inside the array. A sprite
                    // that touches the border simply gets no rim on that side.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h ||
                        !solid[static_cast<size_t>(ny) * w + nx]) {
                        continue;
                    }
                    const Rgba n = out.at(nx, ny);
                    sumR += n.r;
                    sumG += n.g;
                    sumB += n.b;
                    ++count;
                }
            }
            if (count == 0) {
                continue;
            }
            if (rim == Rim::ink) {
                out.at(x, y) = inkColour;
            } else {
                // The average of the solid neighbours, taken down to two fifths: a sum of 600 over
                // 3 neighbours gives 200, then 80.
                auto dark = [&](int sum) { return static_cast<std::uint8_t>(sum / count * 2 / 5); };
                out.at(x, y) = {dark(sumR), dark(sumG), dark(sumB), 255};
            }
        }
    }
    return out;
}
