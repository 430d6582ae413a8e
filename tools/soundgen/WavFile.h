#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 16-bit PCM WAV (RIFF, format 1). frames holds interleaved samples,
// channels of them per frame. Returns false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& frames, int channels,
              int sampleRate);
