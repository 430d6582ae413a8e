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
    const struct {
        SDL_Surface* const* frames;
        int count;
    } sets[] = {{playerFrames, gameFiles::playerSet.count},
                {tankFrames, gameFiles::tankSet.count},
                {jeepFrames, gameFiles::jeepSet.count},
                {jeepGunFrames, gameFiles::jeepGunSet.count},
                {explosionFrames, gameFiles::explosionSet.count}};
    for (const auto& set : sets) {
        for (int i = 0; i < set.count; ++i) {
            if (set.frames[i] != nullptr) {
                blitAt(set.frames[i], battlefield, 0, 0);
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
