#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reading the generated files back for the tests.

// Path of a file under the game folder's gfx/.
std::string gfxPath(const std::string& name);

struct Pixel {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

struct Picture {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1; // as stored in the PNG header: 2 RGB, 6 RGBA
    std::vector<Pixel> pixels;

    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr int pngRgb = 2;
constexpr int pngRgba = 6;

// Reads a PNG, its header as stored and its pixels as 8-bit RGBA. A file that
// is missing or unreadable gives a picture of width 0.
Picture readPicture(const std::string& path);

bool isKey(const Pixel& p);

// The files of a numbered frame set, "gfx/<set>/0.png" onwards.
std::vector<std::string> frameNames(const std::string& set, int count);

// A game file name ("gfx/...") relative to gfx/; a name elsewhere is a test failure.
std::string withinGfx(const std::string& gameName);

// Every file the game reads from gfx/, relative to gfx/.
std::vector<std::string> allArtFiles();

// The colour-keyed sprites: every frame set and the two bullets.
std::vector<std::string> keyedSpriteFiles();

std::vector<std::uint8_t> readBytes(const std::string& path);

// Perceived brightness 0..255.
double luminance(const Pixel& p);
