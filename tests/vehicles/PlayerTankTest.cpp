// The player's own operations of Vehicle: spawn and control. How held keys
// time its turns and shots is shown where a player meets it, in the frame
// step (tests/battle/StepInputTest.cpp).
#include "vehicles/Vehicle.h"

#include "VehicleTestSupport.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "vehicles/Headings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vehicle_testing;
using testing_support::rawPixelAt;
using testing_support::Rgb;

// Gives each test one player tank at (400, 300) with health 100 and 16 headings, on a fresh
// patterned battlefield. The tests write the tank's fields directly to set up a case, call an
// operation, and read the fields or the pixels back.
class PlayerTankTest : public SpriteTest {
protected:
    void SetUp() override
    {
        // The base makes the battlefield that the Vehicle constructor takes, so it has to run
        // first.
        SpriteTest::SetUp();
        tank = std::make_unique<Vehicle>(battlefield, PlayerTank);
        tank->spawn(rectAt(400, 300, 0, 0), 100, 16);
    }

    void TearDown() override
    {
        // The tank keeps a pointer to the battlefield, so it goes before the base frees that
        // surface.
        tank.reset();
        SpriteTest::TearDown();
    }

    // Runs one frame of control and reports whether it launched a bullet.
    // Launched bullets are taken off again so the pool never fills up.
    bool frameLaunches(int turn, int throttle, bool fire)
    {
        tank->control(turn, throttle, fire);
        bool launched = false;
        for (int i = 0; i < BulletPool::slotCount; ++i) {
            // A life still at the full lifespan marks a bullet launched in this very frame. Every
            // slot is then zeroed, launched or not.
            if (tank->bullets->life[i] == valuesOf(PlayerTank).bulletLifespan) {
                launched = true;
            }
            tank->bullets->life[i] = 0;
        }
        return launched;
    }

    // Sets the picture index along with the heading, so the two agree as they do after spawn.
    void face(int heading)
    {
        tank->heading = heading;
        tank->frame = heading;
    }

    std::unique_ptr<Vehicle> tank;
};

// The fields first get values that spawn would not give them, so the checks can tell a reset from
// a field left alone: fireCountdown goes from -50 to 0, while explosionCountdown stays at 6.
TEST_F(PlayerTankTest, SpawnSetsTheWaveValuesButKeepsTheRunningCounters)
{
    Vehicle v(battlefield, PlayerTank);
    v.explosionCountdown = 6;
    v.turnCountdown = 4;
    v.gunDirection = 3;
    v.heading = 5;
    v.frame = 5;
    v.fireCountdown = -50;
    v.muzzleFlash = 1;
    v.turnDelay = 99;
    v.bullets->x[1] = 77.0f;
    v.bullets->y[1] = 88.0f;
    v.bullets->heading[1] = 9;

    SDL_Surface* before = snapshot();
    // Only the position of this 1 x 1 rectangle counts; the saved area takes its size from
    // frames[0], as the fill and restore below show.
    v.spawn(rectAt(400, 300, 1, 1), 100, 16);

    EXPECT_EQ(v.x, 400.0f);
    EXPECT_EQ(v.y, 300.0f);
    EXPECT_EQ(v.headingCount, 16);
    EXPECT_EQ(v.frame, 0);
    EXPECT_EQ(v.heading, 0);
    EXPECT_EQ(v.health, 100);
    EXPECT_EQ(v.fireCountdown, 0);
    EXPECT_EQ(v.muzzleFlash, 0);
    EXPECT_EQ(v.explosionCountdown, 6);
    EXPECT_EQ(v.turnCountdown, 4);
    EXPECT_EQ(v.gunDirection, 3);
    EXPECT_EQ(v.bullets->x[1], 77.0f);
    EXPECT_EQ(v.bullets->y[1], 88.0f);
    EXPECT_EQ(v.bullets->heading[1], 9);
    EXPECT_EQ(v.bullets->lifespan, valuesOf(PlayerTank).bulletLifespan);
    EXPECT_EQ(v.bullets->image, vehicle_testing::bulletImageOf(valuesOf(PlayerTank)));
    EXPECT_EQ(v.bullets->limits.w, 1280 - tankBulletImage->w);
    EXPECT_FALSE(v.bullets->soundOn) << "the battle turns the sound on, not spawn";

    // The whole frames[0]-sized area under the tank was saved.
    SDL_Rect area = rectAt(400, 300, 40, 40);
    SDL_FillRect(battlefield, &area, 0);
    v.restoreBackground(rectAt(0, 0, 800, 540));
    EXPECT_TRUE(testing_support::samePixels(before, battlefield));
}

// One control call moves the tank by throttle times the heading vector, then holds x within 0 to
// 1240 and y within 17 to 600, each by itself. In the corner case 0.5 - 2.12 falls below 0 and
// 17.5 - 2.12 falls below 17, so the tank ends at (0, 17).
TEST_F(PlayerTankTest, DrivingClampsEachAxisOnItsOwn)
{
    // Read from the heading table because the expected positions are compared as exact floats.
    const float a = headingX[1];
    const float b = headingX[2];
    const float c = headingX[3];
    struct Case {
        const char* what;
        float x, y;
        int heading, throttle;
        float expectX, expectY;
    };
    const Case cases[] = {
        {"left at x 0", 0.0f, 300.0f, 12, 3, 0.0f, 300.0f},
        {"left into the edge", 1.5f, 300.0f, 12, 3, 0.0f, 300.0f},
        {"reverse into the left edge", 1.0f, 300.0f, 4, -2, 0.0f, 300.0f},
        {"up to row 17", 100.0f, 18.0f, 0, 3, 100.0f, 17.0f},
        {"up at row 17", 100.0f, 17.0f, 0, 4, 100.0f, 17.0f},
        {"right edge", 1239.0f, 300.0f, 4, 3, 1240.0f, 300.0f},
        {"right edge on the road", 1240.0f, 300.0f, 4, 4, 1240.0f, 300.0f},
        {"bottom edge", 600.0f, 599.0f, 8, 3, 600.0f, 600.0f},
        {"free, up-right", 500.0f, 300.0f, 1, 3, 500.0f + 3.0f * a, 300.0f - 3.0f * c},
        {"free, reverse", 500.0f, 300.0f, 6, -3, 500.0f - 3.0f * b, 300.0f - 3.0f * b},
        {"slides right along the top", 600.0f, 17.0f, 2, 3, 600.0f + 3.0f * b, 17.0f},
        {"slides up along the left", 0.0f, 300.0f, 13, 3, 0.0f, 300.0f - 3.0f * a},
        {"slides down along the right", 1240.0f, 300.0f, 5, 4, 1240.0f, 300.0f + 4.0f * a},
        {"corner", 0.5f, 17.5f, 14, 3, 0.0f, 17.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tank->x = k.x;
        tank->y = k.y;
        face(k.heading);
        tank->control(0, k.throttle, false);
        EXPECT_EQ(tank->x, k.expectX);
        EXPECT_EQ(tank->y, k.expectY);
        // control also refreshes rect, with the fractions cut off: the free up-right case ends
        // near (501.22, 297.26), so rect stands at (501, 297).
        EXPECT_EQ(tank->rect.x, static_cast<int>(k.expectX));
        EXPECT_EQ(tank->rect.y, static_cast<int>(k.expectY));
    }
}

TEST_F(PlayerTankTest, ThrottleZeroStaysButStillSavesTurnsAndFires)
{
    // Paint the area under the tank after spawn saved it: control must save anew.
    const Uint32 paint = SDL_MapRGB(battlefield->format, 0, 0, 255);
    SDL_Rect area = rectAt(400, 300, 40, 40);
    SDL_FillRect(battlefield, &area, paint);
    tank->x = 400.25f;
    tank->y = 300.75f;

    const bool launched = frameLaunches(1, 0, true);
    EXPECT_EQ(tank->x, 400.25f);
    EXPECT_EQ(tank->y, 300.75f);
    EXPECT_EQ(tank->heading, 1);
    EXPECT_TRUE(launched);

    // The field is overwritten first, so the paint can only come back from the copy that control
    // saved. The two probes are opposite corners of the 40 x 40 area.
    testing_support::fillPattern(battlefield);
    tank->restoreBackground(rectAt(0, 0, 800, 540));
    EXPECT_EQ(rawPixelAt(battlefield, 400, 300), paint);
    EXPECT_EQ(rawPixelAt(battlefield, 439, 339), paint);
}

TEST_F(PlayerTankTest, BulletsStartAtTheMuzzlePointOfEveryHeading)
{
    // A 46 x 30 frame shows the whole-number rounding: 3W / 4 is 34, not
    // 3 (W / 4) = 33.
    SDL_Surface* uneven = testing_support::makeSprite(46, 30, Rgb{9, 9, 9});
    // Only frames[0] is swapped, yet the expected points of all 16 headings follow its size,
    // whichever frame is being shown.
    tank->frames[0] = uneven;
    struct Point {
        int dx, dy;
    };
    const Point expected[16] = {
        {23, 0},  {34, 0},  {46, 0}, {46, 7}, {46, 15}, {46, 22}, {46, 30}, {34, 30},
        {23, 30}, {11, 30}, {0, 30}, {0, 22}, {0, 15},  {0, 7},   {0, 0},   {11, 0},
    };
    for (int h = 0; h < 16; ++h) {
        SCOPED_TRACE(h);
        tank->x = 400.7f;
        tank->y = 300.9f;
        face(h);
        // Cleared so that no wait left from the previous heading can hold back this shot.
        tank->fireCountdown = 0;
        tank->control(0, 0, true);
        EXPECT_EQ(tank->bullets->life[0], valuesOf(PlayerTank).bulletLifespan);
        EXPECT_EQ(tank->bullets->x[0], static_cast<float>(400 + expected[h].dx));
        EXPECT_EQ(tank->bullets->y[0], static_cast<float>(300 + expected[h].dy));
        EXPECT_EQ(tank->bullets->heading[0], h);
        // Empties slot 0 so that the next shot lands there again and the checks can keep reading
        // index 0.
        tank->bullets->life[0] = 0;
    }
    // Put back before the sprite is freed, so the tank keeps no dangling pointer and the corner
    // cases below get the 40 x 40 size.
    tank->frames[0] = playerFrames[0];
    SDL_FreeSurface(uneven);

    // With the 40 x 40 tank: up-left is the top-left corner, down-right the
    // bottom-right one.
    const struct {
        int heading, x, y;
    } corners[] = {{14, 400, 300}, {6, 440, 340}};
    for (const auto& c : corners) {
        tank->x = 400.0f;
        tank->y = 300.0f;
        face(c.heading);
        tank->fireCountdown = 0;
        tank->control(0, 0, true);
        EXPECT_EQ(tank->bullets->x[0], static_cast<float>(c.x));
        EXPECT_EQ(tank->bullets->y[0], static_cast<float>(c.y));
        tank->bullets->life[0] = 0;
    }
}

} // namespace
