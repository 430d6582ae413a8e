#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

class Vehicle;

namespace testing_support {

// A battlefield of the game's size in its 16-bit format, every pixel a
// different colour (fillPattern), under the generated art loaded from the
// game folder: a sprite drawn and erased over it shows any pixel it leaves
// behind. The art is loaded once per suite; a test run without it is
// skipped, unless the suite's own SetUp first asserts artLoaded().
class PatternedField : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static bool artLoaded() { return loaded; }

    // Saves, draws and erases the vehicle by its own save-under, with the
    // view at the battlefield's corner; true when every pixel is as it was.
    // The pattern is painted afresh afterwards, so one fault shows once.
    bool erasesCleanly(Vehicle& vehicle);

    SDL_Surface* battlefield = nullptr;
    // The pattern as painted, to compare with.
    SDL_Surface* before = nullptr;

private:
    static inline bool loaded = false;
};

} // namespace testing_support
