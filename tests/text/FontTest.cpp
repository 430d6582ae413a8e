/*
 * Checks Font from its input files to the pixels it draws. A test writes font.ini, font.raw and
 * font.dat into a scratch folder, builds a Font from it while capturing standard error, then looks
 * at the loaded tables, at textWidth(), or at what drawText() left on an off-screen surface. The
 * files must be on disk before the constructor runs, because loading and its messages happen
 * there. The synthetic coverages and widths are chosen so that a wrong offset or column changes a
 * compared number.
 */
#include "text/Font.h"

#include "assets/GameFiles.h"
#include "support/DataFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using data_files::bytes;
using testing_support::Rgb;
using testing_support::ScratchDir;

// One of the font's files in a fixture folder of the scratch directory.
std::string fontPath(const std::string& folder, const char* file)
{
    // Relative to the scratch directory, as ScratchDir::write expects; folder() below gives the
    // full path that Font needs.
    return folder + "/" + file;
}

// GoogleTest makes a new fixture object for each test, so each starts with an empty scratch
// directory and the folder name "font" can be reused.
class FontTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(testing_support::startVideo(), nullptr); }

    std::string folder(const std::string& name) const { return dir.path() + "/" + name; }

    // Builds a font and returns what the constructor wrote on standard error.
    std::string build(const std::string& name, std::unique_ptr<Font>& font, float r = 1,
                      float g = 1, float b = 1, float alphaScale = 1)
    {
        // The capture must start before the constructor and be collected right after it, since
        // GoogleTest allows one capture of standard error at a time.
        testing::internal::CaptureStderr();
        font = std::make_unique<Font>(folder(name).c_str(), r, g, b, alphaScale);
        return testing::internal::GetCapturedStderr();
    }

    ScratchDir dir;
};

// A 32-bit black target: a fully covered white glyph shows as white, a
// partly covered one as a grey level close to its coverage.
SDL_Surface* blackTarget(int w, int h)
{
    SDL_Surface* target = testing_support::makeSurface(w, h, 32);
    SDL_FillRect(target, nullptr, 0);
    return target;
}

bool isBlack(SDL_Surface* surface, int x, int y)
{
    return testing_support::pixelAt(surface, x, y) == (Rgb{0, 0, 0});
}

struct PixelCase {
    float colour;
    float alphaScale;
    std::uint8_t coverage;
    std::uint8_t expected[4];
};

// The opacity byte is coverage times alphaScale with the fraction dropped: 200 x 0.5 gives 100,
// 255 x 0.5 = 127.5 gives 127, and 1 x 0.5 gives 0. The colour bytes do not depend on the
// coverage.
TEST_F(FontTest, PixelsTakeColourAndScaledCoverage)
{
    const PixelCase cases[] = {
        {1, 0.5f, 200, {255, 255, 255, 100}},
        {0, 0.5f, 200, {0, 0, 0, 100}},
        {1, 0.5f, 255, {255, 255, 255, 127}},
        {1, 1, 255, {255, 255, 255, 255}},
        {1, 1, 200, {255, 255, 255, 200}},
        {1, 0.5f, 1, {255, 255, 255, 0}},
        {0, 1, 0, {0, 0, 0, 0}},
    };
    for (const PixelCase& pixelCase : cases) {
        // A 16-pixel sheet whose only non-zero byte is the case's, at pixel 37.
        std::vector<std::uint8_t> raw(256, 0);
        raw[37] = pixelCase.coverage;
        dir.write(fontPath("font", gameFiles::fontIni), "16");
        dir.write(fontPath("font", gameFiles::fontRaw), bytes(raw));
        dir.write(fontPath("font", gameFiles::fontDat), std::string(256, '\4'));
        std::unique_ptr<Font> font;
        build("font", font, pixelCase.colour, pixelCase.colour, pixelCase.colour,
              pixelCase.alphaScale);
        ASSERT_TRUE(font->pixels);
        // Pixels take four bytes each, row after row, so pixel 37 (column 5 of row 2) begins at
        // byte 148.
        const std::uint8_t* pixel = &font->pixels[37 * 4];
        const std::string label = "colour " + std::to_string(pixelCase.colour) + ", scale " +
                                  std::to_string(pixelCase.alphaScale) + ", byte " +
                                  std::to_string(pixelCase.coverage);
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(pixel[channel], pixelCase.expected[channel])
                << label << ", channel " << channel;
        }
        // Its neighbour had coverage 0: the colour, no opacity.
        EXPECT_EQ(font->pixels[36 * 4 + 3], 0) << label;
        EXPECT_EQ(font->pixels[36 * 4], pixelCase.expected[0]) << label;
    }
}

TEST_F(FontTest, SheetAndCellsFollowTheSide)
{
    // Cells are a sixteenth of the side, rounded down: 256 gives 16, 20 gives 1, and 15 and 1 give
    // 0. A cell size of 0 still counts as a complete font.
    for (const int side : {256, 20, 16, 15, 1}) {
        data_files::writeUniformFont(dir, "font", side, 255, 4);
        std::unique_ptr<Font> font;
        EXPECT_EQ(build("font", font), "") << side;
        EXPECT_TRUE(font->isComplete()) << side;
        EXPECT_EQ(font->sheetSize, side);
        EXPECT_EQ(font->cellSize, side / 16);
        ASSERT_NE(font->sheet, nullptr) << side;
        EXPECT_EQ(font->sheet->w, side);
        EXPECT_EQ(font->sheet->h, side);
    }
}

// A 256-pixel sheet in which only the row of cells 64 to 79 is covered, each
// column x with its own coverage 4 + 8 (x - 4) for x from 4 to 35: the grey
// level of a drawn pixel tells the sheet column it came from.
void writeColumnCodedFont(const ScratchDir& dir, int widthOfA)
{
    // Coverage elsewhere stays 0, so a glyph taken from another row of cells draws nothing and
    // fails the comparison.
    std::vector<std::uint8_t> raw(256 * 256, 0);
    for (int y = 64; y < 80; ++y) {
        // Column 35 is the last one needed: width 20 starts at column 14 and copies 22 columns.
        // Its coverage is 4 + 8 x 31 = 252, which still fits in a byte.
        for (int x = 4; x <= 35; ++x) {
            raw[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>(4 + 8 * (x - 4));
        }
    }
    std::vector<std::uint8_t> widths(256, 4);
    widths['A'] = static_cast<std::uint8_t>(widthOfA);
    dir.write(fontPath("font", gameFiles::fontIni), "256\n");
    dir.write(fontPath("font", gameFiles::fontRaw), bytes(raw));
    dir.write(fontPath("font", gameFiles::fontDat), bytes(widths));
}

// Undoes the code of writeColumnCodedFont(). Steps of 8 tolerate small blending errors: column 14
// is coded 84, and a reading of 82 still gives lround(9.75) + 4 = 14. An untouched black pixel
// gives column 3, outside the coded range.
int sheetColumn(SDL_Surface* target, int x, int y)
{
    const int grey = testing_support::pixelAt(target, x, y).r;
    return static_cast<int>(std::lround((grey - 4) / 8.0)) + 4;
}

// Halving rounds down, so width 7 starts at 24 - 3 = 21 and copies columns 21 to 29. Width 20
// starts at 14, inside the neighbouring cell: the source is not clipped to the glyph's own cell.
TEST_F(FontTest, GlyphComesFromItsCentredCell)
{
    // Code 65 sits in column 1, row 4 of 16-pixel cells: its source starts at
    // x = 16 + 8 - w / 2, y = 64, and is w + 2 wide and 16 high.
    for (const int w : {0, 1, 7, 10, 16, 20}) {
        writeColumnCodedFont(dir, w);
        std::unique_ptr<Font> font;
        build("font", font);
        ASSERT_TRUE(font->isComplete());
        SDL_Surface* target = blackTarget(40, 24);
        font->drawText(target, 2, 3, "A");
        const int firstColumn = 16 + 8 - w / 2;
        for (int dx = 0; dx < w + 2; ++dx) {
            for (int dy = 0; dy < 16; ++dy) {
                ASSERT_EQ(sheetColumn(target, 2 + dx, 3 + dy), firstColumn + dx)
                    << "width " << w << ", drawn at (" << 2 + dx << ", " << 3 + dy << ")";
            }
        }
        // The drawn area spans x from 2 to w + 3 and y from 3 to 18; the lines just outside it
        // catch a copy that is too large.
        for (int dy = 0; dy < 24; ++dy) {
            EXPECT_TRUE(isBlack(target, 1, dy)) << "width " << w << ", left of the glyph";
            EXPECT_TRUE(isBlack(target, 2 + w + 2, dy)) << "width " << w << ", right of the glyph";
        }
        for (int dx = 0; dx < 40; ++dx) {
            EXPECT_TRUE(isBlack(target, dx, 2)) << "width " << w << ", above the glyph";
            EXPECT_TRUE(isBlack(target, dx, 19)) << "width " << w << ", below the glyph";
        }
        SDL_FreeSurface(target);
    }
}

TEST_F(FontTest, PenAdvancesByWidthPlusThree)
{
    // Fully covered white glyphs: 'B' of width 0 copies two columns and moves
    // the pen by 3; 'A' of width 4 copies six and moves it by 7.
    std::vector<std::uint8_t> widths(256, 9);
    widths['A'] = 4;
    widths['B'] = 0;
    dir.write(fontPath("font", gameFiles::fontIni), "64");
    dir.write(fontPath("font", gameFiles::fontRaw), std::string(64 * 64, '\xff'));
    dir.write(fontPath("font", gameFiles::fontDat), bytes(widths));
    std::unique_ptr<Font> font;
    build("font", font);
    SDL_Surface* target = blackTarget(30, 6);
    // From pen position 1, B covers columns 1 and 2, A covers 4 to 9, and the last B covers 11 and
    // 12. The empty column between glyphs is the advance of width + 3 less the width + 2 copied.
    font->drawText(target, 1, 0, "BAB");
    std::string row;
    for (int x = 0; x < 30; ++x) {
        row += isBlack(target, x, 1) ? '.' : '#';
    }
    EXPECT_EQ(row, ".##.######.##.................");
    EXPECT_EQ(font->textWidth("BAB"), 3 + 7 + 3);
    SDL_FreeSurface(target);
}

TEST_F(FontTest, TextWidthSumsWidthsAndGaps)
{
    std::vector<std::uint8_t> widths(256, 0);
    widths['A'] = 11;
    widths['B'] = 5;
    widths[' '] = 2;
    widths[0xE9] = 7;
    widths[0xFF] = 200;
    // The table above must be written after the uniform font, because it replaces that font's own
    // font.dat.
    data_files::writeUniformFont(dir, "font", 32, 255, 0);
    dir.write(fontPath("font", gameFiles::fontDat), bytes(widths));
    std::unique_ptr<Font> font;
    build("font", font);
    // The gap of 3 is added after the last character too, so AB is 16 + 6 = 22.
    EXPECT_EQ(font->textWidth("AB"), 11 + 5 + 6);
    EXPECT_EQ(font->textWidth(""), 0);
    EXPECT_EQ(font->textWidth("A B"), 11 + 2 + 5 + 9);
    EXPECT_EQ(font->textWidth("x"), 3);
    // Codes above 127 are glyphs of their own, not negative indices.
    EXPECT_EQ(font->textWidth("\xe9\xff"), 7 + 200 + 6);
}

TEST_F(FontTest, EmptyTextDrawsNothing)
{
    data_files::writeUniformFont(dir, "font", 64, 255, 4);
    std::unique_ptr<Font> font;
    build("font", font);
    SDL_Surface* target = testing_support::makeSurface(20, 8, 32);
    // A pattern that varies with position, unlike plain black, also reveals a stray write of one
    // flat colour.
    testing_support::fillPattern(target);
    SDL_Surface* before = testing_support::copySurface(target);
    font->drawText(target, 0, 0, "");
    EXPECT_TRUE(testing_support::samePixels(target, before));
    SDL_FreeSurface(before);
    SDL_FreeSurface(target);
}

struct MissingCase {
    std::vector<std::string> present;
    std::string message;
};

// The cases fix the loading order font.ini, font.raw, font.dat: the first absent file is reported
// and loading ends there, so one line appears even when more are absent. A failed font can still
// be called; it measures 0 and draws nothing.
TEST_F(FontTest, MissingFileIsReportedAndTheFontStaysSilent)
{
    const MissingCase cases[] = {
        {{}, "Could not load font.ini\n"},
        {{gameFiles::fontRaw, gameFiles::fontDat}, "Could not load font.ini\n"},
        {{gameFiles::fontIni}, "Could not load font.raw\n"},
        {{gameFiles::fontIni, gameFiles::fontDat}, "Could not load font.raw\n"},
        {{gameFiles::fontIni, gameFiles::fontRaw}, "Could not open font.dat\n"},
        {{gameFiles::fontIni, gameFiles::fontRaw, gameFiles::fontDat}, ""},
    };
    int caseNumber = 0;
    for (const MissingCase& missing : cases) {
        // A separate folder for each case, because a file left by an earlier case would no longer
        // be missing.
        const std::string name = "font" + std::to_string(caseNumber++);
        dir.makeDir(name);
        for (const std::string& file : missing.present) {
            if (file == gameFiles::fontIni) {
                dir.write(fontPath(name, gameFiles::fontIni), "64");
            } else if (file == gameFiles::fontRaw) {
                dir.write(fontPath(name, gameFiles::fontRaw), std::string(64 * 64, '\xff'));
            } else {
                dir.write(fontPath(name, gameFiles::fontDat), std::string(256, '\4'));
            }
        }
        std::unique_ptr<Font> font;
        EXPECT_EQ(build(name, font), missing.message) << name;
        const bool complete = missing.message.empty();
        EXPECT_EQ(font->isComplete(), complete) << name;
        EXPECT_EQ(font->textWidth("AB"), complete ? 14 : 0) << name;

        SDL_Surface* target = testing_support::makeSurface(40, 8, 32);
        testing_support::fillPattern(target);
        SDL_Surface* before = testing_support::copySurface(target);
        font->drawText(target, 0, 0, "AB");
        // The complete case must change the target, which proves that the comparison would notice
        // drawing by a failed font.
        EXPECT_EQ(testing_support::samePixels(target, before), !complete) << name;
        SDL_FreeSurface(before);
        SDL_FreeSurface(target);
    }
}

// The accepted range is 1 to 4096: 4096 passes in the next test and 4097 fails here. 4294967312 is
// 2 to the power 32 plus 16, so it would become a plausible 16 if it were cut to 32 bits.
TEST_F(FontTest, SideThatIsNoWholeNumberInRangeCountsAsMissing)
{
    const char* badSides[] = {"abc", "0",     "-5",          "4097",      "5000",
                              "",    "   \n", "99999999999", "4294967312"};
    int caseNumber = 0;
    for (const char* side : badSides) {
        const std::string name = "bad" + std::to_string(caseNumber++);
        dir.write(fontPath(name, gameFiles::fontIni), side);
        dir.write(fontPath(name, gameFiles::fontRaw), std::string(64 * 64, '\xff'));
        dir.write(fontPath(name, gameFiles::fontDat), std::string(256, '\4'));
        std::unique_ptr<Font> font;
        EXPECT_EQ(build(name, font), "Could not load font.ini\n") << "font.ini \"" << side << "\"";
        EXPECT_FALSE(font->isComplete()) << "font.ini \"" << side << "\"";
        EXPECT_EQ(font->textWidth("A"), 0) << "font.ini \"" << side << "\"";
    }
}

TEST_F(FontTest, SideReadAsADecimalNumber)
{
    // Read with "%d": leading blanks are skipped and anything after the
    // number is ignored.
    const char* goodSides[] = {"16", " 16\n", "16 pixels", "1", "4096"};
    int caseNumber = 0;
    for (const char* side : goodSides) {
        const std::string name = "good" + std::to_string(caseNumber++);
        dir.write(fontPath(name, gameFiles::fontIni), side);
        // Empty files are enough here: they must open, but absent bytes are filled in, as the two
        // short-file tests below show.
        dir.write(fontPath(name, gameFiles::fontRaw), "");
        dir.write(fontPath(name, gameFiles::fontDat), "");
        std::unique_ptr<Font> font;
        EXPECT_EQ(build(name, font), "") << "font.ini \"" << side << "\"";
        EXPECT_TRUE(font->isComplete()) << "font.ini \"" << side << "\"";
        // atoi also skips leading blanks and stops at the first non-digit, so it yields the number
        // the rule asks for.
        EXPECT_EQ(font->sheetSize, std::atoi(side)) << "font.ini \"" << side << "\"";
    }
}

// Pixel i has coverage i, so at alphaScale 0.5 its opacity is i / 2 rounded down: pixel 99 gives
// 49. From pixel 100 on the file has ended, the coverage counts as 255 and the opacity is 127.
TEST_F(FontTest, ShortRawFileReadsTheRestAsFullCoverage)
{
    std::vector<std::uint8_t> raw(100);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<std::uint8_t>(i);
    }
    dir.write(fontPath("font", gameFiles::fontIni), "16");
    dir.write(fontPath("font", gameFiles::fontRaw), bytes(raw));
    dir.write(fontPath("font", gameFiles::fontDat), std::string(256, '\4'));
    std::unique_ptr<Font> font;
    EXPECT_EQ(build("font", font, 1, 1, 1, 0.5f), "");
    ASSERT_TRUE(font->isComplete());
    for (int i = 0; i < 256; ++i) {
        const int expected = i < 100 ? i / 2 : 127;
        ASSERT_EQ(font->pixels[static_cast<std::size_t>(i) * 4 + 3], expected) << "pixel " << i;
    }
}

TEST_F(FontTest, ShortWidthFileGivesTheRestWidth255)
{
    data_files::writeUniformFont(dir, "font", 32, 255, 0);
    // The escapes are octal, so the last three bytes are 8, 9 and 10, and code c has width c + 1
    // for the first ten codes.
    dir.write(fontPath("font", gameFiles::fontDat), std::string("\1\2\3\4\5\6\7\10\11\12", 10));
    std::unique_ptr<Font> font;
    EXPECT_EQ(build("font", font), "");
    ASSERT_TRUE(font->isComplete());
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(font->widths[c], c < 10 ? c + 1 : 255) << "code " << c;
    }
    // Code 9 is the last one read from the file and code 10 the first filled one: 10 + 255 + 6 =
    // 271.
    EXPECT_EQ(font->textWidth("\x09\x0a"), 10 + 255 + 6);
}

TEST_F(FontTest, OddAndTinySheetsDrawEveryCodeSafely)
{
    // Cells of 0 or a fraction of a pixel, widths larger than the sheet:
    // every source rectangle must stay harmless.
    std::string everyCode;
    // Starts at 1 because a zero byte would end the C string.
    for (int c = 1; c < 256; ++c) {
        everyCode += static_cast<char>(c);
    }
    for (const int side : {1, 2, 7, 15, 17, 20, 33, 100}) {
        // The second pass empties font.dat, which makes the widths 255 and asks for source
        // rectangles far wider than the sheet.
        for (const bool shortWidths : {false, true}) {
            const std::string name = "side" + std::to_string(side) + (shortWidths ? "s" : "");
            data_files::writeUniformFont(dir, name, side, 255, 5);
            if (shortWidths) {
                dir.write(fontPath(name, gameFiles::fontDat), "");
            }
            std::unique_ptr<Font> font;
            build(name, font);
            ASSERT_TRUE(font->isComplete()) << name;
            SDL_Surface* target = blackTarget(64, 16);
            // The two starts lie left of the target, and near its right edge above the top, so
            // glyphs are cut on those sides.
            font->drawText(target, -5, 2, everyCode.c_str());
            font->drawText(target, 60, -3, everyCode.c_str());
            // The sum is 255 x 8 = 2040 for width 5 and 255 x 258 = 65790 for width 255, more than
            // a 16-bit value can hold.
            EXPECT_EQ(font->textWidth(everyCode.c_str()), 255 * ((shortWidths ? 255 : 5) + 3))
                << name;
            SDL_FreeSurface(target);
        }
    }
}

} // namespace
