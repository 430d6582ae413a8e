#pragma once

// Every file the game reads from its folder, named relative to that folder.
// Header-only and free of SDL: the game loads by these names, artgen and
// soundgen write by them and the tests check and damage by them, so a file
// renamed here is renamed everywhere at once.

#include <array>
#include <string>

namespace gameFiles {

// A numbered frame set: "<directory>/0.png" to "<directory>/<count - 1>.png".
// `name` is the set's own name here, as the file list prints it.
struct FrameSet {
    const char* directory;
    int count;
    const char* name;
};

// The frame sets, one row each: the one place a set's folder and size are
// written. The sprite sets (assets/SpriteSets.h) give each its global, the
// kind table (vehicles/VehicleKind.h) points the vehicles at theirs, and the
// loading, freeing, priming, file list and generator all go by these rows.
inline constexpr FrameSet playerSet = {"gfx/player", 16, "playerSet"};
inline constexpr FrameSet tankSet = {"gfx/enemy/tank", 8, "tankSet"};
inline constexpr FrameSet jeepSet = {"gfx/enemy/jeep", 8, "jeepSet"};
inline constexpr FrameSet jeepGunSet = {"gfx/enemy/jeep/gun", 8, "jeepGunSet"};
inline constexpr FrameSet explosionSet = {"gfx/explosion", 8, "explosionSet"};

// Frame `index` of a set: "gfx/player/3.png".
inline std::string frameFile(const FrameSet& set, int index)
{
    return std::string(set.directory) + "/" + std::to_string(index) + ".png";
}

// In the order the game loads them frame by frame.
inline constexpr std::array<FrameSet, 5> frameSets = {playerSet, tankSet, jeepSet, jeepGunSet,
                                                      explosionSet};

// The most frames any set has.
constexpr int mostFrames()
{
    int most = 0;
    for (const FrameSet& set : frameSets) {
        most = set.count > most ? set.count : most;
    }
    return most;
}

inline constexpr const char* title = "gfx/title.png";
inline constexpr const char* win = "gfx/win.png";
inline constexpr const char* lose = "gfx/lose.png";
inline constexpr const char* steelPlate = "gfx/steelplate.png";

inline constexpr const char* tankBullet = "gfx/bullets/tankBullet.png";
inline constexpr const char* jeepBullet = "gfx/bullets/jeepBullet.png";
inline constexpr const char* muzzleFlash = "gfx/bullets/muzzleFlash.png";

inline constexpr const char* grass = "gfx/map/grass.png";
inline constexpr const char* road = "gfx/map/road.png";
inline constexpr const char* largeCrater = "gfx/map/largeCrater.png";
inline constexpr const char* smallCrater = "gfx/map/smallCrater.png";
inline constexpr const char* barbedWire = "gfx/map/barbedWire.png";
inline constexpr const char* guardHouse = "gfx/map/guardHouse.png";

// Every single picture outside the frame sets.
inline constexpr std::array<const char*, 13> pictures = {
    title, win,  lose,        steelPlate,  tankBullet, jeepBullet, muzzleFlash,
    grass, road, largeCrater, smallCrater, barbedWire, guardHouse};

// The font is a folder of three files; the font reads them by these names.
inline constexpr const char* fontDirectory = "gfx/font";
inline constexpr const char* fontIni = "font.ini";
inline constexpr const char* fontRaw = "font.raw";
inline constexpr const char* fontDat = "font.dat";
inline constexpr std::array<const char*, 3> fontFiles = {fontIni, fontRaw, fontDat};

// One of the font's files as named from the game folder: "gfx/font/font.dat".
inline std::string fontFile(const char* name)
{
    return std::string(fontDirectory) + "/" + name;
}

inline constexpr const char* shotSound = "snd/shot.wav";
inline constexpr const char* explosionSound = "snd/explosion.wav";
// The player's own track, tried first; nothing of ours is ever written there.
inline constexpr const char* ownMusic = "snd/myMusic";
inline constexpr const char* trackerMusic = "snd/oranges.xm";

// The sound files soundgen writes (all but the player's own track).
inline constexpr std::array<const char*, 3> generatedSounds = {shotSound, explosionSound,
                                                               trackerMusic};

} // namespace gameFiles
