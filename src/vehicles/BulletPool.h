#pragma once

#include "vehicles/VehicleKind.h"

#include <SDL.h>

#include <array>
#include <cstdint>

// The three bullet slots of one vehicle, as parallel arrays: slot i is
// x[i], y[i], rects[i], life[i], heading[i], speed[i] and backgrounds[i].
// A slot is free while its life is 0. Nothing is allocated while a wave runs;
// only arm creates surfaces.
class BulletPool {
public:
    static constexpr int slotCount = 3;
    static constexpr int bulletSpeed = 20;

    explicit BulletPool(SDL_Surface* battlefield);
    ~BulletPool();
    BulletPool(const BulletPool&) = delete;
    BulletPool& operator=(const BulletPool&) = delete;

    // Readies the pool for a wave: the kind's bullet image (keyed white), the
    // lifespan, the flight limits and a save-under surface per slot. Bullets
    // still flying from an earlier wave end here, so none can paint a blank
    // save-under onto the fresh battlefield; surfaces of an earlier arm are
    // reused when they fit, otherwise released.
    void arm(VehicleKind kind, std::int32_t lifespan);
    void enableSound();

    // Puts a bullet into the lowest free slot at the position's x and y with
    // the 16-way heading, saving the battlefield under it, and plays the shot
    // when the pool's sound is on. A full pool launches nothing, silently.
    void launch(std::int32_t heading, const SDL_Rect& position);

    // One step of every flying bullet: move, save the battlefield under the
    // new place, age, and end those past the limits (strictly) or out of life.
    void fly();

    // Puts back the saved battlefield under each flying bullet that reaches
    // past the corner (only its x and y are read).
    void restoreBackgrounds(const SDL_Rect& corner);
    void draw();

    // Ends every flying bullet whose top-left point lies strictly inside the
    // target's hit box and returns how many there were.
    std::int32_t hits(const SDL_Rect& target);

    SDL_Surface* image = nullptr;
    std::array<SDL_Surface*, slotCount> backgrounds{};
    SDL_Surface* battlefield;
    std::array<float, slotCount> x{};
    std::array<float, slotCount> y{};
    SDL_Rect limits{};
    std::array<SDL_Rect, slotCount> rects{};
    std::array<std::int32_t, slotCount> life{};
    std::array<std::int32_t, slotCount> heading{};
    std::array<std::int32_t, slotCount> speed = {bulletSpeed, bulletSpeed, bulletSpeed};
    bool soundOn = false;
    std::int32_t lifespan = 0;
    // What each slot's background is copied from: the battlefield's pixels
    // through a surface of their own (see makeSaveSource), so a frame
    // allocates nothing.
    std::array<SDL_Surface*, slotCount> saveSources{};

private:
    void placeRect(int slot);
    void saveUnder(int slot);
};

// The middle 80 percent of a rectangle: the part that counts for hits.
SDL_Rect hitBox(const SDL_Rect& r);

// True only when the point lies strictly inside the rectangle; a point on the
// border is outside.
bool pointInRect(std::int32_t px, std::int32_t py, const SDL_Rect& r);
