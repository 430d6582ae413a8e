/*
 * Runs the enemies' random walk and shooting. A wave starts with place, which loads the kind's
 * values and arms the bullet pool; think then runs once a frame, since its countdowns are counted
 * in calls. It measures the player's distance and direction from the position before the move,
 * rolls, turns, moves, clamps and saves the background, and last hands over to fireAt if a shot is
 * due.
 */
#include "vehicles/Enemy.h"

#include "vehicles/Headings.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace {

// A fire roll at or below this (out of fireInterval x 10) wants to fire.
constexpr int fireRollHit = 4;

} // namespace

Enemy::Enemy(SDL_Surface* battlefieldSurface, VehicleKind enemyKind)
    : Vehicle(battlefieldSurface, enemyKind)
{
}

void Enemy::place(const SDL_Rect& position, std::int32_t headings)
{
    headingCount = headings;
    frame = 0;
    placeWithFrameSize(position);
    const KindValues& values = valuesOf(kind);
    // For a kind that is no enemy only the position, frame and heading count change; health and
    // the pool keep what they had.
    if (!values.enemy) {
        return;
    }
    heading = frame;
    health = values.health;
    turnDelay = values.turnDelay;
    speedRange = values.speedRange;
    fireInterval = values.fireInterval;
    damage = values.damage;
    sightRange = values.sightRange;
    scoreFactor = values.scoreFactor;
    gunDirection = 0;
    muzzleFlash = 0;
    fireCountdown = 0;
    bullets->arm(kind, values.bulletLifespan);
}

void Enemy::think(const SDL_Rect& player, bool mayFire)
{
    rect.x = static_cast<Sint16>(x);
    rect.y = static_cast<Sint16>(y);
    turnStep = 0;
    if (health <= 0) {
        return;
    }

    playerInSight = distance(rect, player) < sightRange;
    const auto dx = static_cast<std::int32_t>(static_cast<float>(player.x) - x);
    // Screen y grows downward, so this difference is taken the other way round from dx to make up
    // positive.
    const auto up = static_cast<std::int32_t>(y - static_cast<float>(player.y));
    const std::int32_t direction = directionTo(dx, up);

    // All three draws every frame, in this order, whatever they decide.
    turnStep = std::rand() % 3 - 1;
    const int stepLength = std::rand() % speedRange;
    // Five rolls out of fireInterval x 10 pass: with an interval of 20, 5 in 200. The interval and
    // speedRange must not be 0, as both are divisors here.
    const int fireRoll = std::rand() % (fireInterval * 10);
    const bool wantsToFire = fireRoll <= fireRollHit && playerInSight && mayFire;

    // A turnDelay of 3 lets one roll in four turn the enemy; the rolls between are drawn and
    // dropped.
    if (turnCountdown > 0) {
        turnCountdown -= 1;
        turnStep = 0;
    } else {
        turnCountdown = turnDelay;
    }

    heading += turnStep;
    // One correction is enough because a turn is at most one step: of 8 headings, -1 becomes 7 and
    // 8 becomes 0.
    if (heading < 0) {
        heading += headingCount;
    } else if (heading >= headingCount) {
        heading -= headingCount;
    }
    assert(heading >= 0 && heading < headingCount);
    frame = heading;

    const float step = static_cast<float>(stepLength);
    const auto entry = static_cast<std::size_t>(2 * heading);
    x = step * headingX[entry] + x;
    y = step * headingY[entry] + y;
    clampToLimits();
    saveBackground();

    // The countdown falls on frames without a shot and may go below 0; only a positive value
    // blocks firing.
    if (!wantsToFire || fireCountdown > 0) {
        if (!playerInSight) {
            gunDirection = heading;
        }
        fireCountdown -= 1;
        return;
    }
    fireAt(direction);
}

void Enemy::fireAt(std::int32_t direction)
{
    if (valuesOf(kind).turningGun) {
        const MountPoint& mount = jeepGunMounts[static_cast<std::size_t>(heading)];
        SDL_Rect start{};
        start.x = static_cast<Sint16>(static_cast<int>(x) + mount.x);
        start.y = static_cast<Sint16>(static_cast<int>(y) + mount.y);
        bullets->launch(2 * direction, start);
        // The flash shows even when every slot was busy.
        muzzleFlash = 1;
    } else if (heading == direction) {
        bullets->launch(2 * direction, tankMuzzlePoint());
    }
    // A tank not facing the player wasted its attempt: it reloads all the same.
    gunDirection = direction;
    fireCountdown = fireInterval;
}

SDL_Rect Enemy::tankMuzzlePoint() const
{
    // The 8-way heading k is the 16-way heading 2k: an edge middle or a corner.
    const MountPoint offset = muzzleOffset(2 * heading, frames[0]->w, frames[0]->h);
    SDL_Rect point{};
    point.x = static_cast<Sint16>(rect.x + offset.x);
    point.y = static_cast<Sint16>(rect.y + offset.y);
    return point;
}

std::int32_t distance(const SDL_Rect& a, const SDL_Rect& b)
{
    const std::int32_t dx = a.x - b.x;
    const std::int32_t dy = a.y - b.y;
    // Squared in double: 16-bit corners can lie 65535 apart, whose square
    // overflows 32 bits.
    const double squared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    // At most about 92,681, so the root fits 32 bits again.
    return static_cast<std::int32_t>(std::sqrt(squared));
}

std::int32_t directionTo(std::int32_t dx, std::int32_t up)
{
    // For dx 3, up 10, 6 < 10 gives 0; for dx 5, 10 < 10 fails and the diagonal 1 results.
    if (up > 0 && std::abs(2 * dx) < up) {
        return 0;
    }
    if (dx > 0 && std::abs(2 * up) < dx) {
        return 2;
    }
    if (up < 0 && std::abs(2 * dx) < -up) {
        return 4;
    }
    if (dx < 0 && std::abs(2 * up) < -dx) {
        return 6;
    }
    if (dx > 0 && up > 0) {
        return 1;
    }
    if (dx > 0 && up < 0) {
        return 3;
    }
    if (dx < 0 && up < 0) {
        return 5;
    }
    if (dx < 0 && up > 0) {
        return 7;
    }
    return 0;
}
