#pragma once

#include "vehicles/Vehicle.h"

#include <SDL.h>

#include <cstdint>

// An enemy tank or jeep: a Vehicle with the values of its kind and a random
// walk of a behaviour. Kept in an Enemy array and passed to shared code as a
// Vehicle&; never copied into a plain Vehicle.
class Enemy : public Vehicle {
public:
    Enemy(SDL_Surface* battlefield, VehicleKind kind);

    // Puts the enemy at the position's x and y (not yet inside its limits:
    // its first think brings it there) with the full values of its kind.
    void place(const SDL_Rect& position, std::int32_t headings);

    // One frame of behaviour against the player's rectangle (x and y read).
    // Always draws three random numbers while alive, in a fixed order, so a
    // seed replays the same battle. Without `mayFire` (a grace at a wave's
    // start) the enemy does everything but fire, drawing the same numbers.
    void think(const SDL_Rect& player, bool mayFire = true);

    bool isAlive() const { return health > 0; }
    std::int32_t getDamage() const { return damage; }
    std::int32_t getScoreFactor() const { return scoreFactor; }

    std::int32_t damage = 0;
    std::int32_t scoreFactor = 0;
    std::int32_t sightRange = 0;
    bool playerInSight = false;
    std::int32_t turnStep = 0;

private:
    void fireAt(std::int32_t direction);
    SDL_Rect tankMuzzlePoint() const;
};

// Distance between two corners (the rectangles' x and y), truncated.
std::int32_t distance(const SDL_Rect& a, const SDL_Rect& b);

// The 8-way direction (0 up, clockwise) of an offset dx to the right and up
// upward. Axis sectors span atan(1/2) either side; borders fall to the
// diagonal; (0, 0) gives 0.
std::int32_t directionTo(std::int32_t dx, std::int32_t up);
