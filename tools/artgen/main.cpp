// artgen: draws every picture and the bitmap font the game reads.
//
//   artgen OUTDIR                          writes OUTDIR/gfx/...
//   artgen --icons DIR SIZE...             DIR/SIZExSIZE/apps/vorthane.png
//   artgen --icon SIZE FILE                the icon at one size, for the web page
//   artgen --maskable-icon SIZE FILE       the full-bleed icon a home screen crops
//
// Everything is drawn here from code; the only outside input is the DejaVu
// font file, for lettering and the glyph sheet.

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/GameFiles.h"

#include "Effects.h"
#include "FontFace.h"
#include "GlyphSheet.h"
#include "Icon.h"
#include "Meadow.h"
#include "Pictures.h"
#include "PngFile.h"
#include "Terrain.h"
#include "Vehicles.h"

#ifndef ARTGEN_FONT_FILE
#error "ARTGEN_FONT_FILE must name the TrueType font"
#endif

namespace {

constexpr const char* fontFile = ARTGEN_FONT_FILE;

void writeFrames(const std::vector<Raster>& frames, const std::filesystem::path& out,
                 const gameFiles::FrameSet& set)
{
    const std::filesystem::path dir = out / set.directory;
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < frames.size(); ++i) {
        writeRgbPng(frames[i], (dir / (std::to_string(i) + ".png")).string());
    }
}

// Writes a picture under its game name, making its folder first.
void writePicture(void (*write)(const Raster&, const std::string&), const Raster& picture,
                  const std::filesystem::path& out, const char* name)
{
    const std::filesystem::path path = out / name;
    std::filesystem::create_directories(path.parent_path());
    write(picture, path.string());
}

void generate(const std::filesystem::path& out)
{
    const FreeType freeType;
    const FontFace lettering(freeType, fontFile);

    writePicture(writeRgbPng, titlePicture(lettering), out, gameFiles::title);
    writePicture(writeRgbPng, victoryPicture(lettering), out, gameFiles::win);
    writePicture(writeRgbPng, defeatPicture(lettering), out, gameFiles::lose);
    writePicture(writeRgbPng, steelPlate(lettering), out, gameFiles::steelPlate);

    writeFrames(playerFrames(), out, gameFiles::playerSet);
    writeFrames(enemyTankFrames(), out, gameFiles::tankSet);
    writeFrames(jeepFrames(), out, gameFiles::jeepSet);
    writeFrames(jeepGunFrames(), out, gameFiles::jeepGunSet);
    writeFrames(explosionFrames(), out, gameFiles::explosionSet);

    writePicture(writeRgbPng, tankShell(), out, gameFiles::tankBullet);
    writePicture(writeRgbPng, jeepRound(), out, gameFiles::jeepBullet);
    writePicture(writeRgbaPng, muzzleFlash(), out, gameFiles::muzzleFlash);

    // The grass is opaque: stored without alpha it is copied, not blended, over
    // the whole battlefield at every wave start. It keeps only the levels the
    // battlefield keeps, which rows stored unfiltered compress best.
    writePicture(writeLevelledRgbPng, grassTile(), out, gameFiles::grass);
    writePicture(writeRgbaPng, roadTile(), out, gameFiles::road);
    writePicture(writeRgbaPng, largeCrater(), out, gameFiles::largeCrater);
    writePicture(writeRgbaPng, smallCrater(), out, gameFiles::smallCrater);
    writePicture(writeRgbaPng, barbedWire(), out, gameFiles::barbedWire);
    writePicture(writeRgbaPng, guardHouse(), out, gameFiles::guardHouse);

    const std::filesystem::path font = out / gameFiles::fontDirectory;
    std::filesystem::create_directories(font);
    writeGlyphSheet(buildGlyphSheet(freeType, fontFile), font.string());
}

void writeIcons(const std::filesystem::path& out, const std::vector<std::string>& sizes)
{
    for (const std::string& size : sizes) {
        const std::filesystem::path apps = out / (size + "x" + size) / "apps";
        std::filesystem::create_directories(apps);
        writeRgbaPng(gameIcon(std::stoi(size)), (apps / "vorthane.png").string());
    }
}

int iconSize(const std::string& text)
{
    int size = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, size);
    if (read.ec != std::errc() || read.ptr != end || size < 16 || size > 4096) {
        throw std::runtime_error("icon size '" + text + "' is not a whole number from 16 to 4096");
    }
    return size;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: artgen OUTDIR\n       artgen --icons DIR SIZE...\n"
                 "       artgen --icon SIZE FILE\n       artgen --maskable-icon SIZE FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 3 && args[0] == "--icons") {
            writeIcons(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
            return 0;
        }
        if (args.size() == 3 && (args[0] == "--icon" || args[0] == "--maskable-icon")) {
            const int size = iconSize(args[1]);
            writeRgbaPng(args[0] == "--icon" ? gameIcon(size) : maskableGameIcon(size), args[2]);
            return 0;
        }
        if (args.size() == 1 && args[0] != "--icons") {
            generate(args[0]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return usage();
}
