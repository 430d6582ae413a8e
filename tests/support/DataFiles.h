#pragma once

#include "assets/GameFiles.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Data-file fixtures written on the spot, for the tests of the loaders and
// the screens that read them: pictures, sounds and music, and the font.
namespace data_files {

// Picture fixtures. SDL_image recognises a picture by its content, so a BMP
// saved under a ".png" name stands in for the game's PNG files.

// A 24-bit picture like the game's frames, filled with one colour.
inline SDL_Surface* makeRgbPicture(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, r, g, b));
    return picture;
}

inline void setPixel(SDL_Surface* picture, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect at;
    at.x = static_cast<Sint16>(x);
    at.y = static_cast<Sint16>(y);
    at.w = 1;
    at.h = 1;
    SDL_FillRect(picture, &at, SDL_MapRGB(picture->format, r, g, b));
}

// Saves the picture at `relative` in the folder (creating parent folders).
inline void savePicture(const testing_support::ScratchDir& dir, const std::string& relative,
                        SDL_Surface* picture)
{
    const std::filesystem::path file = std::filesystem::path(dir.path()) / relative;
    std::filesystem::create_directories(file.parent_path());
    SDL_SaveBMP(picture, file.string().c_str());
}

inline void writeSolidPicture(const testing_support::ScratchDir& dir, const std::string& relative,
                              int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* picture = makeRgbPicture(w, h, r, g, b);
    savePicture(dir, relative, picture);
    SDL_FreeSurface(picture);
}

// Sound fixtures made on the spot: a PCM WAV file and a minimal XM module.

inline void putLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline void putText(std::string& out, const std::string& text, std::size_t size)
{
    std::string padded = text.substr(0, size);
    padded.resize(size, '\0');
    out += padded;
}

// A mono 16-bit PCM WAV of a quiet tone lasting `milliseconds`.
inline std::string wav(int milliseconds, int rate = 22050)
{
    const std::uint32_t frames =
        static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(milliseconds) / 1000;
    const std::uint32_t dataBytes = frames * 2;
    std::string out;
    out += "RIFF";
    putLittle(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    putLittle(out, 16, 4);
    putLittle(out, 1, 2); // PCM
    putLittle(out, 1, 2); // mono
    putLittle(out, static_cast<std::uint32_t>(rate), 4);
    putLittle(out, static_cast<std::uint32_t>(rate) * 2, 4);
    putLittle(out, 2, 2);
    putLittle(out, 16, 2);
    out += "data";
    putLittle(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double sample = 3000.0 * std::sin(static_cast<double>(i) * 0.05);
        putLittle(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(sample)) & 0xFFFF, 2);
    }
    return out;
}

// A tiny FastTracker 2 module: two channels, one empty pattern of 64 rows,
// one instrument with a silent sample.
inline std::string xm()
{
    std::string out;
    out += "Extended Module: ";
    putText(out, "fixture", 20);
    out += '\x1A';
    putText(out, "vorthane tests", 20);
    putLittle(out, 0x0104, 2);
    putLittle(out, 276, 4);        // header size, counted from this field
    putLittle(out, 1, 2);          // song length in orders
    putLittle(out, 0, 2);          // restart position
    putLittle(out, 2, 2);          // channels
    putLittle(out, 1, 2);          // patterns
    putLittle(out, 1, 2);          // instruments
    putLittle(out, 1, 2);          // linear frequency table
    putLittle(out, 6, 2);          // tempo
    putLittle(out, 125, 2);        // beats per minute
    out += std::string(256, '\0'); // order table: pattern 0
    // Pattern 0: header of 9 bytes, 64 rows, no packed data (all empty).
    putLittle(out, 9, 4);
    putLittle(out, 0, 1);
    putLittle(out, 64, 2);
    putLittle(out, 0, 2);
    // Instrument 1: one silent sample of 16 bytes (a module without any
    // sample is refused). The header is the usual 263 bytes, zero past the
    // fields that matter.
    const std::size_t instrumentStart = out.size();
    putLittle(out, 263, 4);
    putText(out, "silence", 22);
    putLittle(out, 0, 1);  // type
    putLittle(out, 1, 2);  // samples
    putLittle(out, 40, 4); // size of a sample header
    out.resize(instrumentStart + 263, '\0');
    putLittle(out, 16, 4);  // sample length in bytes
    putLittle(out, 0, 4);   // loop start
    putLittle(out, 0, 4);   // loop length
    putLittle(out, 32, 1);  // volume
    putLittle(out, 0, 1);   // fine tune
    putLittle(out, 0, 1);   // 8-bit, no loop
    putLittle(out, 128, 1); // panning
    putLittle(out, 0, 1);   // relative note
    putLittle(out, 0, 1);
    putText(out, "silence", 22);
    out += std::string(16, '\0'); // delta-coded silence
    return out;
}

// The three font files in a folder of a scratch directory, by the names the
// font reads.

inline std::string bytes(const std::vector<std::uint8_t>& values)
{
    return std::string(values.begin(), values.end());
}

// A complete font of side n: every pixel has the same coverage and every
// glyph the same width.
inline void writeUniformFont(const testing_support::ScratchDir& dir, const std::string& folder,
                             int n, std::uint8_t coverage, std::uint8_t width)
{
    dir.write(folder + "/" + gameFiles::fontIni, std::to_string(n) + "\n");
    dir.write(folder + "/" + gameFiles::fontRaw,
              std::string(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                          static_cast<char>(coverage)));
    dir.write(folder + "/" + gameFiles::fontDat, std::string(256, static_cast<char>(width)));
}

} // namespace data_files
