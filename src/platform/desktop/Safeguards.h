#pragma once

// What protects the program from its surroundings rather than from the
// player: termination signals, a display that is not there, and a display
// that goes away.

// Catches SIGTERM, SIGINT and SIGHUP (only noted here; `endIfSignalled`
// acts on them) and ignores SIGPIPE, so a console that has gone away cannot
// kill the game in the middle of a message. Call before SDL starts: SDL
// keeps a handler it finds in place instead of turning these signals into
// quit events, which the game would treat as a player's Escape.
void installSignalHandlers();

// True once a termination signal has arrived.
bool signalled();

// When a termination signal has arrived: shuts SDL down and ends the
// program by that same signal. The host's poll, delay and frame wait call
// it, so the program ends within one frame or one poll whatever screen it
// is on.
void endIfSignalled();

// SDL falls back to an invisible window when there is no display, and the
// game would wait for a key nobody can press. Unless the player named a
// driver (SDL_VIDEODRIVER), that fallback is refused: "Unable to init SDL:
// no display ..." on the standard output and status 1. Call after SDL has
// started its video alone: when video and audio start together and the audio
// fails, SDL 1.2 over SDL 2 no longer reports which video driver it chose.
void refuseInvisibleDisplay();

// When the display connection is lost (a logout, a crashed or killed X
// server or Wayland compositor), ends the program at once with status 1 and
// one line on standard error, "The connection to the display was lost.",
// whatever screen it is on: instead of the X library's exit, whose SDL
// teardown would wait on the dead server, and instead of the single quit
// event SDL sends for a lost compositor, which the game would take for the
// player closing the window and then wait for a key that cannot come. A
// thread of its own sleeps on the connection until the other end hangs up;
// it stands down when the program ends by itself. Call once the window is
// open, after boundExitTime.
void catchDisplayLoss();

// Does the same at once if the display connection has been lost, so a quit
// that came from a lost display always ends with that line: the host's poll
// calls it on every quit event, and the program's end on its way out.
void endIfDisplayLost();

// Bounds the program's exit, as a second line of defence: an exit from
// inside a library while the display is gone would run SDL's teardown,
// which waits for the dead server for ever, at full speed. Registers
// SDL_Quit with atexit, wrapped in a timer: if it has not returned within a
// couple of seconds, the process ends at once with status 1.
void boundExitTime();
