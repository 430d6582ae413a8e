/*
 * Shrinks the window on a desktop too small for the picture: a factor is computed from the
 * desktop's size, then passed to SDL through the environment.
 */
#include "shell/WindowFit.h"

#include "shell/Entry.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Four decimals, rounded down: sdl12-compat truncates the scaled size, so
// the window is never larger than the factor promises.
constexpr double steps = 10000.0;

} // namespace

std::optional<double> windowScaling(int desktopWidth, int desktopHeight, const char* playerScaling)
{
    if ((playerScaling != nullptr && playerScaling[0] != '\0') || desktopWidth <= 0 ||
        desktopHeight <= 0) {
        return std::nullopt;
    }
    const double fit = std::min(static_cast<double>(desktopWidth) / screenWidth,
                                static_cast<double>(desktopHeight) / screenHeight);
    if (fit >= 1.0) {
        return std::nullopt;
    }
    // A fit of 0.78125 becomes 0.7812.
    const double scaling = std::floor(fit * steps) / steps;
    if (scaling * std::min(screenWidth, screenHeight) < 1.0) {
        return std::nullopt;
    }
    return scaling;
}

void fitWindowToDesktop()
{
    // Until a video mode is set, SDL reports the desktop's size here; afterwards it would report
    // the window's.
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    if (desktop == nullptr) {
        return;
    }
    const std::optional<double> scaling = windowScaling(
        desktop->current_w, desktop->current_h, std::getenv("SDL12COMPAT_WINDOW_SCALING"));
    if (scaling) {
        char value[16];
        std::snprintf(value, sizeof value, "%.4f", *scaling);
        // The overwrite flag matters for a variable that is set but empty, which would otherwise
        // be kept.
        setenv("SDL12COMPAT_WINDOW_SCALING", value, 1);
    }
}
