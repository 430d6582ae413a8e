/*
 * Supplies the tests with a video screen, surfaces that can be filled and compared pixel by pixel,
 * synthetic sprites in the game's globals, and folders that are cleaned up or restored by
 * destructors. Surfaces are handed out as raw pointers that the receiver frees, except the screen,
 * which SDL owns. Sprites installed into the globals stay there until they are released.
 */
#include "support/TestSupport.h"

#include "assets/ScreenGeometry.h"
#include "assets/SpriteSets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

SDL_Surface* startVideo()
{
    // Remembered only on success: after a failure it is still null, so the next call tries again.
    static SDL_Surface* screen = nullptr;
    if (screen == nullptr) {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
            ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
            return nullptr;
        }
        screen = SDL_SetVideoMode(screenGeometry::width, screenGeometry::height,
                                  screenGeometry::depth, SDL_HWSURFACE | SDL_DOUBLEBUF);
        if (screen == nullptr) {
            ADD_FAILURE() << "SDL_SetVideoMode: " << SDL_GetError();
        }
    }
    return screen;
}

SDL_Surface* makeSurface(int w, int h, int bitsPerPixel)
{
    // Zero masks leave the channel layout to SDL's default for the depth.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bitsPerPixel, 0, 0, 0, 0);
}

void fillPattern(SDL_Surface* surface)
{
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // The casts wrap at 256: x 40, y 0 gives red 280, stored as 24, with green 120 and
            // blue 440, stored as 184.
            const Uint32 colour =
                SDL_MapRGB(surface->format, static_cast<Uint8>(x * 7 + y),
                           static_cast<Uint8>(y * 5 + x * 3), static_cast<Uint8>((x ^ y) * 11));
            // Rows are pitch bytes apart, which can be more than width times pixel size.
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            std::memcpy(row + x * surface->format->BytesPerPixel, &colour,
                        surface->format->BytesPerPixel);
        }
    }
    SDL_UnlockSurface(surface);
}

std::uint32_t rawPixelAt(SDL_Surface* surface, int x, int y)
{
    // Starts at zero because fewer than four bytes may be copied in; at 16 bits the upper half
    // stays 0. The position is not checked against the surface's size.
    Uint32 value = 0;
    SDL_LockSurface(surface);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    return value;
}

Rgb pixelAt(SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    // Expanding a 16-bit pixel does not restore lost bits: a red of 30 keeps 3 in its five bits
    // and reads back as 24.
    SDL_GetRGB(rawPixelAt(surface, x, y), surface->format, &r, &g, &b);
    return Rgb{r, g, b};
}

bool samePixels(SDL_Surface* a, SDL_Surface* b)
{
    if (a->w != b->w || a->h != b->h || a->format->BytesPerPixel != b->format->BytesPerPixel) {
        return false;
    }
    SDL_LockSurface(a);
    SDL_LockSurface(b);
    bool same = true;
    // Covers the visible pixels only, since padding at the end of a row may differ between equal
    // pictures.
    const int rowBytes = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h && same; ++y) {
        same = std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                           static_cast<Uint8*>(b->pixels) + y * b->pitch, rowBytes) == 0;
    }
    SDL_UnlockSurface(b);
    SDL_UnlockSurface(a);
    return same;
}

SDL_Surface* copySurface(SDL_Surface* surface)
{
    return SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE);
}

SDL_Surface* makeSprite(int w, int h, Rgb body, int inset)
{
    SDL_Surface* sprite =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    SDL_FillRect(sprite, nullptr, SDL_MapRGB(sprite->format, 255, 255, 255));
    SDL_Rect inner;
    inner.x = static_cast<Sint16>(inset);
    inner.y = static_cast<Sint16>(inset);
    // At w 40 and inset 2 the body is 36 wide, from x 2 to 37. Twice the inset must not exceed
    // either side, because a negative size would wrap in the unsigned field.
    inner.w = static_cast<Uint16>(w - 2 * inset);
    inner.h = static_cast<Uint16>(h - 2 * inset);
    SDL_FillRect(sprite, &inner,
                 SDL_MapRGB(sprite->format, static_cast<Uint8>(body.r), static_cast<Uint8>(body.g),
                            static_cast<Uint8>(body.b)));
    return sprite;
}

namespace {

// Makes pure white transparent and returns the same surface, so the call can wrap makeSprite
// without a change of ownership.
SDL_Surface* keyed(SDL_Surface* sprite)
{
    SDL_SetColorKey(sprite, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                    SDL_MapRGB(sprite->format, 255, 255, 255));
    return sprite;
}

Rgb frameColour(int set, int index)
{
    // Set 2, frame 3 gives 100, 56, 170. The parts stay within 0 to 255 for sets 0 to 7 and frames
    // 0 to 19; beyond that makeSprite's casts would wrap them.
    return Rgb{40 + set * 30, 20 + index * 12, 200 - index * 10};
}

// How one frame set's stand-ins look; the sizes are the ones the vehicle and
// battle tests are written for. The frame count is never written here: each
// set gets as many frames as its row of gameFiles has.
struct StandIn {
    const gameFiles::FrameSet* set;
    int size;
    int inset;
};
// A sprite set without a row here makes installTestSprites report a failure and leave that set's
// frames as they were.
constexpr StandIn standIns[] = {
    {&gameFiles::playerSet, 40, 2},    {&gameFiles::tankSet, 40, 2},
    {&gameFiles::jeepSet, 44, 4},      {&gameFiles::jeepGunSet, 12, 3},
    {&gameFiles::explosionSet, 32, 1},
};

const StandIn* standInOf(const gameFiles::FrameSet* set)
{
    for (const StandIn& standIn : standIns) {
        // Matched by address, so the sprite set must point at the very gameFiles object named in
        // the table.
        if (standIn.set == set) {
            return &standIn;
        }
    }
    return nullptr;
}

} // namespace

// Overwrites the global pointers without freeing what they held, so earlier sprites must be
// released before a second call. A frame's colour depends on its set's position in spriteSets.
void installTestSprites()
{
    for (std::size_t s = 0; s < spriteSets.size(); ++s) {
        const SpriteSet& sprites = spriteSets[s];
        const StandIn* look = standInOf(sprites.files);
        if (look == nullptr) {
            ADD_FAILURE() << "no stand-in look for " << sprites.files->name;
            continue;
        }
        for (int i = 0; i < sprites.files->count; ++i) {
            sprites.frames[i] = keyed(makeSprite(look->size, look->size,
                                                 frameColour(static_cast<int>(s), i), look->inset));
        }
    }
    // The inset of 1 leaves a 3x3 body here and a 2x2 body in the jeep's bullet.
    tankBulletImage = makeSprite(5, 5, Rgb{30, 30, 30}, 1);
    jeepBulletImage = makeSprite(4, 4, Rgb{90, 60, 10}, 1);
    // The top byte is alpha; the fill below makes every pixel opaque.
    muzzleFlashImage = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0x000000FF, 0x0000FF00,
                                            0x00FF0000, 0xFF000000);
    SDL_FillRect(muzzleFlashImage, nullptr,
                 SDL_MapRGBA(muzzleFlashImage->format, 255, 220, 60, 255));
}

void releaseTestSprites()
{
    freeSpriteSets();
    SDL_FreeSurface(muzzleFlashImage);
    // Cleared so that a repeated release does not free the flash twice.
    muzzleFlashImage = nullptr;
}

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "vorthane-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    dir = pattern;
}

ScratchDir::~ScratchDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void ScratchDir::write(const std::string& relative, const std::string& contents) const
{
    // The name must be relative: joining an absolute path would discard the scratch folder.
    const fs::path file = fs::path(dir) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
}

void ScratchDir::makeDir(const std::string& relative) const
{
    fs::create_directories(fs::path(dir) / relative);
}

WorkingDir::WorkingDir(const std::string& path)
{
    // Read before the change, as the destructor returns here. Nested objects unwind correctly
    // because they are destroyed in reverse order.
    previous = fs::current_path().string();
    fs::current_path(path);
}

WorkingDir::~WorkingDir()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

std::string gameDir()
{
    // The environment variable takes precedence over the folder compiled in by the build.
    if (const char* overridden = std::getenv("VORTHANE_GAME_DIR")) {
        return overridden;
    }
    return VORTHANE_GAME_DIR;
}

std::string gamePath(const std::string& name)
{
    return gameDir() + "/" + name;
}

void copyGameData(const std::string& target)
{
    for (const char* folder : {"gfx", "snd"}) {
        const fs::path from = fs::path(gameDir()) / folder;
        if (fs::exists(from)) {
            // Without an overwrite option, a file already present in the target makes the copy
            // throw.
            fs::copy(from, fs::path(target) / folder, fs::copy_options::recursive);
        }
    }
}

} // namespace testing_support
