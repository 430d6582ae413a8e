#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FontFace.h"

// The game's bitmap font: a square sheet of 16 x 16 cells of coverage bytes
// and one ink width per character code.
struct GlyphSheet {
    int sheetSize = 0;
    int cellSize = 0;
    std::vector<std::uint8_t> coverage; // sheetSize * sheetSize, rows from the top
    std::array<std::uint8_t, 256> widths{};
};

constexpr int glyphSheetSize = 384;
constexpr int glyphPixelSize = 20;

// Renders Latin-1 from the font file. Each glyph's ink is centred in its cell
// exactly where the game copies it from, x = cell/2 - width/2, on one
// baseline for all. Throws std::runtime_error on a font that does not fit.
GlyphSheet buildGlyphSheet(const FreeType& freeType, const std::string& fontFile);

// Writes font.ini, font.raw and font.dat into the directory.
void writeGlyphSheet(const GlyphSheet& sheet, const std::string& directory);
