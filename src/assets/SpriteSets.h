#pragma once

#include "assets/GameFiles.h"

#include <SDL.h>

// The animation frames and bullet images shared by every vehicle. Loaded once
// after the title screen; read-only afterwards; released by the battle's
// teardown. Vehicles copy these pointers and never free them.
extern SDL_Surface* playerFrames[gameFiles::playerSet.count];
extern SDL_Surface* tankFrames[gameFiles::tankSet.count];
extern SDL_Surface* jeepFrames[gameFiles::jeepSet.count];
extern SDL_Surface* jeepGunFrames[gameFiles::jeepGunSet.count];
extern SDL_Surface* explosionFrames[gameFiles::explosionSet.count];
extern SDL_Surface* tankBulletImage;
extern SDL_Surface* jeepBulletImage;
extern SDL_Surface* muzzleFlashImage;

// Loads every frame and bullet image; the first missing file ends the program
// with loadImage's message. Returns 0.
int loadSpriteSets();

// Releases the frames and the two bullet images and empties their pointers.
// The muzzle flash stays loaded for the rest of the run.
void freeSpriteSets();
