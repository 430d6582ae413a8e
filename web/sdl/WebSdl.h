#pragma once

// Shared between the files of the browser's SDL 1.2 layer.

#include <SDL.h>

#include <cstdint>

// SDL_SetError without formatting, for messages made elsewhere.
void setErrorText(const char* message);

// The SDL 2 surface behind an SDL 1.2 surface of this layer.
void* sdl2SurfaceOf(SDL_Surface* surface);

// Reads the whole of a stream into memory; false when a read fails.
bool readWholeStream(SDL_RWops* stream, std::uint8_t*& bytes, int& size);

// Hands the page SDL 1.2's key codes, modifier bits and focus flag
// (Module.sdl), from the headers the game is compiled against.
void publishPageConstants();
