#include "assets/SpriteSets.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"

SDL_Surface* playerFrames[gameFiles::playerSet.count];
SDL_Surface* tankFrames[gameFiles::tankSet.count];
SDL_Surface* jeepFrames[gameFiles::jeepSet.count];
SDL_Surface* jeepGunFrames[gameFiles::jeepGunSet.count];
SDL_Surface* explosionFrames[gameFiles::explosionSet.count];
SDL_Surface* tankBulletImage;
SDL_Surface* jeepBulletImage;
SDL_Surface* muzzleFlashImage;

namespace {

// The enemy and explosion frames are loaded alongside the player's, frame
// by frame, so they must be equally many and no more than the player's.
constexpr int enemyFrames = gameFiles::tankSet.count;
static_assert(gameFiles::jeepSet.count == enemyFrames && gameFiles::jeepGunSet.count == enemyFrames &&
              gameFiles::explosionSet.count == enemyFrames && enemyFrames <= gameFiles::playerSet.count);

SDL_Surface* loadKeyedFrame(const gameFiles::FrameSet& set, int index)
{
    SDL_Surface* frame = loadImage(gameFiles::frameFile(set, index).c_str());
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
    for (int i = 0; i < gameFiles::playerSet.count; ++i) {
        playerFrames[i] = loadKeyedFrame(gameFiles::playerSet, i);
        if (i < enemyFrames) {
            tankFrames[i] = loadKeyedFrame(gameFiles::tankSet, i);
            jeepFrames[i] = loadKeyedFrame(gameFiles::jeepSet, i);
            jeepGunFrames[i] = loadKeyedFrame(gameFiles::jeepGunSet, i);
            explosionFrames[i] = loadKeyedFrame(gameFiles::explosionSet, i);
        }
    }
    // Bullets are keyed when a pool is armed with them; the flash is blended
    // by its own alpha and never keyed.
    tankBulletImage = loadImage(gameFiles::tankBullet);
    jeepBulletImage = loadImage(gameFiles::jeepBullet);
    muzzleFlashImage = loadImage(gameFiles::muzzleFlash);
    return 0;
}

void freeSpriteSets()
{
    for (int i = 0; i < gameFiles::playerSet.count; ++i) {
        release(playerFrames[i]);
        if (i < enemyFrames) {
            release(tankFrames[i]);
            release(jeepFrames[i]);
            release(jeepGunFrames[i]);
            release(explosionFrames[i]);
        }
    }
    release(tankBulletImage);
    release(jeepBulletImage);
}
