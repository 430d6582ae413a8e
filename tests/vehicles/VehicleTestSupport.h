#pragma once

#include "assets/SpriteSets.h"
#include "battlefield/Layout.h"
#include "support/TestSupport.h"
#include "vehicles/VehicleKind.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

// Shared by the vehicle tests: the synthetic sprite sets for a whole suite,
// and a fresh patterned battlefield of the game's size and 16-bit format for
// every test, so anything a sprite leaves behind shows up in a comparison.
namespace vehicle_testing {

constexpr int fieldWidth = battlefieldLayout::width;
constexpr int fieldHeight = battlefieldLayout::height;

class SpriteTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the battlefield as it is now; freed with the test.
    SDL_Surface* snapshot();

    SDL_Surface* battlefield = nullptr;

private:
    SDL_Surface* snapshots[16] = {};
    int snapshotCount = 0;
};

// The colour in the middle of a sprite (its body), as `target` stores it.
std::uint32_t bodyColourOn(SDL_Surface* target, SDL_Surface* sprite);

// Maps an 8-bit colour into the surface's own pixel value.
std::uint32_t mapped(SDL_Surface* target, testing_support::Rgb colour);

// True when the two same-sized surfaces hold the same pixels everywhere
// outside `area` (pixels inside it may differ).
bool sameOutside(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area);

// Overwrites `target` with the pixels of `source` (same size and format).
void restoreFrom(SDL_Surface* target, SDL_Surface* source);

// The number of pixels in which two same-sized surfaces differ.
int differingPixels(SDL_Surface* a, SDL_Surface* b);

// The loaded picture a kind's row in the kind table names for its shots.
inline SDL_Surface* bulletImageOf(const KindValues& values)
{
    return values.bullet == BulletImage::jeepBullet ? jeepBulletImage : tankBulletImage;
}

} // namespace vehicle_testing
