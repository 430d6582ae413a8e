/*
 * Paints the battlefield into an off-screen surface and measures, in luma, how far sprites stand
 * out from it and how uneven it is. The measurements first turn surfaces into row-major arrays,
 * lumas from one helper and a drawn-or-keyed mask from another, both indexed y * w + x, and then
 * work on those arrays. Results that depend on rank go through one percentile helper. No state is
 * kept here between calls, but contrastOf sets the colour key on the caller's frames.
 */
#include "GroundContrast.h"

#include "battle/Battle.h"
#include "battlefield/Viewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double luma(Uint8 r, Uint8 g, Uint8 b)
{
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

// Reads one pixel through the surface's own format; the surface must be
// locked or need no locking.
void rgbAt(const SDL_Surface* s, int x, int y, Uint8& r, Uint8& g, Uint8& b)
{
    const int bytes = s->format->BytesPerPixel;
    // Starts at zero because the copy fills just BytesPerPixel of the four bytes. Rows are found
    // through pitch, since a row can be padded beyond w * bytes.
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes,
                static_cast<std::size_t>(bytes));
    SDL_GetRGB(value, s->format, &r, &g, &b);
}

double lumaAt(const SDL_Surface* s, int x, int y)
{
    Uint8 r;
    Uint8 g;
    Uint8 b;
    rgbAt(s, x, y, r, g, b);
    return luma(r, g, b);
}

// The lumas of a whole surface, row by row.
std::vector<double> lumas(SDL_Surface* s)
{
    std::vector<double> out(static_cast<std::size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            out[static_cast<std::size_t>(y) * s->w + x] = lumaAt(s, x, y);
        }
    }
    SDL_UnlockSurface(s);
    return out;
}

// The pixels a blit draws: everything but the white the game keys out.
std::vector<bool> drawnMask(SDL_Surface* image)
{
    std::vector<bool> drawn(static_cast<std::size_t>(image->w) * image->h);
    SDL_LockSurface(image);
    for (int y = 0; y < image->h; ++y) {
        for (int x = 0; x < image->w; ++x) {
            Uint8 r;
            Uint8 g;
            Uint8 b;
            rgbAt(image, x, y, r, g, b);
            // Decided from the decoded colour, not from the surface's key, so it has to stay in
            // step with the key that setWhiteColourKey sets.
            drawn[static_cast<std::size_t>(y) * image->w + x] = !(r == 255 && g == 255 && b == 255);
        }
    }
    SDL_UnlockSurface(image);
    return drawn;
}

// Takes its own copy because nth_element reorders it. The share must lie in 0..1, and the rank is
// cut down, not interpolated: four values at 0.5 give 1.5, so index 1, the lower middle one. A
// share of 1 gives the maximum.
double percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}

} // namespace

SurfacePtr composedGround()
{
    SurfacePtr ground(SDL_CreateRGBSurface(SDL_SWSURFACE, Battle::battlefieldWidth,
                                           Battle::battlefieldHeight, 16, 0, 0, 0, 0));
    Viewport view;
    // The view gets a plain pointer and must have it before compose() runs; the SurfacePtr remains
    // the owner and is handed to the caller.
    view.battlefield = ground.get();
    view.compose();
    return ground;
}

// The step must be at least 1, or the position loops would not advance.
SpriteContrast contrastOf(SDL_Surface* ground, const std::vector<SDL_Surface*>& frames, int step)
{
    const std::vector<double> groundLuma = lumas(ground);
    double perPixelSum = 0;
    long perPixelCount = 0;
    std::vector<double> summed;
    for (SDL_Surface* frame : frames) {
        // As the game keys every sprite, bullets included once a pool is
        // armed. A keyed pixel is either all sprite or all ground, so the
        // sprite's colours as the 16-bit battlefield stores them come from
        // one blit onto a surface of the ground's format.
        setWhiteColourKey(frame);
        const std::vector<bool> drawn = drawnMask(frame);
        const SDL_PixelFormat* f = ground->format;
        SurfacePtr stored(SDL_CreateRGBSurface(SDL_SWSURFACE, frame->w, frame->h, f->BitsPerPixel,
                                               f->Rmask, f->Gmask, f->Bmask, f->Amask));
        // The blit skips keyed pixels, so their lumas in the stored copy say nothing about the
        // sprite; the mask keeps them out of the sum below.
        SDL_BlitSurface(frame, nullptr, stored.get(), nullptr);
        const std::vector<double> spriteLuma = lumas(stored.get());
        // Uses just the places where the whole frame fits, so the ground index needs no clipping.
        // On a ground 12 wide, a frame 4 wide at step 5 is put at x = 0 and 5, as 10 + 4 passes
        // the edge. A frame larger than the ground adds no samples.
        for (int y = 0; y + frame->h <= ground->h; y += step) {
            for (int x = 0; x + frame->w <= ground->w; x += step) {
                double sum = 0;
                for (int sy = 0; sy < frame->h; ++sy) {
                    for (int sx = 0; sx < frame->w; ++sx) {
                        const std::size_t i = static_cast<std::size_t>(sy) * frame->w + sx;
                        if (drawn[i]) {
                            // The absolute value is taken per pixel, so lighter and darker parts
                            // of a sprite cannot cancel out.
                            sum += std::abs(
                                spriteLuma[i] -
                                groundLuma[static_cast<std::size_t>(y + sy) * ground->w + x + sx]);
                        }
                    }
                }
                perPixelSum += sum;
                // Counting pixels instead of places makes perPixel a mean in which frames with
                // more drawn pixels weigh more, while summed gets one entry per place.
                perPixelCount += std::count(drawn.begin(), drawn.end(), true);
                // Ten drawn pixels that each differ by 51 sum to 510, which makes 2 full-contrast
                // pixels.
                summed.push_back(sum / 255.0);
            }
        }
    }
    SpriteContrast result;
    result.perPixel = perPixelCount > 0 ? perPixelSum / static_cast<double>(perPixelCount) : 0;
    result.summedMedian = percentile(summed, 0.5);
    result.summedWorst = percentile(summed, 0.05);
    return result;
}

double groundBusyness(SDL_Surface* ground)
{
    const std::vector<double> l = lumas(ground);
    const int w = ground->w;
    const int h = ground->h;
    // Box means from a summed-area table.
    std::vector<double> area(static_cast<std::size_t>(w + 1) * (h + 1), 0.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each entry holds the sum of all lumas above and to the left of it. The rectangle up
            // and left is contained in both neighbours, so it is subtracted once. Row 0 and column
            // 0 stay zero, which spares boxes at the edge a special case.
            area[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
                l[static_cast<std::size_t>(y) * w + x] +
                area[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                area[static_cast<std::size_t>(y + 1) * (w + 1) + x] -
                area[static_cast<std::size_t>(y) * (w + 1) + x];
        }
    }
    // The upper bounds are exclusive, so x - 4 to x + 5 covers nine columns.
    auto boxSum = [&](int x0, int y0, int x1, int y1) {
        return area[static_cast<std::size_t>(y1) * (w + 1) + x1] -
               area[static_cast<std::size_t>(y0) * (w + 1) + x1] -
               area[static_cast<std::size_t>(y1) * (w + 1) + x0] +
               area[static_cast<std::size_t>(y0) * (w + 1) + x0];
    };
    double total = 0;
    long count = 0;
    // The margin of 4 keeps the window on the surface, so the ground must measure at least 9
    // pixels each way for count to rise above 0.
    for (int y = 4; y + 4 < h; ++y) {
        for (int x = 4; x + 4 < w; ++x) {
            const double mean = boxSum(x - 4, y - 4, x + 5, y + 5) / 81.0;
            total += std::abs(l[static_cast<std::size_t>(y) * w + x] - mean);
            ++count;
        }
    }
    return total / static_cast<double>(count);
}

double groundLumaPercentile(SDL_Surface* ground, double share)
{
    return percentile(lumas(ground), share);
}

// Reads the image in its own format, not as stored on the 16-bit ground. An image with nothing but
// key white gives 0.
double brightestLuma(SDL_Surface* image)
{
    const std::vector<bool> drawn = drawnMask(image);
    const std::vector<double> l = lumas(image);
    double best = 0;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (drawn[i]) {
            best = std::max(best, l[i]);
        }
    }
    return best;
}
