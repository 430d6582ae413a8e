#pragma once

#include <string>

#include "Raster.h"

// Writes the picture as an 8-bit PNG without alpha (colour type 2), for the
// colour-keyed sprites and the opaque pictures. Alpha is dropped.
void writeRgbPng(const Raster& raster, const std::string& path);

// The same for a picture already reduced to a few levels per channel: its
// rows are stored unfiltered, since filtering would scatter those few values
// into many differences. That makes such a file smaller and quicker to
// decode.
void writeLevelledRgbPng(const Raster& raster, const std::string& path);

// Writes the picture as an 8-bit PNG with alpha (colour type 6).
void writeRgbaPng(const Raster& raster, const std::string& path);

// Both writers store no time stamp or text, so the same pixels always give
// the same bytes. They throw std::runtime_error when the file cannot be
// written.
