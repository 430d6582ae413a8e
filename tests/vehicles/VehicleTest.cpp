/*
 * Checks what Vehicle does for every kind: construction, placing, saving and restoring the
 * background, drawing, explosions, damage and removal. Most tests follow the order a frame needs:
 * save the area under the vehicle, draw over it, then restore it and compare the whole battlefield
 * with a copy taken beforehand. The vehicle's state is written straight into its fields, so each
 * case starts from known numbers. Colours are compared as the 16-bit battlefield stores them, and
 * positions carry fractions to show that drawing cuts them off.
 */
#include "vehicles/Vehicle.h"

#include "VehicleTestSupport.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "vehicles/Headings.h"

#include <gtest/gtest.h>

namespace {

using namespace vehicle_testing;
using testing_support::rawPixelAt;
using testing_support::Rgb;
using testing_support::samePixels;

// Has to match the flash sprite of the synthetic set, because the muzzle flash test looks for this
// colour on the battlefield.
constexpr Rgb flashColour{255, 220, 60};

class VehicleTest : public SpriteTest {
protected:
    // A living vehicle at a position with fractional parts, facing `heading`.
    void bringToLife(Vehicle& v, float atX, float atY, int heading, int health)
    {
        // Plain field writes: nothing is clamped, saved or drawn, so a test has to call
        // saveBackground itself before it draws.
        v.x = atX;
        v.y = atY;
        v.heading = heading;
        v.frame = heading;
        v.health = health;
    }

    // Returns the stored pixel value, so it can only be compared with colours already mapped to
    // the battlefield's format.
    Uint32 at(int x, int y) { return rawPixelAt(battlefield, x, y); }

    // The view passed to restoreBackground, which skips a vehicle lying outside it. Tests that
    // expect a restore place their vehicles inside this area.
    const SDL_Rect origin = rectAt(0, 0, 800, 540);
};

// The position limits are the field size less the frame size, so a 40-pixel tank on the 1280-pixel
// field may reach x 1240. The upper limit is row 17 for every kind.
TEST_F(VehicleTest, ConstructionTakesTheKindsFramesLimitsAndAnEmptyPool)
{
    struct Case {
        VehicleKind kind;
        SDL_Surface* const* set;
        int frameCount;
        int limitW, limitH;
    };
    const Case cases[] = {
        {PlayerTank, playerFrames, 16, 1240, 600},
        {EnemyTank, tankFrames, 8, 1240, 600},
        {Jeep, jeepFrames, 8, 1236, 596},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Vehicle v(battlefield, c.kind);
        for (int i = 0; i < 16; ++i) {
            // Kinds with 8 frames must leave slots 8 to 15 null. The condition also keeps the test
            // from reading past the end of the shorter sets.
            EXPECT_EQ(v.frames[i], i < c.frameCount ? c.set[i] : nullptr) << i;
        }
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.battlefield, battlefield);
        EXPECT_EQ(v.limits.x, 0);
        EXPECT_EQ(v.limits.y, 17);
        EXPECT_EQ(v.limits.w, c.limitW);
        EXPECT_EQ(v.limits.h, c.limitH);
        EXPECT_EQ(v.health, 0);
        EXPECT_EQ(v.explosionCountdown, 0);
        EXPECT_EQ(v.turnCountdown, 0);
        // An ASSERT, since the lines after it read through the pointer.
        ASSERT_NE(v.savedBackground, nullptr);
        EXPECT_EQ(v.savedBackground->w, c.set[0]->w);
        EXPECT_EQ(v.savedBackground->h, c.set[0]->h);
        EXPECT_EQ(v.savedBackground->format->BitsPerPixel, 16);
        ASSERT_NE(v.bullets, nullptr);
        EXPECT_EQ(v.bullets->battlefield, battlefield);
        EXPECT_FALSE(v.bullets->soundOn);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v.bullets->life[i], 0);
            EXPECT_EQ(v.bullets->speed[i], 20);
            EXPECT_EQ(v.bullets->heading[i], 0);
            EXPECT_EQ(v.bullets->x[i], 0.0f);
            EXPECT_EQ(v.bullets->y[i], 0.0f);
        }
    }
}

// The test never calls saveBackground, so the pixels that come back after the black fill prove
// that placeAt saved them.
TEST_F(VehicleTest, PlaceAtTakesThePositionAndSavesTheAreaUnderIt)
{
    SDL_Surface* before = snapshot();
    Vehicle v(battlefield, EnemyTank);
    v.placeAt(rectAt(123, 217, 40, 40));
    EXPECT_EQ(v.x, 123.0f);
    EXPECT_EQ(v.y, 217.0f);

    // Paint the area over, then put the saved copy back.
    SDL_Rect area = rectAt(123, 217, 40, 40);
    SDL_FillRect(battlefield, &area, SDL_MapRGB(battlefield->format, 0, 0, 0));
    v.restoreBackground(origin);
    EXPECT_TRUE(samePixels(before, battlefield));
}

TEST_F(VehicleTest, TankSaveDrawRestoreLeavesTheBattlefieldAsItWas)
{
    Vehicle tank(battlefield, PlayerTank);
    for (int h = 0; h < 16; ++h) {
        SCOPED_TRACE(h);
        bringToLife(tank, 301.7f + static_cast<float>(h), 205.3f, h, 100);
        // Copied and freed within each pass, because snapshot() keeps its copies until the test
        // ends and holds 16 at most.
        SDL_Surface* before = testing_support::copySurface(battlefield);
        tank.saveBackground();
        tank.draw();
        // The middle of the 40 x 40 frame, counted from the truncated position: 301.7 + h gives
        // column 301 + h, and 205.3 gives row 205, so the probe row is 225.
        EXPECT_EQ(at(301 + h + 20, 225), bodyColourOn(battlefield, playerFrames[h]));
        tank.restoreBackground(origin);
        EXPECT_TRUE(samePixels(before, battlefield));
        SDL_FreeSurface(before);
    }
}

// Gun and flash must stay within the area that saveBackground copied; a pixel drawn beyond it
// would survive the restore. One snapshot serves all 64 combinations because each pass has to
// leave the field as it found it.
TEST_F(VehicleTest, JeepWithGunAndFlashErasesCleanlyAtEveryHeadingAndGunDirection)
{
    Vehicle jeep(battlefield, Jeep);
    SDL_Surface* before = snapshot();
    for (int h = 0; h < 8; ++h) {
        for (int g = 0; g < 8; ++g) {
            SCOPED_TRACE(::testing::Message() << "heading " << h << " gun " << g);
            bringToLife(jeep, 400.6f + static_cast<float>(g), 300.4f, h, 5);
            jeep.gunDirection = g;
            jeep.muzzleFlash = 1;
            jeep.saveBackground();
            jeep.draw();
            // Without this check, a draw that did nothing would pass the comparison after the
            // restore.
            ASSERT_GT(differingPixels(before, battlefield), 0);
            EXPECT_EQ(jeep.muzzleFlash, 0);
            jeep.restoreBackground(origin);
            ASSERT_TRUE(samePixels(before, battlefield));
        }
    }
}

TEST_F(VehicleTest, JeepGunIsCentredOnTheMountOfItsHeading)
{
    Vehicle jeep(battlefield, Jeep);
    for (int h = 0; h < 8; ++h) {
        SCOPED_TRACE(h);
        bringToLife(jeep, 500.7f, 250.2f, h, 5);
        // Kept different from the heading, so mixing up the two indexes shows: the heading picks
        // the mount and the body, the gun direction picks the gun frame. For heading 6 the gun
        // direction is 1.
        jeep.gunDirection = (h + 3) % 8;
        SDL_Surface* before = testing_support::copySurface(battlefield);
        jeep.saveBackground();
        jeep.draw();
        // The gun's 6-pixel body spans mount - 3 to mount + 2 on each axis.
        const int mx = 500 + jeepGunMounts[h].x;
        const int my = 250 + jeepGunMounts[h].y;
        const Uint32 gun = bodyColourOn(battlefield, jeepGunFrames[jeep.gunDirection]);
        const Uint32 body = bodyColourOn(battlefield, jeepFrames[h]);
        EXPECT_EQ(at(mx, my), gun);
        EXPECT_EQ(at(mx - 3, my - 3), gun);
        EXPECT_EQ(at(mx + 2, my + 2), gun);
        // One pixel past the gun on each side the body must show, which fixes the gun's position
        // exactly.
        EXPECT_EQ(at(mx - 4, my), body);
        EXPECT_EQ(at(mx + 3, my), body);
        EXPECT_EQ(at(mx, my - 4), body);
        EXPECT_EQ(at(mx, my + 3), body);
        jeep.restoreBackground(origin);
        EXPECT_TRUE(samePixels(before, battlefield));
        SDL_FreeSurface(before);
    }
}

TEST_F(VehicleTest, MuzzleFlashSitsHalfAGunAwayTowardTheGunAndShowsOnce)
{
    Vehicle jeep(battlefield, Jeep);
    // One step per gun direction, clockwise from up with y growing downward: direction 3 is (1,
    // 1), down and to the right. The flash's top-left pixel lies six of these steps from the
    // mount.
    const int stepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int stepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int heading = 7;
    const Uint32 flash = mapped(battlefield, flashColour);
    for (int g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        bringToLife(jeep, 600.9f, 320.5f, heading, 5);
        jeep.gunDirection = g;
        jeep.muzzleFlash = 1;
        jeep.saveBackground();
        jeep.draw();
        const int fx = 600 + jeepGunMounts[heading].x + stepX[g] * 6;
        const int fy = 320 + jeepGunMounts[heading].y + stepY[g] * 6;
        EXPECT_EQ(at(fx, fy), flash);
        // The flash covers 8 x 8 pixels, fx to fx + 7, so the diagonal neighbours at -1 and +8
        // must not have its colour.
        EXPECT_EQ(at(fx + 7, fy + 7), flash);
        EXPECT_NE(at(fx - 1, fy - 1), flash);
        EXPECT_NE(at(fx + 8, fy + 8), flash);
        EXPECT_EQ(jeep.muzzleFlash, 0);

        // Erases the first draw and draws again without setting muzzleFlash, so any flash seen now
        // would be a second showing.
        jeep.restoreBackground(origin);
        jeep.saveBackground();
        jeep.draw();
        EXPECT_NE(at(fx, fy), flash) << "the flash shows on one draw only";
        jeep.restoreBackground(origin);
    }
}

TEST_F(VehicleTest, DestroyedVehicleDrawsOnlyItsExplosion)
{
    Vehicle jeep(battlefield, Jeep);
    bringToLife(jeep, 700.5f, 400.5f, 2, 5);
    jeep.gunDirection = 4;
    jeep.saveBackground();
    jeep.health = 0;
    jeep.muzzleFlash = 1;
    SDL_Surface* before = snapshot();

    jeep.draw();
    EXPECT_TRUE(samePixels(before, battlefield)) << "no body, no gun, no flash";
    EXPECT_EQ(jeep.muzzleFlash, 1) << "a flash asked for while destroyed stays asked for";

    // The countdown is used before it is lowered: at 7 this draw shows explosion frame 7 and
    // leaves 6. Health below zero counts as destroyed, just like zero.
    jeep.explosionCountdown = 7;
    jeep.health = -3;
    jeep.draw();
    EXPECT_EQ(jeep.muzzleFlash, 1);
    EXPECT_EQ(jeep.explosionCountdown, 6);
    // The explosion is 32 x 32 from the vehicle's truncated top-left corner, so its middle is at
    // (716, 416).
    EXPECT_TRUE(sameOutside(before, battlefield, rectAt(700, 400, 32, 32)));
    EXPECT_EQ(at(716, 416), bodyColourOn(battlefield, explosionFrames[7]));
    // Inside the jeep's rectangle but outside the explosion: untouched.
    EXPECT_EQ(at(735, 435), rawPixelAt(before, 735, 435));
}

// Runs the countdown for a living and a destroyed tank. The explosion is drawn over the body of
// the living one, so its reference is the field with the body, while the destroyed one is compared
// with the bare field.
TEST_F(VehicleTest, ExplosionShowsNothingThreeTimesThenFramesSevenToOne)
{
    for (const bool alive : {false, true}) {
        SCOPED_TRACE(alive ? "alive" : "destroyed");
        Vehicle tank(battlefield, EnemyTank);
        bringToLife(tank, 200.2f, 100.8f, 3, alive ? 15 : 0);
        tank.rectangle();
        tank.saveBackground();
        SDL_Surface* before = testing_support::copySurface(battlefield);
        tank.draw();
        SDL_Surface* bodyOnly = testing_support::copySurface(battlefield);
        tank.restoreBackground(origin);

        tank.explode();
        EXPECT_EQ(tank.explosionCountdown, 10);
        for (int drawNumber = 1; drawNumber <= 12; ++drawNumber) {
            SCOPED_TRACE(drawNumber);
            tank.draw();
            // Draws 1 to 3 meet countdowns 10 to 8 and show nothing. Draw 4 meets 7 and shows
            // frame 7, draw 10 shows frame 1, and draws 11 and 12 find the countdown at 0.
            const int shown = drawNumber >= 4 && drawNumber <= 10 ? 11 - drawNumber : -1;
            if (shown < 0) {
                EXPECT_TRUE(samePixels(alive ? bodyOnly : before, battlefield));
            } else {
                EXPECT_EQ(at(216, 116), bodyColourOn(battlefield, explosionFrames[shown]));
                EXPECT_TRUE(
                    sameOutside(alive ? bodyOnly : before, battlefield, rectAt(200, 100, 32, 32)));
            }
            EXPECT_EQ(tank.explosionCountdown, drawNumber <= 10 ? 10 - drawNumber : 0);
            // Cleans the field after each draw, so a picture left from the previous one cannot
            // satisfy the next check.
            restoreFrom(battlefield, before);
        }
        SDL_FreeSurface(bodyOnly);
        SDL_FreeSurface(before);
    }
}

// Six draws take the countdown from 10 to 4; a second explode sets it back to 10 rather than
// adding to it.
TEST_F(VehicleTest, ExplodeAgainRestartsTheCountdown)
{
    Vehicle tank(battlefield, PlayerTank);
    tank.explode();
    for (int i = 0; i < 6; ++i) {
        tank.draw();
    }
    EXPECT_EQ(tank.explosionCountdown, 4);
    tank.explode();
    EXPECT_EQ(tank.explosionCountdown, 10);
}

// Damage that leaves health above zero must not touch the picture. Damage that uses it up erases
// the vehicle, and health stops at 0 even when the amount is larger, as in 15 - 16.
TEST_F(VehicleTest, TakeDamageLowersHealthOrRemovesAtZero)
{
    struct Case {
        int health;
        int amount;
        int after;
        bool erased;
    };
    const Case cases[] = {
        {15, 5, 10, false}, {15, 14, 1, false}, {15, 15, 0, true},
        {15, 16, 0, true},  {5, 100, 0, true},  {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.health << " - " << c.amount);
        Vehicle tank(battlefield, EnemyTank);
        bringToLife(tank, 640.5f, 320.5f, 5, c.health);
        SDL_Surface* before = testing_support::copySurface(battlefield);
        tank.saveBackground();
        tank.draw();
        SDL_Surface* drawn = testing_support::copySurface(battlefield);
        tank.takeDamage(c.amount);
        EXPECT_EQ(tank.getHealth(), c.after);
        EXPECT_TRUE(samePixels(c.erased ? before : drawn, battlefield));
        // A surviving tank is still drawn on the field, so it is wiped before the next case takes
        // its copy.
        restoreFrom(battlefield, before);
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(before);
    }
}

TEST_F(VehicleTest, RemoveErasesAndZeroesHealth)
{
    Vehicle tank(battlefield, PlayerTank);
    // y 620 lies beyond the lower limit of 600 that driving keeps to, so erasing is also tried
    // outside the normal range.
    bringToLife(tank, 17.9f, 620.0f, 9, 100);
    SDL_Surface* before = snapshot();
    tank.saveBackground();
    tank.draw();
    ASSERT_FALSE(samePixels(before, battlefield));
    tank.remove();
    EXPECT_EQ(tank.health, 0);
    EXPECT_TRUE(samePixels(before, battlefield));
}

TEST_F(VehicleTest, RestoreBackgroundTestsTheDrawnFramesSizeAndIgnoresHealth)
{
    SDL_Surface* narrow = testing_support::makeSprite(10, 40, Rgb{1, 2, 3});
    SDL_Surface* wide = testing_support::makeSprite(60, 40, Rgb{1, 2, 3});
    const SDL_Rect corner = rectAt(100, 100, 800, 540);
    const Uint32 saved = SDL_MapRGB(battlefield->format, 10, 200, 30);

    struct Case {
        SDL_Surface* drawnFrame;
        float x;
        int health;
        bool restored;
    };
    const Case cases[] = {
        // frames[0] is 40 wide and would pass at x 65, but frame 3 is 10 wide.
        {narrow, 65.0f, 15, false},
        {narrow, 90.5f, 15, true},
        {narrow, 90.0f, 15, false},
        // frames[0] would fail at x 45, but frame 3 is 60 wide.
        {wide, 45.0f, 15, true},
        {wide, 40.0f, 0, false},
        {wide, 45.0f, 0, true},
    };
    // A restore happens only when x plus the drawn frame's width is greater than the view's left
    // edge at 100, fractions included. With the 10-pixel frame, 90.5 gives 100.5 and restores,
    // while 90.0 gives exactly 100 and does not. With the 60-pixel frame, 45 gives 105 and
    // restores even at health 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Vehicle tank(battlefield, EnemyTank);
        tank.frames[3] = c.drawnFrame;
        tank.frame = 3;
        tank.health = c.health;
        tank.x = c.x;
        tank.y = 200.0f;
        // Fills the saved copy with one known colour, so a single pixel tells whether it was put
        // back.
        SDL_FillRect(tank.savedBackground, nullptr,
                     SDL_MapRGB(tank.savedBackground->format, 10, 200, 30));
        SDL_Surface* before = testing_support::copySurface(battlefield);
        tank.restoreBackground(corner);
        const int left = static_cast<int>(c.x);
        EXPECT_EQ(at(left, 200) == saved, c.restored);
        if (!c.restored) {
            EXPECT_TRUE(samePixels(before, battlefield));
        }
        restoreFrom(battlefield, before);
        SDL_FreeSurface(before);
    }
    // The vertical test uses the drawn frame's height the same way.
    Vehicle tank(battlefield, EnemyTank);
    SDL_Surface* shortFrame = testing_support::makeSprite(40, 8, Rgb{1, 2, 3});
    tank.frames[2] = shortFrame;
    tank.frame = 2;
    tank.x = 300.0f;
    // 92 + 8 is exactly 100, the top of the view, so nothing is restored; 92.25 + 8 just passes
    // it.
    tank.y = 92.0f;
    SDL_FillRect(tank.savedBackground, nullptr, saved);
    tank.restoreBackground(corner);
    // Row 120 lies below the 8-pixel frame but within the 40-pixel saved copy, so finding the
    // colour there later shows that the whole copy returns.
    EXPECT_NE(at(300, 120), saved);
    tank.y = 92.25f;
    tank.restoreBackground(corner);
    EXPECT_EQ(at(300, 120), saved);

    SDL_FreeSurface(shortFrame);
    SDL_FreeSurface(wide);
    SDL_FreeSurface(narrow);
}

} // namespace
