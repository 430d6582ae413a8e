// The Recruit rules against the game's own: where enemies may be placed,
// when they may first fire, and what a hit takes from the player's tank.

#include "battle/BattleFixture.h"
#include "battle/BattleRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

using battle_testing::BattleTest;

struct RulesCase {
    const char* name;
    Difficulty difficulty;
};

void PrintTo(const RulesCase& c, std::ostream* out)
{
    *out << c.name;
}

class RulesTest : public BattleTest, public ::testing::WithParamInterface<RulesCase> {
protected:
    void useRules() { battle->rules = rulesOf(GetParam().difficulty); }
    bool recruit() const { return GetParam().difficulty == Difficulty::recruit; }
};

// Over many seeded waves of thirty: on the game's rules enemies land on the
// player's spawn as often as anywhere, taking the draws the game always
// took; on Recruit none is placed within the farthest sight of any enemy.
TEST_P(RulesTest, PlacementAroundTheSpawn)
{
    useRules();
    const SDL_Rect spawn = rectAt(400, 300);
    int nearSpawn = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        startWave(30, seed);
        std::srand(seed);
        for (int i = 0; i < 30; ++i) {
            const Enemy& enemy = *battle->enemies[i];
            const SDL_Rect at = rectAt(static_cast<int>(enemy.x), static_cast<int>(enemy.y));
            if (distance(at, spawn) < longestSight()) {
                ++nearSpawn;
            }
            if (!recruit()) {
                // Two statements: x takes the first number.
                const int x = std::rand() % 1235;
                const int y = std::rand() % 595;
                ASSERT_EQ(at.x, x) << "seed " << seed << " slot " << i;
                ASSERT_EQ(at.y, y) << "seed " << seed << " slot " << i;
            }
        }
    }
    if (recruit()) {
        EXPECT_EQ(nearSpawn, 0);
    } else {
        // About a third of the battlefield lies within sight of the spawn.
        EXPECT_GT(nearSpawn, 200 * 30 / 5);
    }
}

// A jeep held beside the player, seeing it, its gun loaded: on the game's
// rules it fires within its first frames; on Recruit not before the grace
// is over, and soon after it.
TEST_P(RulesTest, GraceBeforeTheFirstShot)
{
    useRules();
    startWave(1);
    moveVehicle(*battle->enemies[0], 470.0f, 300.0f);
    // The player's own hits and rams must not end the jeep first.
    battle->enemies[0]->health = 1000000;
    battle->player->health = 1000000;
    int firstShot = -1;
    for (int frame = 0; frame < 600 && firstShot < 0; ++frame) {
        // Held beside the player: its random walk would take it out of sight.
        moveVehicle(*battle->enemies[0], 470.0f, 300.0f);
        battle->step();
        for (const std::int32_t life : battle->enemies[0]->bullets->life) {
            if (life > 0) {
                firstShot = frame;
            }
        }
    }
    ASSERT_GE(firstShot, 0) << "the jeep never fired";
    const int grace = rulesOf(GetParam().difficulty).graceFrames;
    EXPECT_GE(firstShot, grace);
    EXPECT_LT(firstShot, grace + 60);
    if (recruit()) {
        EXPECT_GT(grace, 0);
    }

    // The grace starts again with every wave.
    startWave(1);
    moveVehicle(*battle->enemies[0], 470.0f, 300.0f);
    battle->enemies[0]->health = 1000000;
    for (int frame = 0; frame < grace; ++frame) {
        battle->step();
        for (const std::int32_t life : battle->enemies[0]->bullets->life) {
            ASSERT_EQ(life, 0) << "a shot in frame " << frame << " of the next wave";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, RulesTest,
                         ::testing::Values(RulesCase{"standard", Difficulty::standard},
                                           RulesCase{"recruit", Difficulty::recruit}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LossCase {
    const char* name;
    std::int32_t percent;
    std::vector<std::int32_t> hits;
    std::vector<std::int32_t> losses;
};

void PrintTo(const LossCase& c, std::ostream* out)
{
    *out << c.name;
}

class LossTest : public BattleTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossTest, WhatEachHitTakes)
{
    const LossCase& c = GetParam();
    battle->rules.playerLossPercent = c.percent;
    std::vector<std::int32_t> losses;
    for (const std::int32_t hit : c.hits) {
        losses.push_back(battle->playerLoss(hit));
    }
    EXPECT_EQ(losses, c.losses);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, LossTest,
    ::testing::Values(
        LossCase{"wholeOnTheGamesRules", 100, {10, 1, 3, 5}, {10, 1, 3, 5}},
        // A shot of 10 at a quarter: 2.5 each, the halves carried.
        LossCase{"quarterOfTankShots", 25, {10, 10, 10, 10}, {2, 3, 2, 3}},
        // A jeep's single point: one in four taken.
        LossCase{"quarterOfJeepShots", 25, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 1}},
        LossCase{"ramsAndShotsShareTheCarry", 25, {3, 1, 10}, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleTest, TheCarryStartsAfreshWithEveryWave)
{
    battle->rules = rulesOf(Difficulty::recruit);
    ASSERT_EQ(battle->rules.playerLossPercent, 20);
    EXPECT_EQ(battle->playerLoss(3), 0);
    startWave(1);
    EXPECT_EQ(battle->playerLoss(3), 0) << "60 hundredths carried across the wave start";
}

} // namespace
