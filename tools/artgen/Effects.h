#pragma once

#include <vector>

#include "Raster.h"

// Explosion frames 0..7 (colour-keyed). The game shows them 7, 6, ..., 1: 7
// is the first flash, 1 the last wisp of smoke; 0 exists but never shows.
std::vector<Raster> explosionFrames();

// Colour-keyed bullets: a tank shell and a smaller jeep round, seen as
// glowing tracers.
Raster tankShell();
Raster jeepRound();

// The jeep's muzzle flash, blended by its alpha. The game puts its top-left
// corner (not its middle) on the gun's muzzle, so the hot core sits in that
// corner and the flame fans out from it.
Raster muzzleFlash();
