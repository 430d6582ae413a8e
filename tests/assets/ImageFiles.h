#pragma once

#include "support/TestSupport.h"

#include <SDL.h>

#include <filesystem>
#include <string>

// Picture fixtures. SDL_image recognises a picture by its content, so a BMP
// saved under a ".png" name stands in for the game's PNG files.
namespace image_files {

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

} // namespace image_files
