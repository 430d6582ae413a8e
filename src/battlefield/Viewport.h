#pragma once

#include <SDL.h>

// The battlefield surface, the screen, and which part of the one is shown on
// the other. `source` is in battlefield pixels, `target` in screen pixels.
class Viewport {
public:
    // Sets both surfaces and the screen area, shows the battlefield's
    // top-left corner there and paints the battlefield afresh.
    void reset(SDL_Surface* screen, SDL_Surface* battlefield, const SDL_Rect& area);

    // Paints the battlefield from its tiles. A missing tile ends the program
    // (loadImage). Leaves `tile` empty.
    void compose();

    // Both keep the shown part inside the battlefield (see clamp).
    void moveBy(int dx, int dy);
    void moveTo(int x, int y);

    // Centres the view area on a point of the battlefield (the player's
    // rectangle corner), then clamps.
    void follow(int px, int py);

    // Copies the shown part of the battlefield to its area of the screen.
    void show();

    SDL_Rect visibleRect() const { return source; }

    // True when a sprite at (x, y) with this image reaches right of and below
    // the view area's top-left corner; only such sprites get their saved
    // background put back.
    bool pastAreaCorner(float x, float y, const SDL_Surface* image) const;

    SDL_Rect source{};
    SDL_Rect target{};
    SDL_Surface* screen = nullptr;
    SDL_Surface* battlefield = nullptr;
    SDL_Surface* tile = nullptr;

private:
    void clamp();
    void blitTile(int x, int y);
    void loadTile(const char* name);
    void releaseTile();
};

// The edge test shared by every save-under: a sprite at (x, y) of size w x h
// reaches past the corner when its right and bottom edges lie beyond it.
bool pastCorner(float x, float y, int w, int h, const SDL_Rect& corner);
