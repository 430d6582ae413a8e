#pragma once

// What the game asks of the system it runs on: the desktop answers in
// platform/desktop, the browser in platform/web, and CMake builds one of the
// two. Nothing above this layer knows which; the game's rules, screens and
// pictures are the same on both.

#include <SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How the player asked for the window (on the command line), beside the
// picture the game draws in it.
struct WindowRequest {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int depth = 0;
    bool fullscreen = false;
    // The window's whole-number scale; 0 lets the host decide.
    int scale = 0;
};

// The screen, or which step failed (SDL_GetError() says why).
struct OpenedScreen {
    SDL_Surface* screen = nullptr;
    enum Failure { none, videoStart, videoMode } failure = none;
};

// Starts SDL's video on its own and opens the double-buffered hardware
// screen of the request's size and depth. On the desktop also, before SDL
// starts: the settings SDL reads from the environment (nearest scaling and
// pads in one fixed layout, unless the player set them otherwise) and the
// protection against termination signals; once it has started: a bounded
// exit time, an invisible display refused ("Unable to init SDL: no display
// ..." and status 1) and the window's scale for a large display
// (platform/desktop/WindowScale.h); once the window is open: a lost display
// connection ends the program with status 1 and one line on standard error,
// and the window goes to full screen when the request asked for it.
OpenedScreen openScreen(const WindowRequest& request);

// Switches between the window and full screen and shows the whole screen
// surface again, so no picture of the other size is left behind. The game
// goes on as it was: nothing it draws changes. The desktop keeps the 4:3
// picture whole on a full screen of another shape (black bars) without
// changing the display's mode. In the browser the page does it itself, as
// full screen needs the player's own gesture there: this does nothing.
void toggleFullscreen();

// The one read of the event queue (the player's input, input/PlayerInput.h,
// reads through it; every wait and loop polls it), like SDL_PollEvent. On
// the desktop it is also where the program's surroundings end it, so no
// loop can forget them: a termination signal shuts SDL down and ends the
// program by that same signal, and a quit event that comes from a lost
// display connection (a lost Wayland compositor sends the quit event of a
// closed window) ends it with status 1 and one line on standard error, "The
// connection to the display was lost.", as no screen can be shown any more.
int pollHostEvent(SDL_Event& event);

// The pause between two polls of a wait (a key wait, a picture held), like
// SDL_Delay; a termination signal ends the program here as in the poll.
void delayFor(Uint32 milliseconds);

// Ends the program with `status`: the desktop exits (SDL_Quit runs at exit);
// the browser stops the game and shows its end page.
[[noreturn]] void endProgram(int status);

// Returns at `deadline` (a termination signal ends the program here as in
// the poll). The desktop sleeps, and returns at once when the deadline has
// passed; the browser waits for its animation frames, the last one before
// the deadline, so a picture is shown at every display refresh while the
// game keeps its own pace on displays faster than 60 Hz, and for one frame
// even when the deadline has passed, as the page shows the picture and
// hands the game its events only while the game waits.
void waitUntil(std::chrono::steady_clock::time_point deadline);

// Keeps a picture the player asked for (platform/Screenshot.h makes it) as
// `name`: the desktop writes the file in the working directory (replacing,
// never writing through, a file or link of that name); the browser offers
// it to the player as a download. Returns null once it is kept, or why it
// could not be, for the one message the caller prints.
const char* keepPicture(const std::vector<std::uint8_t>& bytes, const char* name);

// The two lines of the closing screen, as the game wrote them.
struct ClosingLines {
    const char* score = "";
    const char* rank = "";
};

// The battle's score and rank, and the closing screen's lines that show
// them, for a host that shows them again once the program has ended (the
// browser's end page, which takes the game's own words).
void announceResult(std::int32_t score, const char* rank, const ClosingLines& lines);

// The player's hall of fame, kept as text by the host: the desktop in the
// file "scores" of the player's folder ($XDG_DATA_HOME/vorthane, else
// ~/.local/share/vorthane), the browser in the page's local storage. The text
// and its rules are the shell's; the host only keeps it.
//
// Returns the kept text, at most `limit` + 1 bytes of it (so a longer text
// shows itself as longer than the limit), or "" when there is none. A place
// that cannot be read, or that is not a plain file, is reported in one line
// on standard error and reads as "".
std::string readScores(std::size_t limit);

// Replaces the kept text with `change` applied to it (read as readScores
// reads). The desktop holds a lock on the player's folder from the read to
// the rename of a fresh file into place, so two games ending at once each see
// the other's entry; the file is never written through a link. A lock some
// other program keeps is waited for a few seconds at most (a termination
// signal ends the program meanwhile), and then the text is not kept. A text
// that could not be kept is reported in one line on standard error, and
// false is returned; the game goes on either way. `change` returning ""
// leaves everything as it was.
bool updateScores(std::size_t limit, const std::function<std::string(const std::string&)>& change);

// What the player's battles may be remembered under, as the host has it,
// unchecked (the shell chooses and cleans, HallOfFame::accountName): on the
// desktop the password database's comment field, whose first part is the
// account's full name, and the login name; in the browser no comment and, as
// the login, the name last given on the end page. "" for what there is not.
struct PlayerNames {
    std::string comment;
    std::string login;
};
PlayerNames playerNames();

// Whether the game shows the Hall of Fame screen after the closing screen.
// The browser's end page shows the table instead, with the name to edit.
bool hallOfFameOnScreen();

// The battle's table of the hall of fame, for a host that shows it once the
// program has ended (the browser's end page): `rows` holds one line per
// row, best first, its fields (score, rank, wave, date, name) separated by
// tabs; `place` is the battle's row, -1 when it entered none.
void announceHallOfFame(const std::string& rows, int place, bool recruit);
