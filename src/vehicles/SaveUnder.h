#pragma once

#include <SDL.h>

// A surface over the battlefield's own pixels and in its format, for one
// save-under copy to read from. SDL keeps one blit mapping per source surface
// and builds it again, allocating, whenever that source is blitted to another
// destination. Copying every save-under straight from the battlefield, which
// is also shown on the screen every frame, would rebuild the battlefield's
// mapping at every copy; a source of its own per copy only ever goes to that
// copy, so its mapping is built once. It never owns or frees the pixels: free
// it with or before the battlefield, and never use it after.
SDL_Surface* makeSaveSource(SDL_Surface* battlefield);

// Copies the area of the battlefield under a sprite into its save-under copy,
// reading through the copy's own source.
void saveArea(SDL_Surface* source, const SDL_Rect& area, SDL_Surface* copy);

// Builds both blit mappings a save-under copy needs (source to copy, copy to
// battlefield) outside any frame: copies the battlefield's top-left corner
// into the copy and puts it straight back, which leaves the battlefield as it
// was.
void primeSaveUnder(SDL_Surface* source, SDL_Surface* copy, SDL_Surface* battlefield);
