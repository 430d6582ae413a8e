// The wave set-up, the queries between frames and the teardown.

#include "battle/BattleFixture.h"

#include "assets/Audio.h"
#include "assets/SpriteSets.h"
#include "vehicles/VehicleKind.h"

#include <cstdlib>
#include <vector>

using namespace battle_testing;

namespace {

using WaveTest = BattleTest;

// Dirties the state a wave can leave behind, then checks that a second startWave resets all of it
// except the score.
TEST_F(WaveTest, StartWaveResetsThePlayerAndTheRequestsButKeepsTheScore)
{
    startWave(5);
    pushKey(SDLK_UP, true);
    pushKey(SDLK_RIGHT, true);
    pushKey(SDLK_SPACE, true);
    stepFrames(20);
    // This reference is used on both sides of the second startWave, so the test relies on the
    // player being reset in place and not replaced.
    Vehicle& player = *battle->player;
    player.takeDamage(40);
    player.explode();
    battle->score = 123456;
    battle->over = true;
    // Without these checks the test could pass on a player that never moved, turned or fired, with
    // nothing to reset.
    ASSERT_NE(player.heading, 0);
    ASSERT_NE(player.y, 300.0f);
    ASSERT_TRUE(battle->fire);
    ASSERT_NE(battle->turn, 0);

    startWave(10);
    EXPECT_FLOAT_EQ(player.x, 400.0f);
    EXPECT_FLOAT_EQ(player.y, 300.0f);
    EXPECT_EQ(player.heading, 0);
    EXPECT_EQ(player.frame, 0);
    EXPECT_EQ(player.headingCount, 16);
    EXPECT_EQ(player.health, 100);
    EXPECT_EQ(battle->playerHealth(), 100);
    EXPECT_FALSE(battle->isOver());
    EXPECT_EQ(battle->throttle, 0);
    EXPECT_EQ(battle->turn, 0);
    EXPECT_FALSE(battle->fire);
    EXPECT_EQ(battle->getScore(), 123456);
    EXPECT_TRUE(player.bullets->soundOn);
    // Only the player's shots are heard; the pool of every enemy slot stays silent, including the
    // slots past this wave of 10.
    for (int i = 0; i < Battle::enemySlots; ++i) {
        EXPECT_FALSE(battle->enemies[i]->bullets->soundOn) << "enemy " << i;
    }

    // The first frame of the new wave starts from scratch: no key is held.
    battle->step();
    EXPECT_FLOAT_EQ(player.y, 300.0f);
    EXPECT_EQ(player.heading, 0);
}

TEST_F(WaveTest, StartWaveRepaintsTheBattlefield)
{
    startWave(8);
    // Copied before any frame runs, so this is the clean picture that the second startWave has to
    // bring back.
    const SurfacePtr fresh(testing_support::copySurface(battle->battlefield));
    pushKey(SDLK_SPACE, true);
    stepFrames(4);
    battle->player->explode();
    battle->enemies[3]->explode();
    stepFrames(6);
    ASSERT_FALSE(sameColours(battle->battlefield, fresh.get()))
        << "the frames drew nothing to repaint";

    startWave(8);
    EXPECT_TRUE(sameColours(battle->battlefield, fresh.get()));
}

// Enemy slot i gets x = rand() % 1235 and then y = rand() % 595, in slot
// order; slots from enemyCount up are not touched.
TEST_F(WaveTest, StartWavePlacesTheEnemiesOfTheWaveFromTheSeed)
{
    for (int count : {10, 15, 20, 25, 30}) {
        // Marks the slots past the wave with values startWave would not give them, such as a
        // health of -4, so that any write to them shows up below.
        for (int i = count; i < Battle::enemySlots; ++i) {
            Enemy& enemy = *battle->enemies[i];
            enemy.x = 11.5f;
            enemy.y = 22.5f;
            enemy.health = -4;
            enemy.heading = 5;
        }
        const unsigned seed = 900u + static_cast<unsigned>(count);
        startWave(count, seed);

        // Seeding again replays the numbers startWave drew. This holds only while startWave seeds
        // with the same value and draws nothing before or between the positions; one extra rand()
        // call would shift every slot after it.
        std::srand(seed);
        int jeeps = 0;
        for (int i = 0; i < count; ++i) {
            const int x = std::rand() % 1235;
            const int y = std::rand() % 595;
            const Enemy& enemy = *battle->enemies[i];
            EXPECT_EQ(enemy.x, static_cast<float>(x)) << "wave " << count << " slot " << i;
            EXPECT_EQ(enemy.y, static_cast<float>(y)) << "wave " << count << " slot " << i;
            EXPECT_EQ(enemy.heading, 0);
            EXPECT_EQ(enemy.headingCount, 8);
            const bool jeep = i % 4 == 0;
            jeeps += jeep ? 1 : 0;
            EXPECT_EQ(enemy.kind, jeep ? Jeep : EnemyTank) << "slot " << i;
            EXPECT_EQ(enemy.health, jeep ? 5 : 15) << "slot " << i;
        }
        // Every fourth slot from 0 is a jeep, so a wave of 10 has them in slots 0, 4 and 8, which
        // makes 3. The index turns the counts 10, 15, 20, 25 and 30 into 0 to 4.
        const int expectedJeeps[] = {3, 4, 5, 7, 8};
        EXPECT_EQ(jeeps, expectedJeeps[(count - 10) / 5]);
        EXPECT_EQ(battle->enemiesLeft(), count);
        for (int i = count; i < Battle::enemySlots; ++i) {
            const Enemy& enemy = *battle->enemies[i];
            EXPECT_EQ(enemy.x, 11.5f) << "slot " << i << " past the wave was moved";
            EXPECT_EQ(enemy.y, 22.5f);
            EXPECT_EQ(enemy.health, -4);
            EXPECT_EQ(enemy.heading, 5);
        }
    }
}

TEST_F(WaveTest, EnemyPositionsStayWithinTheirRanges)
{
    // Many seeds: every x lies in 0..1234 and every y in 0..594.
    int largestX = 0;
    int largestY = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        startWave(30, seed);
        for (int i = 0; i < 30; ++i) {
            const Enemy& enemy = *battle->enemies[i];
            ASSERT_GE(enemy.x, 0.0f);
            ASSERT_LE(enemy.x, 1234.0f);
            ASSERT_GE(enemy.y, 0.0f);
            ASSERT_LE(enemy.y, 594.0f);
            // The largest values are kept to show that the range is really used; the bounds alone
            // would also pass if every enemy stood at 0.
            largestX = std::max(largestX, static_cast<int>(enemy.x));
            largestY = std::max(largestY, static_cast<int>(enemy.y));
        }
    }
    // 1200 draws reach close to both ends.
    EXPECT_GT(largestX, 1200);
    EXPECT_GT(largestY, 570);
}

TEST_F(WaveTest, EnemiesLeftCountsHealthAboveZeroInTheWaveOnly)
{
    startWave(10);
    EXPECT_EQ(battle->enemiesLeft(), 10);
    // Slot 0 is a jeep with health 5, so this brings it to exactly 0, which no longer counts as
    // left.
    battle->enemies[0]->takeDamage(5);
    EXPECT_EQ(battle->enemies[0]->health, 0);
    battle->enemies[1]->health = -3;
    battle->enemies[2]->health = 1;
    battle->enemies[12]->health = 15;
    // Of the 10, slots 0 and 1 are out with health 0 and -3, while slot 2 still counts with 1.
    // Slot 12 has health but lies past the wave, so the answer is 8.
    EXPECT_EQ(battle->enemiesLeft(), 8);

    // The enemies keep their health here; only the count changes, which shows that enemiesLeft
    // goes by enemyCount.
    enemyCount = 0;
    EXPECT_EQ(battle->enemiesLeft(), 0);
    battle->step();
    EXPECT_TRUE(battle->isOver()) << "a wave of no enemies counts as cleared";
}

TEST_F(WaveTest, TheFrameThatClearsTheWaveIsDrawnAndReturnsOne)
{
    startWave(3);
    // Leaves slot 0, a jeep with health 5, as the last enemy. The step that follows shows that one
    // survivor keeps the wave going.
    for (int i = 1; i < 3; ++i) {
        battle->enemies[i]->takeDamage(100);
    }
    battle->step();
    ASSERT_FALSE(battle->isOver());
    const SurfacePtr before(testing_support::copySurface(screen));
    Enemy& last = *battle->enemies[0];
    // After this frame's moves (the bullet 20 pixels up, the jeep at most 4
    // pixels any way) the player's bullet lies inside the last enemy's hit box.
    moveVehicle(last, 700.0f, 200.0f);
    BulletPool& pool = *battle->player->bullets;
    // Puts a live bullet straight into the pool instead of firing one, so the hit falls on a known
    // frame. Heading 0 is up: y goes from 238 to 218 while x stays 720, which is 20 right of and
    // 18 below the point where the jeep was put.
    pool.life[0] = 50;
    pool.heading[0] = 0;
    pool.x[0] = 720.0f;
    pool.y[0] = 238.0f;
    pushKey(SDLK_UP, true);

    EXPECT_EQ(battle->step(), 1);
    EXPECT_EQ(last.health, 0);
    EXPECT_TRUE(battle->isOver());
    EXPECT_EQ(battle->enemiesLeft(), 0);
    EXPECT_FALSE(sameColours(screen, before.get())) << "the last frame was not drawn";
    // The Up key moved the player from 300 to 297, so the frame that ends the wave still carries
    // out the player's move.
    EXPECT_FLOAT_EQ(battle->player->y, 297.0f);
}

TEST_F(WaveTest, TeardownReleasesEverythingEvenAfterAQuit)
{
    startWave(30);
    pushKey(SDLK_SPACE, true);
    stepFrames(3);
    pushKey(SDLK_ESCAPE, true);
    // Escape makes step return 0, where the frame that clears a wave returns 1.
    ASSERT_EQ(battle->step(), 0);
    // Puts the count out of step with the wave of 30. Teardown has to empty every slot whatever
    // enemyCount says.
    enemyCount = 31;

    battle->teardown();
    EXPECT_EQ(battle->font, nullptr);
    EXPECT_EQ(battle->battlefield, nullptr);
    EXPECT_EQ(battle->panelBackground, nullptr);
    EXPECT_EQ(battle->player, nullptr);
    for (int i = 0; i < Battle::enemySlots; ++i) {
        EXPECT_EQ(battle->enemies[i], nullptr) << "enemy " << i;
    }
    // The player has 16 headings and so 16 pictures; the tanks and jeeps have 8 of each.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(playerFrames[i], nullptr);
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tankFrames[i], nullptr);
        EXPECT_EQ(jeepFrames[i], nullptr);
        EXPECT_EQ(jeepGunFrames[i], nullptr);
        EXPECT_EQ(explosionFrames[i], nullptr);
    }
    EXPECT_EQ(tankBulletImage, nullptr);
    EXPECT_EQ(jeepBulletImage, nullptr);
    EXPECT_EQ(shotSound, nullptr);
    EXPECT_EQ(explosionSound, nullptr);
    EXPECT_EQ(music, nullptr);
    // The sanitizer build reports anything left behind when the test ends.
}

TEST_F(WaveTest, ManyWavesKeepOnePanelCopy)
{
    // Each wave replaces the panel copy; the sanitizer build reports the
    // earlier ones if they were dropped without being freed.
    for (int wave = 0; wave < 5; ++wave) {
        // Sets up waves of 10, 15, 20, 25 and 30 with no teardown between them, so each startWave
        // meets the panel copy of the wave before.
        startWave(10 + 5 * wave);
        ASSERT_NE(battle->panelBackground, nullptr);
        EXPECT_EQ(battle->panelBackground->w, 200);
        EXPECT_EQ(battle->panelBackground->h, plateRows);
        stepFrames(2);
    }
}

} // namespace
