#pragma once

#include "FontFace.h"
#include "Raster.h"

// The full-screen pictures (800 x 600, opaque) and the status panel plate.

// Title art. Rows 505 to 560 stay a calm dark band: the game writes
// "Press Any Key To Begin" there in half-opaque white at y 520.
Raster titlePicture(const FontFace& lettering);

Raster victoryPicture(const FontFace& lettering);
Raster defeatPicture(const FontFace& lettering);

// 800 x 60 riveted steel. It leaves a dark slot for the health bar the game
// fills at x 170..369, y 30..44 of the plate, and a light inset from x 650
// where the game writes the score in half-opaque black at plate y 19.
Raster steelPlate(const FontFace& lettering);
