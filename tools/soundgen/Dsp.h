#pragma once

#include <cstdint>
#include <vector>

// Small signal-processing pieces shared by the effects and the instruments.
// Everything works on doubles in [-1, 1] at a caller-given sample rate.

constexpr double pi = 3.14159265358979323846;

// Topology-preserving state-variable filter (Zavalishin). Chosen over a
// biquad because its cutoff can be swept every sample without blowing up,
// which the sweeps in the explosion and the drums rely on.
class StateVariableFilter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    // damping: 0.707 is flat (Butterworth); smaller values add a resonant
    // peak at the cutoff, larger ones round it off.
    Output process(double input, double cutoffHz, double sampleRate, double damping = 0.707);

private:
    double ic1 = 0.0;
    double ic2 = 0.0;
};

// One-pole low-pass used to smooth random control signals.
class OnePoleLowPass {
public:
    double process(double input, double cutoffHz, double sampleRate);

private:
    double state = 0.0;
};

// Scales the signal so that its largest magnitude equals peak. A silent
// signal is left untouched.
void normalise(std::vector<double>& signal, double peak);

// Same, but one gain for several channels so their balance survives.
void normalise(const std::vector<std::vector<double>*>& channels, double peak);

// Fades the last fadeSamples to zero with a half cosine, so a one-shot never
// ends on a click.
void fadeOutTail(std::vector<double>& signal, std::size_t fadeSamples);

// Rounds to 16-bit PCM. Values are clamped, but callers normalise first so
// the clamp never bites.
std::int16_t toPcm16(double value);

// Decibels relative to full scale, as a linear factor.
double fromDecibels(double decibels);
