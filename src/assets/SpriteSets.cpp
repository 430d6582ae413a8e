#include "assets/SpriteSets.h"

#include "assets/Images.h"

#include <cstdio>

SDL_Surface* playerFrames[16];
SDL_Surface* tankFrames[8];
SDL_Surface* jeepFrames[8];
SDL_Surface* jeepGunFrames[8];
SDL_Surface* explosionFrames[8];
SDL_Surface* tankBulletImage;
SDL_Surface* jeepBulletImage;
SDL_Surface* muzzleFlashImage;

namespace {

SDL_Surface* loadKeyedFrame(const char* pattern, int index)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, index);
    SDL_Surface* frame = loadImage(name);
    setWhiteColourKey(frame);
    return frame;
}

void release(SDL_Surface*& surface)
{
    SDL_FreeSurface(surface);
    surface = nullptr;
}

} // namespace

int loadSpriteSets()
{
    // The order decides which file is reported when several are missing.
    for (int i = 0; i < 16; ++i) {
        playerFrames[i] = loadKeyedFrame("gfx/player/%d.png", i);
        if (i <= 7) {
            tankFrames[i] = loadKeyedFrame("gfx/enemy/tank/%d.png", i);
            jeepFrames[i] = loadKeyedFrame("gfx/enemy/jeep/%d.png", i);
            jeepGunFrames[i] = loadKeyedFrame("gfx/enemy/jeep/gun/%d.png", i);
            explosionFrames[i] = loadKeyedFrame("gfx/explosion/%d.png", i);
        }
    }
    // Bullets are keyed when a pool is armed with them; the flash is blended
    // by its own alpha and never keyed.
    tankBulletImage = loadImage("gfx/bullets/tankBullet.png");
    jeepBulletImage = loadImage("gfx/bullets/jeepBullet.png");
    muzzleFlashImage = loadImage("gfx/bullets/muzzleFlash.png");
    return 0;
}

void freeSpriteSets()
{
    for (int i = 0; i < 16; ++i) {
        release(playerFrames[i]);
        if (i <= 7) {
            release(tankFrames[i]);
            release(jeepFrames[i]);
            release(jeepGunFrames[i]);
            release(explosionFrames[i]);
        }
    }
    release(tankBulletImage);
    release(jeepBulletImage);
}
