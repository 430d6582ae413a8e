#pragma once

#include "assets/Images.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

// Helpers shared by the in-process tests. Everything runs on SDL's dummy
// video driver; the screen is the game's own 800 x 600 x 32 mode.
namespace testing_support {

using SurfacePtr = ::SurfacePtr;

// Starts SDL video on the dummy driver once per process and sets the game's
// video mode (needed before any display-format conversion). Returns the screen.
SDL_Surface* startVideo();

// A software surface; 16 bits gives the battlefield's own format.
SDL_Surface* makeSurface(int w, int h, int bitsPerPixel);

// Fills every pixel with a colour that depends on its position, so any pixel
// a sprite leaves behind after an erase shows up in a comparison.
void fillPattern(SDL_Surface* surface);

// True when both surfaces have the same size and format and the same pixel
// values everywhere.
bool samePixels(SDL_Surface* a, SDL_Surface* b);

// A copy of a surface in the same format.
SDL_Surface* copySurface(SDL_Surface* surface);

// Reads a pixel as 8-bit red, green and blue through the surface's format.
struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb pixelAt(SDL_Surface* surface, int x, int y);
std::uint32_t rawPixelAt(SDL_Surface* surface, int x, int y);

// A 24-bit sprite like the game's own frames: pure white background, a solid
// body of the given colour inset by `inset` pixels on every side.
SDL_Surface* makeSprite(int w, int h, Rgb body, int inset = 0);

// Fills the sprite-set globals with synthetic frames of fixed sizes so the
// vehicle and battle code can run without the generated art: player and enemy
// tank 40x40, jeep 44x44, gun 12x12, explosion 32x32, tank bullet 5x5, jeep
// bullet 4x4, muzzle flash 8x8 (RGBA). Each frame index gets its own colour.
void installTestSprites();
// Frees what installTestSprites made (including the muzzle flash).
void releaseTestSprites();

// A fresh empty folder under the system's temporary folder; removed (with
// everything in it) by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return dir; }
    // Writes a file (creating parent folders) relative to the folder.
    void write(const std::string& relative, const std::string& contents) const;
    // Creates a folder (and parents) relative to the folder.
    void makeDir(const std::string& relative) const;

private:
    std::string dir;
};

// Changes the working directory for the lifetime of the object.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& path);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::string previous;
};

// The folder where the build puts the game and its generated data.
std::string gameDir();

// Where the build put one of the game's files, named as the game names it
// from its folder ("gfx/title.png").
std::string gamePath(const std::string& name);

// Copies the generated gfx/ and snd/ folders of the game into `target`.
void copyGameData(const std::string& target);

} // namespace testing_support
