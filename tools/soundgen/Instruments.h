#pragma once

#include "XmModule.h"

#include <vector>

// The band's instruments, all synthesised here. Their numbers are the XM
// instrument numbers the song's patterns use (1-based, as in the format).
enum class Instrument : std::uint8_t {
    kick = 1,
    snare,
    closedHat,
    crash,
    tom,
    warDrum,
    bass,
    brass,
    horn,
    pluck,
    padMinor,
    padMajor,
};

constexpr int instrumentCount = 12;

// Sample rate of every synthesised sample: the rate the game mixes at, so a
// drum played at its home note is neither resampled up nor down.
constexpr double instrumentSampleRate = 22050.0;

// XM note numbers (1 = C-0). middleC is C-4, where FT2 plays a sample with
// relative note 0 at 8363 Hz.
constexpr int middleC = 49;

// Builds all instruments in Instrument order.
std::vector<XmInstrument> makeInstruments();

// The relative note and finetune that make a sample recorded at sampleRate,
// whose fundamental is fundamentalHz, sound at the equal-tempered pitch of
// every note it is played on (A-4 = 440 Hz).
struct XmTuning {
    int relativeNote;
    int finetune;
};
XmTuning tuningFor(double sampleRate, double fundamentalHz);

// Equal-tempered frequency of an XM note number.
double noteFrequency(int note);
