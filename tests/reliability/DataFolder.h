#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Throw-away game data folders for the soak and the damaged-file tests.
namespace reliability {

// True when the build's game folder holds the generated art and sound.
bool haveGeneratedData();

// Fills `folder` with a complete set of game data: a copy of the generated
// gfx/ and snd/ when the build has them, otherwise stand-ins made here (real
// PNG and WAV files of the sizes the game expects, a font, and a WAV as the
// music). Returns "generated" or "stand-in" to say which.
std::string prepareDataFolder(const std::string& folder);

struct Rgba {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

// A PNG file's bytes (8-bit RGB, or RGBA when `alpha`), stored uncompressed
// inside a valid zlib stream, so the tests need no image library to make one.
std::string pngFile(int w, int h, bool alpha, const std::function<Rgba(int x, int y)>& colour);

// A mono 16-bit PCM WAV file's bytes: a decaying tone of `samples` samples.
std::string wavFile(int samples, int frequency);

// Reads and writes a whole file.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

} // namespace reliability
