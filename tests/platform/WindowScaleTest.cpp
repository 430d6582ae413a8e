// The window's scale: the player's environment first when it gives a window
// that can be seen, then --scale lowered to what fits, then a window shrunk
// to fit a desktop smaller than 800x600, or the largest whole multiple of it
// a desktop holds twice or more with room left for a title bar and panels.

#include "platform/desktop/WindowScale.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One desktop and one set of wishes, with the scale and console line they must give. The picture
// is 800x600 in all of the cases.
struct ScaleCase {
    const char* name;
    // A desktop of 0 by 0 stands for one whose size is not known; a requested scale is then taken
    // as it is.
    int desktopWidth;
    int desktopHeight;
    // 0 means no --scale was given.
    int requested;
    // Null when the player set nothing. An empty text counts the same: on 3840x2160 both give 3.
    const char* playerScaling;
    double expected; // 0: the game sets no scale of its own
    // The console's line; null when there is none. A line about the
    // player's scaling also means it is dropped.
    const char* note = nullptr;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

const ScaleCase scaleCases[] = {
    {"OrdinaryDesktopKeepsTheWindow", 1920, 1080, 0, nullptr, 0},
    {"JustUnderTwiceWideKeepsTheWindow", 1599, 2000, 0, nullptr, 0},
    {"ExactlyTwiceLeavesNoRoomForTheTitleBar", 1600, 1200, 0, nullptr, 0},
    {"WuxgaLeavesNoRoomForTheTitleBar", 1920, 1200, 0, nullptr, 0},
    {"QhdDoubles", 2560, 1440, 0, nullptr, 2},
    {"TwiceWithATenthToSpareDoubles", 1600, 1333, 0, nullptr, 2},
    {"JustShortOfATenthToSpareKeepsTheWindow", 1600, 1332, 0, nullptr, 0},
    {"WideDesktopGoesByItsHeight", 3840, 1440, 0, nullptr, 2},
    {"FourKTriples", 3840, 2160, 0, nullptr, 3},
    {"FiveKIsFourTimes", 5120, 2880, 0, nullptr, 4},
    {"EightKIsSixTimes", 7680, 4320, 0, nullptr, 6},
    {"TallDesktopGoesByItsWidth", 1700, 4000, 0, nullptr, 2},
    {"SmallDesktopKeepsTheWindow", 1024, 768, 0, nullptr, 0},
    {"UnknownDesktopKeepsTheWindow", 0, 0, 0, nullptr, 0},
    {"RequestedScaleThatFits", 1920, 1200, 2, nullptr, 2},
    {"RequestedScaleOneOnFourK", 3840, 2160, 1, nullptr, 1},
    {"RequestedScaleTooTallIsLowered", 1920, 1080, 2, nullptr, 1,
     "--scale 2 does not fit the 1920x1080 screen: the window opens at scale 1"},
    {"RequestedScaleOffScreenIsLowered", 1024, 768, 2, nullptr, 1,
     "--scale 2 does not fit the 1024x768 screen: the window opens at scale 1"},
    {"RequestedScaleLoweredToTheLargestThatFits", 3840, 2160, 8, nullptr, 3,
     "--scale 8 does not fit the 3840x2160 screen: the window opens at scale 3"},
    {"RequestedScaleOnAnUnknownDesktop", 0, 0, 4, nullptr, 4},
    {"PlayersScalingWinsOverTheDesktop", 3840, 2160, 0, "1.5", 0},
    {"PlayersScalingWinsOverTheRequest", 3840, 2160, 2, "1", 0},
    {"PlayersScalingWinsOverARequestThatDoesNotFit", 1024, 768, 2, "1", 0},
    {"PlayersEmptyScalingIsNoScaling", 3840, 2160, 0, "", 3},
    {"VgaShrinks", 640, 480, 0, nullptr, 0.8},
    {"ShortWideDesktopShrinksByItsHeight", 1024, 576, 0, nullptr, 0.96},
    {"NarrowTallDesktopShrinksByItsWidth", 600, 1024, 0, nullptr, 0.75},
    {"ShrinkRoundsDown", 700, 500, 0, nullptr, 0.8333},
    {"OnePixelShortShrinks", 799, 600, 0, nullptr, 0.9987},
    {"ExactlyThePictureKeepsTheWindow", 800, 600, 0, nullptr, 0},
    {"PlayersShrinkOnASmallDesktop", 640, 480, 0, "0.5", 0},
    {"PlayersEmptyScalingOnASmallDesktop", 640, 480, 0, "", 0.8},
    {"RequestedScaleOnASmallDesktopShrinks", 640, 480, 1, nullptr, 0.8,
     "--scale 1 does not fit the 640x480 screen: the window opens at scale 0.8"},
    {"DesktopTooSmallForOnePixel", 1, 1, 0, nullptr, 0},
    // Scalings that give no window a player can see: sdl12-compat makes a
    // 1x1 window of the first ones and one far off screen of the large.
    {"PlayersNanIsIgnored", 1024, 768, 0, "nan", 0,
     "SDL12COMPAT_WINDOW_SCALING=nan is ignored: it is not a number"},
    {"PlayersInfinityIsIgnored", 3840, 2160, 0, "inf", 3,
     "SDL12COMPAT_WINDOW_SCALING=inf is ignored: it is not a number"},
    {"PlayersWordIsIgnored", 1024, 768, 0, "big", 0,
     "SDL12COMPAT_WINDOW_SCALING=big is ignored: it is not a number"},
    {"PlayersTrailingTextIsIgnored", 1024, 768, 0, "1.5x", 0,
     "SDL12COMPAT_WINDOW_SCALING=1.5x is ignored: it is not a number"},
    {"PlayersHugeScalingIsIgnored", 1024, 768, 0, "1e9", 0,
     "SDL12COMPAT_WINDOW_SCALING=1e9 is ignored: the window would not fit the 1024x768 screen"},
    {"PlayersHugeScalingOnAnUnknownDesktop", 0, 0, 0, "1e9", 0,
     "SDL12COMPAT_WINDOW_SCALING=1e9 is ignored: the window would be larger than any screen"},
    {"PlayersTinyScalingIsIgnored", 1024, 768, 0, "0.0001", 0,
     "SDL12COMPAT_WINDOW_SCALING=0.0001 is ignored: the window would be smaller than 100 "
     "pixels"},
    {"PlayersVanishingScalingIsIgnored", 640, 480, 0, "1e-9", 0.8,
     "SDL12COMPAT_WINDOW_SCALING=1e-9 is ignored: the window would be smaller than 100 pixels"},
    {"PlayersNegativeScalingIsIgnored", 1024, 768, 0, "-2", 0,
     "SDL12COMPAT_WINDOW_SCALING=-2 is ignored: the window would be smaller than 100 pixels"},
    {"PlayersSmallestWindowStands", 1024, 768, 0, "0.1667", 0},
    {"PlayersJustUnderTheSmallestIsIgnored", 1024, 768, 0, "0.1666", 0,
     "SDL12COMPAT_WINDOW_SCALING=0.1666 is ignored: the window would be smaller than 100 "
     "pixels"},
    {"PlayersScalingFillingTheScreenStands", 1600, 1200, 0, "2", 0},
    {"PlayersScalingOnePixelTooLargeIsIgnored", 1599, 1200, 0, "2", 0,
     "SDL12COMPAT_WINDOW_SCALING=2 is ignored: the window would not fit the 1599x1200 screen"},
    {"PlayersScalingTooLargeOnASmallDesktop", 640, 480, 0, "1", 0.8,
     "SDL12COMPAT_WINDOW_SCALING=1 is ignored: the window would not fit the 640x480 screen"},
    {"PlayersSpacesAroundAScaleAreAScale", 3840, 2160, 0, " 1.5 ", 0},
    {"IgnoredScalingLeavesTheRequestToBeLowered", 1024, 768, 2, "nan", 1,
     "SDL12COMPAT_WINDOW_SCALING=nan is ignored: it is not a number; --scale 2 does not fit "
     "the 1024x768 screen: the window opens at scale 1"},
    {"PlayersUnprintableTextIsShownSafely", 1024, 768, 0, "\x1b[2J", 0,
     "SDL12COMPAT_WINDOW_SCALING=?[2J is ignored: it is not a number"},
    {"PlayersLongTextIsShortened", 1024, 768, 0, "123456789012345678901234567890", 0,
     "SDL12COMPAT_WINDOW_SCALING=123456789012345678901234... is ignored: the window would not "
     "fit the 1024x768 screen"},
};

// The fixture is empty because the choice is made from the facts passed in: no window is opened
// and no environment variable is set, so the cases can run in any order.
class WindowScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleTest, ChoosesTheScale)
{
    const ScaleCase& c = GetParam();
    // The facts hold both wishes and the desktop together, since one can decide about another: a
    // player's scaling that is ignored lets the request or the desktop choose.
    WindowScaleFacts facts;
    facts.pictureWidth = 800;
    facts.pictureHeight = 600;
    facts.desktopWidth = c.desktopWidth;
    facts.desktopHeight = c.desktopHeight;
    facts.requestedScale = c.requested;
    facts.playerScaling = c.playerScaling;
    const WindowScaleChoice choice = chooseWindowScale(facts);
    // This is close to exact equality, so 0.8333 passes only if the result was really cut to four
    // decimals; 500 / 600 itself would fail.
    EXPECT_DOUBLE_EQ(choice.scale, c.expected);
    // A row without a note demands an empty line, so an unexpected message fails the test as well.
    EXPECT_EQ(choice.note, c.note != nullptr ? c.note : "");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the note begins with the variable's name. A note that goes on to speak of --scale still
    // counts, while one that begins with --scale does not. The null test must come first, as a
    // std::string cannot be made from null.
    const bool playersIgnored = c.note != nullptr && std::string(c.note).rfind("SDL12", 0) == 0;
    EXPECT_EQ(choice.dropPlayerScaling, playersIgnored);
    // sdl12-compat truncates the scaled size: a window the game scales
    // fits whole on a known desktop.
    if (choice.scale > 0 && c.desktopWidth > 0) {
        // For 700x500 the scale 0.8333 gives 666 by 499, which fits. The condition above leaves
        // out scale 0, where the game sets nothing, and the unknown desktop, where a request for 4
        // would be measured against a width of 0.
        EXPECT_LE(static_cast<int>(800 * choice.scale), c.desktopWidth);
        EXPECT_LE(static_cast<int>(600 * choice.scale), c.desktopHeight);
    }
}

// The tests are named after the rows, so a failure points straight to its desktop; two rows with
// the same name would not be accepted.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowScaleTest, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
