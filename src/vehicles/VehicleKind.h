#pragma once

#include "assets/SpriteSets.h"

#include <SDL.h>

#include <array>
#include <cassert>
#include <cstdint>

// What a vehicle is. A plain number does not convert to it, so a kind that
// has no row in kindTable cannot be written.
enum VehicleKind : std::int32_t {
    PlayerTank = 0,
    EnemyTank = 1,
    Jeep = 2,
};

constexpr int vehicleKindCount = 3;

// Everything that differs between the kinds. Code that treats the kinds
// differently reads a row of kindTable instead of comparing kinds.
struct KindValues {
    // Full health at a wave start.
    std::int32_t health;
    // 16 for the player, who steers between them; 8 for enemies.
    std::int32_t headings;
    // The kind's frame set in the sprite sets and how many of it are used.
    SDL_Surface* const* frameSet;
    std::int32_t frameCount;
    // Frames a held turn waits between steps (the player) or a random walk
    // waits between chances to turn (enemies).
    std::int32_t turnDelay;
    // An enemy's step each frame is drawn from 0 to speedRange - 1; the
    // player's speed is the throttle instead.
    std::int32_t speedRange;
    // Frames between two shots (fireCountdown's reload).
    std::int32_t fireInterval;
    // Where the kind's bullet image lives once the sprite sets are loaded.
    SDL_Surface* const* bulletImage;
    std::int32_t bulletLifespan;
    // Health a target loses when bullets of this kind hit it in a frame.
    std::int32_t damage;
    // An enemy sees the player while their distance is below this.
    std::int32_t sightRange;
    // Multiplies the points for each hit on this kind.
    std::int32_t scoreFactor;
    // Placed and driven by the enemy behaviour; otherwise steered by keys.
    bool enemy;
    // Carries a gun that turns toward the player and fires from its mount;
    // otherwise the vehicle fires straight ahead from its muzzle point.
    bool turningGun;
};

// clang-format off
constexpr std::array<KindValues, vehicleKindCount> kindTable = {{
    //            health headings frames        count turn speed fire bullet            life damage sight score enemy  gun
    /*PlayerTank*/ {100,  16,     playerFrames, 16,   11,  0,    25,  &tankBulletImage, 85,  5,     0,    0,    false, false},
    /*EnemyTank*/  {15,   8,      tankFrames,   8,    30,  4,    5,   &tankBulletImage, 75,  10,    400,  4,    true,  false},
    /*Jeep*/       {5,    8,      jeepFrames,   8,    20,  5,    2,   &jeepBulletImage, 12,  1,     200,  5,    true,  true},
}};
// clang-format on

inline const KindValues& valuesOf(VehicleKind kind)
{
    // Only a cast from a number outside the enumeration can get here.
    assert(kind >= 0 && kind < vehicleKindCount);
    return kindTable[static_cast<std::size_t>(kind)];
}
