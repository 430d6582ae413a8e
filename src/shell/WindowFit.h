#pragma once

#include <optional>

// The window shows the game's picture (`screenWidth` by `screenHeight`)
// scaled by sdl12-compat's SDL12COMPAT_WINDOW_SCALING, which it reads when
// the video mode is set. Unscaled, the window is centred on the desktop, so
// on a desktop smaller than the picture its edges (the panel, the closing
// screen's prompt) lie off screen.

// The scaling the game asks for, from the desktop's size (0 or less when
// unknown) and the player's own SDL12COMPAT_WINDOW_SCALING (null when
// unset; an empty value counts as unset). Nothing when the player set a
// scaling, when the desktop is unknown, when the picture fits unscaled, or
// when it could not be shown at even one pixel; otherwise the largest
// factor, rounded down to four decimals, at which the whole window fits.
std::optional<double> windowScaling(int desktopWidth, int desktopHeight, const char* playerScaling);

// Sets SDL12COMPAT_WINDOW_SCALING to that scaling for the desktop SDL
// reports, or leaves it as it is. Call once video has started and before
// SDL_SetVideoMode.
void fitWindowToDesktop();
