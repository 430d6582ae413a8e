// The Battle's status panel: the score and the health bar kept on the steel
// plate at the bottom of the screen.

#include "battle/Battle.h"

#include "assets/Images.h"
#include "assets/ScreenGeometry.h"

#include <cstdio>

namespace {

using screenGeometry::healthBarHeight;
using screenGeometry::healthBarRise;
using screenGeometry::healthBarWidth;
using screenGeometry::healthBarX;
using screenGeometry::panelTopInset;
using screenGeometry::panelWidth;
using screenGeometry::panelX;
using screenGeometry::scoreRise;
using screenGeometry::scoreX;

// The saved copy keeps the battlefield's depth, which the plate is converted
// to on the way in and back.
constexpr int panelCopyDepth = 16;

// Each point of health lost turns this many pixels of the bar red.
constexpr int barPixelsPerHealth = 2;

struct PanelColour {
    Uint8 red;
    Uint8 green;
    Uint8 blue;
};
constexpr PanelColour healthColour = {50, 0, 255};
constexpr PanelColour damageColour = {255, 0, 0};

Uint32 mapColour(const SDL_Surface* surface, const PanelColour& colour)
{
    return SDL_MapRGB(surface->format, colour.red, colour.green, colour.blue);
}

} // namespace

SDL_Rect Battle::panelArea() const
{
    return rectAt(panelX, screen->h - plateHeight + panelTopInset, screen->w - panelX, plateHeight);
}

SDL_Rect Battle::healthBar() const
{
    return rectAt(healthBarX, screen->h - healthBarRise(plateHeight), healthBarWidth,
                  healthBarHeight(plateHeight));
}

void Battle::preparePanel()
{
    // Each wave copies the plate afresh, into the copy of the last wave when
    // the plate has kept its height.
    if (panelBackground != nullptr && panelBackground->h != plateHeight) {
        SDL_FreeSurface(panelBackground);
        panelBackground = nullptr;
    }
    const bool fresh = panelBackground == nullptr;
    if (fresh) {
        panelBackground = SDL_CreateRGBSurface(SDL_HWSURFACE, panelWidth, plateHeight,
                                               panelCopyDepth, 0, 0, 0, 0);
    }
    SDL_Rect area = panelArea();
    SDL_BlitSurface(screen, &area, panelBackground, nullptr);
    if (fresh) {
        // Putting the copy straight back changes nothing on the screen and
        // builds its blit mapping before the first frame needs it.
        SDL_Rect back = panelArea();
        SDL_BlitSurface(panelBackground, nullptr, screen, &back);
    }
    SDL_Rect bar = healthBar();
    SDL_FillRect(screen, &bar, mapColour(screen, healthColour));
}

void Battle::drawPanel()
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(score));
    SDL_Rect area = panelArea();
    SDL_BlitSurface(panelBackground, nullptr, screen, &area);
    font->drawText(screen, scoreX, screen->h - scoreRise(plateHeight), digits);

    const int damageWidth = healthBarWidth - barPixelsPerHealth * player->getHealth();
    if (damageWidth == 0) {
        return;
    }
    SDL_Rect damage = healthBar();
    damage.w = static_cast<Uint16>(damageWidth);
    SDL_FillRect(screen, &damage, mapColour(screen, damageColour));
}
