#pragma once

#include "Raster.h"

// Battlefield tiles. Grass is opaque and tiles seamlessly both ways; the rest
// carry alpha and are blended over the grass.

Raster grassTile();              // 640 x 320
Raster roadTile();               // 88 x 128, repeats down the road seamlessly
Raster largeCrater();            // 100 x 70
Raster smallCrater();            // 40 x 30
Raster barbedWire();             // 32 x 12, pieces join left to right
Raster guardHouse();             // 96 x 64, over the road's top end
