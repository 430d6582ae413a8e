/*
 * Drives the game through SDL's event queue and folds screen pixels into a running hash. Neither
 * driver keeps state: one goes by the frame number, the other by the caller's turning.
 */
#include "ScriptedPlayer.h"

#include "input/KeyEvent.h"

namespace scripted_player {

namespace {

void pushKey(SDLKey key, bool pressed)
{
    SDL_Event event = keyEvent(key, pressed);
    SDL_PushEvent(&event);
}

} // namespace

void play(const Arcs& arcs, int frameInWave)
{
    if (frameInWave == 0) {
        pushKey(SDLK_SPACE, true);
        pushKey(SDLK_UP, true);
        return;
    }
    // Equality tests need every frame number passed in turn; a skipped one loses a press or
    // release.
    if (frameInWave % arcs.period == arcs.turnFrom) {
        pushKey(SDLK_RIGHT, true);
    } else if (frameInWave % arcs.period == arcs.turnUntil) {
        pushKey(SDLK_RIGHT, false);
    }
}

void steer(int heading, int wanted, int& turning)
{
    constexpr int headings = 16;
    // The added 16 lifts negative remainders: 14 to 2 gives 4, Right; 2 to 14 gives 12, Left. A
    // tie at 8 goes Right.
    const int clockwise = ((wanted - heading) % headings + headings) % headings;
    const int want = clockwise == 0 ? 0 : clockwise <= headings / 2 ? 1 : -1;
    if (want == turning) {
        return;
    }
    if (turning != 0) {
        pushKey(turning > 0 ? SDLK_RIGHT : SDLK_LEFT, false);
    }
    if (want != 0) {
        pushKey(want > 0 ? SDLK_RIGHT : SDLK_LEFT, true);
    }
    turning = want;
}

std::uint64_t hashScreen(SDL_Surface* screen, std::uint64_t hash)
{
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(screen->pixels) + y * screen->pitch;
        // Stops at the visible width, since pitch may include padding bytes.
        for (int i = 0; i < screen->w * screen->format->BytesPerPixel; ++i) {
            hash = (hash ^ row[i]) * 1099511628211ull;
        }
    }
    SDL_UnlockSurface(screen);
    return hash;
}

} // namespace scripted_player
