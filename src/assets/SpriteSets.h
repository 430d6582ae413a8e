#pragma once

#include "assets/GameFiles.h"

#include <SDL.h>

#include <array>

// The animation frames and bullet images shared by every vehicle. Loaded once
// after the title screen; read-only afterwards; released by the battle's
// teardown. Vehicles copy these pointers and never free them.
inline SDL_Surface* playerFrames[gameFiles::playerSet.count];
inline SDL_Surface* tankFrames[gameFiles::tankSet.count];
inline SDL_Surface* jeepFrames[gameFiles::jeepSet.count];
inline SDL_Surface* jeepGunFrames[gameFiles::jeepGunSet.count];
inline SDL_Surface* explosionFrames[gameFiles::explosionSet.count];
extern SDL_Surface* tankBulletImage;
extern SDL_Surface* jeepBulletImage;
extern SDL_Surface* muzzleFlashImage;

// A frame set of gameFiles with the global its frames are loaded into.
struct SpriteSet {
    const gameFiles::FrameSet* files;
    SDL_Surface** frames;
};

// Every frame set, in gameFiles::frameSets' order: loading, freeing and the
// battle's priming go through this list.
inline constexpr std::array<SpriteSet, gameFiles::frameSets.size()> spriteSets = {{
    {&gameFiles::playerSet, playerFrames},
    {&gameFiles::tankSet, tankFrames},
    {&gameFiles::jeepSet, jeepFrames},
    {&gameFiles::jeepGunSet, jeepGunFrames},
    {&gameFiles::explosionSet, explosionFrames},
}};

// The frames of one of gameFiles' sets, found by its folder
// (gameFiles::jeepSet gives jeepFrames); null for a folder no set has.
SDL_Surface* const* framesOf(const gameFiles::FrameSet& set);

// Loads every frame and bullet image; the first missing file ends the program
// with loadImage's message. Returns 0.
int loadSpriteSets();

// Releases the frames and the two bullet images and empties their pointers.
// The muzzle flash stays loaded for the rest of the run.
void freeSpriteSets();
