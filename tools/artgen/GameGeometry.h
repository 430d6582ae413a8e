#pragma once

#include "assets/GameFiles.h"
#include "vehicles/Headings.h"
#include "vehicles/VehicleKind.h"

#include <array>
#include <cmath>

// The sizes chosen to fit what the game hard-codes about its sprites (its
// heading, mount and kind tables, included above).

// Clockwise turn from "up" that makes a sprite drawn pointing up face
// heading h exactly.
inline double headingAngle(int h)
{
    return std::atan2(headingX[h], -headingY[h]);
}

// Frame sizes. Enemies must stay within the game's enemyPlacementMargin, the
// explosion must fit inside every vehicle frame (its vehicle's save-under erases it), and with a
// 44-pixel jeep, a 12-pixel gun and an 8-pixel flash every gun direction on
// every mount stays inside the jeep frame (the tight case is mount (29, 29)
// firing down-right: the flash ends at pixel 42 of 0..43).
constexpr int tankSize = 40;
constexpr int jeepSize = 44;
constexpr int gunSize = 12;
constexpr int flashSize = 8;
constexpr int explosionSize = 40;
static_assert(tankSize <= enemyPlacementMargin && jeepSize <= enemyPlacementMargin,
              "an enemy placed at the far edge would stick out of the battlefield");
static_assert(explosionSize <= tankSize && explosionSize <= jeepSize,
              "a vehicle's save-under must erase its explosion");

// The heading a vehicle frame shows: frame i shows heading i of the kind's
// set, and a set with more frames than headings starts over.
inline int headingOfFrame(VehicleKind kind, int frame)
{
    return frame % valuesOf(kind).headings;
}
// Bullets: the game places a bullet by its top-left corner, so the larger
// the image the further its middle sits from where it hits; 8 pixels keep
// that within 4, a fifth of a frame's flight.
constexpr int tankShellSize = 8;
constexpr int jeepRoundSize = 6;

// Tiles the meadow is painted around: the road's width (the wire's gap
// leaves it x 795 to 887 of the battlefield) and the craters' sizes, whose
// middles the scorch around them is centred on.
constexpr int roadWidth = 88;
struct TileSize {
    int width;
    int height;
};
constexpr TileSize largeCraterSize = {100, 70};
constexpr TileSize smallCraterSize = {40, 30};

// How far behind the middle of the jeep's body its gun ring sits.
constexpr double jeepRingBehind = 6.0;
