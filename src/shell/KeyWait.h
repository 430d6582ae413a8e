#pragma once

#include <SDL.h>

// Returns once the event record holds a key press: at once if it already does,
// otherwise after the next press of a key other than Escape. A quit event or
// an Escape press read here ends the program with status 1. Sleeps on the
// event queue rather than spinning, and keeps the music going meanwhile.
void waitForKey(SDL_Event& event);
