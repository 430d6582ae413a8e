#include "GlyphSheet.h"

#include "assets/GameFiles.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

bool hasGlyph(int code)
{
    return (code > 32 && code < 127) || code > 160;
}

bool isSpace(int code)
{
    return code == 32 || code == 160;
}

struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

std::uint8_t inkAt(const FT_Bitmap& bitmap, int x, int y)
{
    return bitmap.buffer[y * bitmap.pitch + x];
}

// FreeType's bitmap may carry blank columns at its sides; the game spaces
// glyphs by their width, so only the inked columns count. `last` is -1 for a
// glyph with no ink at all.
struct InkedColumns {
    int first;
    int last;
};

InkedColumns inkedColumns(const FT_Bitmap& bitmap)
{
    const int rows = static_cast<int>(bitmap.rows);
    InkedColumns ink{static_cast<int>(bitmap.width), -1};
    for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
        for (int y = 0; y < rows; ++y) {
            if (inkAt(bitmap, x, y) != 0) {
                ink.first = std::min(ink.first, x);
                ink.last = std::max(ink.last, x);
            }
        }
    }
    return ink;
}

// Copies the glyph's inked columns into its cell, centred, with its top
// `top` pixels below the top of the sheet.
void copyIntoCell(GlyphSheet& sheet, int code, const FT_Bitmap& bitmap, InkedColumns ink, int top)
{
    const int s = sheet.cellSize;
    const int w = ink.last - ink.first + 1;
    const int left = (code % 16) * s + (s / 2 - w / 2);
    const int cellTop = (code / 16) * s;
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
        const int sy = top + y;
        // Ink that would leave the cell is cut; none of Latin-1 does at this
        // size, and a cut accent is better than one in the next row.
        if (sy < cellTop || sy >= cellTop + s) {
            continue;
        }
        for (int x = 0; x < w; ++x) {
            sheet.coverage[static_cast<size_t>(sy) * glyphSheetSize + left + x] =
                inkAt(bitmap, ink.first + x, y);
        }
    }
}

} // namespace

GlyphSheet buildGlyphSheet(const FreeType& freeType, const std::string& fontFile)
{
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(freeType.openFace(fontFile));
    if (FT_Set_Pixel_Sizes(face.get(), 0, glyphPixelSize) != 0) {
        throw std::runtime_error("cannot size " + fontFile);
    }
    GlyphSheet sheet;
    sheet.sheetSize = glyphSheetSize;
    sheet.cellSize = glyphSheetSize / 16;
    sheet.coverage.assign(static_cast<size_t>(glyphSheetSize) * glyphSheetSize, 0);
    const int s = sheet.cellSize;

    // One baseline for every glyph, as low as the descenders allow, so the
    // tallest accents still fit under the cell's top.
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) / 64);
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) / 64);
    const int baseline = std::min(ascent, s - descent);

    for (int code = 0; code < 256; ++code) {
        if (isSpace(code)) {
            // A word gap about as wide as the font's own space.
            sheet.widths[static_cast<size_t>(code)] = static_cast<std::uint8_t>(s / 4);
            continue;
        }
        if (!hasGlyph(code)) {
            continue;
        }
        const FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code));
        if (index == 0 || FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const InkedColumns ink = inkedColumns(bitmap);
        if (ink.last < 0) {
            continue;
        }
        const int w = ink.last - ink.first + 1;
        if (w + 2 > s) {
            throw std::runtime_error("glyph " + std::to_string(code) + " is wider than its cell");
        }
        copyIntoCell(sheet, code, bitmap, ink,
                     (code / 16) * s + baseline - face->glyph->bitmap_top);
        sheet.widths[static_cast<size_t>(code)] = static_cast<std::uint8_t>(w);
    }
    return sheet;
}

void writeGlyphSheet(const GlyphSheet& sheet, const std::string& directory)
{
    std::ofstream ini(directory + "/" + gameFiles::fontIni, std::ios::binary);
    ini << sheet.sheetSize << "\n";
    std::ofstream raw(directory + "/" + gameFiles::fontRaw, std::ios::binary);
    raw.write(reinterpret_cast<const char*>(sheet.coverage.data()),
              static_cast<std::streamsize>(sheet.coverage.size()));
    std::ofstream dat(directory + "/" + gameFiles::fontDat, std::ios::binary);
    dat.write(reinterpret_cast<const char*>(sheet.widths.data()),
              static_cast<std::streamsize>(sheet.widths.size()));
    ini.close();
    raw.close();
    dat.close();
    if (!ini || !raw || !dat) {
        throw std::runtime_error("cannot write the font into " + directory);
    }
}
