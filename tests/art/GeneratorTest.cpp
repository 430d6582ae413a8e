// The generator itself: the same files, byte for byte, on every run, and
// every file loadable by the library the game loads them with.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "assets/GameFiles.h"
#include "support/TestSupport.h"

#include "ArtFiles.h"

namespace fs = std::filesystem;

namespace {

// Runs artgen into a fresh folder and returns it.
fs::path runArtgen(const testing_support::ScratchDir& scratch)
{
    const fs::path dir = scratch.path();
    const std::string command = std::string("\"") + ARTGEN_PATH + "\" \"" + dir.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir;
}

std::set<std::string> filesUnder(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            names.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return names;
}

std::set<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.insert(line);
        }
    }
    return lines;
}

} // namespace

// The build names artgen's and soundgen's outputs in lists of its own, so it
// draws again when a file goes missing; a file renamed in the game but not
// there would be drawn on every build and never checked for.
TEST(Generator, TheBuildListsExactlyTheFilesTheGameReads)
{
    std::set<std::string> art;
    for (const std::string& name : allArtFiles()) {
        art.insert("gfx/" + name);
    }
    EXPECT_EQ(linesOf(std::string(BUILD_LISTS_DIR) + "/art.txt"), art);
    std::set<std::string> sounds;
    for (const char* name : gameFiles::generatedSounds) {
        sounds.insert(name);
    }
    EXPECT_EQ(linesOf(std::string(BUILD_LISTS_DIR) + "/sound.txt"), sounds);
}

TEST(Generator, TwoRunsWriteTheSameFilesByteForByteAsInTheGameFolder)
{
    const testing_support::ScratchDir firstDir;
    const testing_support::ScratchDir secondDir;
    const fs::path first = runArtgen(firstDir);
    const fs::path second = runArtgen(secondDir);
    std::set<std::string> expected;
    for (const std::string& name : allArtFiles()) {
        expected.insert("gfx/" + name);
    }
    EXPECT_EQ(filesUnder(first), expected);
    EXPECT_EQ(filesUnder(second), expected);
    for (const std::string& name : expected) {
        const auto a = readBytes((first / name).string());
        const auto b = readBytes((second / name).string());
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
        // The build must have drawn the game's copy again after the last
        // change to the generator.
        EXPECT_TRUE(a == readBytes((fs::path(testing_support::gameDir()) / name).string()))
            << name << " in the game folder is stale";
    }
}

TEST(Generator, EveryPictureLoadsThroughSdlImageWithTheExpectedPixelFormat)
{
    for (const std::string& name : allArtFiles()) {
        if (fs::path(name).extension() != ".png") {
            continue;
        }
        SDL_Surface* surface = IMG_Load(gfxPath(name).c_str());
        ASSERT_NE(surface, nullptr) << name << ": " << IMG_GetError();
        const Picture p = readPicture(gfxPath(name));
        EXPECT_EQ(surface->w, p.width) << name;
        EXPECT_EQ(surface->h, p.height) << name;
        // Colour-keyed sprites must come without alpha, or SDL would blend
        // by it and ignore the key; the flash and the see-through tiles need their alpha.
        const bool hasAlpha = surface->format->Amask != 0;
        EXPECT_EQ(hasAlpha, p.colourType == pngRgba) << name;
        SDL_FreeSurface(surface);
    }
}
