#pragma once

#include "Raster.h"

// Battlefield tiles over the meadow (Meadow.h). They carry alpha and are
// blended over the grass.

Raster roadTile();    // roadWidth x 128, repeats down the road seamlessly
Raster largeCrater(); // largeCraterSize
Raster smallCrater(); // smallCraterSize
Raster barbedWire();  // 32 x 12, pieces join left to right
Raster guardHouse();  // 96 x 64, over the road's top end
