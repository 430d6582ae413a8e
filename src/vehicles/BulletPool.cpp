/*
 * Moves a vehicle's bullets over the battlefield and paints them without redrawing the scene, by
 * keeping a copy of what lies under each one. A wave begins with arm, which sets the image, limits
 * and slot surfaces that the other methods use. After that launch fills a slot, fly moves it and
 * takes a fresh copy, draw paints it, and restoreBackgrounds puts the copy back before the next
 * move. A slot's life drives all of this: at 0 the slot is skipped and can be filled again.
 */
#include "vehicles/BulletPool.h"

#include "assets/Audio.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "battlefield/Viewport.h"
#include "vehicles/Headings.h"
#include "vehicles/SaveUnder.h"
#include "vehicles/VehicleKind.h"

#include <cassert>

BulletPool::BulletPool(SDL_Surface* battlefieldSurface)
    : battlefield(battlefieldSurface)
{
    for (SDL_Surface*& source : saveSources) {
        source = makeSaveSource(battlefield);
    }
}

// Only the slot surfaces are freed; the battlefield and the image came from outside the pool.
BulletPool::~BulletPool()
{
    for (SDL_Surface*& source : saveSources) {
        SDL_FreeSurface(source);
        source = nullptr;
    }
    for (SDL_Surface*& background : backgrounds) {
        SDL_FreeSurface(background);
        background = nullptr;
    }
}

void BulletPool::arm(VehicleKind kind, std::int32_t span)
{
    lifespan = span;
    image = valuesOf(kind).bullet == BulletImage::jeepBullet ? jeepBulletImage : tankBulletImage;
    if (image == nullptr) {
        return;
    }
    // Keying the image again would make SDL rebuild its blit mapping and
    // run-length encoding in the next frame, for the key it already has.
    const Uint32 white = SDL_MapRGB(image->format, 255, 255, 255);
    if ((image->flags & SDL_SRCCOLORKEY) == 0 || image->format->colorkey != white) {
        setWhiteColourKey(image);
    }
    for (int i = 0; i < slotCount; ++i) {
        life[i] = 0;
        SDL_Surface*& background = backgrounds[i];
        if (background != nullptr && (background->w != image->w || background->h != image->h)) {
            SDL_FreeSurface(background);
            background = nullptr;
        }
        if (background == nullptr) {
            background = SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 16, 0, 0, 0, 0);
            primeSaveUnder(saveSources[i], background, battlefield);
        }
        rects[i].w = static_cast<Uint16>(image->w);
        rects[i].h = static_cast<Uint16>(image->h);
    }
    // The limits bound the bullet's top-left corner, not its far edge: a 640 pixel wide
    // battlefield and an 8 pixel wide image give a largest x of 632.
    limits.x = 0;
    limits.y = 0;
    limits.w = static_cast<Uint16>(battlefield->w - image->w);
    limits.h = static_cast<Uint16>(battlefield->h - image->h);
}

void BulletPool::enableSound()
{
    soundOn = true;
}

void BulletPool::placeRect(int slot)
{
    rects[slot].x = static_cast<Sint16>(x[slot]);
    rects[slot].y = static_cast<Sint16>(y[slot]);
}

void BulletPool::saveUnder(int slot)
{
    saveArea(saveSources[slot], rects[slot], backgrounds[slot]);
}

void BulletPool::launch(std::int32_t newHeading, const SDL_Rect& position)
{
    // fly reads the heading tables with it.
    assert(newHeading >= 0 && newHeading < static_cast<std::int32_t>(headingX.size()));
    for (int i = 0; i < slotCount; ++i) {
        if (life[i] != 0) {
            continue;
        }
        life[i] = lifespan;
        x[i] = static_cast<float>(position.x);
        y[i] = static_cast<float>(position.y);
        placeRect(i);
        heading[i] = newHeading;
        saveUnder(i);
        if (soundOn) {
            playSound(shotSound);
        }
        return;
    }
}

void BulletPool::fly()
{
    for (int i = 0; i < slotCount; ++i) {
        if (life[i] <= 0) {
            continue;
        }
        // Positions stay in float so that fractions of a step add up; only the rectangle is
        // truncated to whole pixels.
        x[i] = x[i] + static_cast<float>(speed[i]) * headingX[heading[i]];
        y[i] = y[i] + static_cast<float>(speed[i]) * headingY[heading[i]];
        placeRect(i);
        // Saved even when the bullet ends below: an ended bullet is never
        // drawn, so this copy is simply never put back.
        saveUnder(i);
        // Aging follows the move, so a bullet with a life of 1 moves once more and is then neither
        // drawn nor able to hit.
        life[i] -= 1;
        if (x[i] > static_cast<float>(limits.w) || x[i] < static_cast<float>(limits.x) ||
            y[i] > static_cast<float>(limits.h) || y[i] < static_cast<float>(limits.y)) {
            life[i] = 0;
        }
    }
}

// Has to run after draw and before the next fly, which replaces both the position and the copy
// needed to erase the bullet.
void BulletPool::restoreBackgrounds(const SDL_Rect& corner)
{
    for (int i = 0; i < slotCount; ++i) {
        if (life[i] <= 0 || !pastCorner(x[i], y[i], image->w, image->h, corner)) {
            continue;
        }
        placeRect(i);
        // SDL writes the clipped rectangle back into its argument, so a copy is passed to keep the
        // slot's own intact.
        SDL_Rect at = rects[i];
        SDL_BlitSurface(backgrounds[i], nullptr, battlefield, &at);
    }
}

void BulletPool::draw()
{
    for (int i = 0; i < slotCount; ++i) {
        if (life[i] <= 0) {
            continue;
        }
        placeRect(i);
        SDL_Rect at = rects[i];
        SDL_BlitSurface(image, nullptr, battlefield, &at);
    }
}

std::int32_t BulletPool::hits(const SDL_Rect& target)
{
    const SDL_Rect box = hitBox(target);
    std::int32_t count = 0;
    for (int i = 0; i < slotCount; ++i) {
        if (life[i] <= 0) {
            continue;
        }
        // A target at x 100 and 40 wide has a box from 104 to 136, so a bullet at exactly 104 or
        // 136 misses. Clearing the life keeps one bullet from counting twice.
        if (x[i] > box.x && x[i] < box.x + box.w && y[i] > box.y && y[i] < box.y + box.h) {
            life[i] = 0;
            count += 1;
        }
    }
    return count;
}

SDL_Rect hitBox(const SDL_Rect& r)
{
    // Sums in single precision, products in double, as the hit rules were
    // tuned with.
    SDL_Rect box;
    box.x = static_cast<Sint16>(static_cast<float>(r.x) + static_cast<float>(r.w) / 10.0f);
    box.y = static_cast<Sint16>(static_cast<float>(r.y) + static_cast<float>(r.h) / 10.0f);
    box.w = static_cast<Uint16>(static_cast<double>(r.w) * 0.8);
    box.h = static_cast<Uint16>(static_cast<double>(r.h) * 0.8);
    return box;
}

bool pointInRect(std::int32_t px, std::int32_t py, const SDL_Rect& r)
{
    return r.x < px && px < r.x + r.w && r.y < py && py < r.y + r.h;
}
