#pragma once

// Free of SDL, so the generators under tools/ draw by the same table: the
// frame sets and bullet images are named here, and the sprite sets give
// their surfaces once loaded (assets/SpriteSets.h framesOf, BulletPool).

#include "assets/GameFiles.h"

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

// Which of the two bullet images a kind fires.
enum class BulletImage { tankBullet, jeepBullet };

// Enemies are placed at random up to this far short of the battlefield's
// right and bottom edges, so no enemy frame may be larger than this.
constexpr int enemyPlacementMargin = 45;

// Everything that differs between the kinds. Code that treats the kinds
// differently reads a row of kindTable instead of comparing kinds.
struct KindValues {
    // Full health at a wave start.
    std::int32_t health;
    // 16 for the player, who steers between them; 8 for enemies.
    std::int32_t headings;
    // The kind's frame set: frame i shows heading i.
    const gameFiles::FrameSet* frames;
    // Frames a held turn waits between steps (the player) or a random walk
    // waits between chances to turn (enemies).
    std::int32_t turnDelay;
    // An enemy's step each frame is drawn from 0 to speedRange - 1; the
    // player's speed is the throttle instead.
    std::int32_t speedRange;
    // Frames between two shots (fireCountdown's reload).
    std::int32_t fireInterval;
    BulletImage bullet;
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
    //            health headings frames                  turn speed fire bullet                   life damage sight score enemy  gun
    /*PlayerTank*/ {100,  16,     &gameFiles::playerSet, 11,  0,    25,  BulletImage::tankBullet, 85,  5,     0,    0,    false, false},
    /*EnemyTank*/  {15,   8,      &gameFiles::tankSet,   30,  4,    5,   BulletImage::tankBullet, 75,  10,    400,  4,    true,  false},
    /*Jeep*/       {5,    8,      &gameFiles::jeepSet,   20,  5,    2,   BulletImage::jeepBullet, 12,  1,     200,  5,    true,  true},
}};
// clang-format on

inline const KindValues& valuesOf(VehicleKind kind)
{
    // Only a cast from a number outside the enumeration can get here.
    assert(kind >= 0 && kind < vehicleKindCount);
    return kindTable[static_cast<std::size_t>(kind)];
}
