#include "Effects.h"

#include <cmath>

#include "GameGeometry.h"
#include "Palette.h"
#include "Shading.h"
#include "Xorshift.h"

namespace {

constexpr Vec2 blastCentre = {explosionSize / 2.0, explosionSize / 2.0};

// Smoke drifts a little with the wind as the explosion ages.
constexpr Vec2 wind = {0.9, -1.1};

// A ring of lit puffs around `centre`; bigger spreads make ragged clouds.
void puffs(cairo_t* cr, Xorshift& rng, Vec2 centre, int count, double spread, double rMin, double rMax,
           Colour colour, double relief = 0.8)
{
    for (int i = 0; i < count; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = spread * std::sqrt(rng.uniform());
        const Vec2 at = centre + Vec2{std::cos(a) * d, std::sin(a) * d};
        fillDome(cr, at, rng.range(rMin, rMax), colour, worldLight, relief);
    }
}

void sparks(cairo_t* cr, Xorshift& rng, int count, double rMin, double rMax, Colour colour)
{
    setSource(cr, colour);
    for (int i = 0; i < count; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = rng.range(rMin, rMax);
        const Vec2 at = blastCentre + Vec2{std::cos(a) * d, std::sin(a) * d};
        const Vec2 tail = blastCentre + Vec2{std::cos(a) * (d - 3.2), std::sin(a) * (d - 3.2)};
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, tail.x, tail.y);
        cairo_line_to(cr, at.x, at.y);
        cairo_stroke(cr);
    }
}

void flash(cairo_t* cr)
{
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8 + 0.2;
        const double r = i % 2 == 0 ? (i % 4 == 0 ? 15.5 : 12.0) : 5.5;
        cairo_line_to(cr, blastCentre.x + std::cos(a) * r, blastCentre.y + std::sin(a) * r);
    }
    cairo_close_path(cr);
    PatternPtr glow(cairo_pattern_create_radial(blastCentre.x, blastCentre.y, 1, blastCentre.x, blastCentre.y, 15));
    addStop(glow.get(), 0, palette::flameCore);
    addStop(glow.get(), 0.45, palette::flameYellow);
    addStop(glow.get(), 1, palette::flameOrange);
    cairo_set_source(cr, glow.get());
    cairo_fill(cr);
    fillDome(cr, blastCentre, 6.5, palette::flameCore, worldLight, 0.4);
}

void drawExplosionFrame(cairo_t* cr, int frame)
{
    Xorshift rng(0xB1A57u + static_cast<unsigned>(frame) * 7919u);
    const double age = 7 - frame;
    const Vec2 drift = blastCentre + wind * age;
    switch (frame) {
    case 7:
        flash(cr);
        sparks(cr, rng, 5, 14, 17, palette::flameYellow);
        break;
    case 6:
        puffs(cr, rng, blastCentre, 9, 7, 5.5, 8, palette::flameOrange);
        puffs(cr, rng, blastCentre, 6, 4, 4, 6, palette::flameYellow);
        fillDome(cr, blastCentre, 4, palette::flameCore, worldLight, 0.5);
        sparks(cr, rng, 7, 15, 18.5, palette::flameYellow);
        break;
    case 5:
        puffs(cr, rng, blastCentre, 12, 10, 6, 8.5, palette::flameRed);
        puffs(cr, rng, blastCentre, 8, 7, 5, 7.5, palette::flameOrange);
        puffs(cr, rng, blastCentre, 5, 4, 3, 5, palette::flameYellow);
        puffs(cr, rng, drift + Vec2{3, -3}, 4, 9, 3, 4.5, palette::smoke, 0.45);
        break;
    case 4:
        puffs(cr, rng, drift, 16, 11, 5, 8, palette::smokeDark, 0.45);
        puffs(cr, rng, blastCentre, 7, 6, 3.5, 6, palette::flameOrange);
        puffs(cr, rng, blastCentre, 3, 3, 2, 3.5, palette::flameYellow);
        break;
    case 3:
        puffs(cr, rng, drift, 16, 12, 5, 8, palette::smokeDark, 0.45);
        puffs(cr, rng, drift, 7, 9, 3.5, 5.5, palette::smoke, 0.45);
        puffs(cr, rng, blastCentre, 4, 5, 1.6, 2.6, palette::flameOrange);
        break;
    case 2:
        puffs(cr, rng, drift, 12, 12, 3.5, 6, palette::smoke, 0.45);
        puffs(cr, rng, blastCentre, 2, 3, 1.4, 2, palette::flameRed);
        break;
    case 1:
        puffs(cr, rng, drift, 6, 11, 2.4, 3.8, palette::smokeLight, 0.45);
        break;
    default:
        puffs(cr, rng, drift, 3, 9, 1.8, 2.6, palette::smokeLight, 0.45);
        break;
    }
}

} // namespace

std::vector<Raster> explosionFrames()
{
    std::vector<Raster> frames;
    for (int i = 0; i < 8; ++i) {
        Canvas canvas(explosionSize, explosionSize);
        // Keep every puff one pixel clear of the frame edge so its dark rim
        // is never cut off.
        cairo_rectangle(canvas.cr(), 1, 1, explosionSize - 2, explosionSize - 2);
        cairo_clip(canvas.cr());
        drawExplosionFrame(canvas.cr(), i);
        frames.push_back(toKeyedSprite(canvas.surface(), Rim::darkenedEdge));
    }
    return frames;
}

namespace {

// Pixel art, one character a pixel: '.' key white, 'o' dark rim, 'W' white
// hot centre (not pure white, which the key would make see-through), 'Y' hot
// core, 'r' glowing edge.
Raster fromPattern(const std::vector<const char*>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::char_traits<char>::length(rows[0]));
    Raster out(w, h, keyWhite);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            switch (rows[static_cast<size_t>(y)][x]) {
            case 'o':
                out.at(x, y) = {40, 14, 8, 255};
                break;
            case 'W':
                out.at(x, y) = {255, 250, 190, 255};
                break;
            case 'Y':
                out.at(x, y) = {255, 220, 60, 255};
                break;
            case 'r':
                out.at(x, y) = {255, 96, 24, 255};
                break;
            default:
                break;
            }
        }
    }
    return out;
}

} // namespace

// Bullets are a few pixels across and fly 20 pixels a frame, so they are
// drawn for contrast alone: a near-white centre that outshines every ground
// colour, a hot orange ring that shows against the pale road, and a dark
// rim that shows against the bright grass.
Raster tankShell()
{
    return fromPattern({
        ".oro.",
        "oYWYo",
        "rWWWr",
        "oYWYo",
        ".oro.",
    });
}

Raster jeepRound()
{
    return fromPattern({
        ".or.",
        "rWYo",
        "oYWr",
        ".ro.",
    });
}

Raster muzzleFlash()
{
    Canvas canvas(flashSize, flashSize);
    cairo_t* cr = canvas.cr();
    const Vec2 core = {2.2, 2.2};
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        // The rays pointing into the picture (down and right) are the long
        // ones; those pointing out of the corner would be cut off anyway.
        const double reach = 2.0 + 5.2 * std::max(0.0, std::cos(a - M_PI / 4));
        const double r = i % 2 == 0 ? reach : 1.6;
        cairo_line_to(cr, core.x + std::cos(a) * r, core.y + std::sin(a) * r);
    }
    cairo_close_path(cr);
    PatternPtr glow(cairo_pattern_create_radial(core.x, core.y, 0.3, core.x, core.y, 7.5));
    cairo_pattern_add_color_stop_rgba(glow.get(), 0, 1, 1, 1, 1);
    addStop(glow.get(), 0.22, palette::flameCore, 1);
    addStop(glow.get(), 0.5, palette::flameYellow, 0.9);
    addStop(glow.get(), 0.8, palette::flameOrange, 0.6);
    addStop(glow.get(), 1, palette::flameRed, 0.0);
    cairo_set_source(cr, glow.get());
    cairo_fill(cr);
    return toRaster(canvas.surface());
}
