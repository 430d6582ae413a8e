#pragma once

#include "vehicles/BulletPool.h"
#include "vehicles/VehicleKind.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

// A tank or a jeep on the battlefield, drawn by save-under: before it is
// drawn at a new place the battlefield pixels there are copied aside, and the
// next frame's erase puts them back. Positions are battlefield pixels (floats,
// truncated toward zero wherever a pixel is needed).
//
// The player's tank is a plain Vehicle of kind PlayerTank; enemies extend it
// (Enemy) for data only. Frames belong to the sprite sets and are never freed
// here; the save-under surface and the bullet pool are the vehicle's own.
class Vehicle {
public:
    static constexpr int explosionDraws = 10;

    Vehicle(SDL_Surface* battlefield, VehicleKind kind);
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    // Takes the area's corner as the position and saves the battlefield under
    // the area (callers pass frames[0]'s size).
    void placeAt(const SDL_Rect& area);
    void saveBackground();
    // The truncated position with frames[0]'s size; also refreshes `rect`.
    SDL_Rect rectangle();
    // Puts the saved battlefield back if the image drawn reaches past the
    // corner (only its x and y are read); health is not looked at.
    void restoreBackground(const SDL_Rect& corner);
    // Body, a jeep's gun and one-frame muzzle flash while alive; then the
    // explosion overlay, alive or not.
    void draw();
    // Erases the vehicle from the battlefield and sets its health to 0.
    void remove();
    // Lowers the health; at 0 or below the vehicle is removed, so health
    // never goes below 0.
    void takeDamage(std::int32_t amount);
    // Starts (or restarts) the explosion overlay and plays its sound.
    void explode();
    std::int32_t getHealth() const { return health; }

    // The player's tank: put on the battlefield with full values for a wave
    // (its kind's row of kindTable, but the health and headings given).
    void spawn(const SDL_Rect& position, std::int32_t startHealth, std::int32_t headings);
    // One frame of the player's tank: turn, drive, clamp, save, fire.
    void control(std::int32_t turn, std::int32_t throttle, bool fire);
    // True when this vehicle is alive and one of its eight edge points lies
    // strictly inside the other rectangle's hit box.
    bool touches(const SDL_Rect& other) const;

    // Where the player's bullet starts for a heading: on the edge of the
    // tank's rectangle at (px, py) with frames[0]'s size.
    SDL_Rect playerMuzzlePoint(std::int32_t forHeading, int px, int py) const;

    // The frames of the kind's set (its count of them); the rest stay null.
    std::array<SDL_Surface*, 16> frames{};
    SDL_Surface* savedBackground = nullptr;
    SDL_Surface* battlefield;
    float x = 0;
    float y = 0;
    SDL_Rect limits{};
    SDL_Rect rect{};
    std::int32_t frame = 0;
    std::int32_t headingCount = 0;
    std::int32_t heading = 0;
    std::int32_t speedRange = 0;
    std::int32_t health = 0;
    std::int32_t turnDelay = 0;
    std::int32_t turnCountdown = 0;
    VehicleKind kind;
    std::int32_t explosionCountdown = 0;
    std::int32_t gunDirection = 0;
    std::int32_t muzzleFlash = 0;
    std::unique_ptr<BulletPool> bullets;
    std::int32_t fireCountdown = 0;
    std::int32_t fireInterval = 0;
    // What savedBackground is copied from: the battlefield's pixels through a
    // surface of their own (see makeSaveSource), so a frame allocates nothing.
    SDL_Surface* saveSource = nullptr;

protected:
    void clampToLimits();
    // placeAt with the corner of `position` and frames[0]'s size.
    void placeWithFrameSize(const SDL_Rect& position);

private:
    void drawAt(SDL_Surface* image, int atX, int atY);
    void drawJeepGun();
};
