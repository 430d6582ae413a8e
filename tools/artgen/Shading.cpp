/*
 * Paints plates, domes, hollows and bars on a cairo context as if one light fell on them. Each
 * shape takes its shades from lit, either per edge or as gradient stops, so light must have unit
 * length for its dot products to serve as facing values. Code drawing in rotated coordinates gets
 * that vector from localLight. fillLitPolygon and fillBowl restore the context's state, while
 * fillDome and strokeLitBar leave their source set, and strokeLitBar its line width and cap as
 * well.
 */
#include "Shading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Palette.h"
#include "Raster.h"

Vec2 localLight(double angle)
{
    // Turning by -angle cancels the drawing's own rotation, so highlights stay on the same side of
    // the picture at every heading.
    return rotated(worldLight, -angle);
}

Colour lit(Colour base, double facing)
{
    // Both branches give base at 0, so shades run on without a jump. At -1 the factor is 1 - 0.5 =
    // 0.5, half the brightness.
    if (facing >= 0) {
        // The added 0.08 lets even a black base brighten, and the cap keeps components within 1.
        const Colour bright = {std::min(1.0, base.r * 1.45 + 0.08),
                               std::min(1.0, base.g * 1.45 + 0.08),
                               std::min(1.0, base.b * 1.45 + 0.08)};
        return mix(base, bright, facing * 0.75);
    }
    return scaled(base, 1.0 + 0.5 * facing);
}

void polygonPath(cairo_t* cr, const std::vector<Vec2>& points)
{
    cairo_new_path(cr);
    // With no current point, the first cairo_line_to acts as a move.
    for (const Vec2& p : points) {
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
}

void fillLitPolygon(cairo_t* cr, const std::vector<Vec2>& points, Colour base, Vec2 light,
                    double bevel)
{
    double area = 0;
    double nearest = std::numeric_limits<double>::max();
    double farthest = std::numeric_limits<double>::lowest();
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        // The shoelace sum is twice the signed area, and only its sign matters: positive means
        // clockwise on screen, with y pointing down.
        area += p.x * q.y - q.x * p.y;
        nearest = std::min(nearest, dot(p, light));
        farthest = std::max(farthest, dot(p, light));
    }
    const double outward = area > 0 ? 1.0 : -1.0;

    cairo_save(cr);
    polygonPath(cr, points);
    PatternPtr gradient(cairo_pattern_create_linear(light.x * farthest, light.y * farthest,
                                                    light.x * nearest, light.y * nearest));
    addStop(gradient.get(), 0, lit(base, 0.18));
    addStop(gradient.get(), 1, lit(base, -0.18));
    cairo_set_source(cr, gradient.get());
    cairo_fill_preserve(cr);
    // Clipping cuts off the outer half of each edge stroke, which is why the strokes are twice the
    // bevel wide. It also clears the path, so the first edge starts afresh.
    cairo_clip(cr);
    if (bevel > 0) {
        cairo_set_line_width(cr, bevel * 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec2 p = points[i];
            const Vec2 q = points[(i + 1) % points.size()];
            const Vec2 d = q - p;
            const double len = std::hypot(d.x, d.y);
            // A repeated point gives an edge with no direction, and dividing by its length would
            // spoil the normal.
            if (len <= 0) {
                continue;
            }
            // For a clockwise plate's top edge, d = (w, 0) gives (0, -1), which points up and out.
            const Vec2 normal = {outward * d.y / len, -outward * d.x / len};
            setSource(cr, lit(base, dot(normal, light)));
            cairo_move_to(cr, p.x, p.y);
            cairo_line_to(cr, q.x, q.y);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void fillLitRect(cairo_t* cr, double x, double y, double w, double h, Colour base, Vec2 light,
                 double bevel)
{
    fillLitPolygon(cr, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, base, light, bevel);
}

void fillDome(cairo_t* cr, Vec2 centre, double radius, Colour base, Vec2 light, double strength)
{
    const Vec2 hot = centre + light * (radius * 0.45);
    PatternPtr gradient(
        cairo_pattern_create_radial(hot.x, hot.y, radius * 0.05, centre.x, centre.y, radius));
    addStop(gradient.get(), 0, lit(base, 0.8 * strength));
    addStop(gradient.get(), 0.55, base);
    addStop(gradient.get(), 1, lit(base, -0.7 * strength));
    cairo_set_source(cr, gradient.get());
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
}

void fillBowl(cairo_t* cr, Vec2 centre, double rx, double ry, Colour base, Vec2 light)
{
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, rx, ry);
    // Converts the light's direction to the scaled unit circle: with rx = 10 and ry = 5, x is
    // halved and y kept.
    const Vec2 l = {light.x * ry / std::max(rx, ry), light.y * rx / std::max(rx, ry)};
    const Vec2 cool = l * -0.35;
    PatternPtr gradient(cairo_pattern_create_radial(cool.x, cool.y, 0.05, 0, 0, 1));
    addStop(gradient.get(), 0, lit(base, 0.35));
    addStop(gradient.get(), 0.6, base);
    addStop(gradient.get(), 1, lit(base, -0.75));
    cairo_set_source(cr, gradient.get());
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokeLitBar(cairo_t* cr, Vec2 a, Vec2 b, double width, Colour base, Vec2 light)
{
    const Vec2 d = b - a;
    const double len = std::hypot(d.x, d.y);
    // A unit normal to the bar, so a and b must differ. A barrel drawn straight up gives (1, 0),
    // making facing equal light.x; if that is negative, the first stop becomes the dark one.
    const Vec2 across = {-d.y / len, d.x / len};
    const double facing = dot(across, light);
    const Vec2 mid = (a + b) * 0.5;
    const Vec2 from = mid + across * (width / 2);
    const Vec2 to = mid - across * (width / 2);
    PatternPtr gradient(cairo_pattern_create_linear(from.x, from.y, to.x, to.y));
    addStop(gradient.get(), 0, lit(base, 0.7 * facing));
    addStop(gradient.get(), 0.45, lit(base, 0.15 * facing));
    addStop(gradient.get(), 1, lit(base, -0.7 * facing));
    cairo_set_source(cr, gradient.get());
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
}
