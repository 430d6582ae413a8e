#pragma once

#include <cstdint>

// The rank a final score earns: eleven titles in bands of 50,000 points, each
// band's upper bound inclusive. The text is constant and not owned.
const char* rankTitle(std::uint32_t score);
