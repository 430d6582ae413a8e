/*
 * Runs rankTitle over a table of scores and compares each title with the expected one. The bands
 * are 50000 wide and the last begins at 500001, with no upper limit.
 */
#include "shell/RankTitle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The score is unsigned, so a score of -1 arrives as 4294967295 and belongs to the top band.
struct RankCase {
    std::uint32_t score;
    const char* title;
};

// Both sides of every band edge: each band's upper bound is inclusive.
constexpr RankCase rankCases[] = {
    {0, "Second Lieutenant"},
    {1, "Second Lieutenant"},
    {50000, "Second Lieutenant"},
    {50001, "First Lieutenant"},
    {100000, "First Lieutenant"},
    {100001, "Captain"},
    {150000, "Captain"},
    {150001, "Major"},
    {200000, "Major"},
    {200001, "Lieutenant Colonel"},
    {250000, "Lieutenant Colonel"},
    {250001, "Colonel"},
    {300000, "Colonel"},
    {300001, "Brigadier General"},
    {350000, "Brigadier General"},
    {350001, "Major General"},
    {400000, "Major General"},
    {400001, "Lieutenant General"},
    {450000, "Lieutenant General"},
    {450001, "General"},
    {500000, "General"},
    {500001, "General of the Army"},
    {550001, "General of the Army"},
    {2147483647u, "General of the Army"},
    // A negative score read as unsigned lands at the top.
    {2147483648u, "General of the Army"},
    {4294967295u, "General of the Army"},
};

TEST(RankTitle, EveryBandEdge)
{
    for (const RankCase& rank : rankCases) {
        const char* title = rankTitle(rank.score);
        // Stops the test on a null title, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(title, nullptr) << "score " << rank.score;
        // The std::string makes this compare the text and not two pointers.
        EXPECT_EQ(std::string(title), rank.title) << "score " << rank.score;
    }
}

} // namespace
