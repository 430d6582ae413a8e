#pragma once

// Key events made inside SDL 2, the library sdl12-compat loads to do the
// work of SDL 1.2, so they reach the game as a real keyboard's do: through
// sdl12-compat's own conversion, its key state and its bounded queue of
// SDL 1.2 events (SDL 1.2's own SDL_PushEvent bypasses all three). SDL must
// have started. Plain C, so it can be compiled against SDL 2's header
// beside the game's SDL 1.2.

#ifdef __cplusplus
extern "C" {
#endif

// Queues the press or release of the key SDL 2 calls `name` ("Right",
// "A", "Space"). Returns 0, or -1 with sdl2KeyboardError() saying why.
int sdl2Key(const char* name, int pressed);

const char* sdl2KeyboardError(void);

#ifdef __cplusplus
}
#endif
