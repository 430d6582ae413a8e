// The window's scale: the player's environment first, then --scale, then a
// window shrunk to fit a desktop smaller than 800x600, or the largest whole
// multiple of it a desktop holds twice or more with room left for a title
// bar and panels.

#include "platform/desktop/WindowScale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A requested scale of 0 means none was asked for, and a null playerScaling means the variable is
// unset, which the table keeps apart from an empty one.
struct ScaleCase {
    const char* name;
    int desktopWidth;
    int desktopHeight;
    int requested;
    const char* playerScaling;
    double expected; // 0: the environment is left alone
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase; without it a failure would print the struct's raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

// The rows come in pairs around each limit. A height of 1333 less a whole-pixel tenth, 133, leaves
// 1200, just twice 600, while 1332 leaves 1199 and keeps the window. When shrinking, the tighter
// side decides and the scale is cut to four decimals: 700x500 gives 0.875 and 0.83333, hence
// 0.8333. For 1x1 even the cut scale of 0.0012 makes 800 pixels less than one, so 0 is expected.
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
    {"RequestedScaleOnAnOrdinaryDesktop", 1920, 1080, 2, nullptr, 2},
    {"RequestedScaleOneOnFourK", 3840, 2160, 1, nullptr, 1},
    {"RequestedScaleLargerThanFits", 1920, 1080, 4, nullptr, 4},
    {"PlayersScalingWinsOverTheDesktop", 3840, 2160, 0, "1.5", 0},
    {"PlayersScalingWinsOverTheRequest", 3840, 2160, 2, "1", 0},
    {"PlayersEmptyScalingIsNoScaling", 3840, 2160, 0, "", 3},
    {"VgaShrinks", 640, 480, 0, nullptr, 0.8},
    {"ShortWideDesktopShrinksByItsHeight", 1024, 576, 0, nullptr, 0.96},
    {"NarrowTallDesktopShrinksByItsWidth", 600, 1024, 0, nullptr, 0.75},
    {"ShrinkRoundsDown", 700, 500, 0, nullptr, 0.8333},
    {"OnePixelShortShrinks", 799, 600, 0, nullptr, 0.9987},
    {"ExactlyThePictureKeepsTheWindow", 800, 600, 0, nullptr, 0},
    {"PlayersScalingWinsOnASmallDesktop", 640, 480, 0, "1", 0},
    {"PlayersEmptyScalingOnASmallDesktop", 640, 480, 0, "", 0.8},
    {"RequestedScaleOnASmallDesktop", 640, 480, 1, nullptr, 1},
    {"DesktopTooSmallForOnePixel", 1, 1, 0, nullptr, 0},
};

// The empty fixture only ties the tests to their parameter type, which GetParam returns.
class WindowScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScaleTest, ChoosesTheScale)
{
    const ScaleCase& c = GetParam();
    WindowScaleFacts facts;
    facts.pictureWidth = 800;
    facts.pictureHeight = 600;
    facts.desktopWidth = c.desktopWidth;
    facts.desktopHeight = c.desktopHeight;
    facts.requestedScale = c.requested;
    facts.playerScaling = c.playerScaling;
    const double scale = chooseWindowScale(facts);
    // This allows only a few units in the last place, so an unrounded 0.83333 would fail against
    // 0.8333.
    EXPECT_DOUBLE_EQ(scale, c.expected);
    // sdl12-compat truncates the scaled size: a shrunk window fits whole.
    if (scale > 0 && scale < 1) {
        // Only shrunk windows are checked, since a requested scale may exceed the desktop. For
        // 799x600 the scale 0.9987 gives 798.96, cut to 798, which fits in 799.
        EXPECT_LE(static_cast<int>(800 * scale), c.desktopWidth);
        EXPECT_LE(static_cast<int>(600 * scale), c.desktopHeight);
    }
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits or underscores; GoogleTest rejects others at start-up.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowScaleTest, ::testing::ValuesIn(scaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
