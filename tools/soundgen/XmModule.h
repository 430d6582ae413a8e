#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A FastTracker II module (version 1.04) as plain data, and the writer that
// turns it into bytes. Only what the music needs is modelled; every field is
// written with the meaning FT2 gives it, so any XM player, and in particular
// libmikmod behind SDL_mixer, reads the file.

constexpr int xmNoteCount = 96;
constexpr std::uint8_t xmKeyOff = 97;
constexpr int xmMaxEnvelopePoints = 12;

// One channel of one row. note: 0 none, 1 = C-0 ... 96 = B-7, 97 key off.
// volume: 0 none, else 0x10 + 0..64 to set it (the volume column).
struct XmCell {
    std::uint8_t note = 0;
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;

    bool empty() const
    {
        return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0;
    }
};

struct XmPattern {
    XmPattern(int rowCount, int channelCount)
        : rows(rowCount),
          channels(channelCount),
          cells(static_cast<std::size_t>(rowCount * channelCount))
    {
    }

    XmCell& at(int row, int channel)
    {
        return cells.at(static_cast<std::size_t>(row * channels + channel));
    }
    const XmCell& at(int row, int channel) const
    {
        return cells.at(static_cast<std::size_t>(row * channels + channel));
    }

    int rows;
    int channels;
    std::vector<XmCell> cells;
};

enum class XmLoop : std::uint8_t { none = 0, forward = 1, pingPong = 2 };

// A 16-bit sample. loopStart and loopLength count sample frames; the writer
// turns them into the byte offsets the format wants.
struct XmSample {
    std::string name;
    std::vector<std::int16_t> data;
    XmLoop loop = XmLoop::none;
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
};

// Points are (tick, value 0..64). An envelope with no points is off.
struct XmEnvelope {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> points;
    int sustainPoint = -1;
    int loopStart = -1;
    int loopEnd = -1;
};

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;
    // For each note C-0 .. B-7, the index of the sample that plays it.
    std::array<std::uint8_t, xmNoteCount> sampleForNote{};
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    std::uint16_t fadeout = 0;
    // Auto-vibrato: type 0 sine, sweep in ticks, depth and rate as FT2 has them.
    std::uint8_t vibratoType = 0;
    std::uint8_t vibratoSweep = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
};

struct XmModule {
    std::string name;
    std::string trackerName;
    int channels = 8;
    int speed = 6; // ticks per row
    int bpm = 125; // a tick lasts 2.5 / bpm seconds
    bool linearFrequencies = true;
    int restartPosition = 0;
    std::vector<std::uint8_t> order;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// How long one pass through the order list lasts, at the module's own speed
// and tempo. The song never changes either, and ends every pass with a jump
// back to its start, so this is the length of its loop.
double secondsPerPass(const XmModule& module);

// Serialises the module. Asserts on values the format cannot hold (more than
// 256 orders, an envelope with more than 12 points, a pattern whose packed
// data exceeds 64 KiB); the song is ours, so these are programming errors.
std::vector<std::uint8_t> writeXm(const XmModule& module);
