// The browser page's app icons as artgen draws them on request: the sizes
// asked for, the same bytes every run, a maskable icon painted to its
// corners with the tank inside the circle home screens keep, and a size
// artgen cannot draw refused with a message rather than a broken file.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "ArtFiles.h"

namespace fs = std::filesystem;

namespace {

int runArtgen(const std::string& arguments)
{
    const std::string command =
        std::string("\"") + ARTGEN_PATH + "\" " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string drawn(const testing_support::ScratchDir& scratch, const std::string& kind, int size,
                  const std::string& name)
{
    const std::string path = (fs::path(scratch.path()) / name).string();
    EXPECT_EQ(runArtgen(kind + " " + std::to_string(size) + " \"" + path + "\""), 0);
    return path;
}

// True when a pixel differs clearly from the badge's olive and dark greens:
// the tank's sand, its outline or its tracks.
bool isTank(const Pixel& p)
{
    return p.a == 255 && (p.r > p.g + 8 || (p.r > 80 && p.g > 80 && p.b > 70));
}

struct IconCase {
    const char* kind;
    int size;
    bool fullBleed;
};

class AppIcon : public testing::TestWithParam<IconCase> {};

} // namespace

TEST_P(AppIcon, HasItsSizeTheSameBytesEachRunAndItsCorners)
{
    const IconCase& icon = GetParam();
    testing_support::ScratchDir scratch;
    const std::string first = drawn(scratch, icon.kind, icon.size, "first.png");
    const std::string second = drawn(scratch, icon.kind, icon.size, "second.png");
    EXPECT_EQ(readBytes(first), readBytes(second)) << "two runs drew different bytes";

    const Picture picture = readPicture(first);
    ASSERT_EQ(picture.width, icon.size);
    ASSERT_EQ(picture.height, icon.size);
    const int last = icon.size - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        EXPECT_EQ(picture.at(x, y).a, icon.fullBleed ? 255 : 0) << "corner " << x << "," << y;
    }
}

TEST(AppIcon, MaskableKeepsTheTankInsideTheSafeCircle)
{
    // Home screens may cut the icon to any shape holding the central circle
    // of 80% of its width.
    testing_support::ScratchDir scratch;
    const Picture picture = readPicture(drawn(scratch, "--maskable-icon", 512, "maskable.png"));
    ASSERT_EQ(picture.width, 512);
    const double middle = 255.5;
    const double safe = 0.4 * 512;
    int tankPixels = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!isTank(picture.at(x, y))) {
                continue;
            }
            ++tankPixels;
            EXPECT_LE(std::hypot(x - middle, y - middle), safe)
                << "tank pixel at " << x << "," << y;
            if (std::hypot(x - middle, y - middle) > safe) {
                return;
            }
        }
    }
    // The tank fills a good part of the circle, not a speck in its middle.
    EXPECT_GT(tankPixels, 512 * 512 / 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppIcon,
                         testing::Values(IconCase{"--icon", 192, false},
                                         IconCase{"--icon", 512, false},
                                         IconCase{"--maskable-icon", 512, true},
                                         IconCase{"--maskable-icon", 180, true}),
                         [](const testing::TestParamInfo<IconCase>& info) {
                             return std::string(info.param.fullBleed ? "maskable" : "plain") +
                                    std::to_string(info.param.size);
                         });

TEST(AppIcon, ArtgenRefusesASizeItCannotDraw)
{
    testing_support::ScratchDir scratch;
    for (const char* size : {"0", "12", "abc", "64px", "5000"}) {
        const std::string path = (fs::path(scratch.path()) / "icon.png").string();
        EXPECT_NE(runArtgen(std::string("--icon ") + size + " \"" + path + "\""), 0) << size;
        EXPECT_FALSE(fs::exists(path)) << size;
    }
}
