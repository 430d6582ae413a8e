#pragma once

#include <cstdint>

// What a vehicle is; chooses its frames, bullets and values.
constexpr std::int32_t PlayerTank = 0;
constexpr std::int32_t EnemyTank = 1;
constexpr std::int32_t Jeep = 2;
