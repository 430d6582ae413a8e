#pragma once

#include "support/TestSupport.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The three font files in a folder of a scratch directory.
namespace font_files {

inline std::string bytes(const std::vector<std::uint8_t>& values)
{
    return std::string(values.begin(), values.end());
}

// A complete font of side n: every pixel has the same coverage and every
// glyph the same width.
inline void writeUniformFont(const testing_support::ScratchDir& dir, const std::string& folder,
                             int n, std::uint8_t coverage, std::uint8_t width)
{
    dir.write(folder + "/font.ini", std::to_string(n) + "\n");
    dir.write(folder + "/font.raw",
              std::string(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                          static_cast<char>(coverage)));
    dir.write(folder + "/font.dat", std::string(256, static_cast<char>(width)));
}

} // namespace font_files
