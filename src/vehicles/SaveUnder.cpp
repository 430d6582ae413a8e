/*
 * Reads the battlefield's pixels through a borrowed second surface, so a sprite's background can
 * be copied aside and later blitted back.
 */
#include "vehicles/SaveUnder.h"

SDL_Surface* makeSaveSource(SDL_Surface* battlefield)
{
    if (battlefield == nullptr || battlefield->pixels == nullptr) {
        return nullptr;
    }
    const SDL_PixelFormat* f = battlefield->format;
    return SDL_CreateRGBSurfaceFrom(battlefield->pixels, battlefield->w, battlefield->h,
                                    f->BitsPerPixel, battlefield->pitch, f->Rmask, f->Gmask,
                                    f->Bmask, f->Amask);
}

void saveArea(SDL_Surface* source, const SDL_Rect& area, SDL_Surface* copy)
{
    SDL_Rect from = area;
    SDL_BlitSurface(source, &from, copy, nullptr);
}

void primeSaveUnder(SDL_Surface* source, SDL_Surface* copy, SDL_Surface* battlefield)
{
    // A null battlefield gives a null source from makeSaveSource, so this test also keeps the blit
    // below from a missing battlefield.
    if (source == nullptr || copy == nullptr) {
        return;
    }
    SDL_Rect corner{0, 0, static_cast<Uint16>(copy->w), static_cast<Uint16>(copy->h)};
    saveArea(source, corner, copy);
    SDL_Rect at{0, 0, 0, 0};
    SDL_BlitSurface(copy, nullptr, battlefield, &at);
}
