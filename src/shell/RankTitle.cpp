/*
 * Maps a final score to a fixed rank text by integer division into equal bands, with the last
 * title covering every higher score.
 */
#include "shell/RankTitle.h"

namespace {

constexpr std::uint32_t bandWidth = 50000;
constexpr const char* titles[] = {
    "Second Lieutenant",
    "First Lieutenant",
    "Captain",
    "Major",
    "Lieutenant Colonel",
    "Colonel",
    "Brigadier General",
    "Major General",
    "Lieutenant General",
    "General",
    "General of the Army",
};
constexpr std::uint32_t lastBand = sizeof titles / sizeof titles[0] - 1;

} // namespace

const char* rankTitle(std::uint32_t score)
{
    // 0 to 50000 is the first band, 50001 to 100000 the second, and so on.
    const std::uint32_t band = score == 0 ? 0 : (score - 1) / bandWidth;
    // A score of 550001 gives band 11, which is clamped to 10.
    return titles[band < lastBand ? band : lastBand];
}
