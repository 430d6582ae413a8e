/*
 * Plain value types for points and colours, with the arithmetic on them and the helpers that hand
 * a colour to a Cairo context or gradient.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include <cairo.h>

struct Vec2 {
    double x;
    double y;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(Vec2 a, double s)
{
    return {a.x * s, a.y * s};
}
constexpr double dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}

// Turns v by angle radians, clockwise on screen (y grows downward), the same
// sense as cairo_rotate.
inline Vec2 rotated(Vec2 v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Colour components in 0..1, the way Cairo takes them.
struct Colour {
    double r;
    double g;
    double b;
};

constexpr Colour rgb(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Linear from a at t = 0 to b at t = 1, so 0.25 is a quarter of the way. Nothing is clamped here.
constexpr Colour mix(Colour a, Colour b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Unlike mix, this clamps, as a factor above 1 can leave the range: 0.6 scaled by 2 gives 1.0, not
// 1.2.
inline Colour scaled(Colour c, double f)
{
    return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0),
            std::clamp(c.b * f, 0.0, 1.0)};
}

inline void setSource(cairo_t* cr, Colour c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

inline void addStop(cairo_pattern_t* p, double offset, Colour c, double alpha = 1.0)
{
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}
