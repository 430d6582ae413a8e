#pragma once

// How the window's pictures reach the display. Under SDL 1.2's compatibility
// layer every flip is presented by an SDL 2 renderer, by default OpenGL. With
// a graphics processor that is cheap; without one OpenGL is Mesa's software
// rasteriser, which costs several times the whole game in processor time and
// memory, and SDL's own software renderer presents the same pixels for a
// fraction of that.

// What the game can learn about the display cheaply, before the video starts.
struct DisplayFacts {
    // A DRI render node (/dev/dri/renderD*) that this user may open: a
    // graphics processor the system could draw with.
    bool renderNode = false;
    // The video goes to an X display that answered.
    bool xDisplay = false;
    // That X server offers direct rendering (the DRI3 or DRI2 extension).
    // Xvfb, Xvnc and other virtual servers do not, whatever the machine has.
    bool directRendering = false;
};

// True when the software renderer fits the display: there is no render node,
// or the X display cannot render directly with it.
bool softwarePresentationFits(const DisplayFacts& facts);

// Looks for a render node and, only when there is one and the video goes to
// X, asks the X server for its direct rendering extensions (through the X
// library SDL loads anyway; without it the render node decides).
DisplayFacts probeDisplay();

// Chooses SDL's software renderer (SDL_RENDER_DRIVER=software and
// SDL_FRAMEBUFFER_ACCELERATION=0) when it fits the display; otherwise leaves
// the default OpenGL presentation. A player who set either variable has
// chosen: both are then left as they are. Must run before SDL starts.
void choosePresentation(const DisplayFacts& facts);
