#pragma once

#include "Colour.h"

// One palette and one light for every picture, so the sprites, the tiles and
// the big pictures look like parts of the same game.

// Light comes from the top-left of the screen: this is the direction towards
// it, in screen coordinates.
constexpr Vec2 worldLight = {-0.70710678, -0.70710678};

// Shadows fall away from the light.
constexpr Vec2 shadowOffset = {1.0, 1.0};

namespace palette {
// Outlines and the darkest shadows.
constexpr Colour ink = rgb(24, 22, 18);

// The player's tank: desert sand with olive patches and an orange
// recognition panel that no enemy carries.
constexpr Colour sand = rgb(178, 156, 100);
constexpr Colour sandDark = rgb(140, 120, 74);
constexpr Colour olive = rgb(104, 112, 58);
constexpr Colour marker = rgb(250, 160, 30);

// Enemies: cool steel hulls and oxblood turrets. The steel is lighter than
// the meadow and leans to blue where the player's sand leans to yellow, so
// the two still tell apart for a player who cannot tell red from green.
constexpr Colour gunmetal = rgb(124, 130, 144);
constexpr Colour gunmetalDark = rgb(80, 84, 96);
constexpr Colour oxblood = rgb(176, 50, 40);
constexpr Colour enemyRed = rgb(210, 52, 38);
// The jeep: pale steel with an oxblood bonnet, light where the enemy tank is
// mid and dark.
constexpr Colour jeepSteel = rgb(174, 180, 192);

// Running gear and metal fittings shared by all vehicles.
constexpr Colour track = rgb(58, 54, 48);
constexpr Colour trackLink = rgb(36, 33, 30);
constexpr Colour tyre = rgb(40, 38, 36);
constexpr Colour steel = rgb(96, 100, 106);
constexpr Colour glass = rgb(120, 150, 170);

// Ground.
constexpr Colour grassDark = rgb(52, 84, 34);
constexpr Colour grass = rgb(74, 110, 46);
constexpr Colour grassLight = rgb(104, 138, 62);
constexpr Colour earth = rgb(120, 98, 70);
constexpr Colour earthDark = rgb(70, 56, 40);
constexpr Colour dirt = rgb(140, 122, 90);
constexpr Colour scorch = rgb(34, 30, 26);
constexpr Colour ash = rgb(96, 92, 86);
constexpr Colour mud = rgb(78, 64, 44);
constexpr Colour water = rgb(56, 56, 42);
// The sky as a puddle mirrors it: pale and grey, not blue, so the ground keeps
// to its earth and grass colours.
constexpr Colour skyInWater = rgb(146, 152, 146);
constexpr Colour pebble = rgb(130, 124, 112);
constexpr Colour leaf = rgb(44, 72, 32);
constexpr Colour leafLight = rgb(80, 110, 50);
constexpr Colour buttercup = rgb(206, 178, 66);
constexpr Colour daisy = rgb(198, 192, 166);

// Fire and smoke.
constexpr Colour flameCore = rgb(255, 236, 140);
constexpr Colour flameYellow = rgb(255, 200, 60);
constexpr Colour flameOrange = rgb(240, 120, 30);
constexpr Colour flameRed = rgb(180, 46, 20);
constexpr Colour smokeDark = rgb(58, 54, 52);
constexpr Colour smoke = rgb(112, 108, 104);
constexpr Colour smokeLight = rgb(150, 146, 140);

// Plate metal for the status panel and the title lettering.
constexpr Colour plate = rgb(138, 142, 148);
constexpr Colour plateLight = rgb(184, 188, 194);
constexpr Colour plateDark = rgb(88, 92, 98);

constexpr Colour gold = rgb(240, 190, 60);
constexpr Colour goldDark = rgb(150, 96, 20);
constexpr Colour blood = rgb(170, 24, 18);
} // namespace palette
