/*
 * Each early return settles a case for the code below it: past the zero checks both divisors are
 * positive, and past the shrink branch the picture is known to fit the desktop.
 */
#include "platform/desktop/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double shrinkSteps = 10000.0;

} // namespace

double chooseWindowScale(const WindowScaleFacts& facts)
{
    if (facts.playerScaling != nullptr && facts.playerScaling[0] != '\0') {
        return 0;
    }
    if (facts.requestedScale > 0) {
        return facts.requestedScale;
    }
    if (facts.pictureWidth <= 0 || facts.pictureHeight <= 0 || facts.desktopWidth <= 0 ||
        facts.desktopHeight <= 0) {
        return 0;
    }
    const double fit = std::min(static_cast<double>(facts.desktopWidth) / facts.pictureWidth,
                                static_cast<double>(facts.desktopHeight) / facts.pictureHeight);
    if (fit < 1.0) {
        // A 700x500 desktop and an 800x600 picture give 0.83333..., cut to 0.8333; rounding up
        // could make the window outgrow the desktop.
        const double shrink = std::floor(fit * shrinkSteps) / shrinkSteps;
        return shrink * std::min(facts.pictureWidth, facts.pictureHeight) >= 1.0 ? shrink : 0;
    }
    // For 800x600, 1920x1080 leaves 972 rows, one picture high, so 0; 2560x1440 leaves 1296 rows
    // and gives 2.
    const int roomBelowTitleBar = facts.desktopHeight - facts.desktopHeight / 10;
    const int fits =
        std::min(facts.desktopWidth / facts.pictureWidth, roomBelowTitleBar / facts.pictureHeight);
    return fits >= 2 ? fits : 0;
}
