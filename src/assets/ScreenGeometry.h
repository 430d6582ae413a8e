#pragma once

// Where things lie on the screen: its size, the strip along its bottom that
// the steel plate covers, and the places on that plate where the status
// panel writes the score and fills the health bar. Header-only and free of
// SDL, so the art generator cuts the plate's recesses where the game draws,
// and the art tests hold the one against the other.
//
// The places on the plate are given for a plate of any height, as the game
// reads the height from the picture it loads: a fraction of that height is
// taken in floating point and truncated toward zero.

namespace screenGeometry {

// A rectangle in whole pixels, its top-left corner first.
struct Box {
    int x;
    int y;
    int width;
    int height;
};

// The video mode the entry opens.
inline constexpr int width = 800;
inline constexpr int height = 600;
inline constexpr int depth = 32;

// The battlefield is shown above a strip of this height, whatever the plate's.
inline constexpr int panelStrip = 60;

// The steel plate picture the generator draws: as wide as the screen and as
// high as the strip. (The game itself goes by the height of the picture it
// loads, the global plateHeight.)
inline constexpr int platePictureWidth = width;
inline constexpr int platePictureHeight = panelStrip;

// The panel area, the right-hand part of the plate saved at each wave start
// and put back every frame: from this screen x to the right edge, starting
// a few rows below the plate's top.
inline constexpr int panelX = 600;
inline constexpr int panelWidth = width - panelX;
inline constexpr int panelTopInset = 3;

// The health bar: its left edge and full width, and, for a plate `plate`
// rows high, how far above the screen's bottom its top lies and how many
// rows it takes.
inline constexpr int healthBarX = 170;
inline constexpr int healthBarWidth = 200;
constexpr int healthBarRise(int plate)
{
    return static_cast<int>(plate * 0.5);
}
constexpr int healthBarHeight(int plate)
{
    return static_cast<int>(plate * 0.25);
}

// The rectangle the game fills, in the pixels of a plate `plate` rows high
// (the plate lies along the screen's bottom edge).
constexpr Box healthBarOnPlate(int plate)
{
    return {healthBarX, plate - healthBarRise(plate), healthBarWidth, healthBarHeight(plate)};
}

// Where the score's digits start: this x, and, for a plate `plate` rows
// high, this far above the screen's bottom.
inline constexpr int scoreX = 650;
constexpr int scoreRise(int plate)
{
    return static_cast<int>(plate * 0.69);
}

} // namespace screenGeometry
