#include "Effects.h"

#include "Dsp.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double rate = effectSampleRate;
// Peak levels chosen for the mix, not for the file on its own. The game
// plays the explosion at 20/128 and the shot at 40/128 over the music at
// 65/128, and all eight mixing channels can be busy with explosions (or
// seven and a shot) just as the music hits its loudest note. These peaks
// leave that sum a decibel under full scale; the shot, mixed at twice the
// explosion's volume, peaks lower in the file so that it costs the sum no
// more than an explosion does.
const double explosionPeak = fromDecibels(-5.4);
const double shotPeak = fromDecibels(-9.4);

std::size_t samplesFor(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

// Linear rise over attack seconds, then exponential decay: the shape of every
// struck or blown sound here. A ramp of a millisecond or two keeps the onset
// sharp without the click of a step.
double strike(double t, double attack, double decay)
{
    double const rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Saturation squeezes the peaks so the body sits louder under the same
// ceiling: this is where the punch comes from.
double saturate(double x, double drive)
{
    return std::tanh(drive * x) / std::tanh(drive);
}

} // namespace

std::vector<double> makeShot()
{
    std::size_t const length = samplesFor(0.38);
    std::vector<double> out(length);
    Random noise(0x5A07u);
    StateVariableFilter crackFilter;
    StateVariableFilter blastFilter;
    StateVariableFilter tailFilter;
    double thumpPhase = 0.0;

    for (std::size_t i = 0; i < length; ++i) {
        double const t = static_cast<double>(i) / rate;
        double const white = noise.bipolar();

        // Crack: the muzzle blast's first few milliseconds, all high end.
        double const crack =
            crackFilter.process(white, 2200.0, rate).high * strike(t, 0.0004, 0.006) * 1.4;

        // Blast: a band of noise sliding down, the body of the bang.
        double const blastCutoff = 300.0 + 1500.0 * std::exp(-t / 0.03);
        double const blast =
            blastFilter.process(white, blastCutoff, rate, 0.5).band * strike(t, 0.001, 0.05) * 2.2;

        // Thump: a sine falling from about 170 Hz to 48 Hz, felt more than heard.
        double const thumpHz = 48.0 + 125.0 * std::exp(-t / 0.028);
        thumpPhase += 2.0 * pi * thumpHz / rate;
        double const thump = std::sin(thumpPhase) * strike(t, 0.0015, 0.075) * 1.1;

        // Tail: the noise of the round leaving and the echo, darkening as it dies.
        double const tailCutoff = 250.0 + 2600.0 * std::exp(-t / 0.07);
        double const tail = tailFilter.process(white, tailCutoff, rate).low * strike(t, 0.004, 0.11) * 0.9;

        out[i] = saturate(crack + blast + thump + tail, 1.8);
    }
    normalise(out, shotPeak);
    fadeOutTail(out, samplesFor(0.04));
    return out;
}

StereoSignal makeExplosion()
{
    std::size_t const length = samplesFor(2.1);
    StereoSignal out{std::vector<double>(length), std::vector<double>(length)};

    Random sides[2] = {Random(0xB00Au), Random(0xB00Bu)};
    StateVariableFilter rumbleFilters[2];
    StateVariableFilter rumbleFilters2[2];
    StateVariableFilter bodyFilters[2];
    StateVariableFilter transientFilters[2];
    StateVariableFilter debrisFilters[2];
    OnePoleLowPass wobbleFilters[2];
    Random wobbleNoise(0x0DDBu);
    Random debrisDice(0xDEB5u);
    std::vector<double>* channels[2] = {&out.left, &out.right};

    // Debris: short grains of bright noise, thinning out as the dust settles.
    struct Grain {
        double start;
        double decay;
        double level;
        double pan;
    };
    std::vector<Grain> grains;
    for (double t = 0.1; t < 1.5; t += 0.002) {
        double const density = 0.3 * std::exp(-(t - 0.1) / 0.4);
        if (debrisDice.unit() < density) {
            grains.push_back({t + 0.002 * debrisDice.unit(), 0.0005 + 0.0025 * debrisDice.unit(),
                              (0.15 + 0.35 * debrisDice.unit()) * std::exp(-t / 0.5), debrisDice.unit()});
        }
    }

    double boomPhase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        double const t = static_cast<double>(i) / rate;

        // Boom: the same pitched-down sine on both sides, so the low end
        // stays centred and does not cancel on a mono speaker.
        double const boomHz = 30.0 + 75.0 * std::exp(-t / 0.11);
        boomPhase += 2.0 * pi * boomHz / rate;
        double const boom = saturate(std::sin(boomPhase) * strike(t, 0.003, 0.38), 2.5) * 0.95;

        for (int side = 0; side < 2; ++side) {
            double const white = sides[side].bipolar();

            double const transient =
                transientFilters[side].process(white, 900.0, rate).high * strike(t, 0.0005, 0.012) * 1.3;

            // Rumble: two-pole-squared low-passed noise whose cutoff closes as
            // the fireball dies, with a slow random swell on top.
            double const rumbleCutoff = 140.0 + 1100.0 * std::exp(-t / 0.16);
            double const rumble1 = rumbleFilters[side].process(white, rumbleCutoff, rate).low;
            double const rumble2 = rumbleFilters2[side].process(rumble1, rumbleCutoff, rate).low;
            double const wobble = wobbleFilters[side].process(wobbleNoise.bipolar(), 6.0, rate);
            double const rumble =
                rumble2 * (1.0 + 6.0 * wobble) * strike(t, 0.012, 0.6) * 3.2;

            double const body =
                bodyFilters[side].process(white, 520.0, rate, 0.45).band * strike(t, 0.002, 0.16) * 1.6;

            double debris = 0.0;
            for (Grain const& g : grains) {
                if (t >= g.start && t < g.start + 6.0 * g.decay) {
                    double const pan = side == 0 ? 1.0 - g.pan : g.pan;
                    debris += white * std::exp(-(t - g.start) / g.decay) * g.level * (0.4 + pan);
                }
            }
            debris = debrisFilters[side].process(debris, 1800.0, rate).high;

            (*channels[side])[i] = saturate(boom + transient + rumble + body + debris, 1.6);
        }
    }
    normalise({&out.left, &out.right}, explosionPeak);
    fadeOutTail(out.left, samplesFor(0.25));
    fadeOutTail(out.right, samplesFor(0.25));
    return out;
}
