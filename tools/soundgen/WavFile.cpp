/*
 * Builds the whole WAV image in memory, a 44-byte header followed by the samples, and saves it in
 * one go, so both size fields are computed up front from the sample count.
 */
#include "WavFile.h"

#include "ByteWriter.h"

bool writeWav(const std::string& path, const std::vector<std::int16_t>& frames, int channels,
              int sampleRate)
{
    const auto dataBytes = static_cast<std::uint32_t>(frames.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);

    ByteWriter out;
    out.text("RIFF");
    // Counts everything after this field: 44 header bytes less the first 8, plus the samples.
    out.u32(36 + dataBytes);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(16);
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(channels));
    out.u32(static_cast<std::uint32_t>(sampleRate));
    out.u32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    out.u16(blockAlign);
    out.u16(16);
    out.text("data");
    out.u32(dataBytes);
    for (const std::int16_t s : frames) {
        out.u16(static_cast<std::uint16_t>(s));
    }
    return out.save(path);
}
