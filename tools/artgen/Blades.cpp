/*
 * Scatters random grass blades over a band and strokes each in its bright or dark colour, shadows
 * first.
 */
#include "Blades.h"

#include <cmath>

std::vector<Blade> scatterBlades(Xorshift& rng, int count, double x0, double x1, double height,
                                 double lengthMin, double lengthMax)
{
    std::vector<Blade> blades;
    for (int i = 0; i < count; ++i) {
        const Vec2 root = {rng.range(x0, x1), rng.range(0, height)};
        const double a = rng.range(-0.7, 0.7);
        const double len = rng.range(lengthMin, lengthMax);
        // Angle 0 points straight up the screen, hence the minus on the cosine: a = 0 and len = 5
        // put the tip at root + (0, -5).
        blades.push_back(
            {root, root + Vec2{std::sin(a) * len, -std::cos(a) * len}, rng.uniform() < 0.55});
    }
    return blades;
}

void drawBlades(cairo_t* cr, const std::vector<Blade>& blades, Colour brightColour,
                Colour darkColour)
{
    strokeBlades(cr, blades, scaled(palette::grassDark, 0.7), 0.55,
                 [&](size_t i) { return blades[i].bright ? brightColour : darkColour; });
}
