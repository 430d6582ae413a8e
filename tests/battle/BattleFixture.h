#pragma once

#include "battle/Battle.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// A Battle on the dummy screen with synthetic sprites, fixture tiles and a
// fixture font in a scratch working directory, the plate drawn and the seed
// fixed, so every frame of a test replays the same way.
namespace battle_testing {

constexpr int plateRows = 60;
constexpr unsigned fixedSeed = 20240611u;

using testing_support::SurfacePtr;

// Writes what a Battle reads from its working directory: the six map tiles
// (BMP pictures under the game's .png names; the loader goes by content) and
// a font of 256 x 256 whose glyphs cover every pixel of their cell (so a
// stale digit left on the panel shows) with a pattern that differs from one
// character code to the next (so a wrong character shows).
void writeBattleData(const testing_support::ScratchDir& dir);

// A patterned steel plate the width of the screen, in the screen's format.
SurfacePtr makePlate(SDL_Surface* screen, int rows);
// Blits the plate along the bottom edge, as the entry does.
void drawPlate(SDL_Surface* screen, SDL_Surface* plate);

void pushKey(SDLKey key, bool pressed);
void pushQuit();
void pushEvent(Uint8 type);
// Empties the event queue.
void drainEvents();
// The next queued event, if any.
bool nextEvent(SDL_Event& event);

// A copy of a surface in plain 32-bit XRGB.
SurfacePtr toRgb32(SDL_Surface* surface);
// A copy of a surface in another surface's pixel format (to emulate what a
// blit through that format keeps of the colours).
SurfacePtr inFormatOf(SDL_Surface* surface, SDL_Surface* formatSource);

// Compares the red, green and blue of `area` of `a` with the same-sized area
// of `b` whose top-left corner is (bx, by), whatever the two formats.
::testing::AssertionResult sameColoursIn(SDL_Surface* a, const SDL_Rect& area, SDL_Surface* b,
                                         int bx, int by);
::testing::AssertionResult sameColours(SDL_Surface* a, SDL_Surface* b);

bool fileExists(const std::string& path);

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets enemyCount, seeds rand, draws the plate again and starts a wave.
    void startWave(int count, unsigned seed = fixedSeed);
    // Moves a vehicle (taking its picture off first, saving the battlefield
    // under the new place) so the next erase puts back the right pixels.
    void moveVehicle(Vehicle& vehicle, float x, float y);
    // Puts enemy 0 (a jeep) in the bottom-right corner, far out of the
    // player's way and out of its sight.
    void parkFirstEnemy();
    void stepFrames(int frames);
    // Lets the next frame's hit test see t whole seconds since the wave began.
    void setSecondsIntoWave(unsigned t);

    SDL_Surface* screen = nullptr;
    testing_support::ScratchDir scratch;
    std::unique_ptr<testing_support::WorkingDir> inScratch;
    SurfacePtr plate;
    std::unique_ptr<Battle> battle;
};

} // namespace battle_testing
