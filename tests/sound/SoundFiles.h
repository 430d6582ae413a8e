#pragma once

// Independent readers for the files soundgen writes. They share no code with
// the generator, so a mistake in the writer cannot hide itself by being
// read back with the same mistake.

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> readBytes(const std::string& path);

// The generator that made the game's sounds.
std::string soundgenPath();

// Runs soundgen with the given argument string; returns its exit status, or
// -1 when it could not be run or died.
int runSoundgen(const std::string& arguments);

struct Wav {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved
    double seconds() const;
    std::size_t frames() const;
};

// Reads a RIFF/WAVE file, walking its chunks. Returns an empty string on
// success, otherwise what is wrong with the file.
std::string parseWav(const std::vector<std::uint8_t>& bytes, Wav& out);

struct XmCellData {
    int note = 0;
    int instrument = 0;
    int volume = 0;
    int effect = 0;
    int param = 0;
};

struct XmPatternData {
    int rows = 0;
    std::vector<XmCellData> cells; // rows * channels
};

struct XmSampleData {
    std::uint32_t length = 0;     // frames
    std::uint32_t loopStart = 0;  // frames
    std::uint32_t loopLength = 0; // frames
    int loopType = 0;
    bool sixteenBit = false;
    int volume = 0;
    int finetune = 0;               // 1/128 semitone
    int relativeNote = 0;           // semitones
    std::vector<std::int16_t> data; // decoded, 8-bit samples scaled up
};

struct XmEnvelopeData {
    std::vector<std::pair<int, int>> points;
    int sustainPoint = 0;
    bool on = false;
    bool sustain = false;
};

struct XmInstrumentData {
    std::string name;
    std::vector<std::uint8_t> sampleForNote;
    XmEnvelopeData volumeEnvelope;
    std::vector<XmSampleData> samples;
};

struct Xm {
    std::string id;
    std::string name;
    int version = 0;
    int songLength = 0;
    int restartPosition = 0;
    int channels = 0;
    int flags = 0;
    int speed = 0;
    int bpm = 0;
    std::vector<int> order;
    std::vector<XmPatternData> patterns;
    std::vector<XmInstrumentData> instruments;
    std::size_t trailingBytes = 0;
};

// Reads a FastTracker II module in full: header, every pattern unpacked,
// every instrument with its samples decoded. Returns an empty string on
// success, otherwise the first thing that is wrong or truncated.
std::string parseXm(const std::vector<std::uint8_t>& bytes, Xm& out);

// One pass through the order list, as a player times it: rows last
// speed * 2.5 / bpm seconds, Fxx changes speed or BPM, Bxx and Dxx jump. The
// pass ends at the end of the order list or at a jump back to an earlier or
// the same position (the song's loop). loopTarget receives the position play
// continues from (the restart position when the list simply runs out).
double songSeconds(const Xm& xm, int& loopTarget);
