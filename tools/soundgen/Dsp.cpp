#include "Dsp.h"

#include <algorithm>
#include <cmath>

StateVariableFilter::Output StateVariableFilter::process(double input, double cutoffHz,
                                                         double sampleRate, double damping)
{
    // Keep the cutoff below Nyquist: tan() diverges there.
    double const limited = std::clamp(cutoffHz, 5.0, sampleRate * 0.49);
    double const g = std::tan(pi * limited / sampleRate);
    double const k = 2.0 * damping;
    double const a1 = 1.0 / (1.0 + g * (g + k));
    double const a2 = g * a1;
    double const a3 = g * a2;
    double const v3 = input - ic2;
    double const v1 = a1 * ic1 + a2 * v3;
    double const v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {v2, v1, input - k * v1 - v2};
}

double OnePoleLowPass::process(double input, double cutoffHz, double sampleRate)
{
    double const a = 1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate);
    state += a * (input - state);
    return state;
}

void normalise(std::vector<double>& signal, double peak)
{
    normalise(std::vector<std::vector<double>*>{&signal}, peak);
}

void normalise(std::vector<std::vector<double>*> const& channels, double peak)
{
    double largest = 0.0;
    for (auto const* channel : channels) {
        for (double const v : *channel) {
            largest = std::max(largest, std::fabs(v));
        }
    }
    if (largest <= 0.0) {
        return;
    }
    double const gain = peak / largest;
    for (auto* channel : channels) {
        for (double& v : *channel) {
            v *= gain;
        }
    }
}

void fadeOutTail(std::vector<double>& signal, std::size_t fadeSamples)
{
    std::size_t const n = std::min(fadeSamples, signal.size());
    std::size_t const start = signal.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        double const x = static_cast<double>(i + 1) / static_cast<double>(n);
        signal[start + i] *= 0.5 * (1.0 + std::cos(pi * x));
    }
}

std::int16_t toPcm16(double value)
{
    double const scaled = std::round(value * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0));
}

double fromDecibels(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}
