#pragma once

#include <string>

// SDL_mixer 1.2's FLAC decoder trusts every frame it is given: one changed
// byte in a 16-bit stereo file's audio is enough for it to copy between
// overlapping buffers, read past a buffer and write through a wild pointer
// on the mixer's thread, before the title is even shown. So on the desktop
// a FLAC file ("fLaC") is decoded once, whole, before the mixer sees it:
// every frame's header and audio checksums, each frame 16-bit stereo at the
// stream's own rate and within its block size, the samples as many as the
// stream information block says, and their MD5 signature when the file has
// one. The browser plays music through its own decoder, which needs none of
// this.
//
// Empty when the file may go to the mixer (any file that is not FLAC does);
// otherwise why it may not, in a few words for the console. Reads through
// `fd` with pread, so its offset is kept.
std::string flacDamage(int fd);
