#pragma once

#include "Raster.h"

// The menu icon: a tank seen from above, barrel up, on a rounded olive badge.
// Laid out on a 16-unit grid so that at 16 pixels every edge falls on a pixel
// and the tank still reads; larger sizes add tread marks, a hatch and shading.
// The corners outside the badge are transparent.
Raster gameIcon(int size);

// The same tank for a home screen that cuts its own shape out of the
// picture (a circle, a squircle): the badge's shading fills the whole
// square and the tank stays inside the central circle of 80% that every
// such shape keeps.
Raster maskableGameIcon(int size);
