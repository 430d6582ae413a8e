#pragma once

#include "Raster.h"

// The grass tile: one meadow as large as the battlefield, so the game lays it
// once and nothing on it repeats, with the marks of the fighting painted
// around the places where the game puts its road and craters. Opaque.
Raster grassTile();
