/*
 * Checks how an enemy's think turns, moves, sights the player and fires, along with placement and
 * the directionTo and distance helpers. Think takes its chances from std::rand, so the tests
 * replay the same draws in drawsAfter, search for a seed with the outcome they need and seed the
 * generator again just before think runs. That generator is shared state: a draw made between
 * seeding and think would shift the later ones. Expected speeds, delays and ranges come from
 * valuesOf(kind), so the tests follow the table instead of repeating its numbers.
 */
#include "vehicles/Enemy.h"

#include "VehicleTestSupport.h"
#include "assets/Images.h"
#include "assets/SpriteSets.h"
#include "vehicles/Headings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace vehicle_testing;
using testing_support::samePixels;

// The three numbers think draws, in its order, for a seed.
struct Draws {
    int turnStep;
    int step;
    int fireRoll;
};

// Seeds the generator and repeats think's three draws with the same divisors. The turn step is -1,
// 0 or 1, the step length 0 to speedRange - 1, and the fire roll 0 to fireInterval * 10 - 1. The
// calls must stay in this order, since each one takes the next value of the sequence. The
// generator is left just behind the third draw, which lets a caller read the fourth.
Draws drawsAfter(unsigned seed, int speedRange, int fireInterval)
{
    std::srand(seed);
    Draws d{};
    d.turnStep = std::rand() % 3 - 1;
    d.step = std::rand() % speedRange;
    d.fireRoll = std::rand() % (fireInterval * 10);
    return d;
}

// The enemy kinds, each with its own row of the game's kindTable.
constexpr VehicleKind enemyKinds[] = {EnemyTank, Jeep};

// The first seed whose draws satisfy the condition; the tests below need
// particular outcomes and find them rather than hard-coding library values.
unsigned seedWhere(VehicleKind kind, const std::function<bool(const Draws&)>& wanted)
{
    // The divisors come from the kind's row, so a seed found for one kind need not give the same
    // draws for the other.
    const KindValues& values = valuesOf(kind);
    for (unsigned seed = 1; seed < 200000; ++seed) {
        if (wanted(drawsAfter(seed, values.speedRange, values.fireInterval))) {
            return seed;
        }
    }
    // The failure is recorded but does not stop the test, so some seed still has to be returned.
    ADD_FAILURE() << "no seed gives the draws wanted";
    return 1;
}

class EnemyTest : public SpriteTest {
protected:
    // The rectangle's size is zero because only its corner matters for placement. The enemy starts
    // facing up with heading 0, so tests that need another heading set it afterwards.
    std::unique_ptr<Enemy> placed(VehicleKind kind, int x, int y)
    {
        auto enemy = std::make_unique<Enemy>(battlefield, kind);
        enemy->place(rectAt(x, y, 0, 0), valuesOf(kind).headings);
        return enemy;
    }

    // Runs think with the random numbers of `seed`.
    void thinkWith(Enemy& enemy, unsigned seed, int playerX, int playerY)
    {
        // Seeding comes directly before think, so that its first draw is the first value of the
        // seed. The state left behind by seedWhere or by building the enemy has no effect.
        std::srand(seed);
        enemy.think(rectAt(playerX, playerY, 40, 40));
    }

    // Counts the slots whose remaining life is above zero; a slot at zero is free.
    static int liveBullets(const Enemy& enemy)
    {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            n += enemy.bullets->life[i] > 0 ? 1 : 0;
        }
        return n;
    }

    // A point in the 8-way direction d, `range` pixels off in each moving axis.
    static SDL_Rect offsetToward(int d, int fromX, int fromY, int range)
    {
        // Direction 0 is up and the numbers run clockwise. Screen y grows downward, so up is -1 in
        // sy. For d = 3 and range 150 from (600, 300) the point is (750, 450).
        const int sx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        const int sy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        return rectAt(fromX + sx[d] * range, fromY + sy[d] * range, 40, 40);
    }
};

TEST_F(EnemyTest, PlaceStartsAFreshLifeAndKeepsTheRunningState)
{
    // What place gives an enemy from its kind's row shows in the behaviour
    // tests below (sight, turn cycle, step lengths, fire cycle, which read
    // the row) and in the battle's hits (damage and points).
    for (VehicleKind kind : enemyKinds) {
        SCOPED_TRACE(kind);
        const KindValues& values = valuesOf(kind);
        Enemy enemy(battlefield, kind);
        // Each of these fields gets a value other than the one place would set, so a reset can be
        // told from a field that was left alone. The first, second, third and fourth must survive;
        // the others must go back to zero.
        enemy.turnCountdown = 7;
        enemy.explosionCountdown = 4;
        enemy.playerInSight = true;
        enemy.turnStep = -1;
        enemy.heading = 5;
        enemy.frame = 5;
        enemy.gunDirection = 3;
        enemy.muzzleFlash = 1;
        enemy.fireCountdown = -9;

        // The copy is taken before place, so it shows the field as it was when place saved the
        // background.
        SDL_Surface* before = testing_support::copySurface(battlefield);
        enemy.place(rectAt(123, 456, 1, 1), values.headings);
        EXPECT_EQ(enemy.x, 123.0f);
        EXPECT_EQ(enemy.y, 456.0f);
        // Facing up, its gun too, without a flash and ready to fire.
        EXPECT_EQ(enemy.frame, 0);
        EXPECT_EQ(enemy.heading, 0);
        EXPECT_EQ(enemy.gunDirection, 0);
        EXPECT_EQ(enemy.muzzleFlash, 0);
        EXPECT_EQ(enemy.fireCountdown, 0);
        // Its shots look like its kind's and are silent.
        EXPECT_EQ(enemy.bullets->image, vehicle_testing::bulletImageOf(values));
        EXPECT_FALSE(enemy.bullets->soundOn);

        // The running state outlives placement: turn countdown, explosion, sight flag and turn
        // step stay as the enemy's earlier life left them.
        EXPECT_EQ(enemy.turnCountdown, 7);
        EXPECT_EQ(enemy.explosionCountdown, 4);
        EXPECT_TRUE(enemy.playerInSight);
        EXPECT_EQ(enemy.turnStep, -1);

        // The area under the enemy was saved.
        SDL_Rect area = rectAt(123, 456, enemy.frames[0]->w, enemy.frames[0]->h);
        // Blacking out the enemy's area makes the next check depend on the saved pixels; without
        // it the field would match even if nothing had been saved.
        SDL_FillRect(battlefield, &area, 0);
        enemy.restoreBackground(rectAt(0, 0, 800, 540));
        EXPECT_TRUE(samePixels(before, battlefield));
        // The next kind must start from the same untouched field, even if the comparison above
        // failed.
        restoreFrom(battlefield, before);
        SDL_FreeSurface(before);

        // Full health of its kind: one point short of it leaves it alive.
        enemy.takeDamage(values.health - 1);
        EXPECT_TRUE(enemy.isAlive());
        enemy.takeDamage(1);
        EXPECT_FALSE(enemy.isAlive());
    }

    // Not clamped on placement: the first think does that.
    Enemy outside(battlefield, EnemyTank);
    // Both coordinates lie outside the limits that think enforces, x from 0 and y from 17, and
    // must come through place unchanged.
    outside.place(rectAt(-10, 3, 0, 0), 8);
    EXPECT_EQ(outside.x, -10.0f);
    EXPECT_EQ(outside.y, 3.0f);
}

// An Enemy built with a kind outside the enemy rows still gets its position, frame and heading
// count. Its heading stays at 6, and health and sight range stay zero because no row was applied.
TEST_F(EnemyTest, PlaceGivesAnyOtherKindOnlyItsPosition)
{
    Enemy odd(battlefield, PlayerTank);
    odd.heading = 6;
    odd.place(rectAt(50, 60, 0, 0), 8);
    EXPECT_EQ(odd.x, 50.0f);
    EXPECT_EQ(odd.frame, 0);
    EXPECT_EQ(odd.headingCount, 8);
    EXPECT_EQ(odd.heading, 6);
    EXPECT_EQ(odd.health, 0);
    EXPECT_EQ(odd.sightRange, 0);
}

// The second argument counts upward, the reverse of screen y. A direction is diagonal once the
// smaller offset is at least half the larger: (10, 20) gives 1, while (9, 20) gives 0. Far out,
// (1240, -600) is still direction 2 because twice 600 is 1200, below 1240, and (1200, -600) lies
// exactly on the border and gives 3. Two equal points give 0.
TEST(DirectionToTest, EverySectorAndEveryBorder)
{
    struct Case {
        int dx, up, direction;
    };
    const Case cases[] = {
        // The examples of the rules.
        {9, 20, 0},
        {10, 20, 1},
        {20, -9, 2},
        {0, 0, 0},
        // Straight along the axes.
        {0, 5, 0},
        {5, 0, 2},
        {0, -5, 4},
        {-5, 0, 6},
        // Inside each axis sector, both sides.
        {-9, 20, 0},
        {20, 9, 2},
        {9, -20, 4},
        {-9, -20, 4},
        {-20, 9, 6},
        {-20, -9, 6},
        // Every border falls to the diagonal.
        {-10, 20, 7},
        {20, 10, 1},
        {20, -10, 3},
        {10, -20, 3},
        {-10, -20, 5},
        {-20, 10, 7},
        {-20, -10, 5},
        // The diagonals themselves.
        {7, 7, 1},
        {7, -7, 3},
        {-7, -7, 5},
        {-7, 7, 7},
        // Just past a border, back into the axis sector.
        {11, 20, 1},
        {-11, 20, 7},
        {20, 11, 1},
        {20, -11, 3},
        // Small offsets.
        {1, 1, 1},
        {1, 2, 1},
        {1, 3, 0},
        {2, 1, 1},
        {3, 1, 2},
        {-1, -2, 5},
        {-3, -1, 6},
        // Far offsets on the battlefield.
        {1240, -600, 2},
        {1200, -600, 3},
        {-1240, 1, 6},
        {0, -623, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directionTo(c.dx, c.up), c.direction) << "(" << c.dx << ", " << c.up << ")";
    }
}

// Only the top-left corners count, so the differing sizes in the first case change nothing. The
// result is cut, not rounded: offsets of 239 and 320 give about 399.4 and so 399. A gap of 60000
// squares to 3,600,000,000, more than a signed 32-bit integer holds, so the sum needs a wider
// type.
TEST(DistanceTest, TruncatedEuclideanDistanceOfTheCorners)
{
    struct Case {
        SDL_Rect a, b;
        int distance;
    };
    const Case cases[] = {
        {rectAt(0, 0, 1, 1), rectAt(3, 4, 9, 9), 5},
        {rectAt(10, 10, 0, 0), rectAt(13, 14, 0, 0), 5},
        {rectAt(0, 0, 0, 0), rectAt(1, 1, 0, 0), 1},
        {rectAt(0, 0, 0, 0), rectAt(-400, 0, 0, 0), 400},
        {rectAt(100, 100, 0, 0), rectAt(340, 420, 0, 0), 400},
        {rectAt(100, 100, 0, 0), rectAt(339, 420, 0, 0), 399},
        {rectAt(1240, 623, 0, 0), rectAt(0, 17, 0, 0), 1380},
        // Far outside the battlefield the squares no longer fit in 32 bits.
        {rectAt(-30000, 0, 0, 0), rectAt(30000, 0, 0, 0), 60000},
        {rectAt(-32768, -32768, 0, 0), rectAt(32767, 32767, 0, 0), 92680},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distance(c.a, c.b), c.distance) << c.a.x << "," << c.a.y;
        // Swapping the two rectangles must not change the distance.
        EXPECT_EQ(distance(c.b, c.a), c.distance) << c.a.x << "," << c.a.y;
    }
}

// A player exactly at the range is out of sight and one a pixel nearer is seen. With a range of
// 200, offsets of (120, 160) give exactly 200 and fail, while (119, 160) gives about 199.4 and
// passes.
TEST_F(EnemyTest, SightIsStrictlyBelowTheRangeOfEachKind)
{
    for (VehicleKind kind : enemyKinds) {
        const int r = valuesOf(kind).sightRange;
        struct Case {
            int dx, dy;
            bool inSight;
        };
        // 3-4-5 triangles scaled to the range, and one pixel nearer.
        const Case cases[] = {
            {r, 0, false},
            {r - 1, 0, true},
            {0, -r, false},
            {0, 1 - r, true},
            {-r, 0, false},
            {1 - r, 0, true},
            {3 * r / 5, 4 * r / 5, false},
            {3 * r / 5 - 1, 4 * r / 5, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "range " << r << " offset " << c.dx << "," << c.dy);
            auto enemy = placed(kind, 600, 320);
            // The fractions show that the position is cut to (600, 320) before measuring. Rounding
            // would put the enemy at (601, 321) and bring a player at the full range to the right
            // into sight.
            enemy->x = 600.9f;
            enemy->y = 320.9f;
            thinkWith(*enemy, 1, 600 + c.dx, 320 + c.dy);
            EXPECT_EQ(enemy->playerInSight, c.inSight);
        }
    }
}

TEST_F(EnemyTest, ThinkDrawsTurnThenStepThenFireRoll)
{
    // The player is straight right and in sight of both kinds, and the tank
    // never turns away from it, so every wanted shot leaves the gun.
    for (VehicleKind kind : enemyKinds) {
        SCOPED_TRACE(kind);
        const KindValues& values = valuesOf(kind);
        int fired = 0;
        int held = 0;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(seed);
            const Draws d = drawsAfter(seed, values.speedRange, values.fireInterval);
            // This must directly follow drawsAfter, which leaves the generator behind its third
            // draw. If think drew more or fewer than three numbers, the comparison after it would
            // see another value.
            const int fourth = std::rand();

            auto enemy = placed(kind, 600, 300);
            // Heading 2 is right, toward the player, so a turn step of -1, 0 or 1 gives heading 1,
            // 2 or 3 without wrapping.
            enemy->heading = enemy->frame = 2;
            thinkWith(*enemy, seed, 650, 300);
            EXPECT_EQ(std::rand(), fourth) << "exactly three draws";

            const int heading = 2 + d.turnStep;
            EXPECT_EQ(enemy->turnStep, d.turnStep);
            EXPECT_EQ(enemy->heading, heading);
            EXPECT_EQ(enemy->frame, heading);
            const float step = static_cast<float>(d.step);
            // The step uses the heading after the turn, so turning has to come before moving. The
            // tables hold 16 directions, two per enemy heading, hence the index 2 * heading. The
            // comparison is exact, so a change in the order of the float operations could break
            // it.
            EXPECT_EQ(enemy->x, step * headingX[2 * heading] + 600.0f);
            EXPECT_EQ(enemy->y, step * headingY[2 * heading] + 300.0f);

            // A roll of 0 to 4 is an attempt. A turning gun then always fires at the player, but a
            // fixed gun only fires when the new heading is 2, so a tank that has just turned to 1
            // or 3 wastes its attempt.
            const bool attempts = d.fireRoll <= 4;
            const bool launches = attempts && (values.turningGun || heading == 2);
            EXPECT_EQ(enemy->muzzleFlash, attempts && values.turningGun ? 1 : 0);
            EXPECT_EQ(liveBullets(*enemy), launches ? 1 : 0);
            EXPECT_EQ(enemy->bullets->life[0], launches ? values.bulletLifespan : 0);
            // An attempt reloads the countdown even if no shot left the gun. Otherwise the
            // countdown goes on from the zero set by place to -1.
            EXPECT_EQ(enemy->fireCountdown, attempts ? values.fireInterval : -1);
            (launches ? fired : held) += 1;
        }
        // Both outcomes must occur among the 300 seeds, or the checks above would cover just one
        // branch.
        EXPECT_GT(fired, 0);
        EXPECT_GT(held, 0);
    }
}

TEST_F(EnemyTest, OutOfSightNeverFiresAndTheGunFollowsTheHeading)
{
    // With this roll the jeep would fire if it saw the player, so sight alone holds the shot back.
    const unsigned seed =
        seedWhere(Jeep, [](const Draws& d) { return d.fireRoll <= 4 && d.turnStep == 1; });
    auto jeep = placed(Jeep, 600, 300);
    thinkWith(*jeep, seed, 600, 300 + 200);
    EXPECT_FALSE(jeep->playerInSight);
    EXPECT_EQ(liveBullets(*jeep), 0);
    EXPECT_EQ(jeep->muzzleFlash, 0);
    EXPECT_EQ(jeep->heading, 1);
    // Without a player in sight the gun takes the heading after the turn, 1, and not the direction
    // 4 in which the player stands.
    EXPECT_EQ(jeep->gunDirection, 1);
    EXPECT_EQ(jeep->fireCountdown, -1);
}

// A frame with a turn chance sets the countdown to turnDelay, and each later frame lowers it by
// one until the next chance. With a delay of 5, frame 1 shows 5, frame 6 shows 0 and frame 7 is a
// chance again.
TEST_F(EnemyTest, TurnsAtMostOnceEveryTurnDelayPlusOneFrames)
{
    for (VehicleKind kind : enemyKinds) {
        SCOPED_TRACE(kind);
        const int turnDelay = valuesOf(kind).turnDelay;
        auto enemy = placed(kind, 600, 300);
        // Seeded once for the whole run, so the frames draw from one continuing sequence. Seeding
        // inside the loop would repeat the same turn at every chance.
        std::srand(42);
        const int cycle = turnDelay + 1;
        int turns = 0;
        int previous = enemy->heading;
        for (int f = 1; f <= 400; ++f) {
            enemy->think(rectAt(-5000, -5000, 40, 40));
            const bool chance = (f - 1) % cycle == 0;
            if (!chance) {
                EXPECT_EQ(enemy->turnStep, 0) << "frame " << f;
                EXPECT_EQ(enemy->heading, previous) << "frame " << f;
            }
            EXPECT_EQ(enemy->turnCountdown, chance ? turnDelay : turnDelay - (f - 1) % cycle)
                << "frame " << f;
            turns += enemy->heading != previous ? 1 : 0;
            previous = enemy->heading;
        }
        // A chance may draw a turn step of 0, so the number of turns is not fixed; there only has
        // to be at least one.
        EXPECT_GT(turns, 0);
    }
}

// Stepping past either end of the eight headings must come out at the other end, as the first two
// cases show; the other two turn without wrapping. The step length of 3 makes the new heading
// visible in the position as well.
TEST_F(EnemyTest, HeadingsWrapBetweenSevenAndZero)
{
    struct Case {
        int from, turnStep, to;
    };
    const Case cases[] = {{7, 1, 0}, {0, -1, 7}, {3, 1, 4}, {3, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const unsigned seed = seedWhere(
            EnemyTank, [&c](const Draws& d) { return d.turnStep == c.turnStep && d.step == 3; });
        auto tank = placed(EnemyTank, 600, 300);
        tank->heading = c.from;
        tank->frame = c.from;
        thinkWith(*tank, seed, -5000, -5000);
        EXPECT_EQ(tank->heading, c.to);
        EXPECT_EQ(tank->frame, c.to);
        // It moves along the new heading's table entry.
        EXPECT_EQ(tank->x, 3.0f * headingX[2 * c.to] + 600.0f);
        EXPECT_EQ(tank->y, 3.0f * headingY[2 * c.to] + 300.0f);
    }
}

// A drawn step of 0 skips no other part of think. The jeep turns to heading 1 and still hits its
// fire roll, and x keeps its fraction instead of being cut to 600.
TEST_F(EnemyTest, StepLengthZeroStillTurnsAndFires)
{
    const unsigned seed = seedWhere(
        Jeep, [](const Draws& d) { return d.turnStep == 1 && d.step == 0 && d.fireRoll <= 4; });
    auto jeep = placed(Jeep, 600, 300);
    jeep->x = 600.5f;
    thinkWith(*jeep, seed, 700, 300);
    EXPECT_EQ(jeep->x, 600.5f);
    EXPECT_EQ(jeep->y, 300.0f);
    EXPECT_EQ(jeep->heading, 1);
    EXPECT_EQ(jeep->muzzleFlash, 1);
    EXPECT_EQ(liveBullets(*jeep), 1);
}

// The top-left corner stays within 0 to 1240 across and 17 to 600 down, whatever the seed draws.
// Starting points already outside, such as (1300, 700), are brought back by a single think.
TEST_F(EnemyTest, MovesStayWithinTheLimits)
{
    struct Case {
        const char* what;
        int x, y, heading;
    };
    const Case cases[] = {
        {"right edge moving right", 1240, 300, 2},
        {"right edge moving down-right", 1240, 300, 3},
        {"placed in row 0", 600, 0, 4},
        {"placed in row 16 moving up", 600, 16, 0},
        {"placed left of the field", -10, 300, 6},
        {"placed past the bottom-right corner", 1300, 700, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            auto tank = placed(EnemyTank, c.x, c.y);
            tank->heading = c.heading;
            tank->frame = c.heading;
            thinkWith(*tank, seed, -5000, -5000);
            EXPECT_GE(tank->x, 0.0f);
            EXPECT_LE(tank->x, 1240.0f);
            EXPECT_GE(tank->y, 17.0f);
            EXPECT_LE(tank->y, 600.0f);
            // The rectangle must be derived after the limits are applied, or it would lie outside
            // them while x and y do not.
            EXPECT_EQ(tank->rect.x, static_cast<int>(tank->x));
            EXPECT_EQ(tank->rect.y, static_cast<int>(tank->y));
        }
    }
    // Exactly on the right limit, a step to the right keeps it there.
    const unsigned seed =
        seedWhere(EnemyTank, [](const Draws& d) { return d.turnStep == 0 && d.step == 3; });
    auto tank = placed(EnemyTank, 1240, 300);
    tank->heading = 2;
    tank->frame = 2;
    thinkWith(*tank, seed, -5000, -5000);
    EXPECT_EQ(tank->x, 1240.0f);
    EXPECT_EQ(tank->y, 300.0f);
}

// Think on a destroyed enemy may only refresh its rectangle from the position and clear its turn
// step. The untouched twin serves as the expected result for everything else.
TEST_F(EnemyTest, DestroyedEnemyThinksWithoutATrace)
{
    // Two jeeps destroyed in the same moment of play; only one of them
    // thinks. Besides its rectangle and turn step, nothing the game makes of
    // it may differ from its twin: not the battlefield, not the explosion
    // still playing over it, not its bullets in flight, and not how it
    // behaves once the next wave places it again.
    auto destroyedJeep = [this]() {
        auto jeep = placed(Jeep, 600, 300);
        jeep->bullets->life[1] = 4;
        jeep->bullets->x[1] = 250.0f;
        jeep->bullets->y[1] = 260.0f;
        jeep->x = 123.7f;
        jeep->y = 456.2f;
        jeep->heading = jeep->frame = 3;
        jeep->gunDirection = 6;
        jeep->muzzleFlash = 1;
        jeep->fireCountdown = -4;
        jeep->turnCountdown = 9;
        jeep->turnStep = -1;
        jeep->playerInSight = true;
        jeep->explosionCountdown = 5;
        // This rectangle deliberately disagrees with x and y, so that think's update to (123, 456)
        // shows.
        jeep->rect = rectAt(1, 2, 44, 44);
        jeep->health = 0;
        return jeep;
    };
    auto thinker = destroyedJeep();
    auto twin = destroyedJeep();
    SDL_Surface* field = snapshot();

    std::srand(99);
    const int firstDraw = std::rand();
    // Seeding again with 99 rewinds the sequence. If fifty calls of think draw nothing, the next
    // value is still the first one.
    std::srand(99);
    for (int f = 0; f < 50; ++f) {
        thinker->think(rectAt(150, 450, 40, 40));
    }
    EXPECT_EQ(std::rand(), firstDraw) << "nothing drawn";
    EXPECT_EQ(thinker->rect.x, 123);
    EXPECT_EQ(thinker->rect.y, 456);
    EXPECT_EQ(thinker->turnStep, 0);
    // The two permitted differences are levelled here, so any difference in the drawing or
    // behaviour below comes from something else.
    twin->rect = thinker->rect;
    twin->turnStep = 0;

    EXPECT_TRUE(samePixels(field, battlefield));
    EXPECT_TRUE(samePixels(thinker->savedBackground, twin->savedBackground));
    for (int i = 0; i < BulletPool::slotCount; ++i) {
        EXPECT_EQ(thinker->bullets->life[i], twin->bullets->life[i]) << "bullet " << i;
        EXPECT_EQ(thinker->bullets->x[i], twin->bullets->x[i]) << "bullet " << i;
        EXPECT_EQ(thinker->bullets->y[i], twin->bullets->y[i]) << "bullet " << i;
    }
    // Both jeeps draw on the same restored field in turn, so the pictures can be compared frame by
    // frame. Without the restore, one jeep's explosion would show up in the other's picture.
    for (int frame = 1; frame <= 6; ++frame) {
        thinker->draw();
        SDL_Surface* drawn = snapshot();
        restoreFrom(battlefield, field);
        twin->draw();
        EXPECT_TRUE(samePixels(drawn, battlefield)) << "explosion frame " << frame;
        restoreFrom(battlefield, field);
    }

    // Because place keeps the turn countdown and other running state, a change made by the fifty
    // calls would surface only after placing both again.
    thinker->place(rectAt(600, 300, 0, 0), valuesOf(Jeep).headings);
    twin->place(rectAt(600, 300, 0, 0), valuesOf(Jeep).headings);
    for (int f = 1; f <= 100; ++f) {
        SCOPED_TRACE(f);
        const unsigned seed = 500 + static_cast<unsigned>(f);
        // Both calls use the same seed, since the jeeps share one generator and would otherwise
        // take different draws. The assertions stop at the first difference, as later frames would
        // only repeat it.
        thinkWith(*thinker, seed, 650, 320);
        thinkWith(*twin, seed, 650, 320);
        ASSERT_EQ(thinker->heading, twin->heading);
        ASSERT_EQ(thinker->x, twin->x);
        ASSERT_EQ(thinker->y, twin->y);
        ASSERT_EQ(thinker->gunDirection, twin->gunDirection);
        ASSERT_EQ(liveBullets(*thinker), liveBullets(*twin));
    }
}

// The player stands to the right, direction 2, while the tank faces up. Each attempt turns
// gunDirection toward the player and restarts the reload, but no bullet leaves the gun.
TEST_F(EnemyTest, TankNotFacingThePlayerWastesItsAttemptsButReloads)
{
    // Row 17 is the upper limit, so a tank facing up cannot move away from it. The player
    // therefore stays straight right at a distance of 200 for all 400 frames.
    auto tank = placed(EnemyTank, 300, 17);
    tank->turnCountdown = 100000; // never turns: it keeps facing up
    std::srand(7);
    int attempts = 0;
    for (int f = 0; f < 400; ++f) {
        tank->think(rectAt(500, 17, 40, 40));
        ASSERT_TRUE(tank->playerInSight);
        ASSERT_EQ(tank->heading, 0);
        // The countdown equals the full interval only just after an attempt, which makes this the
        // sign of one.
        if (tank->fireCountdown == valuesOf(EnemyTank).fireInterval) {
            ++attempts;
            EXPECT_EQ(tank->gunDirection, 2);
        }
        EXPECT_EQ(liveBullets(*tank), 0);
    }
    EXPECT_GT(attempts, 5);
}

// A tank fires along its body, so the player is put in the direction of each heading in turn. With
// heading 2 the bullet starts 40 pixels right and 20 down from the tank's corner, the middle of
// its right edge.
TEST_F(EnemyTest, TankFacingThePlayerFiresFromItsMuzzlePoint)
{
    // W = H = 40: the middle of the edge or the corner in the tank's heading.
    const int ox[8] = {20, 40, 40, 40, 20, 0, 0, 0};
    const int oy[8] = {0, 0, 20, 40, 40, 40, 20, 0};
    const unsigned seed = seedWhere(EnemyTank, [](const Draws& d) {
        return d.turnStep == 0 && d.step == 2 && d.fireRoll <= 4;
    });
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        auto tank = placed(EnemyTank, 600, 300);
        tank->x = 600.6f;
        tank->y = 300.3f;
        tank->heading = k;
        tank->frame = k;
        const SDL_Rect player = offsetToward(k, 600, 300, 150);
        thinkWith(*tank, seed, player.x, player.y);
        ASSERT_EQ(liveBullets(*tank), 1);
        // Bullets use the 16-way headings, so the tank's heading is doubled: 3 becomes 6.
        EXPECT_EQ(tank->bullets->heading[0], 2 * k);
        // The point is taken from the position after this frame's move.
        EXPECT_EQ(tank->bullets->x[0], static_cast<float>(tank->rect.x + ox[k]));
        EXPECT_EQ(tank->bullets->y[0], static_cast<float>(tank->rect.y + oy[k]));
        EXPECT_EQ(tank->rect.x, static_cast<int>(2.0f * headingX[2 * k] + 600.6f));
        EXPECT_EQ(tank->gunDirection, k);
        EXPECT_EQ(tank->fireCountdown, valuesOf(EnemyTank).fireInterval);
        EXPECT_EQ(tank->muzzleFlash, 0) << "only jeeps flash";
    }
}

TEST_F(EnemyTest, JeepFiresTowardThePlayerFromItsGunMount)
{
    const unsigned seed = seedWhere(
        Jeep, [](const Draws& d) { return d.turnStep == 0 && d.step == 4 && d.fireRoll <= 4; });
    for (int d = 0; d < 8; ++d) {
        SCOPED_TRACE(d);
        // The body never points in the direction of the shot: for d = 0 it faces 5. This tells
        // apart the two values in use, since the mount follows the body and the bullet follows the
        // gun.
        const int heading = (d + 5) % 8;
        auto jeep = placed(Jeep, 600, 300);
        jeep->x = 600.8f;
        jeep->heading = heading;
        jeep->frame = heading;
        const SDL_Rect player = offsetToward(d, 600, 300, 100);
        thinkWith(*jeep, seed, player.x, player.y);
        ASSERT_EQ(liveBullets(*jeep), 1);
        EXPECT_EQ(jeep->bullets->heading[0], 2 * d);
        EXPECT_EQ(jeep->bullets->x[0],
                  static_cast<float>(static_cast<int>(jeep->x) + jeepGunMounts[heading].x));
        EXPECT_EQ(jeep->bullets->y[0],
                  static_cast<float>(static_cast<int>(jeep->y) + jeepGunMounts[heading].y));
        EXPECT_EQ(jeep->gunDirection, d);
        EXPECT_EQ(jeep->muzzleFlash, 1);
        EXPECT_EQ(jeep->fireCountdown, valuesOf(Jeep).fireInterval);
    }
}

// With all three slots taken no bullet can start, yet the attempt still shows the flash, aims the
// gun at direction 3 and reloads. The distinct lives and positions would reveal a slot that had
// been overwritten or swapped.
TEST_F(EnemyTest, JeepWithAFullPoolStillFlashesAndTurnsItsGun)
{
    const unsigned seed =
        seedWhere(Jeep, [](const Draws& d) { return d.turnStep == 0 && d.fireRoll <= 4; });
    auto jeep = placed(Jeep, 600, 300);
    for (int i = 0; i < 3; ++i) {
        jeep->bullets->life[i] = 6 + i;
        jeep->bullets->x[i] = 10.0f * static_cast<float>(i);
    }
    thinkWith(*jeep, seed, 700, 400);
    EXPECT_EQ(jeep->muzzleFlash, 1);
    EXPECT_EQ(jeep->gunDirection, 3);
    EXPECT_EQ(jeep->fireCountdown, valuesOf(Jeep).fireInterval);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(jeep->bullets->life[i], 6 + i);
        EXPECT_EQ(jeep->bullets->x[i], 10.0f * static_cast<float>(i));
    }
}

// An attempt sets the countdown to the interval, and the next is possible once it has run down to
// zero. With an interval of 10, an attempt on frame 1 allows the next on frame 12 at the earliest,
// a gap of 11.
TEST_F(EnemyTest, FireAttemptsAreAtLeastFireIntervalPlusOneApart)
{
    for (VehicleKind kind : enemyKinds) {
        SCOPED_TRACE(kind);
        const int fireInterval = valuesOf(kind).fireInterval;
        auto enemy = placed(kind, 600, 17);
        // A countdown far longer than the 600 frames keeps the heading fixed.
        enemy->turnCountdown = 100000;
        std::srand(3);
        std::vector<int> attempts;
        for (int f = 1; f <= 600; ++f) {
            enemy->think(rectAt(620, 17, 40, 40));
            if (enemy->fireCountdown == fireInterval) {
                attempts.push_back(f);
            }
            // Emptying the pool after each frame keeps old bullets from playing any part in the
            // timing.
            for (int i = 0; i < 3; ++i) {
                enemy->bullets->life[i] = 0;
            }
        }
        ASSERT_GT(attempts.size(), 5u);
        bool sawShortest = false;
        for (std::size_t i = 1; i < attempts.size(); ++i) {
            EXPECT_GE(attempts[i] - attempts[i - 1], fireInterval + 1);
            sawShortest = sawShortest || attempts[i] - attempts[i - 1] == fireInterval + 1;
        }
        // The shortest gap must really occur, so a reload that took one frame longer would fail
        // here although it passes the check above.
        EXPECT_TRUE(sawShortest);
    }
}

} // namespace
