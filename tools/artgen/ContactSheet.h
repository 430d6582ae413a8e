#pragma once

#include <string>

#include "FontFace.h"

// Reads back every generated file under gameDir/gfx and lays them out on one
// PNG for looking at: each frame set side by side on grass and on white, the
// tiles, the big pictures scaled down, the font with sample lines set the way
// the game sets them, and a 1:1 stretch of battlefield composed the way the
// game composes it, with vehicles on it. Throws std::runtime_error when a
// file is missing.
void writeContactSheet(const std::string& gameDir, const std::string& sheetPath, const FontFace& lettering);
