#include "assets/SpriteSets.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"

#include <cstring>

SDL_Surface* tankBulletImage;
SDL_Surface* jeepBulletImage;
SDL_Surface* muzzleFlashImage;

namespace {

constexpr bool sameSets(const gameFiles::FrameSet& a, const gameFiles::FrameSet& b)
{
    return a.directory == b.directory && a.count == b.count;
}

constexpr bool spriteSetsFollowFrameSets()
{
    for (std::size_t i = 0; i < spriteSets.size(); ++i) {
        if (!sameSets(*spriteSets[i].files, gameFiles::frameSets[i])) {
            return false;
        }
    }
    return true;
}
static_assert(spriteSetsFollowFrameSets(), "spriteSets lists gameFiles::frameSets in their order");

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

SDL_Surface* const* framesOf(const gameFiles::FrameSet& set)
{
    for (const SpriteSet& sprites : spriteSets) {
        if (std::strcmp(sprites.files->directory, set.directory) == 0) {
            return sprites.frames;
        }
    }
    return nullptr;
}

int loadSpriteSets()
{
    // Frame by frame across the sets, in their order: the order decides
    // which file is reported when several are missing.
    for (int i = 0; i < gameFiles::mostFrames(); ++i) {
        for (const SpriteSet& sprites : spriteSets) {
            if (i < sprites.files->count) {
                sprites.frames[i] = loadKeyedFrame(*sprites.files, i);
            }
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
    for (int i = 0; i < gameFiles::mostFrames(); ++i) {
        for (const SpriteSet& sprites : spriteSets) {
            if (i < sprites.files->count) {
                release(sprites.frames[i]);
            }
        }
    }
    release(tankBulletImage);
    release(jeepBulletImage);
}
