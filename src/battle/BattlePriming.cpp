// The Battle's blit priming, which keeps the first frame free of allocation.

#include "battle/Battle.h"

#include "assets/Images.h"
#include "assets/SpriteSets.h"

#include <initializer_list>

void Battle::primeBlits()
{
    // SDL builds a source surface's blit mapping (and a keyed image's
    // run-length encoding) at its first blit to a destination, allocating.
    // Every image a frame draws goes to one destination only, so one blit of
    // each now keeps even the first frame free of allocation: the images onto
    // the battlefield, which every wave paints afresh, and the battlefield
    // and the font onto the view area, which the first frame covers before
    // anything is shown. The bullets get their key first, as their pools
    // would give it, since keying rebuilds the mapping.
    setWhiteColourKey(tankBulletImage);
    setWhiteColourKey(jeepBulletImage);
    for (const SpriteSet& sprites : spriteSets) {
        for (int i = 0; i < sprites.files->count; ++i) {
            if (sprites.frames[i] != nullptr) {
                blitAt(sprites.frames[i], battlefield, 0, 0);
            }
        }
    }
    for (SDL_Surface* image : {tankBulletImage, jeepBulletImage, muzzleFlashImage}) {
        if (image != nullptr) {
            blitAt(image, battlefield, 0, 0);
        }
    }
    SDL_Rect shown = rectAt(0, 0, viewArea.w, viewArea.h);
    SDL_Rect at = viewArea;
    SDL_BlitSurface(battlefield, &shown, screen, &at);
    font->drawText(screen, viewArea.x, viewArea.y, "0");
}
