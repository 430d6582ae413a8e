#pragma once

#include "vehicles/VehicleKind.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// Which rules a battle is played by: the game's own, or the gentler Recruit
// battle a player asks for (--recruit, or the page's choice).
enum class Difficulty { standard, recruit };
constexpr int difficultyCount = 2;

// The farthest any enemy kind sees: an enemy placed at least this far from
// the player's spawn starts out of sight of it.
constexpr std::int32_t longestSight()
{
    std::int32_t longest = 0;
    for (const KindValues& values : kindTable) {
        longest = std::max(longest, values.sightRange);
    }
    return longest;
}

// What the rules change. The standard row changes nothing, draws no extra
// random number and so replays the game's own battles exactly.
struct BattleRules {
    // No enemy's corner is placed closer than this to the player's spawn
    // corner (placements inside are drawn again); 0 places them anywhere.
    std::int32_t spawnClearance;
    // Frames at each wave's start in which no enemy fires.
    std::int32_t graceFrames;
    // Hundredths of each hit's damage the player's tank takes (a shot or a
    // ram); what a hit leaves over counts toward the next.
    std::int32_t playerLossPercent;
};

// clang-format off
constexpr std::array<BattleRules, difficultyCount> rulesTable = {{
    //           clearance      grace loss
    /*standard*/ {0,             0,    100},
    /*recruit*/  {longestSight(), 180,  20},
}};
// clang-format on

inline const BattleRules& rulesOf(Difficulty difficulty)
{
    const auto row = static_cast<std::size_t>(difficulty);
    assert(row < rulesTable.size());
    return rulesTable[row];
}
