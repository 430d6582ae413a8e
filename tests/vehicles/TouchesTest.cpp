// The contact test of Vehicle: eight points of this vehicle's rectangle
// against the other rectangle's hit box.
#include "vehicles/Vehicle.h"

#include "VehicleTestSupport.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace vehicle_testing;

class TouchesTest : public SpriteTest {
protected:
    // A 3 x 3 rectangle whose hit box (x - 1, y - 1, 2, 2) holds exactly the
    // one whole-number point (x, y).
    static SDL_Rect boxAround(int x, int y) { return rectAt(x - 1, y - 1, 3, 3); }
};

TEST_F(TouchesTest, ExactlyTheEightEdgePointsCount)
{
    // An uneven frame shows the halves rounding down.
    SDL_Surface* uneven = testing_support::makeSprite(45, 31, testing_support::Rgb{5, 5, 5});
    Vehicle tank(battlefield, PlayerTank);
    tank.frames[0] = uneven;
    tank.health = 100;
    tank.x = 100.9f;
    tank.y = 200.6f;

    const std::set<std::pair<int, int>> points = {
        {122, 200}, {122, 231}, {100, 215}, {145, 215},
        {100, 200}, {100, 231}, {145, 200}, {145, 231},
    };
    for (const auto& [px, py] : points) {
        EXPECT_TRUE(tank.touches(boxAround(px, py))) << px << "," << py;
        // One pixel off in any direction is no point of the eight.
        const std::pair<int, int> near[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : near) {
            EXPECT_FALSE(tank.touches(boxAround(nx, ny))) << nx << "," << ny;
        }
    }
    // No other point of the rectangle or its surroundings touches.
    int touching = 0;
    for (int y = 195; y <= 236; ++y) {
        for (int x = 95; x <= 150; ++x) {
            touching += tank.touches(boxAround(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(touching, 8);
    tank.frames[0] = playerFrames[0];
    SDL_FreeSurface(uneven);
}

TEST_F(TouchesTest, APointOnTheBoxEdgeDoesNotTouch)
{
    Vehicle tank(battlefield, PlayerTank);
    tank.health = 100;
    tank.x = 200.0f;
    tank.y = 200.0f;
    // 10 x 10 enemies, whose boxes are (x + 1, y + 1, 8, 8), with the tank's
    // top-left corner (200, 200) on one edge of the box, then just inside it.
    EXPECT_FALSE(tank.touches(rectAt(199, 196, 10, 10))) << "on the left edge";
    EXPECT_FALSE(tank.touches(rectAt(196, 199, 10, 10))) << "on the top edge";
    EXPECT_FALSE(tank.touches(rectAt(191, 196, 10, 10))) << "on the right edge";
    EXPECT_FALSE(tank.touches(rectAt(196, 191, 10, 10))) << "on the bottom edge";
    EXPECT_TRUE(tank.touches(rectAt(198, 196, 10, 10)));
    EXPECT_TRUE(tank.touches(rectAt(196, 198, 10, 10)));
    EXPECT_TRUE(tank.touches(rectAt(192, 196, 10, 10)));
    EXPECT_TRUE(tank.touches(rectAt(196, 192, 10, 10)));
}

TEST_F(TouchesTest, OnlyALivingVehicleTouches)
{
    Vehicle tank(battlefield, PlayerTank);
    tank.x = 100.0f;
    tank.y = 100.0f;
    const SDL_Rect covering = rectAt(80, 80, 80, 80);
    for (const int health : {100, 1, 0, -5}) {
        tank.health = health;
        EXPECT_EQ(tank.touches(covering), health > 0) << health;
    }
}

TEST_F(TouchesTest, ABoxInsideTheRectangleButMissingThePointsIsNotTouched)
{
    Vehicle tank(battlefield, PlayerTank);
    tank.health = 100;
    tank.x = 100.0f;
    tank.y = 100.0f;
    // The enemy's box lies wholly inside the tank: only the tank's points count.
    EXPECT_FALSE(tank.touches(rectAt(110, 110, 20, 20)));
    EXPECT_FALSE(tank.touches(rectAt(101, 101, 38, 38)));
    // Large enough to take in the tank's middle points.
    EXPECT_TRUE(tank.touches(rectAt(90, 90, 60, 60)));
}

} // namespace
