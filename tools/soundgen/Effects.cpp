#include "Effects.h"

#include "Dsp.h"
#include "Random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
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
    const std::size_t length = samplesFor(0.38);
    std::vector<double> out(length);
    Random noise(0x5A07u);
    StateVariableFilter crackFilter;
    StateVariableFilter blastFilter;
    StateVariableFilter tailFilter;
    double thumpPhase = 0.0;

    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.bipolar();

        // Crack: the muzzle blast's first few milliseconds, all high end.
        const double crack =
            crackFilter.process(white, 2200.0, rate).high * strike(t, 0.0004, 0.006) * 1.4;

        // Blast: a band of noise sliding down, the body of the bang.
        const double blastCutoff = 300.0 + 1500.0 * std::exp(-t / 0.03);
        const double blast =
            blastFilter.process(white, blastCutoff, rate, 0.5).band * strike(t, 0.001, 0.05) * 2.2;

        // Thump: a sine falling from about 170 Hz to 48 Hz, felt more than heard.
        const double thumpHz = 48.0 + 125.0 * std::exp(-t / 0.028);
        thumpPhase += 2.0 * pi * thumpHz / rate;
        const double thump = std::sin(thumpPhase) * strike(t, 0.0015, 0.075) * 1.1;

        // Tail: the noise of the round leaving and the echo, darkening as it dies.
        const double tailCutoff = 250.0 + 2600.0 * std::exp(-t / 0.07);
        const double tail =
            tailFilter.process(white, tailCutoff, rate).low * strike(t, 0.004, 0.11) * 0.9;

        out[i] = saturate(crack + blast + thump + tail, 1.8);
    }
    normalise(out, shotPeak);
    fadeOutTail(out, samplesFor(0.04));
    return out;
}

namespace {

// Debris: short grains of bright noise, thinning out as the dust settles.
struct Grain {
    double start;
    double decay;
    double level;
    double pan;
};

std::vector<Grain> scatterDebris()
{
    Random debrisDice(0xDEB5u);
    std::vector<Grain> grains;
    for (double t = 0.1; t < 1.5; t += 0.002) {
        const double density = 0.3 * std::exp(-(t - 0.1) / 0.4);
        if (debrisDice.unit() < density) {
            grains.push_back({t + 0.002 * debrisDice.unit(), 0.0005 + 0.0025 * debrisDice.unit(),
                              (0.15 + 0.35 * debrisDice.unit()) * std::exp(-t / 0.5),
                              debrisDice.unit()});
        }
    }
    return grains;
}

// Boom: a sine pitched down as the blast spends itself.
class Boom {
public:
    double next(double t)
    {
        const double boomHz = 30.0 + 75.0 * std::exp(-t / 0.11);
        phase += 2.0 * pi * boomHz / rate;
        return saturate(std::sin(phase) * strike(t, 0.003, 0.38), 2.5) * 0.95;
    }

private:
    double phase = 0.0;
};

// Everything but the boom, for one side: each side filters noise of its own,
// so the two are heard apart.
class ExplosionSide {
public:
    explicit ExplosionSide(std::uint32_t seed)
        : noise(seed)
    {
    }

    // The next sample of this side with the boom under it. The wobble noise
    // is shared by both sides and drawn once per side and sample.
    double next(double t, double boom, Random& wobbleNoise, const std::vector<Grain>& grains,
                bool left)
    {
        const double white = noise.bipolar();
        const double transient =
            transientFilter.process(white, 900.0, rate).high * strike(t, 0.0005, 0.012) * 1.3;
        const double rumble = rumbleAt(t, white, wobbleNoise);
        const double body =
            bodyFilter.process(white, 520.0, rate, 0.45).band * strike(t, 0.002, 0.16) * 1.6;
        const double debris = debrisAt(t, white, grains, left);
        return saturate(boom + transient + rumble + body + debris, 1.6);
    }

private:
    // Rumble: two-pole-squared low-passed noise whose cutoff closes as the
    // fireball dies, with a slow random swell on top.
    double rumbleAt(double t, double white, Random& wobbleNoise)
    {
        const double rumbleCutoff = 140.0 + 1100.0 * std::exp(-t / 0.16);
        const double rumble1 = rumbleFilter.process(white, rumbleCutoff, rate).low;
        const double rumble2 = rumbleFilter2.process(rumble1, rumbleCutoff, rate).low;
        const double wobble = wobbleFilter.process(wobbleNoise.bipolar(), 6.0, rate);
        return rumble2 * (1.0 + 6.0 * wobble) * strike(t, 0.012, 0.6) * 3.2;
    }

    double debrisAt(double t, double white, const std::vector<Grain>& grains, bool left)
    {
        double debris = 0.0;
        for (const Grain& g : grains) {
            if (t >= g.start && t < g.start + 6.0 * g.decay) {
                const double pan = left ? 1.0 - g.pan : g.pan;
                debris += white * std::exp(-(t - g.start) / g.decay) * g.level * (0.4 + pan);
            }
        }
        return debrisFilter.process(debris, 1800.0, rate).high;
    }

    Random noise;
    StateVariableFilter rumbleFilter;
    StateVariableFilter rumbleFilter2;
    StateVariableFilter bodyFilter;
    StateVariableFilter transientFilter;
    StateVariableFilter debrisFilter;
    OnePoleLowPass wobbleFilter;
};

} // namespace

StereoSignal makeExplosion()
{
    const std::size_t length = samplesFor(2.1);
    StereoSignal out{std::vector<double>(length), std::vector<double>(length)};

    ExplosionSide sides[2] = {ExplosionSide(0xB00Au), ExplosionSide(0xB00Bu)};
    Random wobbleNoise(0x0DDBu);
    const std::vector<Grain> grains = scatterDebris();
    std::vector<double>* channels[2] = {&out.left, &out.right};

    // The same boom on both sides, so the low end stays centred and does not
    // cancel on a mono speaker.
    Boom boom;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double centre = boom.next(t);
        for (int side = 0; side < 2; ++side) {
            (*channels[side])[i] = sides[side].next(t, centre, wobbleNoise, grains, side == 0);
        }
    }
    normalise({&out.left, &out.right}, explosionPeak);
    fadeOutTail(out.left, samplesFor(0.25));
    fadeOutTail(out.right, samplesFor(0.25));
    return out;
}
