// The erase, update and draw passes of the frame: the battlefield comes back
// clean under every sprite, the view follows the player, the screen shows
// the view, and the player's tank is drawn over everything else.

#include "battle/BattleFixture.h"

#include "assets/SpriteSets.h"

#include <vector>

using namespace battle_testing;

namespace {

using FrameTest = BattleTest;

TEST_F(FrameTest, EraseLeavesTheBattlefieldAsComposedAfterBusyFrames)
{
    // A full wave with the player driving in circles and firing: enemies
    // wander, shoot, collide and explode. After any frame, the erase pass
    // must put back every pixel the sprites covered.
    startWave(30, 4242u);
    const SurfacePtr fresh(testing_support::copySurface(battle->battlefield));
    pushKey(SDLK_SPACE, true);
    battle->step();
    pushKey(SDLK_UP, true);
    battle->step();
    pushKey(SDLK_RIGHT, true);

    int explosionsSeen = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        battle->step();
        for (int i = 0; i < enemyCount; ++i) {
            explosionsSeen += battle->enemies[i]->explosionCountdown > 0 ? 1 : 0;
        }
        if (frame % 4 == 0) {
            battle->erase();
            ASSERT_TRUE(sameColours(battle->battlefield, fresh.get())) << "after frame " << frame;
        }
        if (battle->playerHealth() < 30) {
            battle->player->health = 100;
        }
    }
    EXPECT_GT(explosionsSeen, 0) << "the frames were not busy enough to show anything";
    EXPECT_LT(battle->enemiesLeft(), 30);
}

struct FollowCase {
    float playerX;
    float playerY;
    int viewX;
    int viewY;
};

void PrintTo(const FollowCase& c, std::ostream* out)
{
    *out << "player (" << c.playerX << ", " << c.playerY << ")";
}

class FollowTest : public BattleTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowTest, ViewCentresOnThePlayerAndTheScreenShowsIt)
{
    const FollowCase& c = GetParam();
    moveVehicle(*battle->player, c.playerX, c.playerY);
    ASSERT_EQ(battle->step(), 1);
    const SDL_Rect shown = battle->view.visibleRect();
    EXPECT_EQ(shown.x, c.viewX);
    EXPECT_EQ(shown.y, c.viewY);
    EXPECT_EQ(shown.w, 800);
    EXPECT_EQ(shown.h, 540);
    EXPECT_TRUE(sameColoursIn(battle->battlefield, shown, screen, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Follow, FollowTest,
                         ::testing::Values(FollowCase{100.0f, 50.0f, 0, 0},
                                           FollowCase{400.0f, 300.0f, 0, 30},
                                           FollowCase{600.0f, 300.0f, 200, 30},
                                           FollowCase{1200.0f, 600.0f, 480, 100}));

TEST_F(FrameTest, PlayerIsDrawnOverEnemiesAndBullets)
{
    startWave(2);
    parkFirstEnemy();
    // An enemy tank under the player (no contact: no point of the player
    // lies inside its hit box) and an enemy bullet that ends inside the tank.
    Enemy& tank = *battle->enemies[1];
    moveVehicle(tank, 400.0f, 300.0f);
    BulletPool& pool = *tank.bullets;
    pool.life[0] = 30;
    pool.heading[0] = 4;
    pool.x[0] = 398.0f; // 20 pixels right after this frame's flight
    pool.y[0] = 336.0f; // one row below the player's hit box
    battle->step();

    const SurfacePtr playerBody = inFormatOf(playerFrames[0], battle->battlefield);
    for (const auto& [x, y] : {std::pair{420, 320}, std::pair{420, 337}, std::pair{403, 303}}) {
        EXPECT_EQ(testing_support::pixelAt(battle->battlefield, x, y),
                  testing_support::pixelAt(playerBody.get(), x - 400, y - 300))
            << "(" << x << ", " << y << ")";
    }
    EXPECT_GT(pool.life[0], 0) << "the bullet should still be flying, drawn under the player";
}

} // namespace
