#pragma once

#include "input/KeyTable.h"

#include <SDL.h>

#include <array>
#include <iterator>

// The releases of a wave's keys that must not wait. SDL 1.2 keeps at most
// 128 events and drops the rest, and a frame reads one: behind a flood of
// key events a release would be dropped (the key then stays held for good)
// or read seconds late. SDL's record of the keyboard is kept whatever the
// queue drops, so a key it shows let go is known at once; its release is
// handed on ahead of the queue when nothing waiting before it would change
// the wave (keys the table does not hold, the pointer, a repaint), and in
// its place otherwise, so it never jumps a press or a quit. A release read
// from the queue first is not handed on again.
class KeyReleases {
public:
    // Notes the keys of the table that SDL's keyboard record shows let go
    // since the last look.
    void look();

    // True, with the release in `event`, when one noted is due now.
    bool takeDue(SDL_Event& event);

    // An event read from the queue in order: a key's own press or release
    // settles what was noted for it. False for a release already handed
    // on ahead of the queue, which is to be skipped.
    bool readInOrder(const SDL_Event& event);

    // Forgets the releases noted and handed on (the record itself stays),
    // for when the queue's key events are dropped.
    void forget();

private:
    static constexpr std::size_t keyCount = std::size(battleKeys);

    std::array<bool, keyCount> down{};
    std::array<bool, keyCount> due{};
    std::array<bool, keyCount> handedOn{};
};
