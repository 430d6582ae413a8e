#pragma once

#include "text/Font.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One font-loader run shared by the libFuzzer target and the corpus replay
// test, so the replay exercises exactly what the fuzzer explored.
//
// An input is laid out as:
//   byte 0      style: bits 0-1 pick the colour and opacity (title font,
//               panel font, the one-argument constructor, fully faded);
//               bits 2, 3 and 4 leave out font.ini, font.raw and font.dat
//   byte 1      length of font.ini's content
//   bytes 2-3   length of font.raw's content, little-endian
//   the rest    font.ini, then font.raw (each cut short by the end of the
//               input), then everything left over is font.dat
// A font is built from the files, measured and drawn with every code onto
// small 32- and 16-bit surfaces, on-screen and half off.
namespace font_fuzz {

// Needs the video mode set (the sheet is converted to display format) and a
// writable folder for the three files. Returns a description of the first
// broken promise of the font, or an empty string when it kept them all.
//
// Inputs whose font.ini asks for a sheet larger than `largestSheet` are
// skipped. The fuzzer passes 1024: bigger sheets all take the same straight
// path, yet each costs seconds under the sanitizers and they would eat the
// fuzzer's time; the corpus replay keeps the whole range, up to the 4096 the
// font accepts.
std::string exercise(const std::string& folder, const std::uint8_t* data, std::size_t size,
                     int largestSheet = Font::maxSheetSize);

} // namespace font_fuzz
