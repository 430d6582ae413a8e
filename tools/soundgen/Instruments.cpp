#include "Instruments.h"

#include "Dsp.h"
#include "Random.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

namespace {

constexpr double rate = instrumentSampleRate;
constexpr double samplePeak = 0.93;

// The mixer resamples without band-limiting, so a sample played an octave
// above its home note doubles every partial. Keeping partials under this
// limit keeps them under the output's 11 kHz Nyquist across a whole octave.
constexpr double partialLimitHz = 5200.0;

std::size_t samplesFor(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

double strike(double t, double attack, double decay)
{
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

std::vector<std::int16_t> toPcm(std::vector<double> signal)
{
    normalise(signal, samplePeak);
    std::vector<std::int16_t> pcm(signal.size());
    std::transform(signal.begin(), signal.end(), pcm.begin(), toPcm16);
    return pcm;
}

// One oscillator of a tone: a harmonic series whose fundamental makes exactly
// `cycles` turns in the loop. Several of them a few cycles apart beat slowly
// against each other, which is the chorus of an ensemble.
struct Oscillator {
    int cycles;
    double gain;
    double phase;
};

// A sustained tone made by adding sines. Every partial makes a whole number
// of turns in loopSamples and every gain is frozen once the attack is over,
// so the loop joins without a click and the sample can be held for ever.
struct ToneRecipe {
    std::size_t attackSamples = 0;
    std::size_t loopSamples = 0;
    std::vector<Oscillator> oscillators;
    double squareness = 0.0; // 0 sawtooth, 1 square
    int filterOrder = 2;
    // Low-pass cutoff over time in seconds, applied to each partial's gain.
    std::function<double(double)> cutoffHz;
    // Amplitude over time in seconds.
    std::function<double(double)> amplitude;
};

struct Partial {
    double step; // radians per sample
    double phase;
    double harmonicGain;
    double frequency;
};

// Every harmonic of every oscillator below partialLimitHz, each a whole
// number of turns per loop.
std::vector<Partial> partialsOf(const ToneRecipe& recipe)
{
    std::vector<Partial> partials;
    for (const Oscillator& osc : recipe.oscillators) {
        const double fundamental = osc.cycles * rate / static_cast<double>(recipe.loopSamples);
        for (int h = 1; h * fundamental < partialLimitHz; ++h) {
            const double saw = 1.0 / h;
            const double square = (h % 2 == 1) ? 1.0 / h : 0.0;
            const double gain =
                ((1.0 - recipe.squareness) * saw + recipe.squareness * square) * osc.gain;
            if (gain == 0.0) {
                continue;
            }
            const double turns = static_cast<double>(h) * osc.cycles;
            partials.push_back({2.0 * pi * turns / static_cast<double>(recipe.loopSamples),
                                osc.phase * h, gain, h * fundamental});
        }
    }
    return partials;
}

// Each partial's gain at time t, through the recipe's filter and amplitude.
void gainsAt(double t, const ToneRecipe& recipe, const std::vector<Partial>& partials,
             std::vector<double>& gains)
{
    const double cutoff = recipe.cutoffHz(t);
    for (std::size_t k = 0; k < partials.size(); ++k) {
        const double ratio = partials[k].frequency / cutoff;
        const double filter = 1.0 / std::sqrt(1.0 + std::pow(ratio, 2 * recipe.filterOrder));
        gains[k] = partials[k].harmonicGain * filter * recipe.amplitude(t);
    }
}

std::vector<double> renderTone(const ToneRecipe& recipe)
{
    const std::size_t length = recipe.attackSamples + recipe.loopSamples;
    const double frozenAt = static_cast<double>(recipe.attackSamples) / rate;
    std::vector<double> out(length, 0.0);

    const std::vector<Partial> partials = partialsOf(recipe);
    std::vector<double> gains(partials.size());
    gainsAt(frozenAt, recipe, partials, gains);
    for (std::size_t i = 0; i < length; ++i) {
        if (i < recipe.attackSamples) {
            gainsAt(static_cast<double>(i) / rate, recipe, partials, gains);
        } else if (i == recipe.attackSamples) {
            gainsAt(frozenAt, recipe, partials, gains);
        }
        double sum = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            // The phase is rebuilt from the index rather than accumulated, so
            // rounding cannot drift the loop out of step.
            const double angle = partials[k].step * static_cast<double>(i % recipe.loopSamples);
            sum += gains[k] * std::sin(angle + partials[k].phase);
        }
        out[i] = sum;
    }
    return out;
}

// How many turns of a frequency fit in a loop, rounded: the tone's real
// fundamental is then cycles * rate / loopSamples, which tuningFor absorbs.
int cyclesFor(double hz, std::size_t loopSamples)
{
    return static_cast<int>(std::lround(hz * static_cast<double>(loopSamples) / rate));
}

// drive > 0 bends the waveform through tanh: a brass player's overblown
// edge, and a denser sample under the same peak. Being applied sample by
// sample, it keeps the loop periodic.
XmSample loopedSample(const std::string& name, std::vector<double> signal,
                      std::size_t attackSamples, double fundamentalHz, double drive = 0.0)
{
    if (drive > 0.0) {
        normalise(signal, 1.0);
        for (double& v : signal) {
            v = std::tanh(drive * v);
        }
    }
    XmSample sample;
    sample.name = name;
    const std::size_t loopSamples = signal.size() - attackSamples;
    sample.data = toPcm(std::move(signal));
    sample.loop = XmLoop::forward;
    sample.loopStart = static_cast<std::uint32_t>(attackSamples);
    sample.loopLength = static_cast<std::uint32_t>(loopSamples);
    const XmTuning tuning = tuningFor(rate, fundamentalHz);
    sample.relativeNote = static_cast<std::int8_t>(tuning.relativeNote);
    sample.finetune = static_cast<std::int8_t>(tuning.finetune);
    return sample;
}

XmSample oneShotSample(const std::string& name, std::vector<double> signal, double fundamentalHz)
{
    XmSample sample;
    sample.name = name;
    fadeOutTail(signal, samplesFor(0.01));
    sample.data = toPcm(std::move(signal));
    const XmTuning tuning = tuningFor(rate, fundamentalHz);
    sample.relativeNote = static_cast<std::int8_t>(tuning.relativeNote);
    sample.finetune = static_cast<std::int8_t>(tuning.finetune);
    return sample;
}

// Drums are tuned so that C-4 plays them at the rate they were made at.
XmSample drumSample(const std::string& name, std::vector<double> signal)
{
    return oneShotSample(name, std::move(signal), noteFrequency(middleC));
}

XmInstrument singleSampleInstrument(const std::string& name, XmSample sample)
{
    XmInstrument instrument;
    instrument.name = name;
    instrument.samples.push_back(std::move(sample));
    return instrument;
}

// A melodic instrument gets one sample per octave, each rooted on that
// octave's C, so no note is played more than an octave above its sample
// (see partialLimitHz). Notes outside the range use the nearest sample.
XmInstrument octaveSampledInstrument(const std::string& name, int lowestOctave, int highestOctave,
                                     const std::function<XmSample(double rootHz)>& makeSample)
{
    XmInstrument instrument;
    instrument.name = name;
    for (int octave = lowestOctave; octave <= highestOctave; ++octave) {
        instrument.samples.push_back(makeSample(noteFrequency(1 + 12 * octave)));
    }
    for (int note = 0; note < xmNoteCount; ++note) {
        const int octave = std::clamp(note / 12, lowestOctave, highestOctave);
        instrument.sampleForNote[static_cast<std::size_t>(note)] =
            static_cast<std::uint8_t>(octave - lowestOctave);
    }
    return instrument;
}

// ---- drums ----------------------------------------------------------------

XmInstrument makeKick()
{
    const std::size_t length = samplesFor(0.42);
    std::vector<double> out(length);
    Random noise(0x4B1Cu);
    StateVariableFilter clickFilter;
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = 46.0 + 115.0 * std::exp(-t / 0.032);
        phase += 2.0 * pi * hz / rate;
        const double body = std::sin(phase) * strike(t, 0.001, 0.16);
        const double click =
            clickFilter.process(noise.bipolar(), 2500.0, rate).high * strike(t, 0.0, 0.0025);
        out[i] = std::tanh(1.8 * (body + 0.5 * click));
    }
    return singleSampleInstrument("kick", drumSample("kick", std::move(out)));
}

XmInstrument makeSnare()
{
    const std::size_t length = samplesFor(0.36);
    std::vector<double> out(length);
    Random noise(0x5A4Eu);
    StateVariableFilter wires;
    StateVariableFilter crisp;
    double phaseLow = 0.0;
    double phaseHigh = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double drop = 1.0 + 0.25 * std::exp(-t / 0.01);
        phaseLow += 2.0 * pi * 190.0 * drop / rate;
        phaseHigh += 2.0 * pi * 335.0 * drop / rate;
        const double shell =
            (std::sin(phaseLow) + 0.6 * std::sin(phaseHigh)) * strike(t, 0.0008, 0.045);
        const double white = noise.bipolar();
        const double wire = wires.process(white, 4200.0, rate, 0.6).band * 2.2;
        const double edge = crisp.process(white, 1400.0, rate).high;
        const double rattle = (wire + 0.6 * edge) * strike(t, 0.0008, 0.085);
        out[i] = std::tanh(1.5 * (0.7 * shell + rattle));
    }
    return singleSampleInstrument("snare", drumSample("snare", std::move(out)));
}

XmInstrument makeClosedHat()
{
    const std::size_t length = samplesFor(0.11);
    std::vector<double> out(length);
    Random noise(0x4A70u);
    StateVariableFilter filter1;
    StateVariableFilter filter2;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double high = filter1.process(noise.bipolar(), 5000.0, rate).high;
        // Driven hard, the noise loses its spikes: the hat gets louder under
        // the same peak and cuts through the band.
        out[i] =
            std::tanh(4.0 * filter2.process(high, 5000.0, rate).high) * strike(t, 0.0005, 0.03);
    }
    XmSample sample = drumSample("closed hat", std::move(out));
    sample.panning = 160;
    return singleSampleInstrument("closed hat", std::move(sample));
}

// A crash: bright noise plus a cloud of inharmonic partials, the shimmer a
// real cymbal has and plain noise lacks.
XmInstrument makeCrash()
{
    const std::size_t length = samplesFor(1.9);
    std::vector<double> out(length);
    Random noise(0xC4A5u);
    Random spread(0xC4A6u);
    StateVariableFilter filter;
    struct Ring {
        double hz;
        double phase;
    };
    std::vector<Ring> rings;
    for (int i = 0; i < 40; ++i) {
        rings.push_back({3200.0 + 6800.0 * spread.unit(), 2.0 * pi * spread.unit()});
    }
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        double shimmer = 0.0;
        for (Ring& r : rings) {
            r.phase += 2.0 * pi * r.hz / rate;
            shimmer += std::sin(r.phase);
        }
        const double hiss = filter.process(noise.bipolar(), 3500.0, rate).high;
        const double envelope = strike(t, 0.002, 0.55) + 0.6 * strike(t, 0.0, 0.05);
        out[i] = std::tanh(2.5 * (hiss + 0.05 * shimmer)) * envelope;
    }
    XmSample sample = drumSample("crash", std::move(out));
    sample.panning = 100;
    return singleSampleInstrument("crash", std::move(sample));
}

// A tom whose home note is A-2; the song plays it on several notes for high,
// middle and floor toms.
XmInstrument makeTom()
{
    constexpr double homeHz = 110.0;
    const std::size_t length = samplesFor(0.7);
    std::vector<double> out(length);
    Random noise(0x7033u);
    StateVariableFilter skin;
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = homeHz * (1.0 + 0.45 * std::exp(-t / 0.04));
        phase += 2.0 * pi * hz / rate;
        const double body =
            (std::sin(phase) + 0.25 * std::sin(2.0 * phase)) * strike(t, 0.001, 0.2);
        const double slap =
            skin.process(noise.bipolar(), 1200.0, rate).low * strike(t, 0.0005, 0.015);
        out[i] = std::tanh(1.6 * (body + 1.5 * slap));
    }
    return singleSampleInstrument("tom", oneShotSample("tom", std::move(out), homeHz));
}

// A big low drum, timpani-like: the partial ratios of a struck membrane
// (1, 1.5, 1.98, 2.44) over a soft mallet. Home note D-2.
XmInstrument makeWarDrum()
{
    const double homeHz = noteFrequency(middleC - 24 + 2);
    const std::size_t length = samplesFor(1.5);
    std::vector<double> out(length);
    Random noise(0x3A7Du);
    StateVariableFilter mallet;
    constexpr double ratios[] = {1.0, 1.5, 1.98, 2.44};
    constexpr double gains[] = {1.0, 0.55, 0.35, 0.2};
    constexpr double decays[] = {0.55, 0.35, 0.25, 0.18};
    double phases[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double drop = 1.0 + 0.08 * std::exp(-t / 0.05);
        double sum = 0.0;
        for (int p = 0; p < 4; ++p) {
            phases[p] += 2.0 * pi * homeHz * ratios[p] * drop / rate;
            sum += gains[p] * std::sin(phases[p]) * strike(t, 0.002, decays[p]);
        }
        const double thud =
            mallet.process(noise.bipolar(), 700.0, rate).low * strike(t, 0.001, 0.03);
        out[i] = std::tanh(1.4 * (sum + 2.0 * thud));
    }
    return singleSampleInstrument("war drum", oneShotSample("war drum", std::move(out), homeHz));
}

// ---- pitched --------------------------------------------------------------

XmInstrument makeBass()
{
    XmInstrument bass = octaveSampledInstrument("bass", 1, 3, [](double rootHz) {
        ToneRecipe recipe;
        recipe.attackSamples = samplesFor(0.18);
        recipe.loopSamples = samplesFor(0.5);
        const int cycles = cyclesFor(rootHz, recipe.loopSamples);
        recipe.oscillators = {{cycles, 1.0, 0.0}, {cycles * 2, 0.18, 1.0}};
        recipe.squareness = 0.35;
        recipe.filterOrder = 2;
        // A pluck: bright on the attack, settling to a round, driving growl.
        recipe.cutoffHz = [](double t) { return 520.0 + 2600.0 * std::exp(-t / 0.045); };
        recipe.amplitude = [](double t) { return std::min(1.0, t / 0.003); };
        const double fundamental = cycles * rate / static_cast<double>(recipe.loopSamples);
        return loopedSample("bass", renderTone(recipe), recipe.attackSamples, fundamental);
    });
    bass.volumeEnvelope.points = {{0, 64}, {8, 50}, {11, 0}};
    bass.volumeEnvelope.sustainPoint = 1;
    bass.fadeout = 2048;
    return bass;
}

// Brass: two slightly detuned sawtooths through a filter that opens with a
// blare on the attack and settles, the way a trumpet section speaks.
XmSample brassSample(double rootHz, double brightness, double blare, double attackSeconds,
                     const char* name)
{
    ToneRecipe recipe;
    recipe.attackSamples = samplesFor(0.32);
    recipe.loopSamples = samplesFor(1.0);
    const int cycles = cyclesFor(rootHz, recipe.loopSamples);
    recipe.oscillators = {{cycles, 1.0, 0.0}, {cycles + 1, 0.8, 2.1}, {cycles - 1, 0.45, 4.2}};
    recipe.squareness = 0.12;
    recipe.filterOrder = 2;
    recipe.cutoffHz = [brightness, blare](double t) {
        const double open = std::min(1.0, t / 0.035);
        return 300.0 + open * (brightness + blare * std::exp(-t / 0.09));
    };
    recipe.amplitude = [attackSeconds](double t) {
        const double rise = std::min(1.0, t / attackSeconds);
        return rise * (1.0 + 0.12 * std::exp(-t / 0.06));
    };
    const double fundamental = cycles * rate / static_cast<double>(recipe.loopSamples);
    return loopedSample(name, renderTone(recipe), recipe.attackSamples, fundamental, 1.6);
}

XmInstrument makeBrass()
{
    XmInstrument brass = octaveSampledInstrument("brass", 3, 5, [](double rootHz) {
        return brassSample(rootHz, 1900.0, 1700.0, 0.012, "brass");
    });
    brass.volumeEnvelope.points = {{0, 64}, {10, 54}, {22, 0}};
    brass.volumeEnvelope.sustainPoint = 1;
    brass.fadeout = 1024;
    // A little delayed vibrato makes long notes sing instead of drone.
    brass.vibratoType = 0;
    brass.vibratoSweep = 40;
    brass.vibratoDepth = 3;
    brass.vibratoRate = 12;
    return brass;
}

// The horn is the brass section's darker, softer voice for counter-lines.
XmInstrument makeHorn()
{
    XmInstrument horn = octaveSampledInstrument("horn", 3, 4, [](double rootHz) {
        return brassSample(rootHz, 900.0, 500.0, 0.03, "horn");
    });
    horn.volumeEnvelope.points = {{0, 64}, {14, 58}, {30, 0}};
    horn.volumeEnvelope.sustainPoint = 1;
    horn.fadeout = 800;
    horn.vibratoSweep = 60;
    horn.vibratoDepth = 2;
    horn.vibratoRate = 10;
    for (XmSample& s : horn.samples) {
        s.panning = 168;
    }
    return horn;
}

XmInstrument makePluck()
{
    XmInstrument pluck = octaveSampledInstrument("pluck", 4, 5, [](double rootHz) {
        ToneRecipe recipe;
        recipe.attackSamples = samplesFor(0.2);
        recipe.loopSamples = samplesFor(0.25);
        const int cycles = cyclesFor(rootHz, recipe.loopSamples);
        recipe.oscillators = {{cycles, 1.0, 0.0}};
        recipe.squareness = 0.75;
        recipe.filterOrder = 2;
        recipe.cutoffHz = [](double t) { return 900.0 + 4000.0 * std::exp(-t / 0.04); };
        recipe.amplitude = [](double t) { return std::min(1.0, t / 0.002); };
        const double fundamental = cycles * rate / static_cast<double>(recipe.loopSamples);
        XmSample s = loopedSample("pluck", renderTone(recipe), recipe.attackSamples, fundamental);
        s.panning = 84;
        return s;
    });
    // No sustain point: every note dies away by itself like a plucked string.
    pluck.volumeEnvelope.points = {{0, 64}, {3, 44}, {10, 22}, {24, 8}, {44, 0}};
    return pluck;
}

// A whole chord in one sample: root, fifth, octave and the third above it,
// each voice a cluster of three detuned sawtooths, darkly filtered. One
// channel then carries a full string-section chord.
XmSample padSample(double rootHz, int third)
{
    ToneRecipe recipe;
    recipe.attackSamples = samplesFor(0.05);
    recipe.loopSamples = samplesFor(2.0);
    Random phases(static_cast<std::uint32_t>(0x9AD0 + third));
    for (int semitones : {0, 7, 12, 12 + third}) {
        const double hz = rootHz * std::pow(2.0, semitones / 12.0);
        const int cycles = cyclesFor(hz, recipe.loopSamples);
        for (int detune : {-3, 0, 2}) {
            recipe.oscillators.push_back(
                {cycles + detune, semitones == 0 ? 1.0 : 0.8, 2.0 * pi * phases.unit()});
        }
    }
    recipe.squareness = 0.0;
    recipe.filterOrder = 2;
    recipe.cutoffHz = [](double) { return 1300.0; };
    recipe.amplitude = [](double t) { return std::min(1.0, t / 0.05); };
    const double fundamental =
        recipe.oscillators[1].cycles * rate / static_cast<double>(recipe.loopSamples);
    return loopedSample(third == 3 ? "pad minor" : "pad major", renderTone(recipe),
                        recipe.attackSamples, fundamental);
}

XmInstrument makePad(int third)
{
    // One sample rooted on C-4 serves the chords from A-3 to G#4.
    XmInstrument pad = singleSampleInstrument(third == 3 ? "pad minor" : "pad major",
                                              padSample(noteFrequency(middleC), third));
    pad.volumeEnvelope.points = {{0, 0}, {18, 64}, {58, 0}};
    pad.volumeEnvelope.sustainPoint = 1;
    pad.fadeout = 600;
    return pad;
}

} // namespace

double noteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - (middleC + 9)) / 12.0);
}

XmTuning tuningFor(double sampleRate, double fundamentalHz)
{
    // FT2 plays C-4 at 8363 Hz * 2^((relativeNote + finetune / 128) / 12);
    // we want C-4 to play the sample at the rate that turns its fundamental
    // into C-4's frequency.
    const double wantedRate = sampleRate * noteFrequency(middleC) / fundamentalHz;
    const double semitones = 12.0 * std::log2(wantedRate / 8363.0);
    int relativeNote = static_cast<int>(std::lround(semitones));
    int finetune = static_cast<int>(std::lround((semitones - relativeNote) * 128.0));
    if (finetune > 127) {
        finetune -= 128;
        ++relativeNote;
    }
    assert(relativeNote >= -96 && relativeNote <= 95);
    return {relativeNote, finetune};
}

std::vector<XmInstrument> makeInstruments()
{
    std::vector<XmInstrument> instruments;
    instruments.push_back(makeKick());
    instruments.push_back(makeSnare());
    instruments.push_back(makeClosedHat());
    instruments.push_back(makeCrash());
    instruments.push_back(makeTom());
    instruments.push_back(makeWarDrum());
    instruments.push_back(makeBass());
    instruments.push_back(makeBrass());
    instruments.push_back(makeHorn());
    instruments.push_back(makePluck());
    instruments.push_back(makePad(3));
    instruments.push_back(makePad(4));
    assert(static_cast<int>(instruments.size()) == instrumentCount);
    return instruments;
}
