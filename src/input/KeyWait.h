#pragma once

#include <SDL.h>

#include <functional>

// Events are read through pollPlayerEvent (input/PlayerInput.h), so the
// comfort keys are answered here and are no key press, and a pad's buttons
// are keys; the pads are listed anew as the wait begins.
//
// Returns once the event record holds a key press: at once if it already does,
// otherwise after the next press of a key other than Escape. A quit event or
// an Escape press read here ends the program with status 1, and so does a
// termination signal (by that signal). Sleeps between polls of the event
// queue rather than spinning, and keeps the music going meanwhile. Every key
// release read during the wait is passed to `onRelease` when one is given.
void waitForKey(SDL_Event& event, const std::function<void(SDLKey)>& onRelease = {});
