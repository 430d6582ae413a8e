#include "platform/desktop/WindowScale.h"

#include <algorithm>

int chooseWindowScale(const WindowScaleFacts& facts)
{
    if (facts.playerScaling != nullptr) {
        return 0;
    }
    if (facts.requestedScale > 0) {
        return facts.requestedScale;
    }
    if (facts.pictureWidth <= 0 || facts.pictureHeight <= 0) {
        return 0;
    }
    const int roomBelowTitleBar = facts.desktopHeight - facts.desktopHeight / 10;
    const int fits = std::min(facts.desktopWidth / facts.pictureWidth,
                              roomBelowTitleBar / facts.pictureHeight);
    // A desktop smaller than twice the picture keeps the window the design
    // opens.
    return fits >= 2 ? fits : 0;
}
