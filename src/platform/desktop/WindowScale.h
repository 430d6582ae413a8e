#pragma once

// How large the window opens on a big display. The game draws 800x600;
// sdl12-compat can show that picture in a window a whole number of times
// larger (SDL12COMPAT_WINDOW_SCALING, read when the window is made), and
// the host asks it for nearest scaling, so every pixel of the picture stays
// a sharp square.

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
    // null when unset.
    const char* playerScaling = nullptr;
};

// The whole-number scale to give SDL12COMPAT_WINDOW_SCALING, or 0 to leave
// the environment alone (the window then opens at 800x600). A scaling the
// player set (even an empty or odd one: sdl12-compat reads it) wins over
// everything; then --scale; then, on a desktop at least twice 800x600 in
// both directions, the largest whole multiple of the picture that fits in
// it with a tenth of its height left over for the window's title bar and
// the desktop's panels (a window exactly as tall as the desktop would lose
// its bottom rows or its title bar).
int chooseWindowScale(const WindowScaleFacts& facts);
