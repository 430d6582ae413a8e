#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>

// Every data file the game reads is opened through here. Only regular files
// are accepted: a named pipe, a device or a folder in a data file's place is
// refused as if the file were missing, and the open never waits for a writer.

// A descriptor for reading the file, or -1 (the reason is kept for
// `dataFileError`).
int openDataFile(const char* name);

// The same file as a C stream or an SDL stream that owns it; null when the
// file is refused.
std::FILE* openDataStream(const char* name);
SDL_RWops* openDataRW(const char* name);

// Why the last open on this thread was refused, in words for the console.
const std::string& dataFileError();
