/*
 * Paints a top-down tank with cairo on a grid of 16 units and returns it as a raster. Both entry
 * points scale the canvas first, so the helpers draw in grid units and receive `unit`, the pixels
 * per grid unit, to choose line widths and leave out detail below 2. Layers go on from the bottom
 * up: background, tracks, hull, turret, each covering part of the one before.
 */
#include "Icon.h"

#include <cmath>

#include "Colour.h"

namespace {

const Colour badgeLight = rgb(74, 94, 58);
const Colour badgeDark = rgb(38, 50, 30);
const Colour badgeEdge = rgb(18, 24, 14);
const Colour trackGrey = rgb(112, 112, 100);
const Colour treadDark = rgb(52, 52, 46);
const Colour hullSand = rgb(222, 188, 96);
const Colour turretSand = rgb(184, 148, 62);
const Colour outlineInk = rgb(40, 32, 16);

void setColour(cairo_t* cr, Colour c)
{
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Only builds the path; the caller fills, strokes or clips it. cairo_arc joins each corner to the
// last with a straight line, which makes the sides, and the new sub-path stops such a line from
// running in from an earlier point.
void roundedSquare(cairo_t* cr, double from, double to, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, to - radius, from + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, to - radius, to - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, from + radius, to - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, from + radius, from + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void drawBadge(cairo_t* cr, double unit)
{
    roundedSquare(cr, 0, 16, 3.5);
    // The farthest badge point is about 9.9 units from the middle, inside the end circle of 11, so
    // the rim never quite reaches badgeDark.
    PatternPtr shade(cairo_pattern_create_radial(6, 5, 1, 8, 8, 11));
    cairo_pattern_add_color_stop_rgb(shade.get(), 0, badgeLight.r, badgeLight.g, badgeLight.b);
    cairo_pattern_add_color_stop_rgb(shade.get(), 1, badgeDark.r, badgeDark.g, badgeDark.b);
    cairo_set_source(cr, shade.get());
    cairo_fill_preserve(cr);
    // One pixel of edge at every size, so the badge keeps a crisp rim.
    cairo_set_line_width(cr, 1.0 / unit);
    // The clip uses up the preserved path, so the rim needs its own, half a pixel in: at 32 pixels
    // that is 0.25 units with a 0.5 unit line. Without the restore the clip would stay on for the
    // later layers.
    cairo_save(cr);
    cairo_clip(cr);
    roundedSquare(cr, 0.5 / unit, 16 - 0.5 / unit, 3.5);
    setColour(cr, badgeEdge);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawTracks(cairo_t* cr, double unit)
{
    for (double left : {3.0, 10.0}) {
        cairo_rectangle(cr, left, 5, 3, 9);
        setColour(cr, trackGrey);
        cairo_fill(cr);
        if (unit >= 2) {
            // Tread bars: too fine to show below 32 pixels, where they would
            // only smear the track grey.
            cairo_set_line_width(cr, 0.35);
            setColour(cr, treadDark);
            // Nine bars, at 5.6 to 13.6, gathered into one path and stroked together.
            for (double y = 5.6; y < 14; y += 1.0) {
                cairo_move_to(cr, left, y);
                cairo_line_to(cr, left + 3, y);
            }
            cairo_stroke(cr);
        }
    }
}

void drawHull(cairo_t* cr, double unit)
{
    cairo_rectangle(cr, 5, 6, 6, 7);
    PatternPtr light(cairo_pattern_create_linear(5, 6, 11, 13));
    const Colour lit = mix(hullSand, rgb(255, 255, 255), 0.15);
    const Colour shaded = mix(hullSand, outlineInk, 0.15);
    cairo_pattern_add_color_stop_rgb(light.get(), 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(light.get(), 1, shaded.r, shaded.g, shaded.b);
    cairo_set_source(cr, light.get());
    cairo_fill(cr);
    if (unit >= 2) {
        // Inset by 0.2 with a 0.2 line, the outline stays within the hull's fill.
        cairo_rectangle(cr, 5.2, 6.2, 5.6, 6.6);
        cairo_set_line_width(cr, 0.2);
        setColour(cr, outlineInk);
        cairo_stroke(cr);
    }
}

void drawTurret(cairo_t* cr, double unit)
{
    // The barrel first, so the turret covers its root.
    cairo_rectangle(cr, 7, 1, 2, 8);
    setColour(cr, turretSand);
    cairo_fill_preserve(cr);
    if (unit >= 2) {
        cairo_set_line_width(cr, 0.2);
        setColour(cr, outlineInk);
        cairo_stroke(cr);
    }
    // Below 2 pixels per unit the barrel's path is still pending here, and the arc would join onto
    // it.
    cairo_new_path(cr);
    cairo_arc(cr, 8, 9.5, 2.5, 0, 2 * M_PI);
    setColour(cr, turretSand);
    cairo_fill_preserve(cr);
    // Half a pixel wide at both 16 and 32 pixels.
    cairo_set_line_width(cr, unit >= 2 ? 0.25 : 0.5);
    setColour(cr, outlineInk);
    cairo_stroke(cr);
    if (unit >= 2) {
        cairo_new_path(cr);
        cairo_arc(cr, 8.9, 10.3, 0.8, 0, 2 * M_PI);
        setColour(cr, mix(turretSand, outlineInk, 0.4));
        cairo_fill(cr);
    }
}

} // namespace

Raster gameIcon(int size)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double unit = size / 16.0;
    cairo_scale(cr, unit, unit);
    drawBadge(cr, unit);
    drawTracks(cr, unit);
    drawHull(cr, unit);
    drawTurret(cr, unit);
    return toRaster(canvas.surface());
}

Raster maskableGameIcon(int size)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double unit = size / 16.0;
    cairo_scale(cr, unit, unit);
    cairo_rectangle(cr, 0, 0, 16, 16);
    // The square's corners lie 11.3 units from the middle, hence an end radius of 12.
    PatternPtr shade(cairo_pattern_create_radial(6, 5, 1, 8, 8, 12));
    cairo_pattern_add_color_stop_rgb(shade.get(), 0, badgeLight.r, badgeLight.g, badgeLight.b);
    cairo_pattern_add_color_stop_rgb(shade.get(), 1, badgeDark.r, badgeDark.g, badgeDark.b);
    cairo_set_source(cr, shade.get());
    cairo_fill(cr);
    // The tank spans units 3 to 13 across and 1 to 14 down, its farthest
    // corner 8.2 units from its middle: at three quarters of its badge size
    // that corner stays within the safe circle (radius 6.4 units).
    const double shrink = 0.75;
    // Points pass through these calls last to first: the tank's middle (8, 7.5) moves to the
    // origin, is shrunk there, then lands on (8, 8).
    cairo_translate(cr, 8, 8);
    cairo_scale(cr, shrink, shrink);
    cairo_translate(cr, -8, -7.5);
    // The shrunken scale decides the detail, so treads and outlines start at 43 pixels here, not
    // 32.
    drawTracks(cr, unit * shrink);
    drawHull(cr, unit * shrink);
    drawTurret(cr, unit * shrink);
    return toRaster(canvas.surface());
}
