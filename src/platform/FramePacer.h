#pragma once

#include <chrono>

// Holds the game to a steady frame rate. Flipping the screen does not wait for
// the display on today's desktops, and every speed in the game is counted in
// frames, so without this the battle would run at whatever rate the machine
// manages. Deadlines advance by whole periods so the rate does not drift; a
// frame that comes in late moves the schedule instead of hurrying the next
// ones, so a slow machine plays slower rather than skipping.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // How a frame waits for its deadline; one already passed is still handed
    // over.
    using Wait = void (*)(Clock::time_point deadline);

    // `hostWait` null waits with the host's waitUntil (platform/Host.h).
    explicit FramePacer(Clock::duration period = std::chrono::microseconds(16667),
                        Wait hostWait = nullptr);

    // Starts a fresh schedule one period from now (after any long pause).
    void restart();
    // Waits until the end of the current frame's period. A late frame waits
    // too, for a deadline that has passed: the desktop goes on at once, the
    // browser shows the frame's picture first.
    void wait();

    Clock::duration period;

private:
    Wait hostWait;
    Clock::time_point deadline;
};
