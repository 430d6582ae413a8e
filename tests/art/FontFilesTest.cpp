// The glyph sheet as the game reads it: sizes of the three files, every glyph
// lying exactly where drawText copies it from, and the longest lines fitting
// the screen.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArtFiles.h"
#include "assets/GameFiles.h"
#include "support/TestSupport.h"

namespace {

using gameFiles::fontFile;
using testing_support::gamePath;

class FontFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream ini(gamePath(fontFile(gameFiles::fontIni)));
        ini >> sheetSize;
        raw = readBytes(gamePath(fontFile(gameFiles::fontRaw)));
        dat = readBytes(gamePath(fontFile(gameFiles::fontDat)));
        ASSERT_GT(sheetSize, 0) << "font.ini holds no size";
        ASSERT_EQ(sheetSize % 16, 0);
        ASSERT_EQ(raw.size(), static_cast<size_t>(sheetSize) * sheetSize);
        ASSERT_EQ(dat.size(), 256u);
        cell = sheetSize / 16;
    }

    int coverage(int x, int y) const { return raw[static_cast<size_t>(y) * sheetSize + x]; }

    // Where drawText starts copying glyph c inside its cell.
    int copyLeft(int c) const { return cell / 2 - dat[static_cast<size_t>(c)] / 2; }

    // The game's textWidth: each glyph's width plus a 3-pixel gap.
    int textWidth(const std::string& text) const
    {
        int total = 0;
        for (unsigned char ch : text) {
            total += dat[ch] + 3;
        }
        return total;
    }

    // Lowest row of ink in the cell of c, -1 if none.
    int lowestInkRow(int c) const
    {
        const int x0 = (c % 16) * cell;
        const int y0 = (c / 16) * cell;
        for (int y = cell - 1; y >= 0; --y) {
            for (int x = 0; x < cell; ++x) {
                if (coverage(x0 + x, y0 + y) > 127) {
                    return y;
                }
            }
        }
        return -1;
    }

    int sheetSize = 0;
    int cell = 0;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> dat;
};

} // namespace

TEST_F(FontFiles, EveryGlyphLiesWhereTheGameCopiesItAndIsAsWideAsItsInk)
{
    for (int c = 0; c < 256; ++c) {
        const int w = dat[static_cast<size_t>(c)];
        const int x0 = (c % 16) * cell;
        const int y0 = (c / 16) * cell;
        int first = -1;
        int last = -1;
        for (int x = 0; x < cell; ++x) {
            for (int y = 0; y < cell; ++y) {
                if (coverage(x0 + x, y0 + y) != 0) {
                    if (first < 0) {
                        first = x;
                    }
                    last = x;
                    break;
                }
            }
        }
        SCOPED_TRACE("character code " + std::to_string(c));
        if (first < 0) {
            continue;
        }
        // Ink outside the w + 2 columns the game copies would be cut off;
        // ink starting right of the copy's left edge means a wrong width.
        EXPECT_EQ(first, copyLeft(c));
        EXPECT_LT(last, copyLeft(c) + w + 2);
        EXPECT_EQ(last - first + 1, w) << "width is not the glyph's ink width";
    }
}

TEST_F(FontFiles, PrintableAsciiHasGlyphsAndControlCodesAreBlank)
{
    for (int c = 33; c < 127; ++c) {
        EXPECT_GT(dat[static_cast<size_t>(c)], 0)
            << "no glyph for '" << static_cast<char>(c) << "'";
    }
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(dat[static_cast<size_t>(c)], 0) << "control code " << c;
        EXPECT_EQ(lowestInkRow(c), -1) << "control code " << c;
    }
    // A space is a word gap, blank, about a quarter to a third of a cell.
    EXPECT_EQ(lowestInkRow(32), -1);
    EXPECT_GE(dat[32], cell / 5);
    EXPECT_LE(dat[32], cell / 2);
}

TEST_F(FontFiles, GlyphsStandOnOneBaseline)
{
    const int baseline = lowestInkRow('H');
    ASSERT_GT(baseline, cell / 2);
    for (const char c : std::string("ABEHIMTZabcdemnxz0123456789")) {
        EXPECT_EQ(lowestInkRow(c), baseline) << "'" << c << "'";
    }
    for (const char c : std::string("gjpqy")) {
        EXPECT_GT(lowestInkRow(c), baseline) << "'" << c << "' should hang below the line";
    }
}

TEST_F(FontFiles, TheLongestLinesFitTheScreen)
{
    // The rank line on the closing screen, centred on 800 pixels.
    EXPECT_LE(textWidth("Your Rank:  General of the Army"), 760);
    // An 8-digit score written from x 650 on an 800-pixel screen.
    EXPECT_LE(textWidth("88888888"), 150);
    // "Press Any Key To Begin" at y 520 must stay in the title's dark band
    // (rows 505 to 560), one cell high.
    EXPECT_LE(520 + cell, 561);
}
