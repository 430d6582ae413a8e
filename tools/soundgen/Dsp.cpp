/*
 * Sample-by-sample filters plus whole-buffer level, fade and conversion helpers. The filters carry
 * state from one call to the next, so each signal needs its own object and its samples in order.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

StateVariableFilter::Output StateVariableFilter::process(double input, double cutoffHz,
                                                         double sampleRate, double damping)
{
    // Keep the cutoff below Nyquist: tan() diverges there.
    const double limited = std::clamp(cutoffHz, 5.0, sampleRate * 0.49);
    // The tangent makes up for the frequency warping of the bilinear integrators, so the cutoff
    // lands where asked.
    const double g = std::tan(pi * limited / sampleRate);
    const double k = 2.0 * damping;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // The integrator states move on only after v1 and v2 have been worked out from the old ones.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return {v2, v1, input - k * v1 - v2};
}

double OnePoleLowPass::process(double input, double cutoffHz, double sampleRate)
{
    const double a = 1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate);
    state += a * (input - state);
    return state;
}

void normalise(std::vector<double>& signal, double peak)
{
    normalise(std::vector<std::vector<double>*>{&signal}, peak);
}

// Finds the peak across all channels before scaling any of them.
void normalise(const std::vector<std::vector<double>*>& channels, double peak)
{
    double largest = 0.0;
    for (const auto* channel : channels) {
        for (const double v : *channel) {
            largest = std::max(largest, std::fabs(v));
        }
    }
    if (largest <= 0.0) {
        return;
    }
    const double gain = peak / largest;
    for (auto* channel : channels) {
        for (double& v : *channel) {
            v *= gain;
        }
    }
}

void fadeOutTail(std::vector<double>& signal, std::size_t fadeSamples)
{
    const std::size_t n = std::min(fadeSamples, signal.size());
    const std::size_t start = signal.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Counting from i + 1 makes the last sample exactly the zero point: for n = 4 the gains
        // are about 0.85, 0.5, 0.15 and 0.
        const double x = static_cast<double>(i + 1) / static_cast<double>(n);
        signal[start + i] *= 0.5 * (1.0 + std::cos(pi * x));
    }
}

std::int16_t toPcm16(double value)
{
    const double scaled = std::round(value * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0));
}

double fromDecibels(double decibels)
{
    // Divides by 20 because this is an amplitude factor: -20 dB gives 0.1.
    return std::pow(10.0, decibels / 20.0);
}
