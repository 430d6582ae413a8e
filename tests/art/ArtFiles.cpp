#include "ArtFiles.h"

#include "support/TestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <png.h>

std::string gfxPath(const std::string& name) { return testing_support::gameDir() + "/gfx/" + name; }

Picture readPicture(const std::string& path)
{
    Picture picture;
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // The header is read straight from the file: libpng's simplified reader
    // would hide how the file stores its colours.
    constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return picture;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return picture;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<Pixel> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.bitDepth = bytes[24];
    picture.colourType = bytes[25];
    picture.pixels = std::move(pixels);
    return picture;
}

bool isKey(const Pixel& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

std::vector<std::string> frameNames(const std::string& set, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(set + "/" + std::to_string(i) + ".png");
    }
    return names;
}

std::vector<std::string> keyedSpriteFiles()
{
    std::vector<std::string> files;
    for (const auto& [set, count] : {std::pair<std::string, int>{"player", 16},
                                     {"enemy/tank", 8},
                                     {"enemy/jeep", 8},
                                     {"enemy/jeep/gun", 8},
                                     {"explosion", 8}}) {
        for (const std::string& name : frameNames(set, count)) {
            files.push_back(name);
        }
    }
    files.push_back("bullets/tankBullet.png");
    files.push_back("bullets/jeepBullet.png");
    return files;
}

std::vector<std::string> allArtFiles()
{
    std::vector<std::string> files = keyedSpriteFiles();
    for (const char* name : {"title.png", "win.png", "lose.png", "steelplate.png", "bullets/muzzleFlash.png",
                             "map/grass.png", "map/road.png", "map/largeCrater.png", "map/smallCrater.png",
                             "map/barbedWire.png", "map/guardHouse.png", "font/font.ini", "font/font.raw",
                             "font/font.dat"}) {
        files.emplace_back(name);
    }
    return files;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double luminance(const Pixel& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }
