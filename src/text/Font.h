#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

// A bitmap font: a square sheet of 16 x 16 glyph cells built from coverage
// bytes at run time, coloured and faded as asked, plus one width per code.
// Needs the video mode to be set (the sheet is converted to display format).
//
// A missing file is reported on standard error ("Could not load font.ini",
// "Could not load font.raw", "Could not open font.dat") and construction stops
// there; such an incomplete font draws nothing and measures 0. A "font.ini"
// whose size is not a whole number from 1 to maxSheetSize counts as missing.
// Short files never over-read: missing raw bytes read as 255, missing widths
// as 255.
class Font {
public:
    static constexpr int maxSheetSize = 4096;
    static constexpr int glyphGap = 3;

    explicit Font(const char* directory, float red = 1, float green = 1, float blue = 1,
                  float alphaScale = 1);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws text with the top-left corner of its first glyph at (x, y).
    void drawText(SDL_Surface* target, int x, int y, const char* text) const;
    // The sum of (glyph width + 3) over the text: the width callers centre by.
    int textWidth(const char* text) const;

    bool isComplete() const { return complete; }

    SDL_Surface* sheet = nullptr;
    int sheetSize = 0;
    int cellSize = 0;
    std::unique_ptr<int[]> widths;
    std::unique_ptr<std::uint8_t[]> pixels;

private:
    bool complete = false;
};
