#include "FieldMarks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Noise.h"
#include "Palette.h"
#include "Raster.h"
#include "Shading.h"

namespace {

Vec2 catmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5;
}

double length(Vec2 v)
{
    return std::hypot(v.x, v.y);
}

// The unit normal to the right of travel at point i (y grows downward, so
// "right" of eastward travel is south).
Vec2 rightNormal(const Curve& c, size_t i)
{
    const Vec2 a = c[i == 0 ? 0 : i - 1];
    const Vec2 b = c[std::min(i + 1, c.size() - 1)];
    const Vec2 d = b - a;
    const double len = std::max(1e-9, length(d));
    return {-d.y / len, d.x / len};
}

void curvePath(cairo_t* cr, const Curve& c)
{
    cairo_new_path(cr);
    for (const Vec2& p : c) {
        cairo_line_to(cr, p.x, p.y);
    }
}

// One rim of a rut, `outward` (+1 or -1) saying which side of the curve is
// outside the rut: a rim on the light's side shades the rut under it, a rim
// on the far side is a wall that faces the light and catches it.
void shadeEdge(cairo_t* cr, const Curve& edge, double outward, double alpha)
{
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        const Vec2 n = rightNormal(edge, i) * outward;
        const double facing = dot(n, worldLight);
        if (facing > 0) {
            setSource(cr, palette::scorch, alpha * facing);
        } else {
            setSource(cr, palette::grassLight, alpha * 0.7 * -facing);
        }
        cairo_move_to(cr, edge[i].x, edge[i].y);
        cairo_line_to(cr, edge[i + 1].x, edge[i + 1].y);
        cairo_stroke(cr);
    }
}

// The curve pushed sideways by smooth noise along its length, so a path's
// edge is not drawn with a ruler. Its points are taken as smoothCurve spaces
// them by default, 2 pixels apart.
Curve wobbled(const Curve& c, Xorshift& rng, double amplitude, double wavelength)
{
    const PeriodicNoise n(std::max(2, static_cast<int>(c.size() * 2.0 / wavelength) + 2), 1, rng);
    Curve out;
    for (size_t i = 0; i < c.size(); ++i) {
        const double u = static_cast<double>(i) * 2.0 / wavelength;
        out.push_back(c[i] + rightNormal(c, i) * (amplitude * (n.at(u, 0) - 0.5) * 2));
    }
    return out;
}

} // namespace

Curve smoothCurve(const std::vector<Vec2>& through, double spacing)
{
    Curve dense;
    const size_t n = through.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec2 p0 = through[i == 0 ? 0 : i - 1];
        const Vec2 p3 = through[std::min(i + 2, n - 1)];
        for (int s = 0; s < 48; ++s) {
            dense.push_back(catmullRom(p0, through[i], through[i + 1], p3, s / 48.0));
        }
    }
    dense.push_back(through.back());

    Curve even = {dense.front()};
    double carried = 0;
    for (size_t i = 1; i < dense.size(); ++i) {
        const Vec2 from = dense[i - 1];
        const Vec2 step = dense[i] - from;
        const double len = length(step);
        double at = spacing - carried;
        while (at <= len) {
            even.push_back(from + step * (at / len));
            at += spacing;
        }
        carried = len - (at - spacing);
    }
    if (length(even.back() - dense.back()) > spacing * 0.25) {
        even.push_back(dense.back());
    }
    return even;
}

Curve offsetCurve(const Curve& curve, double by)
{
    Curve out;
    for (size_t i = 0; i < curve.size(); ++i) {
        out.push_back(curve[i] + rightNormal(curve, i) * by);
    }
    return out;
}

void runningMarks(cairo_t* cr, const Curve& centre, const Running& gear, double strength)
{
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (double side : {-1.0, 1.0}) {
        const Curve band = offsetCurve(centre, side * gear.gauge / 2);
        // Turf pushed up along the outer edges catches the light.
        for (double edge : {-1.0, 1.0}) {
            curvePath(cr, offsetCurve(band, edge * (gear.width / 2 + 0.6)));
            setSource(cr, palette::grassLight, 0.22 * strength);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        // The band itself: grass pressed flat into the mud.
        curvePath(cr, band);
        setSource(cr, palette::mud, 0.42 * strength);
        cairo_set_line_width(cr, gear.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);

        // Ribs of bare earth where the links or the tread bit in.
        const double dashes[] = {gear.pitch * 0.5, gear.pitch * 0.5};
        cairo_set_dash(cr, dashes, 2, 0);
        curvePath(cr, band);
        setSource(cr, palette::earthDark, 0.5 * strength);
        cairo_set_line_width(cr, gear.width - 0.6);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);

        shadeEdge(cr, offsetCurve(band, -gear.width / 2 + 0.4), -1, 0.3 * strength);
        shadeEdge(cr, offsetCurve(band, gear.width / 2 - 0.4), 1, 0.3 * strength);
    }
}

void wornPath(cairo_t* cr, Xorshift& rng, const Curve& centre, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Colour trampled = rgb(98, 104, 54);
    const Colour trodden = mix(palette::earth, palette::dirt, 0.25);
    struct Layer {
        double width;
        Colour colour;
        double alpha;
        double wobble;
    };
    for (const Layer& l : {Layer{1.0, trampled, 0.3, 0.3}, Layer{0.75, trampled, 0.3, 0.25},
                           Layer{0.55, trodden, 0.45, 0.2}, Layer{0.3, trodden, 0.4, 0.25}}) {
        curvePath(cr, wobbled(centre, rng, width * l.wobble, 30));
        setSource(cr, l.colour, l.alpha);
        cairo_set_line_width(cr, width * l.width);
        cairo_stroke(cr);
    }
    // Feet and wheels have kicked pebbles and clods along it.
    for (size_t i = 0; i < centre.size(); i += 3) {
        if (rng.uniform() < 0.22) {
            const Vec2 at =
                centre[i] + rightNormal(centre, i) * rng.range(-width * 0.45, width * 0.45);
            stone(cr, rng, at, rng.range(0.6, 1.3));
        }
    }
}

void blobPath(cairo_t* cr, Xorshift& rng, Vec2 centre, double rx, double ry, double roughness)
{
    constexpr int lobes = 5;
    const PeriodicNoise outline(lobes, 1, rng);
    const double turn = rng.range(0, 2 * M_PI);
    cairo_new_path(cr);
    constexpr int points = 48;
    for (int i = 0; i < points; ++i) {
        const double a = i * 2 * M_PI / points;
        const double r =
            1 + roughness * (outline.at(static_cast<double>(i) * lobes / points, 0) - 0.5) * 2;
        const Vec2 p = rotated({std::cos(a) * rx * r, std::sin(a) * ry * r}, turn * 0.15);
        cairo_line_to(cr, centre.x + p.x, centre.y + p.y);
    }
    cairo_close_path(cr);
}

void scorchMark(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, rx, ry);
    PatternPtr halo(cairo_pattern_create_radial(0, 0, 0, 0, 0, 1));
    addStop(halo.get(), 0, palette::scorch, 0.62);
    addStop(halo.get(), 0.5, palette::scorch, 0.4);
    addStop(halo.get(), 1, palette::scorch, 0);
    cairo_set_source(cr, halo.get());
    blobPath(cr, rng, {0, 0}, 1, 1, 0.22);
    cairo_fill(cr);
    // Streaks thrown out from the middle, as the blast laid the grass flat.
    const int streaks = 7 + rng.below(6);
    for (int i = 0; i < streaks; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double reach = rng.range(0.8, 1.2);
        const double spread = rng.range(0.12, 0.24);
        setSource(cr, palette::scorch, rng.range(0.08, 0.16));
        cairo_move_to(cr, std::cos(a - spread) * 0.3, std::sin(a - spread) * 0.3);
        cairo_line_to(cr, std::cos(a) * reach, std::sin(a) * reach);
        cairo_line_to(cr, std::cos(a + spread) * 0.3, std::sin(a + spread) * 0.3);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Grey ash over the blackest part.
    const int specks = 6 + rng.below(10);
    for (int i = 0; i < specks; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = 0.55 * std::sqrt(rng.uniform());
        setSource(cr, palette::ash, rng.range(0.3, 0.55));
        cairo_arc(cr, at.x + std::cos(a) * d * rx, at.y + std::sin(a) * d * ry, rng.range(0.5, 1.2),
                  0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void shellScar(cairo_t* cr, Xorshift& rng, Vec2 at, double radius)
{
    PatternPtr halo(cairo_pattern_create_radial(at.x, at.y, 0, at.x, at.y, radius * 3.4));
    addStop(halo.get(), 0, palette::scorch, 0.5);
    addStop(halo.get(), 0.45, palette::scorch, 0.28);
    addStop(halo.get(), 1, palette::scorch, 0);
    cairo_set_source(cr, halo.get());
    blobPath(cr, rng, at, radius * 3.4, radius * 3.0, 0.25);
    cairo_fill(cr);
    // The thrown-up lip, lit on its outer slope towards the light.
    fillDome(cr, at, radius * 1.4, mix(palette::mud, palette::scorch, 0.35), worldLight, 0.6);
    fillBowl(cr, at, radius, radius * 0.9, palette::earthDark, worldLight);
    const int clods = 4 + rng.below(5);
    for (int i = 0; i < clods; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = radius * rng.range(1.7, 2.9);
        const Vec2 c = at + Vec2{std::cos(a) * d, std::sin(a) * d};
        const double r = rng.range(0.55, 1.1);
        setSource(cr, palette::scorch, 0.4);
        cairo_arc(cr, c.x + 0.5, c.y + 0.5, r, 0, 2 * M_PI);
        cairo_fill(cr);
        fillDome(cr, c, r, rng.uniform() < 0.5 ? palette::earthDark : palette::mud, worldLight,
                 0.6);
    }
}

void earthPatch(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry)
{
    const Colour dry = rgb(118, 106, 76);
    // A few overlapping blobs make one ragged patch.
    for (int i = 0; i < 3; ++i) {
        const Vec2 c = at + Vec2{rng.range(-0.3, 0.3) * rx, rng.range(-0.3, 0.3) * ry};
        const double s = rng.range(0.6, 0.9);
        for (const auto& [scale, alpha] :
             {std::pair<double, double>{1.25, 0.16}, {1.0, 0.26}, {0.75, 0.36}}) {
            blobPath(cr, rng, c, rx * s * scale, ry * s * scale, 0.45);
            setSource(cr, dry, alpha);
            cairo_fill(cr);
        }
    }
    // Cracks wander out from near the middle of the dried mud.
    cairo_set_line_width(cr, 0.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int cracks = 3 + rng.below(4);
    for (int i = 0; i < cracks; ++i) {
        double a = rng.range(0, 2 * M_PI);
        Vec2 p = at + Vec2{std::cos(a) * rx * 0.2, std::sin(a) * ry * 0.2};
        cairo_move_to(cr, p.x, p.y);
        const int steps = 3 + rng.below(4);
        for (int s = 0; s < steps; ++s) {
            a += rng.range(-0.7, 0.7);
            p = p + Vec2{std::cos(a), std::sin(a)} * rng.range(2.0, 4.5);
            cairo_line_to(cr, p.x, p.y);
        }
        setSource(cr, palette::earthDark, 0.4);
        cairo_stroke(cr);
    }
    const int pebbles = static_cast<int>(rx * ry / 60);
    for (int i = 0; i < pebbles; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = std::sqrt(rng.uniform()) * 0.85;
        stone(cr, rng, at + Vec2{std::cos(a) * rx * d, std::sin(a) * ry * d}, rng.range(0.6, 1.6));
    }
}

namespace {

// Wet, churned mud around the water, in the puddle's own turned frame.
void churnedMud(cairo_t* cr, Xorshift& rng, double rx, double ry)
{
    for (const auto& [scale, alpha] :
         {std::pair<double, double>{1.5, 0.22}, {1.25, 0.4}, {1.1, 0.55}}) {
        blobPath(cr, rng, {0, 0}, rx * scale, ry * scale * 1.1, 0.3);
        setSource(cr, palette::mud, alpha);
        cairo_fill(cr);
    }
}

// The water's outline, in the puddle's own turned frame. Drawn from a copy of
// `shape`, so every call traces the same outline.
void waterPath(cairo_t* cr, const Xorshift& shape, double rx, double ry)
{
    Xorshift same = shape;
    blobPath(cr, same, {0, 0}, rx, ry, 0.35);
}

// Flat water mirroring a pale sky, darker where it is deep in the middle.
void stillWater(cairo_t* cr, const Xorshift& shape, double rx, double ry)
{
    waterPath(cr, shape, rx, ry);
    PatternPtr depth(cairo_pattern_create_radial(0, 0, 0, 0, 0, std::max(rx, ry)));
    addStop(depth.get(), 0, palette::water);
    addStop(depth.get(), 1, mix(palette::water, palette::skyInWater, 0.3));
    cairo_set_source(cr, depth.get());
    cairo_fill(cr);
}

// The bank on the light's side shades the water next to it; the far bank is
// wet and catches the light.
void bankLight(cairo_t* cr, const Xorshift& shape, Vec2 at, double rx, double ry, double turn)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, turn);
    waterPath(cr, shape, rx, ry);
    cairo_clip(cr);
    cairo_rotate(cr, -turn);
    const double reach = std::max(rx, ry);
    PatternPtr shade(cairo_pattern_create_linear(worldLight.x * reach, worldLight.y * reach, 0, 0));
    addStop(shade.get(), 0, palette::scorch, 0.5);
    addStop(shade.get(), 0.5, palette::scorch, 0);
    addStop(shade.get(), 0.8, palette::skyInWater, 0);
    addStop(shade.get(), 1.0, palette::skyInWater, 0.25);
    cairo_set_source(cr, shade.get());
    cairo_paint(cr);
    cairo_restore(cr);
}

// The water's edge, picking up the pale sky.
void wetEdge(cairo_t* cr, const Xorshift& shape, Vec2 at, double rx, double ry, double turn)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, turn);
    waterPath(cr, shape, rx, ry);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, shadowOffset.x * 0.6, shadowOffset.y * 0.6);
    setSource(cr, palette::skyInWater, 0.3);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

void puddle(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry, double turn)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, turn);
    churnedMud(cr, rng, rx, ry);
    const Xorshift shape(rng.next());
    stillWater(cr, shape, rx, ry);
    cairo_restore(cr);
    bankLight(cr, shape, at, rx, ry, turn);
    wetEdge(cr, shape, at, rx, ry, turn);
}

void stone(cairo_t* cr, Xorshift& rng, Vec2 at, double radius)
{
    const Colour colour =
        scaled(mix(palette::pebble, rng.uniform() < 0.5 ? palette::dirt : palette::earth,
                   rng.uniform() * 0.6),
               rng.range(0.72, 0.95));
    setSource(cr, palette::scorch, 0.45);
    cairo_arc(cr, at.x + shadowOffset.x * (0.4 + radius * 0.3),
              at.y + shadowOffset.y * (0.4 + radius * 0.3), radius * 1.05, 0, 2 * M_PI);
    cairo_fill(cr);
    fillDome(cr, at, radius, colour, worldLight, 0.6);
}

void shrub(cairo_t* cr, Xorshift& rng, Vec2 at, double radius)
{
    struct Clump {
        Vec2 at;
        double r;
    };
    std::vector<Clump> clumps;
    const int count = 5 + rng.below(6);
    for (int i = 0; i < count; ++i) {
        const double a = rng.range(0, 2 * M_PI);
        const double d = radius * 0.55 * std::sqrt(rng.uniform());
        clumps.push_back(
            {at + Vec2{std::cos(a) * d, std::sin(a) * d}, radius * rng.range(0.3, 0.5)});
    }
    // One shadow for the whole shrub, so overlapping clumps do not darken it
    // twice.
    cairo_push_group(cr);
    setSource(cr, palette::scorch);
    for (const Clump& c : clumps) {
        cairo_arc(cr, c.at.x + shadowOffset.x * radius * 0.3,
                  c.at.y + shadowOffset.y * radius * 0.3, c.r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.42);
    for (const Clump& c : clumps) {
        fillDome(cr, c.at, c.r, scaled(palette::leaf, rng.range(0.85, 1.12)), worldLight, 0.9);
    }
    // Leaves at the top of the clumps on the light's side catch it.
    for (const Clump& c : clumps) {
        if (rng.uniform() < 0.6) {
            fillDome(cr, c.at + worldLight * (c.r * 0.4), c.r * 0.4, palette::leafLight, worldLight,
                     0.6);
        }
    }
}

void flowerPatch(cairo_t* cr, Xorshift& rng, Vec2 at, double radius, int count)
{
    const Colour kind = rng.uniform() < 0.6 ? palette::buttercup : palette::daisy;
    for (int i = 0; i < count; ++i) {
        // Thicker towards the middle of the patch.
        const Vec2 p = at + Vec2{(rng.uniform() + rng.uniform() - 1) * radius,
                                 (rng.uniform() + rng.uniform() - 1) * radius};
        const Colour c = rng.uniform() < 0.85 ? kind : palette::daisy;
        setSource(cr, palette::leaf, 0.6);
        cairo_arc(cr, p.x + 0.6, p.y + 0.6, 0.75, 0, 2 * M_PI);
        cairo_fill(cr);
        setSource(cr, scaled(c, rng.range(0.85, 1.0)), 0.92);
        cairo_arc(cr, p.x, p.y, rng.range(0.55, 0.8), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}
