#pragma once

// What the game asks of the system it runs on: the desktop answers in
// platform/desktop, the browser in platform/web, and CMake builds one of the
// two. Nothing above this layer knows which; the game's rules, screens and
// pictures are the same on both.

#include <SDL.h>

#include <chrono>
#include <cstdint>

// Before SDL starts: settings SDL reads from the environment and the
// desktop's protection against termination signals.
void prepareHost();

// Right after SDL has started. On the desktop: bounds the program's exit
// time, and refuses an invisible display ("Unable to init SDL: no display
// ..." and status 1).
void hostStarted();

// Once the window is open. On the desktop: a lost display connection ends
// the program at once with status 1 and one line on standard error.
void hostWindowOpened();

// On the desktop, when a termination signal has arrived: shuts SDL down and
// ends the program by that same signal. Every wait and loop calls it, so the
// program ends within one frame or one poll whatever screen it is on.
void endIfSignalled();

// Ends the program with `status`: the desktop exits (SDL_Quit runs at exit);
// the browser stops the game and shows its end page.
[[noreturn]] void endProgram(int status);

// Returns at `deadline`, or at once when it has passed. The desktop sleeps;
// the browser waits for its animation frames, the last one before the
// deadline, so a picture is shown at every display refresh while the game
// keeps its own pace on displays faster than 60 Hz.
void waitUntil(std::chrono::steady_clock::time_point deadline);

// Saves the surface as a BMP picture named `name`. The desktop writes the
// file in the working directory (replacing, never writing through, a file
// or link of that name); the browser offers it to the player as a download.
// A picture that cannot be saved is reported on standard error with the
// reason, and false is returned; the game goes on either way.
bool saveScreenshot(SDL_Surface* surface, const char* name);

// The battle's score and rank as the closing screen shows them, for a host
// that shows them again once the program has ended (the browser's end page).
void announceResult(std::int32_t score, const char* rank);
