/*
 * Turns one byte string into three font files, builds a Font from them and compares it with
 * expectations worked out separately from the same bytes. The input is split into flags and
 * contents, the files are written or removed, and the font's claim to be complete is held against
 * what the contents allow. A complete font must then match its files, while an incomplete one must
 * measure zero and leave surfaces untouched. Problems travel back as text, and an empty string
 * means none was found. The files on disk outlast a run, so they are put in place again before the
 * next font is built.
 */
#include "FontFuzzDriver.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "text/Font.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace font_fuzz {

namespace {

// Colour components of 0 or 1, and the factor that the coverage bytes from font.raw are multiplied
// by to give alpha.
struct Style {
    float red;
    float green;
    float blue;
    float alphaScale;
};

// The title font, the panel font, the plain constructor and an odd one out.
constexpr Style styles[4] = {
    {1, 1, 1, 0.5f},
    {0, 0, 0, 0.5f},
    {1, 1, 1, 1},
    {1, 0, 1, 0.25f},
};

// Bits 0 and 1 index `styles`, so the leave-out flags start at bit 2.
constexpr unsigned leaveOutIni = 1u << 2;
constexpr unsigned leaveOutRaw = 1u << 3;
constexpr unsigned leaveOutDat = 1u << 4;

struct Parts {
    unsigned flags = 0;
    std::string ini;
    std::string raw;
    std::string dat;
};

// Accepts input of any length: a missing length byte counts as 0 and a length that promises too
// much is cut. With 10 bytes, an ini length of 2 and a raw length of 300, ini gets bytes 4-5, raw
// gets bytes 6-9 and dat is empty.
Parts split(const std::uint8_t* data, std::size_t size)
{
    Parts parts;
    // Returns before `data` is touched, since an empty vector may hand over a null pointer.
    if (size == 0) {
        return parts;
    }
    parts.flags = data[0];
    const std::size_t iniLength = size > 1 ? data[1] : 0;
    const std::size_t rawLength = size > 3 ? static_cast<std::size_t>(data[2] | data[3] << 8) : 0;
    // With a header shorter than 4 bytes this starts at the end, so `size - at` cannot wrap below
    // zero.
    std::size_t at = size < 4 ? size : 4;
    // Advances `at`, so the calls must follow the order of the layout: ini, raw, then dat.
    auto take = [&](std::size_t length) {
        const std::size_t n = std::min(length, size - at);
        std::string piece(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return piece;
    };
    parts.ini = take(iniLength);
    parts.raw = take(rawLength);
    parts.dat = take(size - at);
    return parts;
}

void place(const std::string& path, const std::string& contents, bool present)
{
    // The folder may still hold this file from an earlier run, which would make a left-out file
    // look present.
    if (!present) {
        std::remove(path.c_str());
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
}

// What the loader may accept as a sheet size: a leading decimal number in
// the range the font takes, read the same way the font reads it.
bool validSize(const std::string& ini)
{
    // "%d" stops at the first character that is not a digit, so "64abc" counts as 64, while "abc"
    // and an empty file fail to give a number.
    int size = 0;
    return std::sscanf(ini.c_str(), "%d", &size) == 1 && size >= 1 && size <= Font::maxSheetSize;
}

using Surface = SurfacePtr;

// Position-dependent filler, so a stray glyph pixel anywhere shows.
Surface patterned(int w, int h, int depth)
{
    Surface surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0, 0, 0, 0));
    if (!surface) {
        return surface;
    }
    SDL_LockSurface(surface.get());
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    // Fills the row padding too, because samePixels() compares whole rows by pitch. The bytes run
    // 3, 10, 17 and so on, and wrap from 255 at i = 36 to 6 at i = 37.
    for (int i = 0; i < surface->pitch * h; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

// Pitch and height are compared first, so memcmp() stays within both surfaces.
bool samePixels(SDL_Surface* a, SDL_Surface* b)
{
    return a->pitch == b->pitch && a->h == b->h &&
           std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch * a->h)) == 0;
}

// Every code a string can hold (0 ends it), then the input's own bytes.
std::vector<std::string> texts(const Parts& parts)
{
    std::string everyCode;
    for (int c = 1; c < 256; ++c) {
        everyCode.push_back(static_cast<char>(c));
    }
    // Going through c_str() cuts font.dat's bytes at the first zero, so the string's length agrees
    // with what the font sees as a C string.
    return {everyCode, "Your Score:  123456", "", std::string(parts.dat.c_str())};
}

void drawEverywhere(const Font& font, const std::vector<std::string>& lines, SDL_Surface* target)
{
    // Inside, half off every edge, and far beyond the 16-bit range a blit
    // rectangle can hold.
    const int spots[][2] = {{0, 0}, {-300, -7}, {50, 25}, {-5, 3}, {70000, -70000}};
    for (const auto& spot : spots) {
        for (const std::string& line : lines) {
            font.drawText(target, spot[0], spot[1], line.c_str());
        }
    }
}

std::string checkIncomplete(const Font& font, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (font.textWidth(line.c_str()) != 0) {
            return "an incomplete font measured more than 0";
        }
    }
    for (int depth : {32, 16}) {
        Surface target = patterned(64, 32, depth);
        // Same size, depth and formula as `target`, so it stands for the surface before drawing.
        Surface before = patterned(64, 32, depth);
        drawEverywhere(font, lines, target.get());
        if (!samePixels(target.get(), before.get())) {
            return "an incomplete font drew something";
        }
    }
    return {};
}

std::string checkComplete(const Font& font, const Parts& parts, const Style& style,
                          const std::vector<std::string>& lines)
{
    // Widths past the end of font.dat read as 255.
    for (int c = 0; c < 256; ++c) {
        // The unsigned cast keeps a byte of 0xFF at 255 instead of -1. With a font.dat of 1, 2, 3,
        // code 2 expects 3 and code 3 expects 255.
        const int expected = static_cast<std::size_t>(c) < parts.dat.size()
                                 ? static_cast<std::uint8_t>(parts.dat[c])
                                 : 255;
        if (font.widths[c] != expected) {
            return "width of code " + std::to_string(c) + " is " + std::to_string(font.widths[c]) +
                   ", font.dat says " + std::to_string(expected);
        }
    }
    for (const std::string& line : lines) {
        // The gap counts after the last character as well: three characters of width 8 make 3 * (8
        // + glyphGap), and an empty line makes 0.
        int expected = 0;
        for (unsigned char c : line) {
            expected += font.widths[c] + Font::glyphGap;
        }
        if (font.textWidth(line.c_str()) != expected) {
            return "textWidth disagrees with the widths";
        }
    }

    // Coverage past the end of font.raw reads as 255, scaled like the rest.
    const std::size_t pixelCount =
        static_cast<std::size_t>(font.sheetSize) * static_cast<std::size_t>(font.sheetSize);
    // Maps 1 to 255 and 0 to 0: the component becomes -1, which wraps to 255 as an unsigned byte.
    const auto colour = [](float component) {
        return static_cast<std::uint8_t>(-static_cast<int>(component));
    };
    // Every pixel the file covers and just past it; beyond, a sample, so the
    // largest sheets do not slow the fuzzer to a crawl.
    const std::size_t checkedWhole = parts.raw.size() + 4096;
    // With 100 bytes of raw, pixels 0 to 4196 are checked one by one, then 5193, 6190 and so on.
    for (std::size_t i = 0; i < pixelCount; i += i < checkedWhole ? 1 : 997) {
        const int coverage = i < parts.raw.size() ? static_cast<std::uint8_t>(parts.raw[i]) : 255;
        // The fraction is dropped, not rounded: coverage 255 at scale 0.5 is 127.5 and gives 127,
        // and at 0.25 it gives 63.
        const auto alpha = static_cast<std::uint8_t>(
            static_cast<int>(static_cast<float>(coverage) * style.alphaScale));
        const std::uint8_t* pixel = &font.pixels[i * 4];
        if (pixel[0] != colour(style.red) || pixel[1] != colour(style.green) ||
            pixel[2] != colour(style.blue) || pixel[3] != alpha) {
            return "sheet pixel " + std::to_string(i) + " does not match font.raw";
        }
    }

    // What is drawn here is not compared; the draws have to get through clipping and both depths
    // without crashing.
    Surface screenLike = patterned(64, 32, 32);
    Surface battlefieldLike = patterned(40, 20, 16);
    drawEverywhere(font, lines, screenLike.get());
    drawEverywhere(font, lines, battlefieldLike.get());
    return {};
}

} // namespace

std::string exercise(const std::string& folder, const std::uint8_t* data, std::size_t size,
                     int largestSheet)
{
    const Parts parts = split(data, size);
    int asked = 0;
    // Returns before a file is touched. Text with no number in it goes on, to be tested as a bad
    // font.ini.
    if (std::sscanf(parts.ini.c_str(), "%d", &asked) == 1 && asked > largestSheet) {
        return {};
    }
    place(folder + "/" + gameFiles::fontIni, parts.ini, (parts.flags & leaveOutIni) == 0);
    place(folder + "/" + gameFiles::fontRaw, parts.raw, (parts.flags & leaveOutRaw) == 0);
    place(folder + "/" + gameFiles::fontDat, parts.dat, (parts.flags & leaveOutDat) == 0);

    const Style& style = styles[parts.flags & 3u];
    std::unique_ptr<Font> font;
    // Style 2 goes through the one-argument constructor, so its defaults are held to the white,
    // fully opaque entry in `styles`.
    if ((parts.flags & 3u) == 2) {
        font = std::make_unique<Font>(folder.c_str());
    } else {
        font = std::make_unique<Font>(folder.c_str(), style.red, style.green, style.blue,
                                      style.alphaScale);
    }

    const bool allThere = (parts.flags & (leaveOutIni | leaveOutRaw | leaveOutDat)) == 0;
    // A short or empty font.raw or font.dat does not make the font incomplete, as long as the file
    // exists; just font.ini's content can.
    const bool shouldComplete = allThere && validSize(parts.ini);
    if (font->isComplete() != shouldComplete) {
        return shouldComplete ? "a font with three good files is incomplete"
                              : "a font with a missing or bad file claims to be complete";
    }
    const std::vector<std::string> lines = texts(parts);
    return font->isComplete() ? checkComplete(*font, parts, style, lines)
                              : checkIncomplete(*font, lines);
}

} // namespace font_fuzz
