#pragma once

// What the game asks of the system it runs on: the desktop answers in
// platform/desktop, the browser in platform/web, and CMake builds one of the
// two. Nothing above this layer knows which; the game's rules, screens and
// pictures are the same on both.

#include <SDL.h>

#include <chrono>
#include <cstdint>

// How the player asked for the window (on the command line), beside the
// size of the picture the game draws in it.
struct WindowRequest {
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool fullscreen = false;
    // The window's whole-number scale; 0 lets the host decide.
    int scale = 0;
};

// Before SDL starts: settings SDL reads from the environment (on the
// desktop: nearest scaling and pads in one fixed layout, unless the player
// set them otherwise) and the desktop's protection against termination
// signals. Keeps the request for the two calls below.
void prepareHost(const WindowRequest& request);

// Right after SDL has started. On the desktop: bounds the program's exit
// time, refuses an invisible display ("Unable to init SDL: no display ..."
// and status 1), and chooses the window's scale for a large display
// (platform/desktop/WindowScale.h).
void hostStarted();

// Once the window is open. On the desktop: a lost display connection ends
// the program at once with status 1 and one line on standard error; the
// window goes to full screen when the request asked for it.
void hostWindowOpened();

// Switches between the window and full screen and shows the whole screen
// surface again, so no picture of the other size is left behind. The game
// goes on as it was: nothing it draws changes. The desktop keeps the 4:3
// picture whole on a full screen of another shape (black bars) without
// changing the display's mode. In the browser the page does it itself, as
// full screen needs the player's own gesture there: this does nothing.
void toggleFullscreen();

// On the desktop, when a termination signal has arrived: shuts SDL down and
// ends the program by that same signal. Every wait and loop calls it, so the
// program ends within one frame or one poll whatever screen it is on.
void endIfSignalled();

// Where a quit event is acted on: on the desktop, when the display
// connection has been lost, ends the program at once with status 1 and one
// line on standard error, "The connection to the display was lost.", as no
// screen can be shown any more (a lost Wayland compositor sends the quit
// event of a closed window). Nothing in the browser.
void endIfDisplayLost();

// Ends the program with `status`: the desktop exits (SDL_Quit runs at exit);
// the browser stops the game and shows its end page.
[[noreturn]] void endProgram(int status);

// Returns at `deadline`. The desktop sleeps, and returns at once when the
// deadline has passed; the browser waits for its animation frames, the last
// one before the deadline, so a picture is shown at every display refresh
// while the game keeps its own pace on displays faster than 60 Hz, and for
// one frame even when the deadline has passed, as the page shows the
// picture and hands the game its events only while the game waits.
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
