#include "Terrain.h"

#include <algorithm>
#include <cmath>

#include "Blades.h"
#include "GameGeometry.h"
#include "Noise.h"
#include "Palette.h"
#include "Shading.h"
#include "Xorshift.h"

namespace {

constexpr int roadHeight = 128;

// Draws `draw` at every offset by whole tile sizes around the tile, so
// anything crossing an edge comes back in on the opposite one.
template <typename Draw> void wrapped(cairo_t* cr, int w, int h, bool wrapX, Draw draw)
{
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = wrapX ? -1 : 0; ox <= (wrapX ? 1 : 0); ++ox) {
            cairo_save(cr);
            cairo_translate(cr, ox * w, oy * h);
            draw(cr);
            cairo_restore(cr);
        }
    }
}

} // namespace

namespace {

// Two worn ruts where wheels and tracks run, with a raised crown between them.
constexpr double roadRuts[] = {24.0, 64.0};

// The road's dirt with its soft, wandering verges and the worn ruts.
Raster roadGround(Xorshift& rng)
{
    const TileNoise broad(roadWidth, roadHeight, 2, 4, rng);
    const PeriodicNoise leftEdge(1, 8, rng);
    const PeriodicNoise rightEdge(1, 8, rng);
    Raster base(roadWidth, roadHeight);
    for (int y = 0; y < roadHeight; ++y) {
        // The verge wanders a little; the noise repeats every tile height so
        // consecutive tiles meet.
        const double v = y * 8.0 / roadHeight;
        const double left = 1.5 + 3.5 * leftEdge.at(0, v);
        const double right = roadWidth - 1.5 - 3.5 * rightEdge.at(0, v);
        for (int x = 0; x < roadWidth; ++x) {
            const double cx = x + 0.5;
            const double alpha = smoothstep(left - 1.5, left + 1.5, cx) *
                                 (1 - smoothstep(right - 1.5, right + 1.5, cx));
            double shade = 0.9 + 0.2 * broad.at(x, y) + rng.range(-0.04, 0.04);
            for (double rut : roadRuts) {
                const double d = std::abs(cx - rut);
                shade -= 0.12 * (1 - smoothstep(2.0, 6.0, d));
            }
            shade -= 0.1 * (1 - smoothstep(0, 8, std::min(cx - left, right - cx)));
            const Colour c = scaled(palette::dirt, shade);
            base.at(x, y) = {channel(c.r), channel(c.g), channel(c.b), channel(alpha)};
        }
    }
    return base;
}

// Tread marks pressed into the ruts, spaced to divide the tile height.
void treadMarks(cairo_t* cr)
{
    setSource(cr, scaled(palette::dirt, 0.72), 0.35);
    cairo_set_line_width(cr, 1.0);
    for (double rut : roadRuts) {
        for (int y = 0; y < roadHeight; y += 4) {
            cairo_move_to(cr, rut - 4.5, y + 0.5);
            cairo_line_to(cr, rut + 4.5, y + 0.5);
        }
    }
    cairo_stroke(cr);
}

void roadStones(cairo_t* cr, Xorshift& rng)
{
    for (int i = 0; i < 70; ++i) {
        const Vec2 at = {rng.range(7, roadWidth - 7), rng.range(0, roadHeight)};
        const double r = rng.range(0.6, 1.4);
        const Colour stone =
            scaled(mix(palette::dirt, rgb(150, 146, 136), rng.uniform()), rng.range(0.8, 1.15));
        wrapped(cr, roadWidth, roadHeight, false, [&](cairo_t* c) {
            setSource(c, palette::earthDark, 0.45);
            cairo_arc(c, at.x + 0.6, at.y + 0.6, r, 0, 2 * M_PI);
            cairo_fill(c);
            fillDome(c, at, r, stone, worldLight, 0.7);
        });
    }
}

// Grass creeping in over both verges.
void grassOverVerges(cairo_t* cr, Xorshift& rng)
{
    const std::vector<Blade> left = scatterBlades(rng, 60, 0, 7, roadHeight, 2.0, 4.0);
    const std::vector<Blade> right =
        scatterBlades(rng, 60, roadWidth - 7, roadWidth, roadHeight, 2.0, 4.0);
    wrapped(cr, roadWidth, roadHeight, false, [&](cairo_t* c) {
        drawBlades(c, left, palette::grassLight, palette::grassDark);
        drawBlades(c, right, palette::grassLight, palette::grassDark);
    });
}

// The last wisps of the verge are a few levels of alpha whose colour the
// round trip through premultiplied pixels has scrambled: clear them rather
// than leave odd-coloured dots along the road's edge.
void clearFaintestVerge(Raster& road)
{
    for (Rgba& p : road.pixels) {
        if (p.a < 12) {
            p = {0, 0, 0, 0};
        }
    }
}

} // namespace

Raster roadTile()
{
    Xorshift rng(0x70ADu);
    SurfacePtr surface = toSurface(roadGround(rng));
    ContextPtr context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // Painting only where the road already is keeps the verge soft.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    treadMarks(cr);
    roadStones(cr, rng);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    grassOverVerges(cr, rng);
    Raster out = toRaster(surface.get());
    clearFaintestVerge(out);
    return out;
}

namespace {

// Scorched ground fading out to the tile's edge, with blast streaks thrown
// out from the middle; drawn in the crater's unit circle.
void scorch(cairo_t* cr, Xorshift& rng)
{
    PatternPtr halo(cairo_pattern_create_radial(0, 0, 0, 0, 0, 1));
    addStop(halo.get(), 0.5, palette::scorch, 0.7);
    addStop(halo.get(), 0.75, palette::scorch, 0.35);
    addStop(halo.get(), 1, palette::scorch, 0);
    cairo_set_source(cr, halo.get());
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    for (int i = 0; i < 14; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double reach = rng.range(0.75, 0.97);
        const double spread = rng.range(0.04, 0.09);
        setSource(cr, palette::scorch, 0.35);
        cairo_move_to(cr, std::cos(a - spread) * 0.5, std::sin(a - spread) * 0.5);
        cairo_line_to(cr, std::cos(a) * reach, std::sin(a) * reach);
        cairo_line_to(cr, std::cos(a + spread) * 0.5, std::sin(a + spread) * 0.5);
        cairo_fill(cr);
    }
}

// The thrown-up earth is a low mound: its outer slope on the light's side is
// bright, the far side in shade, as on every vehicle. Drawn in the rim's unit
// circle.
void thrownUpRim(cairo_t* cr)
{
    PatternPtr rim(
        cairo_pattern_create_linear(worldLight.x, worldLight.y, -worldLight.x, -worldLight.y));
    addStop(rim.get(), 0.1, lit(palette::earth, 0.9));
    addStop(rim.get(), 0.5, palette::earth);
    addStop(rim.get(), 0.9, lit(palette::earth, -0.7));
    cairo_set_source(cr, rim.get());
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Clods of earth scattered over the rim.
void clodsOnTheRim(cairo_t* cr, Xorshift& rng, Vec2 centre, double rx, double ry, int clods)
{
    for (int i = 0; i < clods; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = rng.range(0.62, 0.9);
        const Vec2 at = centre + Vec2{std::cos(a) * rx * d, std::sin(a) * ry * d};
        const double r = rng.range(1.1, 2.0);
        setSource(cr, palette::scorch, 0.5);
        cairo_arc(cr, at.x + 0.7, at.y + 0.7, r, 0, 2 * M_PI);
        cairo_fill(cr);
        fillDome(cr, at, r, rng.uniform() < 0.5 ? palette::earth : palette::dirt, worldLight, 0.8);
    }
}

Raster crater(int w, int h, std::uint64_t seed, int clods)
{
    Xorshift rng(seed);
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Vec2 centre = {w / 2.0, h / 2.0};
    const double rx = w / 2.0;
    const double ry = h / 2.0;

    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, rx, ry);
    scorch(cr, rng);
    cairo_restore(cr);

    // Thrown-up rim, then the bowl inside it.
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, rx * 0.7, ry * 0.7);
    thrownUpRim(cr);
    cairo_restore(cr);
    fillBowl(cr, centre, rx * 0.48, ry * 0.48, palette::earthDark, worldLight);
    fillBowl(cr, centre + Vec2{0.6, 0.6}, rx * 0.22, ry * 0.22, scaled(palette::earthDark, 0.7),
             worldLight);

    clodsOnTheRim(cr, rng, centre, rx, ry, clods);
    return toRaster(canvas.surface());
}

} // namespace

Raster largeCrater()
{
    return crater(largeCraterSize.width, largeCraterSize.height, 0xC4A7E4u, 14);
}

Raster smallCrater()
{
    return crater(smallCraterSize.width, smallCraterSize.height, 0x5C4A7Eu, 5);
}

namespace {

constexpr int wireWidth = 32;
constexpr int wireHeight = 12;
constexpr double wirePitch = 8; // divides the piece, so coils run on across joins

// A concertina coil seen from above: overlapping loops, the far half of each
// in shade, the near half catching the light.
void concertinaCoil(cairo_t* cr)
{
    auto halfLoops = [&](double from, double to, Vec2 shift) {
        cairo_new_path(cr);
        for (double x = -wirePitch; x < wireWidth + wirePitch; x += wirePitch) {
            cairo_save(cr);
            cairo_translate(cr, x + 4 + shift.x, 6 + shift.y);
            cairo_scale(cr, 7.2, 4.4);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, from, to);
            cairo_restore(cr);
        }
    };
    const Colour wire = rgb(104, 106, 112);
    halfLoops(0, 2 * M_PI, shadowOffset * 1.6);
    setSource(cr, palette::scorch, 0.4);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    halfLoops(M_PI, 2 * M_PI, {0, 0});
    setSource(cr, scaled(wire, 0.7));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    halfLoops(0, M_PI, {0, 0});
    setSource(cr, wire);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    halfLoops(0.2, 1.4, {-0.2, -0.3});
    setSource(cr, rgb(206, 208, 214), 0.8);
    cairo_set_line_width(cr, 0.45);
    cairo_stroke(cr);
}

// A steel picket holding the coil down, seen end-on from above, with its
// shadow falling away from the light like every other shadow.
void picket(cairo_t* cr)
{
    setSource(cr, palette::scorch, 0.45);
    cairo_rectangle(cr, 15 + shadowOffset.x, 4 + shadowOffset.y, 3.2, 3.2);
    cairo_fill(cr);
    fillLitRect(cr, 15, 4, 3, 3, rgb(64, 64, 62), worldLight, 0.7);
}

// Barbs where the loops cross.
void barbs(cairo_t* cr)
{
    setSource(cr, rgb(60, 62, 66));
    cairo_set_line_width(cr, 0.7);
    for (double x = 0; x < wireWidth; x += wirePitch) {
        cairo_move_to(cr, x - 1.2, 9.2);
        cairo_line_to(cr, x + 1.2, 11.2);
        cairo_move_to(cr, x + 1.2, 9.2);
        cairo_line_to(cr, x - 1.2, 11.2);
    }
    cairo_stroke(cr);
}

} // namespace

Raster barbedWire()
{
    Canvas canvas(wireWidth, wireHeight);
    cairo_t* cr = canvas.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    concertinaCoil(cr);
    picket(cr);
    barbs(cr);
    return toRaster(canvas.surface());
}

namespace {

void sandbag(cairo_t* cr, Vec2 at, double w, double h)
{
    const Colour burlap = rgb(164, 144, 100);
    setSource(cr, palette::scorch, 0.45);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, at.x + 0.9, at.y + 0.9);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, w / 2, h / 2);
    PatternPtr bag(cairo_pattern_create_radial(-0.35, -0.45, 0.05, 0, 0, 1));
    addStop(bag.get(), 0, lit(burlap, 0.6));
    addStop(bag.get(), 0.6, burlap);
    addStop(bag.get(), 1, lit(burlap, -0.6));
    cairo_set_source(cr, bag.get());
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Seen from straight above, like everything else on the field: the hut is
// its roof, pitched along a ridge that runs up the road, so the west slope
// faces the light and the east slope is in shade.
struct Roof {
    Colour colour;
    double left;
    double right;
    double top;
    double bottom;

    double ridge() const { return (left + right) / 2; }
};

// The eaves cast a soft shadow down and to the right.
void eavesShadow(cairo_t* cr)
{
    for (int i = 0; i < 4; ++i) {
        setSource(cr, palette::scorch, 0.13);
        cairo_rectangle(cr, 24 + 4 - i, 2 + 4 - i, 50 + 2 * i, 38 + 2 * i);
        cairo_fill(cr);
    }
}

void pitchedRoof(cairo_t* cr, const Roof& roof)
{
    const double ridge = roof.ridge();
    fillLitRect(cr, roof.left, roof.top, ridge - roof.left, roof.bottom - roof.top,
                lit(roof.colour, 0.45), worldLight, 0.8);
    fillLitRect(cr, ridge, roof.top, roof.right - ridge, roof.bottom - roof.top,
                lit(roof.colour, -0.4), worldLight, 0.8);
    // Corrugations run down each slope, away from the ridge.
    cairo_set_line_width(cr, 0.8);
    for (double y = roof.top + 2.5; y < roof.bottom - 1; y += 3) {
        setSource(cr, scaled(roof.colour, 0.6), 0.7);
        cairo_move_to(cr, roof.left + 0.8, y);
        cairo_line_to(cr, roof.right - 0.8, y);
        cairo_stroke(cr);
        setSource(cr, lit(roof.colour, 0.75), 0.4);
        cairo_move_to(cr, roof.left + 0.8, y - 1);
        cairo_line_to(cr, ridge - 0.5, y - 1);
        cairo_stroke(cr);
    }
    strokeLitBar(cr, {ridge, roof.top - 0.5}, {ridge, roof.bottom + 0.5}, 2.6, rgb(110, 104, 98),
                 worldLight);
}

// Rust streaks running down the slopes, and a stove pipe on the shaded side.
void rustAndStovePipe(cairo_t* cr)
{
    setSource(cr, rgb(96, 48, 30), 0.5);
    cairo_rectangle(cr, 27, 9, 12, 5);
    cairo_rectangle(cr, 52, 27, 14, 4);
    cairo_fill(cr);
    setSource(cr, palette::scorch, 0.5);
    cairo_arc(cr, 64.8, 11.8, 2.6, 0, 2 * M_PI);
    cairo_fill(cr);
    fillDome(cr, {64, 11}, 2.6, rgb(70, 70, 72), worldLight);
    setSource(cr, rgb(30, 30, 30));
    cairo_arc(cr, 64, 11, 1.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Sandbag walls either side of the gate, two staggered rows.
void sandbagWalls(cairo_t* cr)
{
    for (int row = 0; row < 2; ++row) {
        const double y = 49 + row * 4.5;
        const double shift = row * 3.5;
        for (double x = 5 + shift; x < 36; x += 7) {
            sandbag(cr, {x, y}, 7.2, 4.6);
        }
        for (double x = 63 + shift; x < 93; x += 7) {
            sandbag(cr, {x, y}, 7.2, 4.6);
        }
    }
}

// The raised barrier boom, striped so it shows from afar.
void barrierBoom(cairo_t* cr)
{
    setSource(cr, palette::scorch, 0.45);
    cairo_rectangle(cr, 36.8, 58.8, 24, 3);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const Colour stripe = i % 2 == 0 ? rgb(200, 40, 30) : rgb(232, 228, 220);
        fillLitRect(cr, 36 + i * 4, 57.5, 4, 2.6, stripe, worldLight, 0.4);
    }
    fillDome(cr, {36, 58.8}, 2.2, rgb(80, 80, 84), worldLight);
}

} // namespace

Raster guardHouse()
{
    constexpr int w = 96;
    constexpr int h = 64;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    eavesShadow(cr);
    pitchedRoof(cr, Roof{rgb(132, 72, 50), 22, 74, 1, 39});
    rustAndStovePipe(cr);
    sandbagWalls(cr);
    barrierBoom(cr);
    return toRaster(canvas.surface());
}
