#include "Effects.h"

#include <cmath>
#include <stdexcept>

#include "GameGeometry.h"
#include "Palette.h"
#include "Shading.h"
#include "Xorshift.h"

namespace {

constexpr Vec2 blastCentre = {explosionSize / 2.0, explosionSize / 2.0};

// Everything is kept within this distance of the middle, so the dark edge
// round each frame stays inside the frame.
constexpr double reach = explosionSize / 2.0 - 1.5;

// Smoke drifts a little with the wind as the explosion ages.
constexpr Vec2 wind = {0.5, -0.65};

Vec2 polar(Vec2 centre, double angle, double distance)
{
    return centre + Vec2{std::cos(angle) * distance, std::sin(angle) * distance};
}

// Lit puffs scattered within `spread` of `centre`; bigger spreads make ragged
// clouds.
void puffs(cairo_t* cr, Xorshift& rng, Vec2 centre, int count, double spread, double rMin,
           double rMax, Colour colour, double relief = 0.8)
{
    for (int i = 0; i < count; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = spread * std::sqrt(rng.uniform());
        fillDome(cr, polar(centre, a, d), rng.range(rMin, rMax), colour, worldLight, relief);
    }
}

// Puffs on a ring, for a cloud that has opened in the middle.
void ring(cairo_t* cr, Xorshift& rng, Vec2 centre, int count, double radius, double rMin,
          double rMax, Colour colour, double relief = 0.6)
{
    for (int i = 0; i < count; ++i) {
        const double a = (i + rng.range(-0.3, 0.3)) * 2 * M_PI / count;
        fillDome(cr, polar(centre, a, radius * rng.range(0.8, 1.05)), rng.range(rMin, rMax), colour,
                 worldLight, relief);
    }
}

// Hot fragments flying out, each a short streak pointing away from the
// middle.
void sparks(cairo_t* cr, Xorshift& rng, int count, double from, double to, double length,
            Colour colour)
{
    setSource(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = rng.range(from, to);
        const Vec2 head = polar(blastCentre, a, d);
        const Vec2 tail = polar(blastCentre, a, d - length);
        cairo_set_line_width(cr, rng.range(1.3, 1.8));
        cairo_move_to(cr, tail.x, tail.y);
        cairo_line_to(cr, head.x, head.y);
        cairo_stroke(cr);
    }
}

// Clods and bits of metal thrown out, dark against the fire.
void debris(cairo_t* cr, Xorshift& rng, int count, double from, double to)
{
    for (int i = 0; i < count; ++i) {
        const Vec2 at = polar(blastCentre, rng.range(0, 2 * M_PI), rng.range(from, to));
        fillDome(cr, at, rng.range(0.9, 1.5), palette::earthDark, worldLight, 0.8);
    }
}

// The first instant: a white-hot core and a ragged burst of rays filling the
// frame.
void flash(cairo_t* cr, Xorshift& rng)
{
    cairo_new_path(cr);
    constexpr int rays = 11;
    for (int i = 0; i < 2 * rays; ++i) {
        // Rays of uneven length at uneven angles: a burst, not a sun.
        const double a = (i + rng.range(-0.35, 0.35)) * M_PI / rays;
        const double r =
            i % 2 == 0 ? reach * (rng.uniform() < 0.5 ? rng.range(0.7, 0.85) : rng.range(0.92, 1.0))
                       : rng.range(9, 13);
        const Vec2 p = polar(blastCentre, a, r);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    PatternPtr glow(cairo_pattern_create_radial(blastCentre.x, blastCentre.y, 1, blastCentre.x,
                                                blastCentre.y, reach));
    addStop(glow.get(), 0, palette::flameCore);
    addStop(glow.get(), 0.35, palette::flameCore);
    addStop(glow.get(), 0.6, palette::flameYellow);
    addStop(glow.get(), 1, palette::flameOrange);
    cairo_set_source(cr, glow.get());
    cairo_fill(cr);
    puffs(cr, rng, blastCentre, 5, 3, 3.5, 5, palette::flameCore, 0.2);
}

// A lumpy ball of fire: a dark red skin, orange under it, yellow and white
// heat in the middle, its lumps lit from the top-left like every shape.
void fireball(cairo_t* cr, Xorshift& rng, Vec2 centre, double radius, double heat)
{
    ring(cr, rng, centre, 11, radius * 0.62, radius * 0.36, radius * 0.46, palette::flameRed, 0.7);
    puffs(cr, rng, centre, 9, radius * 0.45, radius * 0.3, radius * 0.42, palette::flameOrange,
          0.7);
    puffs(cr, rng, centre, 6, radius * 0.25 * heat, radius * 0.22 * heat, radius * 0.32 * heat,
          palette::flameYellow, 0.5);
    fillDome(cr, centre, radius * 0.22 * heat, palette::flameCore, worldLight, 0.3);
}

void drawExplosionFrame(cairo_t* cr, int frame)
{
    Xorshift rng(0xB1A57u + static_cast<unsigned>(frame) * 7919u);
    const double age = 7 - frame;
    const Vec2 drift = blastCentre + wind * age;
    switch (frame) {
    case 7: // the flash
        flash(cr, rng);
        sparks(cr, rng, 8, reach - 2, reach, 4, palette::flameCore);
        break;
    case 6: // the fireball swells, throwing sparks and earth
        fireball(cr, rng, blastCentre, 14, 1.0);
        sparks(cr, rng, 10, reach - 3, reach, 4.5, palette::flameYellow);
        debris(cr, rng, 5, 13, reach - 1);
        break;
    case 5: // at its largest; the first smoke rolls off its edge
        ring(cr, rng, drift, 8, 10.5, 4.5, 5.8, palette::smokeDark, 0.9);
        fireball(cr, rng, blastCentre, 16.5, 0.75);
        sparks(cr, rng, 8, reach - 2, reach, 4, palette::flameOrange);
        debris(cr, rng, 6, 15, reach - 1);
        break;
    case 4: // breaking up: smoke closes over the fire
        ring(cr, rng, drift, 10, 9.5, 4.5, 6, palette::smokeDark, 0.9);
        puffs(cr, rng, drift, 6, 6, 4, 6, palette::smoke, 0.9);
        puffs(cr, rng, blastCentre, 6, 6, 3, 5, palette::flameRed, 0.6);
        puffs(cr, rng, blastCentre, 4, 4, 2, 3.5, palette::flameOrange, 0.5);
        sparks(cr, rng, 6, reach - 3, reach, 3, palette::flameOrange);
        break;
    case 3: // a dark cloud with embers glowing in it
        ring(cr, rng, drift, 10, 9, 4, 5.5, palette::smokeDark, 0.9);
        puffs(cr, rng, drift, 6, 6, 3.5, 5.5, mix(palette::smokeDark, palette::smoke, 0.5), 0.9);
        puffs(cr, rng, blastCentre + wind * 2, 3, 4, 1.6, 2.6, palette::flameRed, 0.5);
        puffs(cr, rng, blastCentre + wind * 2, 2, 3, 1.0, 1.6, palette::flameOrange, 0.4);
        break;
    case 2: // the cloud thins and darkens
        ring(cr, rng, drift, 9, 8.5, 3, 4.5, palette::smokeDark, 0.9);
        puffs(cr, rng, drift, 4, 5, 2.5, 4, palette::smokeDark, 0.9);
        puffs(cr, rng, drift, 2, 3, 1.0, 1.5, palette::flameRed, 0.4);
        break;
    case 1: // the last dark wisps
        ring(cr, rng, drift, 6, 8, 2.2, 3.4, scaled(palette::smokeDark, 0.9), 0.8);
        break;
    default: // never shown: less still
        ring(cr, rng, drift, 4, 7, 1.6, 2.4, scaled(palette::smokeDark, 0.9), 0.8);
        break;
    }
}

} // namespace

std::vector<Raster> explosionFrames()
{
    std::vector<Raster> frames;
    for (int i = 0; i < gameFiles::explosionSet.count; ++i) {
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

// Pixel art, one character a pixel: '.' key white, 'W' white hot (not pure
// white, which the key would make see-through), 'Y' yellow heat, 'O' orange
// glow, 'P' and 'p' the pale yellow of a tracer and its dimmer edge, 's' the shadow cast down-right, away
// from the light, as every sprite casts it.
Raster fromPattern(const std::vector<const char*>& rows, int size)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(std::char_traits<char>::length(rows[0]));
    if (w != size || h != size) {
        throw std::logic_error("a bullet pattern does not match its size in GameGeometry.h");
    }
    Raster out(w, h, keyWhite);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            switch (rows[static_cast<size_t>(y)][x]) {
            case 'W':
                out.at(x, y) = {255, 250, 195, 255};
                break;
            case 'Y':
                out.at(x, y) = {255, 222, 92, 255};
                break;
            case 'O':
                out.at(x, y) = {255, 160, 44, 255};
                break;
            case 'P':
                out.at(x, y) = {236, 232, 150, 255};
                break;
            case 'p':
                out.at(x, y) = {198, 186, 96, 255};
                break;
            case 's':
                out.at(x, y) = {26, 22, 18, 255};
                break;
            default:
                break;
            }
        }
    }
    return out;
}

} // namespace

// A shell is a few pixels across and moves 20 pixels a frame, so it is drawn
// for contrast alone, the same from every direction of flight: a white-hot
// core that outshines every ground colour, yellow and orange heat around it
// that still shows on the pale road, and its shadow on the far side from the
// light, which shows on the brightest ground. The eye sums a small light
// over its area, so the glow is as wide as the frame allows.
Raster tankShell()
{
    return fromPattern(
        {
            "..OOO...",
            ".OYYYO..",
            "OYWWWYO.",
            "OYWWWYOs",
            "OYWWWYOs",
            ".OYYYOss",
            "..OOOss.",
            "...sss..",
        },
        tankShellSize);
}

// A machine-gun tracer: smaller and paler than a tank shell, so the lighter
// weapon reads as lighter, with the same white core and shadow.
Raster jeepRound()
{
    return fromPattern(
        {
            ".ppp..",
            "pPWPp.",
            "pWWWps",
            "pPWPps",
            ".pppss",
            "..sss.",
        },
        jeepRoundSize);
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
