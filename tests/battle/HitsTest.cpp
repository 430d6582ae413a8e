// Hits, damage, contact and points, settled once per frame by resolveHits.
//
// The player's tank stands at (400, 300), 40 x 40: its hit box is (404, 304,
// 32, 32). An enemy tank at (600, 100) has the hit box (604, 104, 32, 32).

#include "battle/BattleFixture.h"

#include "vehicles/VehicleKind.h"

using namespace battle_testing;

namespace {

// The slots of a three-enemy wave: the first holds a jeep with 5 health, the other two hold tanks
// with 15. A player's bullet takes 5, so it destroys the jeep at once but a tank only on the third
// hit.
constexpr int jeepSlot = 0;
constexpr int tankSlot = 1;
constexpr int otherTankSlot = 2;

// Sets a live bullet directly at a point, overwriting whatever the slot held. The tests call
// resolveHits without a step, so nothing moves the bullet first, and a life still at 30 afterwards
// means it hit nothing.
void putBullet(BulletPool& pool, int slot, float x, float y)
{
    pool.life[slot] = 30;
    pool.heading[slot] = 0;
    pool.x[slot] = x;
    pool.y[slot] = y;
}

// Starts each test from a wave in which nothing touches, so a test moves in only the vehicles and
// bullets it is about and any change in health or score comes from them.
class HitsTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a battle that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        startWave(3);
        // Out of each other's and the player's way.
        moveVehicle(enemy(jeepSlot), 1100.0f, 560.0f);
        moveVehicle(enemy(tankSlot), 1000.0f, 100.0f);
        moveVehicle(enemy(otherTankSlot), 100.0f, 100.0f);
        battle->score = 0;
        // At one second a tank hit is worth 40000 points and a jeep hit 50000, the amounts the
        // tests below expect.
        setSecondsIntoWave(1);
    }

    Enemy& enemy(int slot) { return *battle->enemies[slot]; }
    Vehicle& player() { return *battle->player; }
    BulletPool& playerBullets() { return *battle->player->bullets; }
};

// The tank's box spans 604 to 636 across and 104 to 136 down, so the first two bullets are inside
// and x 640 is outside. Both are used up, yet the tank loses 5 once, from 15 to 10, and scores
// once.
TEST_F(HitsTest, TwoPlayerBulletsInOneEnemyDamageAndScoreOnce)
{
    moveVehicle(enemy(tankSlot), 600.0f, 100.0f);
    putBullet(playerBullets(), 0, 610.0f, 110.0f);
    putBullet(playerBullets(), 1, 630.0f, 130.0f);
    putBullet(playerBullets(), 2, 640.0f, 110.0f); // right of the box

    battle->resolveHits();
    EXPECT_EQ(enemy(tankSlot).health, 10);
    EXPECT_EQ(enemy(tankSlot).explosionCountdown, Vehicle::explosionDraws);
    EXPECT_EQ(playerBullets().life[0], 0);
    EXPECT_EQ(playerBullets().life[1], 0);
    EXPECT_EQ(playerBullets().life[2], 30);
    EXPECT_EQ(battle->getScore(), 40000);
    EXPECT_EQ(player().health, 100);
}

struct PointsCase {
    unsigned seconds;
    int slot;
    int points;
};

void PrintTo(const PointsCase& c, std::ostream* out)
{
    *out << "t " << c.seconds << (c.slot == jeepSlot ? " jeep " : " tank ") << c.points;
}

class PointsTest : public HitsTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(PointsTest, HitScoresByTheSecondsIntoTheWave)
{
    const PointsCase& c = GetParam();
    Enemy& target = enemy(c.slot);
    moveVehicle(target, 600.0f, 100.0f);
    putBullet(playerBullets(), 0, 620.0f, 120.0f);
    // Starting from 7 shows that the points are added to the score, and that a hit worth nothing
    // leaves it alone.
    battle->score = 7;
    setSecondsIntoWave(c.seconds);
    battle->resolveHits();
    EXPECT_EQ(battle->getScore(), 7 + c.points)
        << "t " << c.seconds << (c.slot == jeepSlot ? ", jeep" : ", enemy tank");
    // Damage does not depend on the time: even after 101 seconds, when a hit scores 0, the target
    // still loses 5.
    EXPECT_EQ(target.health, c.slot == jeepSlot ? 0 : 10);
}

// The values fit 100 divided by the seconds, rounded down, times 400 for a tank or 500 for a jeep,
// with second 0 counted as 1. At 3 seconds 100 / 3 gives 33, so 13200 and 16500; from 51 to 100
// the quotient is 1, and from 101 it is 0.
INSTANTIATE_TEST_SUITE_P(
    Points, PointsTest,
    ::testing::Values(PointsCase{0, tankSlot, 40000}, PointsCase{0, jeepSlot, 50000},
                      PointsCase{1, tankSlot, 40000}, PointsCase{1, jeepSlot, 50000},
                      PointsCase{2, tankSlot, 20000}, PointsCase{2, jeepSlot, 25000},
                      PointsCase{3, tankSlot, 13200}, PointsCase{3, jeepSlot, 16500},
                      PointsCase{10, tankSlot, 4000}, PointsCase{10, jeepSlot, 5000},
                      PointsCase{34, tankSlot, 800}, PointsCase{34, jeepSlot, 1000},
                      PointsCase{50, tankSlot, 800}, PointsCase{51, tankSlot, 400},
                      PointsCase{51, jeepSlot, 500}, PointsCase{100, jeepSlot, 500},
                      PointsCase{101, tankSlot, 0}, PointsCase{101, jeepSlot, 0}));

TEST_F(HitsTest, EnemyTankTakesHitsInThreeFramesEachScoring)
{
    Enemy& tank = enemy(tankSlot);
    moveVehicle(tank, 600.0f, 100.0f);
    const int healthAfter[] = {10, 5, 0};
    const int leftAfter[] = {3, 3, 2};
    for (int frame = 0; frame < 3; ++frame) {
        // The hit of the previous round ended this bullet, so it has to be put back for each
        // frame.
        putBullet(playerBullets(), 0, 620.0f, 120.0f);
        battle->resolveHits();
        EXPECT_EQ(tank.health, healthAfter[frame]) << "frame " << frame + 1;
        EXPECT_EQ(battle->getScore(), 40000 * (frame + 1)) << "frame " << frame + 1;
        EXPECT_EQ(battle->enemiesLeft(), leftAfter[frame]) << "frame " << frame + 1;
    }
    // Destroyed: the slot is skipped, a bullet passes through the wreck.
    putBullet(playerBullets(), 0, 620.0f, 120.0f);
    battle->resolveHits();
    EXPECT_EQ(playerBullets().life[0], 30);
    EXPECT_EQ(battle->getScore(), 120000);
    EXPECT_EQ(tank.health, 0);
}

struct EnemyFireCase {
    int slot;
    int damage;
};

void PrintTo(const EnemyFireCase& c, std::ostream* out)
{
    *out << "slot " << c.slot << ", damage " << c.damage;
}

class EnemyFireTest : public HitsTest, public ::testing::WithParamInterface<EnemyFireCase> {};

// All three bullets lie in the player's box and are used up, but the cost is taken once: a tank
// leaves 90, not 70.
TEST_P(EnemyFireTest, EnemyBulletsCostThePlayerTheEnemysDamageOncePerFrame)
{
    const EnemyFireCase& c = GetParam();
    BulletPool& pool = *enemy(c.slot).bullets;
    putBullet(pool, 0, 410.0f, 310.0f);
    putBullet(pool, 1, 420.0f, 320.0f);
    putBullet(pool, 2, 430.0f, 330.0f);
    battle->resolveHits();
    EXPECT_EQ(player().health, 100 - c.damage);
    EXPECT_EQ(player().explosionCountdown, Vehicle::explosionDraws);
    for (int slot = 0; slot < BulletPool::slotCount; ++slot) {
        EXPECT_EQ(pool.life[slot], 0) << "bullet " << slot;
    }
    EXPECT_EQ(battle->getScore(), 0);

    // One more bullet in a second call costs the damage again, so the limit holds per frame and
    // not per enemy.
    putBullet(pool, 1, 420.0f, 320.0f);
    battle->resolveHits();
    EXPECT_EQ(player().health, 100 - 2 * c.damage);
}

INSTANTIATE_TEST_SUITE_P(Fire, EnemyFireTest,
                         ::testing::Values(EnemyFireCase{tankSlot, 10},
                                           EnemyFireCase{jeepSlot, 1}));

struct ContactCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int slot;
    float x;
    float y;
    int playerHealth;
    int enemyHealth;
};

void PrintTo(const ContactCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContactTest : public HitsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, ContactCostsBothAndScoresNothing)
{
    const ContactCase& c = GetParam();
    Enemy& other = enemy(c.slot);
    moveVehicle(other, c.x, c.y);
    battle->resolveHits();
    EXPECT_EQ(player().health, c.playerHealth);
    EXPECT_EQ(other.health, c.enemyHealth);
    // Contact marks both vehicles or neither, so the player's expected health is enough to tell
    // which outcome applies.
    const bool touched = c.playerHealth < 100;
    EXPECT_EQ(player().explosionCountdown, touched ? Vehicle::explosionDraws : 0);
    EXPECT_EQ(other.explosionCountdown, touched ? Vehicle::explosionDraws : 0);
    EXPECT_EQ(battle->getScore(), 0);
}

// An enemy's box starts 4 pixels inside its position. At x 435 it starts at 439 and holds the
// player's edge point at 440; at 436 it starts at 440, and a point on the edge does not count.
// Contact costs the player 3 and the enemy 5, however many points are inside.
INSTANTIATE_TEST_SUITE_P(
    Contact, ContactTest,
    ::testing::Values(
        // The player's bottom-right corner (440, 340) lies in the box.
        ContactCase{"tankOverlapping", tankSlot, 410.0f, 310.0f, 97, 10},
        ContactCase{"jeepOverlapping", jeepSlot, 410.0f, 310.0f, 97, 0},
        // The box (404, 304, 32, 32) lies inside the player without holding
        // any of its eight points.
        ContactCase{"tankOnTopOfThePlayer", tankSlot, 400.0f, 300.0f, 100, 15},
        // The middle of the right edge, (440, 320), on the box's left edge.
        ContactCase{"rightEdgeOnTheBoxEdge", tankSlot, 436.0f, 300.0f, 100, 15},
        ContactCase{"rightEdgeJustInside", tankSlot, 435.0f, 300.0f, 97, 10}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

TEST_F(HitsTest, EnemyTankDestroyedInTheThirdFrameOfContact)
{
    Enemy& tank = enemy(tankSlot);
    moveVehicle(tank, 410.0f, 310.0f);
    for (int frame = 1; frame <= 3; ++frame) {
        battle->resolveHits();
        EXPECT_EQ(player().health, 100 - 3 * frame);
    }
    EXPECT_EQ(tank.health, 0);
    battle->resolveHits();
    EXPECT_EQ(player().health, 91) << "a destroyed enemy no longer touches";
}

TEST_F(HitsTest, DestroyedPlayerDoesNotRamButIsStillHit)
{
    player().takeDamage(100);
    ASSERT_EQ(player().health, 0);
    // A value below explosionDraws makes it visible that the bullet restarts the explosion,
    // although health is already 0 and stays there.
    player().explosionCountdown = 3;
    Enemy& tank = enemy(tankSlot);
    moveVehicle(tank, 410.0f, 310.0f);
    putBullet(*tank.bullets, 0, 420.0f, 320.0f);

    battle->resolveHits();
    EXPECT_EQ(tank.health, 15);
    EXPECT_EQ(tank.explosionCountdown, 0);
    EXPECT_EQ(player().health, 0);
    EXPECT_EQ(player().explosionCountdown, Vehicle::explosionDraws);
    EXPECT_EQ(tank.bullets->life[0], 0);
}

TEST_F(HitsTest, EnemyDestroyedByTheFirstHitStillSettlesItsSlot)
{
    // The jeep dies to the player's bullet, yet its own bullet and the
    // contact still count in the same frame.
    Enemy& jeep = enemy(jeepSlot);
    moveVehicle(jeep, 410.0f, 310.0f);
    putBullet(playerBullets(), 0, 430.0f, 330.0f);
    putBullet(*jeep.bullets, 0, 420.0f, 320.0f);

    battle->resolveHits();
    EXPECT_EQ(jeep.health, 0);
    EXPECT_EQ(battle->getScore(), 50000);
    // The bullet costs 1 and the contact 3, which leaves 96.
    EXPECT_EQ(player().health, 100 - 1 - 3);
    EXPECT_EQ(jeep.bullets->life[0], 0);
    EXPECT_EQ(jeep.explosionCountdown, Vehicle::explosionDraws);
}

// Both tanks stand on the same spot, so only the order of the slots decides: slot 1 is settled
// first and uses up the bullet.
TEST_F(HitsTest, BulletUsedOnOneEnemyCannotHitALaterSlot)
{
    moveVehicle(enemy(tankSlot), 600.0f, 100.0f);
    moveVehicle(enemy(otherTankSlot), 600.0f, 100.0f);
    putBullet(playerBullets(), 0, 620.0f, 120.0f);
    battle->resolveHits();
    EXPECT_EQ(enemy(tankSlot).health, 10);
    EXPECT_EQ(enemy(otherTankSlot).health, 15);
    EXPECT_EQ(battle->getScore(), 40000);
}

TEST_F(HitsTest, EnemyBulletsPassThroughEnemiesAndFromWrecksThroughThePlayer)
{
    moveVehicle(enemy(tankSlot), 600.0f, 100.0f);
    putBullet(*enemy(otherTankSlot).bullets, 0, 620.0f, 120.0f);
    // Exactly the jeep's health, which makes it a wreck whose slot is skipped, so its bullet flies
    // on through the player.
    enemy(jeepSlot).takeDamage(5);
    putBullet(*enemy(jeepSlot).bullets, 0, 420.0f, 320.0f);

    battle->resolveHits();
    EXPECT_EQ(enemy(tankSlot).health, 15);
    EXPECT_EQ(enemy(otherTankSlot).bullets->life[0], 30);
    EXPECT_EQ(player().health, 100);
    EXPECT_EQ(enemy(jeepSlot).bullets->life[0], 30);
}

TEST_F(HitsTest, LaterSlotsAreSettledAfterThePlayerIsDestroyed)
{
    // Just the damage of one tank bullet, so slot 1 destroys the player before slot 2 is settled.
    player().health = 10;
    putBullet(*enemy(tankSlot).bullets, 0, 420.0f, 320.0f);
    // Slot 2 at (100, 100): hit box (104, 104, 32, 32).
    putBullet(playerBullets(), 0, 120.0f, 120.0f);
    putBullet(*enemy(otherTankSlot).bullets, 0, 425.0f, 325.0f);

    battle->resolveHits();
    EXPECT_EQ(player().health, 0);
    EXPECT_EQ(enemy(otherTankSlot).health, 10);
    EXPECT_EQ(battle->getScore(), 40000);
    EXPECT_EQ(enemy(otherTankSlot).bullets->life[0], 0) << "the wreck is hit again";
}

using LastFrameTest = BattleTest;

TEST_F(LastFrameTest, PlayerAndLastEnemyDestroyedInOneFrame)
{
    // The only enemy, a jeep, overlaps the player by a margin wider than its
    // longest step; one contact takes the player's last 3 points and the
    // jeep's 5.
    Enemy& jeep = *battle->enemies[0];
    moveVehicle(jeep, 410.0f, 310.0f);
    battle->player->health = 3;
    // A whole frame runs here, so the jeep may move before hits are settled. Its box starts at 414
    // and the player's corner is at 440, which leaves 26 pixels to spare.
    EXPECT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->playerHealth(), 0);
    EXPECT_EQ(jeep.health, 0);
    EXPECT_EQ(battle->enemiesLeft(), 0);
    EXPECT_TRUE(battle->isOver());
}

} // namespace
