/*
 * Paints the battlefield from its tile pictures into a surface of its own, then shows a movable
 * part of it on the screen. reset must come first: it stores the surfaces the other steps
 * dereference, sizes the view and calls compose. Moves change only source and end in clamp; the
 * screen follows at the next show.
 */
#include "battlefield/Viewport.h"

#include "assets/GameFiles.h"
#include "assets/Images.h"
#include "battlefield/Layout.h"

// Strict on both axes, so a sprite that only touches the corner is not past it: with the corner at
// 0, a 40-pixel sprite at -40 ends at 0 and fails, while at -39 it passes.
bool pastCorner(float x, float y, int w, int h, const SDL_Rect& corner)
{
    return x + static_cast<float>(w) > static_cast<float>(corner.x) &&
           y + static_cast<float>(h) > static_cast<float>(corner.y);
}

void Viewport::reset(SDL_Surface* screenSurface, SDL_Surface* battlefieldSurface,
                     const SDL_Rect& area)
{
    screen = screenSurface;
    battlefield = battlefieldSurface;
    target = area;
    source.x = 0;
    source.y = 0;
    source.w = area.w;
    source.h = area.h;
    compose();
}

void Viewport::loadTile(const char* name)
{
    // Overwrites the pointer without freeing it, so compose pairs each load with a release before
    // the next.
    tile = loadImage(name);
}

void Viewport::releaseTile()
{
    SDL_FreeSurface(tile);
    tile = nullptr;
}

void Viewport::blitTile(int x, int y)
{
    blitAt(tile, battlefield, x, y);
}

void Viewport::compose()
{
    const int width = battlefield->w;
    const int height = battlefield->h;

    SDL_Rect whole = rectAt(0, 0, width, height);
    SDL_FillRect(battlefield, &whole, SDL_MapRGB(battlefield->format, 0, 0, 0));

    // Positions count in int: a 16-bit counter stepped by a tile 32768 or
    // more pixels tall wraps and never reaches the edge. Every position
    // that is blitted lies inside the battlefield, so it fits the blit's
    // 16-bit rectangle.
    loadTile(gameFiles::grass);
    for (int y = 0; y < height; y += tile->h) {
        for (int x = 0; x < width; x += tile->w) {
            blitTile(x, y);
        }
    }
    releaseTile();

    loadTile(gameFiles::road);
    for (int y = 0; y < height; y += tile->h) {
        blitTile(battlefieldLayout::roadX, y);
    }
    releaseTile();

    loadTile(gameFiles::largeCrater);
    blitTile(battlefieldLayout::largeCrater.x, battlefieldLayout::largeCrater.y);
    releaseTile();

    loadTile(gameFiles::smallCrater);
    for (const battlefieldLayout::Place& at : battlefieldLayout::smallCraters) {
        blitTile(at.x, at.y);
    }
    releaseTile();

    loadTile(gameFiles::barbedWire);
    const int pieceWidth = tile->w;
    // Pieces start at multiples of their width, left of width - pieceWidth: 100-pixel pieces on
    // 1280 start at 0 to 1100, with 800 left out for the road.
    if (width - pieceWidth > 0) {
        int x = 0;
        do {
            if (x < battlefieldLayout::roadGapFirst || x > battlefieldLayout::roadGapLast) {
                blitTile(x, battlefieldLayout::wireY);
            }
            x += pieceWidth;
        } while (x < width - pieceWidth);
    }
    releaseTile();

    loadTile(gameFiles::guardHouse);
    blitTile(battlefieldLayout::guardHouse.x, battlefieldLayout::guardHouse.y);
    releaseTile();
}

void Viewport::clamp()
{
    // Lower bounds first: a view larger than the battlefield ends negative.
    if (source.x < 0) {
        source.x = 0;
    }
    if (source.y < 0) {
        source.y = 0;
    }
    // An 800-pixel view on a 1280-pixel battlefield stops at x 480.
    if (source.x + source.w > battlefield->w) {
        source.x = static_cast<Sint16>(battlefield->w - source.w);
    }
    if (source.y + source.h > battlefield->h) {
        source.y = static_cast<Sint16>(battlefield->h - source.h);
    }
}

void Viewport::moveBy(int dx, int dy)
{
    // The sum must fit 16 bits, as it is narrowed before clamp sees it.
    source.x = static_cast<Sint16>(source.x + dx);
    source.y = static_cast<Sint16>(source.y + dy);
    clamp();
}

void Viewport::moveTo(int x, int y)
{
    source.x = static_cast<Sint16>(x);
    source.y = static_cast<Sint16>(y);
    clamp();
}

void Viewport::follow(int px, int py)
{
    // With an 800x600 area, the point (640, 320) asks for the corner (240, 20).
    moveTo(px - static_cast<int>(static_cast<unsigned>(target.w) >> 1),
           py - static_cast<int>(static_cast<unsigned>(target.h) >> 1));
}

void Viewport::show()
{
    // Copies, because SDL 1.2 writes the clipped rectangle back into the destination it is given,
    // which would alter target.
    SDL_Rect from = source;
    SDL_Rect to = target;
    SDL_BlitSurface(battlefield, &from, screen, &to);
}

bool Viewport::pastAreaCorner(float x, float y, const SDL_Surface* image) const
{
    return pastCorner(x, y, image->w, image->h, target);
}
