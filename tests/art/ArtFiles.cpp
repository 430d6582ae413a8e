/*
 * Lists the art files the game uses and decodes them for the tests. The lists are built from the
 * gameFiles tables, with withinGfx stripping the folder that gfxPath adds back, so a file added to
 * those tables is covered without a change here. readPicture takes the stored format from the raw
 * header and the pixels from libpng.
 */
#include "ArtFiles.h"

#include "assets/GameFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <png.h>

std::string gfxPath(const std::string& name)
{
    return testing_support::gameDir() + "/gfx/" + name;
}

Picture readPicture(const std::string& path)
{
    Picture picture;
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // The header is read straight from the file: libpng's simplified reader
    // would hide how the file stores its colours.
    constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the 8-byte signature and the whole 25-byte IHDR chunk, so bytes 24 and 25, read
    // below, exist. The chunk's type follows its 4-byte length, hence offset 12.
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
    // Four 8-bit channels in this order match Pixel's layout, so libpng can write straight into
    // the vector.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Pixel> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    // Filled in only after decoding succeeds, so every earlier return leaves the width at 0.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.bitDepth = bytes[24];
    picture.colourType = bytes[25];
    picture.pixels = std::move(pixels);
    return picture;
}

bool isKey(const Pixel& p)
{
    // Only pure white counts; alpha is ignored, and 254 in one channel is already an ordinary
    // colour.
    return p.r == 255 && p.g == 255 && p.b == 255;
}

std::vector<std::string> frameNames(const std::string& set, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(set + "/" + std::to_string(i) + ".png");
    }
    return names;
}

std::string withinGfx(const std::string& gameName)
{
    const std::string prefix = "gfx/";
    if (gameName.compare(0, prefix.size(), prefix) != 0) {
        // Records the failure without stopping the test; the name goes back unchanged.
        ADD_FAILURE() << gameName << " is not under gfx/";
        return gameName;
    }
    return gameName.substr(prefix.size());
}

std::vector<std::string> keyedSpriteFiles()
{
    std::vector<std::string> files;
    for (const gameFiles::FrameSet& set : gameFiles::frameSets) {
        for (const std::string& name : frameNames(withinGfx(set.directory), set.count)) {
            files.push_back(name);
        }
    }
    files.push_back(withinGfx(gameFiles::tankBullet));
    files.push_back(withinGfx(gameFiles::jeepBullet));
    return files;
}

std::vector<std::string> allArtFiles()
{
    std::vector<std::string> files = keyedSpriteFiles();
    for (const char* name : gameFiles::pictures) {
        const std::string picture = withinGfx(name);
        // A picture may already be listed as a sprite; skipping it keeps it from appearing twice.
        if (std::find(files.begin(), files.end(), picture) == files.end()) {
            files.push_back(picture);
        }
    }
    for (const char* name : gameFiles::fontFiles) {
        files.push_back(withinGfx(gameFiles::fontDirectory) + "/" + name);
    }
    return files;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which readPicture's size test turns
    // away.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double luminance(const Pixel& p)
{
    // The weights add up to 1, so white gives 255, while pure green gives about 150.
    return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
}
