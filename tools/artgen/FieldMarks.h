#pragma once

#include <vector>

#include <cairo.h>

#include "Colour.h"
#include "Xorshift.h"

// What a battle and a summer leave on a meadow, seen straight from above and
// lit from the top-left like everything else: worn paths, the marks of tracks
// and tyres, scorched grass and shell scars, bare earth, puddles, stones,
// shrubs and flowers. Each draws onto the context in battlefield pixels.

// A smooth line through the given points, as points about `spacing` pixels
// apart along it.
using Curve = std::vector<Vec2>;
Curve smoothCurve(const std::vector<Vec2>& through, double spacing = 2.0);

// The same line moved sideways by `by` pixels (to the right of the direction
// of travel when positive).
Curve offsetCurve(const Curve& curve, double by);

// How a vehicle's running gear marks the ground: two bands `gauge` apart
// (middle to middle), each `width` wide, with cross ribs `pitch` apart where
// the track links or the tread pressed in.
struct Running {
    double gauge;
    double width;
    double pitch;
};

// Tracks pressed into the turf along a curve: flattened, darker grass with
// ribs of earth, the edge facing away from the light in shade.
void runningMarks(cairo_t* cr, const Curve& centre, const Running& gear, double strength);

// A footpath or a rut worn by use: trampled, yellowed grass at its edges and
// bare earth down its middle, a little ragged.
void wornPath(cairo_t* cr, Xorshift& rng, const Curve& centre, double width);

// Irregular patches, their outline wandering up to `roughness` of the radius.
void blobPath(cairo_t* cr, Xorshift& rng, Vec2 centre, double rx, double ry, double roughness);

// Grass burnt black by a blast, with streaks thrown out from its middle and
// grey ash.
void scorchMark(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry);

// A small old shell hole: a scorched ring, a pit and the clods it threw up.
void shellScar(cairo_t* cr, Xorshift& rng, Vec2 at, double radius);

// Dry, bare earth where the grass has died, cracked, with pebbles.
void earthPatch(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry);

// Muddy water standing in a hollow, turned by `turn` radians: churned mud
// round it, the water mirroring a pale sky, shaded under its near bank.
void puddle(cairo_t* cr, Xorshift& rng, Vec2 at, double rx, double ry, double turn);

// One stone with its shadow.
void stone(cairo_t* cr, Xorshift& rng, Vec2 at, double radius);

// A low shrub of leafy clumps with its shadow.
void shrub(cairo_t* cr, Xorshift& rng, Vec2 at, double radius);

// Small flowers scattered around a point.
void flowerPatch(cairo_t* cr, Xorshift& rng, Vec2 at, double radius, int count);
