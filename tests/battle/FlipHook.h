#pragma once

#include <SDL.h>

#include <functional>

// Lets a test look at every screen the game presents. The test executable
// defines SDL_Flip itself, ahead of the library's, so the entry's flips pass
// through here on their way to the real one.
namespace flip_hook {

using Listener = std::function<void(SDL_Surface* screen)>;

// Called with the screen just before each flip; an empty listener stops
// listening. Also resets the count.
void listen(Listener listener);
// Flips seen since the last listen().
int count();

} // namespace flip_hook
