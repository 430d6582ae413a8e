#pragma once

#include "FontFace.h"
#include "Raster.h"

// The full-screen pictures (800 x 600, opaque) and the status panel plate.

// Title art. Rows 505 to 560 stay a calm dark band: the game writes
// "Press Any Key To Begin" there in half-opaque white at y 520.
Raster titlePicture(const FontFace& lettering);

Raster victoryPicture(const FontFace& lettering);
Raster defeatPicture(const FontFace& lettering);

// Riveted steel the size of the screen's panel strip. It leaves a dark slot
// for the health bar where the game fills it (healthBarOnPlate in the screen
// geometry), and a light inset from the score's x where the game writes the
// score in half-opaque black.
Raster steelPlate(const FontFace& lettering);
