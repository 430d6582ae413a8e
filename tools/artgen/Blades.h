#pragma once

#include <vector>

#include <cairo.h>

#include "Colour.h"
#include "Xorshift.h"

// Grass blades seen from above: short strokes from a root to a tip.
struct Blade {
    Vec2 root;
    Vec2 tip;
    bool bright;
};

// Blades rooted at random in the band x0..x1, 0..height, leaning up to about
// 40 degrees either way from upright.
std::vector<Blade> scatterBlades(Xorshift& rng, int count, double x0, double x1, double height,
                                 double lengthMin, double lengthMax);

// Each blade casts a dark stroke down-right of itself, away from the light,
// then is drawn in the colour colourOf(its index) gives.
template <typename ColourOf>
void strokeBlades(cairo_t* cr, const std::vector<Blade>& blades, Colour shadow, double shadowAlpha,
                  ColourOf colourOf);

// Blades in two colours, a bright and a dark one, as their flag says.
void drawBlades(cairo_t* cr, const std::vector<Blade>& blades, Colour brightColour,
                Colour darkColour);

#include "Palette.h"

template <typename ColourOf>
void strokeBlades(cairo_t* cr, const std::vector<Blade>& blades, Colour shadow, double shadowAlpha,
                  ColourOf colourOf)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.9);
    for (const Blade& b : blades) {
        setSource(cr, shadow, shadowAlpha);
        cairo_move_to(cr, b.root.x + shadowOffset.x * 0.8, b.root.y + shadowOffset.y * 0.8);
        cairo_line_to(cr, b.tip.x + shadowOffset.x * 0.8, b.tip.y + shadowOffset.y * 0.8);
        cairo_stroke(cr);
    }
    for (size_t i = 0; i < blades.size(); ++i) {
        setSource(cr, colourOf(i), 0.9);
        cairo_move_to(cr, blades[i].root.x, blades[i].root.y);
        cairo_line_to(cr, blades[i].tip.x, blades[i].tip.y);
        cairo_stroke(cr);
    }
}
