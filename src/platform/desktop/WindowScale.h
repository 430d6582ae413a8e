#pragma once

#include <string>

// How large the window opens. The game draws 800x600; sdl12-compat shows
// that picture in a window scaled by SDL12COMPAT_WINDOW_SCALING (read when
// the window is made), and the host asks it for nearest scaling, so on a big
// display every pixel of the picture stays a sharp square. Unscaled, the
// window is centred on the desktop, so on a desktop smaller than the picture
// its edges (the panel, the closing screen's prompt) would lie off screen.

struct WindowScaleFacts {
    // The game's picture, which the window shows whole.
    int pictureWidth = 0;
    int pictureHeight = 0;
    // The desktop's size in pixels; 0 when it is not known.
    int desktopWidth = 0;
    int desktopHeight = 0;
    // --scale N from the command line; 0 when not given.
    int requestedScale = 0;
    // SDL12COMPAT_WINDOW_SCALING as the player's environment has it, or
    // null when unset (an empty value counts as unset).
    const char* playerScaling = nullptr;
};

struct WindowScaleChoice {
    // The scale to give SDL12COMPAT_WINDOW_SCALING; 0 gives none of the
    // game's own, and the window opens at 800x600 unless the player's
    // scaling stands.
    double scale = 0;
    // The player's scaling would give no usable window (sdl12-compat makes
    // a 1x1 window of nan, and one off screen of 1e9): it must not reach
    // sdl12-compat, so it is replaced by `scale` or, when that is 0, unset.
    bool dropPlayerScaling = false;
    // One line for standard error (without its newline) saying what was
    // ignored or lowered and why; empty when nothing was.
    std::string note;
};

// The smallest side a window may have: smaller, the game cannot be seen,
// let alone played.
constexpr int smallestWindowSide = 100;

// A scaling the player set wins over everything when it is a finite number
// that gives a window whose shorter side is at least smallestWindowSide and
// which fits the desktop (when its size is known); any other is ignored with
// a note. Then --scale, lowered with a note to the largest whole scale whose
// window fits the desktop (or the shrink below when not even 1 fits). Then
// the desktop decides:
// - one smaller than the picture gets the largest factor, rounded down to
//   four decimals (sdl12-compat truncates the scaled size), at which the
//   whole window fits; none when not even one pixel would show;
// - one at least twice 800x600 in both directions gets the largest whole
//   multiple of the picture that fits in it with a tenth of its height left
//   over for the window's title bar and the desktop's panels (a window
//   exactly as tall as the desktop would lose its bottom rows or its title
//   bar);
// - any other keeps the window the design opens.
WindowScaleChoice chooseWindowScale(const WindowScaleFacts& facts);
