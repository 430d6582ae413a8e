/*
 * Builds a font from three files and blits text with it one glyph at a time. The constructor reads
 * the sheet's side, then the coverage bytes, which it expands into tinted RGBA pixels and converts
 * to the display format, and last the widths. It stops at the first file it cannot use, and the
 * flag set at its very end tells drawing and measuring whether the widths are there. Both advance
 * by the same amount per character, so measured text can be centred.
 */
#include "text/Font.h"

#include "assets/DataFile.h"
#include "assets/GameFiles.h"
#include "assets/Images.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// unique_ptr calls this only for a non-null stream, so a failed open needs no special handling.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFontFile(const char* directory, const char* name)
{
    const std::string path = std::string(directory) + "/" + name;
    return File(openDataStream(path.c_str()));
}

// The colour arguments are 0 or 1; negating the truncated value and keeping
// the low byte turns 1 into 255.
std::uint8_t colourByte(float component)
{
    return static_cast<std::uint8_t>(-static_cast<int>(component));
}

// The product is truncated, so full coverage of 255 at an alphaScale of 0.5 becomes 127.
std::uint8_t alphaByte(int coverage, float alphaScale)
{
    const float scaled = static_cast<float>(coverage) * alphaScale;
    return static_cast<std::uint8_t>(static_cast<int>(scaled));
}

// The sheet's side as the first whole number of the file, or 0 when there is
// none. Parsed with strtol rather than "%d", which has no defined result for
// a number too large for an int.
int readSheetSize(std::FILE* file)
{
    char text[256] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    text[length] = 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // An end still equal to text means no number was found. Text after the number is ignored, so
    // "256 x" gives 256.
    if (end == text || errno == ERANGE || value < 1 || value > Font::maxSheetSize) {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

Font::Font(const char* directory, float red, float green, float blue, float alphaScale)
{
    File ini = openFontFile(directory, gameFiles::fontIni);
    const int size = ini ? readSheetSize(ini.get()) : 0;
    if (size < 1 || size > maxSheetSize) {
        std::fputs("Could not load font.ini\n", stderr);
        return;
    }
    ini.reset();

    const std::size_t pixelCount = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    pixels = std::make_unique<std::uint8_t[]>(pixelCount * 4);
    sheetSize = size;
    cellSize = size / 16;

    File raw = openFontFile(directory, gameFiles::fontRaw);
    if (!raw) {
        std::fputs("Could not load font.raw\n", stderr);
        return;
    }
    // Bytes past the end of the file count as 255, as fgetc's EOF would.
    std::vector<std::uint8_t> coverage(pixelCount);
    const std::size_t read = std::fread(coverage.data(), 1, pixelCount, raw.get());
    std::fill(coverage.begin() + static_cast<std::ptrdiff_t>(read), coverage.end(),
              std::uint8_t{255});
    raw.reset();

    const std::uint8_t r = colourByte(red);
    const std::uint8_t g = colourByte(green);
    const std::uint8_t b = colourByte(blue);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* pixel = &pixels[i * 4];
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = alphaByte(coverage[i], alphaScale);
    }

#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    const Uint32 masks[4] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
#else
    const Uint32 masks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
#endif
    // The wrapper borrows the pixel array rather than copying it, so the array must outlive it.
    // The masks above follow the machine's byte order so that the bytes r, g, b, a mean the same
    // on either kind.
    const SurfacePtr wrapper(SDL_CreateRGBSurfaceFrom(pixels.get(), size, size, 32, 4 * size,
                                                      masks[0], masks[1], masks[2], masks[3]));
    if (wrapper) {
        sheet = SDL_DisplayFormatAlpha(wrapper.get());
    }

    widths = std::make_unique<int[]>(256);
    File dat = openFontFile(directory, gameFiles::fontDat);
    if (!dat) {
        std::fputs("Could not open font.dat\n", stderr);
        return;
    }
    for (int c = 0; c < 256; ++c) {
        const int byte = std::fgetc(dat.get());
        widths[c] = byte == EOF ? 255 : byte;
    }
    // Set only after the widths are filled, because textWidth indexes them on the strength of this
    // flag alone.
    complete = true;
}

Font::~Font()
{
    SDL_FreeSurface(sheet);
}

void Font::drawText(SDL_Surface* target, int x, int y, const char* text) const
{
    if (!complete || sheet == nullptr || target == nullptr) {
        return;
    }
    const int s = cellSize;
    int pen = 0;
    // Codes are read as unsigned bytes, since a negative char would index before the start of the
    // table.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const int c = *p;
        const int w = widths[c];
        SDL_Rect source;
        // The glyph sits centred in its cell: with a cell of 32 and a width of 10, the copy starts
        // 16 - 5 = 11 pixels in. Two extra columns are copied beyond the width.
        source.x = static_cast<Sint16>((c % 16) * s + (s / 2 - w / 2));
        source.y = static_cast<Sint16>((c / 16) * s);
        source.w = static_cast<Uint16>(w + 2);
        source.h = static_cast<Uint16>(s);
        SDL_Rect destination;
        destination.x = static_cast<Sint16>(x + pen);
        destination.y = static_cast<Sint16>(y);
        destination.w = 0;
        destination.h = 0;
        SDL_BlitSurface(sheet, &source, target, &destination);
        pen += w + glyphGap;
    }
}

int Font::textWidth(const char* text) const
{
    if (!complete) {
        return 0;
    }
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        width += widths[*p] + glyphGap;
    }
    return width;
}
