// The health bar's slot on the generated steel plate against the rectangle
// the game fills (assets/ScreenGeometry.h, which the panel draws by): the
// bar must lie on the slot's dark floor, framed by it on every side, so a
// bar moved in the game without its slot on the plate (or the other way
// round) shows up here rather than as a bar half on bare metal.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "assets/GameFiles.h"
#include "assets/ScreenGeometry.h"
#include "support/TestSupport.h"

namespace {

// The slot's floor and its shaded rim are near black; the plate's bare
// metal, its grain and its lit edges are all far brighter.
bool inSlot(const Picture& plate, int x, int y)
{
    return x >= 0 && y >= 0 && x < plate.width && y < plate.height &&
           luminance(plate.at(x, y)) < 60;
}

// How many slot pixels lie next to the bar from (x, y) onward in steps of
// (dx, dy), the first of them included.
int slotReach(const Picture& plate, int x, int y, int dx, int dy)
{
    int reach = 0;
    while (inSlot(plate, x + reach * dx, y + reach * dy)) {
        ++reach;
    }
    return reach;
}

} // namespace

TEST(PlateSlot, TheHealthBarTheGameFillsLiesInTheSlotOnThePlate)
{
    const Picture plate = readPicture(testing_support::gamePath(gameFiles::steelPlate));
    ASSERT_GT(plate.width, 0) << "no steel plate";
    const screenGeometry::Box bar = screenGeometry::healthBarOnPlate(plate.height);
    ASSERT_GT(bar.width, 0);
    ASSERT_GT(bar.height, 0);
    ASSERT_LE(bar.x + bar.width, plate.width);
    ASSERT_LE(bar.y + bar.height, plate.height);

    int outside = 0;
    for (int y = bar.y; y < bar.y + bar.height; ++y) {
        for (int x = bar.x; x < bar.x + bar.width; ++x) {
            if (!inSlot(plate, x, y) && ++outside <= 5) {
                ADD_FAILURE() << "bar pixel (" << x << ", " << y
                              << ") of the plate is not in the slot";
            }
        }
    }
    EXPECT_EQ(outside, 0);

    // The slot frames the bar with a few rows of floor on every side; the
    // far sides may lose one to the slot's lit rim.
    const int middleX = bar.x + bar.width / 2;
    const int middleY = bar.y + bar.height / 2;
    const int left = slotReach(plate, bar.x - 1, middleY, -1, 0);
    const int right = slotReach(plate, bar.x + bar.width, middleY, 1, 0);
    const int top = slotReach(plate, middleX, bar.y - 1, 0, -1);
    const int bottom = slotReach(plate, middleX, bar.y + bar.height, 0, 1);
    for (int margin : {left, right, top, bottom}) {
        EXPECT_GE(margin, 2) << "left " << left << ", right " << right << ", top " << top
                             << ", bottom " << bottom;
    }
    EXPECT_LE(std::abs(left - right), 1) << "the bar is off the middle of its slot";
    EXPECT_LE(std::abs(top - bottom), 1) << "the bar is off the middle of its slot";
}
