#include "platform/desktop/WindowScale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double shrinkSteps = 10000.0;
// Enough of the player's value to recognise it on the console.
constexpr std::size_t shownLength = 24;
// With no desktop size to go by, a window no screen could hold (SDL's
// renderers take no larger texture).
constexpr double largestWindowSide = 16384;

bool desktopKnown(const WindowScaleFacts& facts)
{
    return facts.desktopWidth > 0 && facts.desktopHeight > 0;
}

// The window sdl12-compat makes at `scale`: it truncates the scaled size.
bool windowFits(const WindowScaleFacts& facts, double scale)
{
    return static_cast<double>(facts.pictureWidth) * scale < facts.desktopWidth + 1.0 &&
           static_cast<double>(facts.pictureHeight) * scale < facts.desktopHeight + 1.0;
}

std::string desktopSize(const WindowScaleFacts& facts)
{
    return std::to_string(facts.desktopWidth) + "x" + std::to_string(facts.desktopHeight);
}

// The player's text as the console may show it: printable, and short.
std::string shown(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        if (out.size() == shownLength) {
            return out + "...";
        }
        out += std::isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    }
    return out;
}

// Empty when the player's scaling may stand; otherwise why not.
std::string scalingFault(const WindowScaleFacts& facts)
{
    const char* text = facts.playerScaling;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    while (end != text && std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    if (end == text || *end != '\0' || !std::isfinite(scale)) {
        return "it is not a number";
    }
    const double shorter = std::min(facts.pictureWidth, facts.pictureHeight) * scale;
    if (!(shorter >= smallestWindowSide)) {
        return "the window would be smaller than " + std::to_string(smallestWindowSide) + " pixels";
    }
    if (desktopKnown(facts) && !windowFits(facts, scale)) {
        return "the window would not fit the " + desktopSize(facts) + " screen";
    }
    if (std::max(facts.pictureWidth, facts.pictureHeight) * scale > largestWindowSide) {
        return "the window would be larger than any screen";
    }
    return {};
}

std::string scaleText(double scale)
{
    std::string text = std::to_string(scale);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

double desktopScale(const WindowScaleFacts& facts)
{
    if (facts.pictureWidth <= 0 || facts.pictureHeight <= 0 || !desktopKnown(facts)) {
        return 0;
    }
    const double fit = std::min(static_cast<double>(facts.desktopWidth) / facts.pictureWidth,
                                static_cast<double>(facts.desktopHeight) / facts.pictureHeight);
    if (fit < 1.0) {
        const double shrink = std::floor(fit * shrinkSteps) / shrinkSteps;
        return shrink * std::min(facts.pictureWidth, facts.pictureHeight) >= 1.0 ? shrink : 0;
    }
    const int roomBelowTitleBar = facts.desktopHeight - facts.desktopHeight / 10;
    const int fits =
        std::min(facts.desktopWidth / facts.pictureWidth, roomBelowTitleBar / facts.pictureHeight);
    return fits >= 2 ? fits : 0;
}

// --scale N, or the largest whole scale under it whose window fits the
// desktop; below 1, the shrink that fits.
WindowScaleChoice requestedScale(const WindowScaleFacts& facts)
{
    WindowScaleChoice choice;
    choice.scale = facts.requestedScale;
    if (facts.pictureWidth <= 0 || facts.pictureHeight <= 0 || !desktopKnown(facts) ||
        windowFits(facts, facts.requestedScale)) {
        return choice;
    }
    const int whole = std::min(facts.desktopWidth / facts.pictureWidth,
                               facts.desktopHeight / facts.pictureHeight);
    choice.scale = whole >= 1 ? whole : desktopScale(facts);
    choice.note = "--scale " + std::to_string(facts.requestedScale) + " does not fit the " +
                  desktopSize(facts) + " screen: the window opens at scale " +
                  (choice.scale > 0 ? scaleText(choice.scale) : std::string("1"));
    return choice;
}

} // namespace

WindowScaleChoice chooseWindowScale(const WindowScaleFacts& facts)
{
    std::string ignored;
    if (facts.playerScaling != nullptr && facts.playerScaling[0] != '\0') {
        const std::string fault = scalingFault(facts);
        if (fault.empty()) {
            return {};
        }
        ignored =
            "SDL12COMPAT_WINDOW_SCALING=" + shown(facts.playerScaling) + " is ignored: " + fault;
    }
    WindowScaleChoice choice;
    if (facts.requestedScale > 0) {
        choice = requestedScale(facts);
    } else {
        choice.scale = desktopScale(facts);
    }
    if (!ignored.empty()) {
        choice.dropPlayerScaling = true;
        // One line: the player's own setting is what they will look for.
        choice.note = ignored + (choice.note.empty() ? "" : "; " + choice.note);
    }
    return choice;
}
