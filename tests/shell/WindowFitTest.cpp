// How large a window the game asks for on a given desktop, and that the
// player's own scaling always wins.

#include "shell/WindowFit.h"

#include "shell/Entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// An empty scaling means that the game should ask for none.
struct FitCase {
    const char* desktop;
    int width;
    int height;
    const char* playerScaling;
    std::optional<double> scaling;
};

TEST(WindowFitTest, ScalesDownToTheLargestWindowThatFitsUnlessThePlayerChose)
{
    // The expected factor is the smaller of width / 800 and height / 600, cut to four decimals:
    // 799 / 800 is 0.99875 and becomes 0.9987. For 1x1 the factor would be 0.0012, and 800 *
    // 0.0012 = 0.96 truncates to a width of 0, hence no scaling.
    const FitCase cases[] = {
        {"640x480", 640, 480, nullptr, 0.8},
        {"a short wide desktop, 1024x576", 1024, 576, nullptr, 0.96},
        {"a narrow tall desktop, 600x1024", 600, 1024, nullptr, 0.75},
        {"700x500, rounded down", 700, 500, nullptr, 0.8333},
        {"one pixel short, 799x600", 799, 600, nullptr, 0.9987},
        {"exactly the window, 800x600", 800, 600, nullptr, std::nullopt},
        {"a large desktop, 1920x1080", 1920, 1080, nullptr, std::nullopt},
        {"the player's own scaling on a small desktop", 640, 480, "2", std::nullopt},
        {"the player's own scaling of 1", 640, 480, "1", std::nullopt},
        {"an empty setting is no setting", 640, 480, "", 0.8},
        {"an unknown desktop", 0, 0, nullptr, std::nullopt},
        {"a desktop too small for one pixel", 1, 1, nullptr, std::nullopt},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.desktop);
        const std::optional<double> scaling = windowScaling(c.width, c.height, c.playerScaling);
        // Must be fatal: once both sides agree, a value in one guarantees a value in the other, so
        // both can be dereferenced below.
        ASSERT_EQ(scaling.has_value(), c.scaling.has_value());
        if (!scaling) {
            continue;
        }
        EXPECT_DOUBLE_EQ(*scaling, *c.scaling);
        // sdl12-compat truncates the scaled size: the whole window fits.
        EXPECT_LE(static_cast<int>(screenWidth * *scaling), c.width);
        // For 700x500, 600 * 0.8333 = 499.98, which truncates to 499 and fits in 500.
        EXPECT_LE(static_cast<int>(screenHeight * *scaling), c.height);
    }
}

} // namespace
