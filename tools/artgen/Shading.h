#pragma once

#include <vector>

#include <cairo.h>

#include "Colour.h"

// Drawing helpers that light every shape from the same side. A sprite is
// drawn in its own turned coordinates, so each takes `light`: the direction
// towards the light in the coordinates the shape is drawn in (see
// localLight).

// The world light as seen from a drawing turned clockwise by angle radians.
Vec2 localLight(double angle);

// A base colour as it looks on a face turned towards the light by `facing`
// (1 straight at it, -1 straight away).
Colour lit(Colour base, double facing);

void polygonPath(cairo_t* cr, const std::vector<Vec2>& points);

// A flat plate: base colour with a slight gradient along the light, and a
// bevel of the given width on every edge, bright where the edge faces the
// light and dark where it faces away. Points go clockwise or anticlockwise.
void fillLitPolygon(cairo_t* cr, const std::vector<Vec2>& points, Colour base, Vec2 light,
                    double bevel);

void fillLitRect(cairo_t* cr, double x, double y, double w, double h, Colour base, Vec2 light,
                 double bevel);

// A rounded dome (turret hatch, rivet, smoke puff): bright on the lit side,
// dark at the far rim.
void fillDome(cairo_t* cr, Vec2 centre, double radius, Colour base, Vec2 light,
              double strength = 1.0);

// A recess (crater, hatch opening): dark on the lit side, since the near wall
// shades it, and bright on the far wall.
void fillBowl(cairo_t* cr, Vec2 centre, double rx, double ry, Colour base, Vec2 light);

// A line from a to b drawn as a round bar lit across its width.
void strokeLitBar(cairo_t* cr, Vec2 a, Vec2 b, double width, Colour base, Vec2 light);
