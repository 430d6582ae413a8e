#pragma once

#include <vector>

#include <cairo.h>

#include "Raster.h"

// Vehicles are drawn pointing up with the turret pivot (or, for a jeep, the
// middle of its body) at the origin, one unit per pixel of a game frame. The
// caller turns and scales the context; `angle` is that clockwise turn, so the
// shading stays lit from the top-left of the screen whatever the heading.

enum class Finish {
    fresh,  // as it drives in play
    wrecked // burnt out, for the defeat picture
};

void drawPlayerTank(cairo_t* cr, double angle, Finish finish = Finish::fresh);
void drawEnemyTank(cairo_t* cr, double angle, Finish finish = Finish::fresh);

// The jeep's body with its gun ring at (0, jeepRingBehind).
void drawJeep(cairo_t* cr, double angle);

// The jeep's gun, pivoting on the origin.
void drawJeepGun(cairo_t* cr, double angle);

// The finished game frames: 16 for the player (heading i), 8 each for enemy
// tanks and jeeps (heading 2k) and for the gun (direction d, 45 degrees apart).
std::vector<Raster> playerFrames();
std::vector<Raster> enemyTankFrames();
std::vector<Raster> jeepFrames();
std::vector<Raster> jeepGunFrames();
