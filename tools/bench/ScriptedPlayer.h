#pragma once

#include <SDL.h>

#include <cstdint>

// The player and the screen hash shared by the frame benchmark and the frame
// tests, so both drive a wave the same way and compare screens alike.
namespace scripted_player {

// Which frames of every `period` hold the right turn: pressed on frame
// `turnFrom`, released on frame `turnUntil`.
struct Arcs {
    int period;
    int turnFrom;
    int turnUntil;
};

// Fire and drive forward from the first frame of a wave, and turn right for a
// while every period, so the tank drives in arcs over the battlefield, the
// view scrolls, bullets fly and enemies are hit and explode. Pushes the key
// events of the wave's frame `frameInWave` onto SDL's queue.
void play(const Arcs& arcs, int frameInWave);

// Steers as a player chasing a target would: `heading` is the tank's 16-way
// heading now, `wanted` the heading toward the target; holds Right or Left
// (the shorter way round) until the two agree, then lets go. `turning` is
// the turn key held (-1 Left, 0 none, 1 Right), kept between calls; 0 at a
// wave's start, when the battle has let every key go.
void steer(int heading, int wanted, int& turning);

// An FNV-1a hash of every byte the screen shows, continued from `hash`.
constexpr std::uint64_t hashStart = 1469598103934665603ull;
std::uint64_t hashScreen(SDL_Surface* screen, std::uint64_t hash = hashStart);

} // namespace scripted_player
