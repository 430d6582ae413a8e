// Prints the game's data files as its own header names them, for the build
// and the scripted tests, which cannot include a C++ header: CMake compiles
// and runs this at configure time (and again whenever the header changes)
// and keeps the output as generated-files/game-files.txt.
//
// Three kinds of line, every path relative to the game folder:
//   NAME VALUE            a file or folder constant of the header by its own
//                         name ("steelPlate gfx/steelplate.png")
//   frame SET INDEX PATH  each frame of a frame set, the set by its own name
//                         ("frame playerSet 3 gfx/player/3.png")
//   generated PATH        a file the generators write: every picture, frame
//                         and font file, and every sound but the player's
//                         own track

#include "assets/GameFiles.h"

#include <cstdio>
#include <string>

namespace {

void name(const char* constant, const char* value)
{
    std::printf("%s %s\n", constant, value);
}

void set(const gameFiles::FrameSet& frames)
{
    for (int i = 0; i < frames.count; ++i) {
        std::printf("frame %s %d %s\n", frames.name, i, gameFiles::frameFile(frames, i).c_str());
    }
}

void generated(const std::string& path)
{
    std::printf("generated %s\n", path.c_str());
}

} // namespace

int main()
{
    using namespace gameFiles;
    for (const FrameSet& frames : frameSets) {
        set(frames);
    }
    name("title", title);
    name("win", win);
    name("lose", lose);
    name("steelPlate", steelPlate);
    name("tankBullet", tankBullet);
    name("jeepBullet", jeepBullet);
    name("muzzleFlash", muzzleFlash);
    name("grass", grass);
    name("road", road);
    name("largeCrater", largeCrater);
    name("smallCrater", smallCrater);
    name("barbedWire", barbedWire);
    name("guardHouse", guardHouse);
    name("fontDirectory", fontDirectory);
    name("fontIni", fontIni);
    name("fontRaw", fontRaw);
    name("fontDat", fontDat);
    name("shotSound", shotSound);
    name("explosionSound", explosionSound);
    name("ownMusic", ownMusic);
    name("trackerMusic", trackerMusic);

    for (const char* picture : pictures) {
        generated(picture);
    }
    for (const FrameSet& frames : frameSets) {
        for (int i = 0; i < frames.count; ++i) {
            generated(frameFile(frames, i));
        }
    }
    for (const char* file : fontFiles) {
        generated(fontFile(file));
    }
    for (const char* sound : generatedSounds) {
        generated(sound);
    }
    return 0;
}
