// The generated files as the game will read them: WAV and XM structure,
// levels, lengths, the music's form and its samples, and that soundgen makes
// the same bytes every time.

#include "SoundFiles.h"
#include "assets/GameFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

double decibels(double amplitude)
{
    return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0);
}

double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    to = std::min(to, samples.size());
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

int peak(const std::vector<std::int16_t>& samples)
{
    int largest = 0;
    for (std::int16_t const s : samples) {
        largest = std::max(largest, std::abs(static_cast<int>(s)));
    }
    return largest;
}

// ---- sound effects --------------------------------------------------------

struct EffectCase {
    const char* file;
    double minSeconds;
    double maxSeconds;
    double peakWithinSeconds; // the attack: the loudest moment comes this early
    double
        leastPeakDecibels; // the shot is mixed at twice the explosion's volume, so it peaks lower
};

std::ostream& operator<<(std::ostream& out, const EffectCase& c)
{
    return out << c.file;
}

class EffectFile : public ::testing::TestWithParam<EffectCase> {
protected:
    void SetUp() override
    {
        std::string const path = testing_support::gamePath(GetParam().file);
        const std::vector<std::uint8_t> bytes = readBytes(path);
        ASSERT_FALSE(bytes.empty()) << path << " is missing or empty";
        std::string const error = parseWav(bytes, wav);
        ASSERT_EQ(error, "") << path;
    }

    Wav wav;
};

TEST_P(EffectFile, IsSixteenBitPcmAtTheGamesRate)
{
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.sampleRate, 22050);
    EXPECT_TRUE(wav.channels == 1 || wav.channels == 2) << wav.channels;
}

TEST_P(EffectFile, LastsTheIntendedTime)
{
    EXPECT_GE(wav.seconds(), GetParam().minSeconds);
    EXPECT_LE(wav.seconds(), GetParam().maxSeconds);
}

// Each file peaks at the level its share of the game's mix allows (the mix
// itself is checked against the music elsewhere), high enough to keep the
// detail of 16 bits, and never at full scale: a run of samples stuck at
// +-32767 is audible distortion.
TEST_P(EffectFile, PeaksAtItsLevelWithoutClipping)
{
    const int top = peak(wav.samples);
    EXPECT_GT(decibels(top), GetParam().leastPeakDecibels);
    EXPECT_LT(decibels(top), -0.3);
    std::size_t run = 0;
    std::size_t longest = 0;
    for (std::int16_t const s : wav.samples) {
        run = (s >= 32767 || s <= -32767) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, 0u);
}

// Punch: a fast attack and a dense start, then a decay that ends in silence
// so the chunk does not click off when the mixer drops it.
TEST_P(EffectFile, HitsHardAndDiesAway)
{
    const auto channels = static_cast<std::size_t>(wav.channels);
    const auto rate = static_cast<std::size_t>(wav.sampleRate);
    const int top = peak(wav.samples);
    const auto loudest = static_cast<std::size_t>(
        std::find_if(wav.samples.begin(), wav.samples.end(),
                     [top](std::int16_t s) { return std::abs(s) == top; }) -
        wav.samples.begin());
    EXPECT_LT(static_cast<double>(loudest / channels) / rate, GetParam().peakWithinSeconds);

    std::size_t const fifty = rate / 20 * channels;
    EXPECT_GT(decibels(rms(wav.samples, 0, fifty)), decibels(top) - 9.0)
        << "the first 50 ms are not dense";

    std::size_t const n = wav.samples.size();
    const double head = rms(wav.samples, 0, n / 5);
    const double tail = rms(wav.samples, n - n / 5, n);
    EXPECT_GT(decibels(head) - decibels(tail), 20.0) << "the sound does not decay";
    EXPECT_LT(decibels(rms(wav.samples, n - rate / 100 * channels, n)), -45.0) << "ends on a click";
    EXPECT_LT(std::abs(wav.samples.back()), 64);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, EffectFile,
    ::testing::Values(EffectCase{gameFiles::shotSound, 0.2, 0.5, 0.06, -12.0},
                      EffectCase{gameFiles::explosionSound, 1.5, 2.5, 0.15, -8.0}),
    [](const auto& info) { return std::filesystem::path(info.param.file).stem().string(); });

// Share of the energy between two frames that a one-pole low-pass at
// 250 Hz keeps: near 1 for a rumble, well under it for a crack.
double lowShare(const Wav& wav, double fromSeconds, double toSeconds)
{
    const auto from = static_cast<std::size_t>(fromSeconds * wav.sampleRate);
    const auto to = std::min(wav.frames(), static_cast<std::size_t>(toSeconds * wav.sampleRate));
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 250.0 / wav.sampleRate);
    double low = 0.0;
    double lowEnergy = 0.0;
    double energy = 0.0;
    for (std::size_t f = 0; f < to; ++f) {
        const double x = wav.samples[f * static_cast<std::size_t>(wav.channels)];
        low += a * (x - low);
        if (f >= from) {
            lowEnergy += low * low;
            energy += x * x;
        }
    }
    return energy > 0.0 ? lowEnergy / energy : 0.0;
}

// The shot opens with a crack, bright across the band; the explosion's tail
// is a low rumble, not a hiss.
TEST(SoundEffects, ShotCracksAndExplosionRumbles)
{
    Wav shot;
    Wav explosion;
    ASSERT_EQ(parseWav(readBytes(testing_support::gamePath(gameFiles::shotSound)), shot), "");
    ASSERT_EQ(parseWav(readBytes(testing_support::gamePath(gameFiles::explosionSound)), explosion),
              "");
    EXPECT_LT(lowShare(shot, 0.0, 0.02), 0.6);
    EXPECT_GT(lowShare(explosion, 0.5, explosion.seconds()), 0.85);
}

// ---- the music ------------------------------------------------------------

class TrackerMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xm = new Xm;
        parseError = parseXm(readBytes(testing_support::gamePath(gameFiles::trackerMusic)), *xm);
    }
    static void TearDownTestSuite()
    {
        delete xm;
        xm = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(parseError, "") << gameFiles::trackerMusic << " does not parse";
    }

    static Xm* xm;
    static std::string parseError;
};

Xm* TrackerMusic::xm = nullptr;
std::string TrackerMusic::parseError;

TEST_F(TrackerMusic, HeaderIsFastTrackerTwoPointOhFour)
{
    EXPECT_EQ(xm->id, "Extended Module: ");
    EXPECT_EQ(xm->version, 0x0104);
    EXPECT_GE(xm->channels, 6);
    EXPECT_EQ(xm->flags & 1, 1) << "linear frequency table expected";
    EXPECT_GT(xm->speed, 0);
    EXPECT_GE(xm->bpm, 32);
    EXPECT_EQ(static_cast<int>(xm->order.size()), xm->songLength);
    for (int entry : xm->order) {
        EXPECT_LT(entry, static_cast<int>(xm->patterns.size()));
    }
    EXPECT_LT(xm->restartPosition, xm->songLength);
    EXPECT_EQ(xm->trailingBytes, 0u) << "bytes after the last sample";
}

TEST_F(TrackerMusic, PlaysAtLeastAMinuteAndLoopsWithinTheSong)
{
    int loopTarget = -1;
    const double seconds = songSeconds(*xm, loopTarget);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 300.0);
    EXPECT_GE(loopTarget, 0);
    EXPECT_LT(loopTarget, xm->songLength);
}

// Every cell must mean something to a player: a real note or key off, an
// existing instrument, a volume-column value in one of the defined ranges.
TEST_F(TrackerMusic, EveryCellIsPlayable)
{
    for (std::size_t p = 0; p < xm->patterns.size(); ++p) {
        for (const XmCellData& cell : xm->patterns[p].cells) {
            SCOPED_TRACE("pattern " + std::to_string(p));
            EXPECT_LE(cell.note, 97);
            EXPECT_LE(cell.instrument, static_cast<int>(xm->instruments.size()));
            if (cell.instrument != 0) {
                EXPECT_FALSE(
                    xm->instruments[static_cast<std::size_t>(cell.instrument - 1)].samples.empty());
            }
            const bool volumeValid = cell.volume == 0 ||
                                     (cell.volume >= 0x10 && cell.volume <= 0x50) ||
                                     cell.volume >= 0x60;
            EXPECT_TRUE(volumeValid) << cell.volume;
            EXPECT_LE(cell.effect, 35);
        }
    }
}

// A band, not a loop: many channels and instruments in use, and sections
// that differ from one another.
TEST_F(TrackerMusic, IsArrangedForABandWithVariedSections)
{
    std::set<int> channelsWithNotes;
    std::set<int> instrumentsUsed;
    std::set<std::vector<int>> distinctPatterns;
    for (int entry : xm->order) {
        const XmPatternData& pattern = xm->patterns[static_cast<std::size_t>(entry)];
        std::vector<int> content;
        for (std::size_t i = 0; i < pattern.cells.size(); ++i) {
            const XmCellData& cell = pattern.cells[i];
            if (cell.note >= 1 && cell.note <= 96) {
                channelsWithNotes.insert(static_cast<int>(i) % xm->channels);
                instrumentsUsed.insert(cell.instrument);
            }
            content.insert(content.end(),
                           {cell.note, cell.instrument, cell.volume, cell.effect, cell.param});
        }
        distinctPatterns.insert(content);
    }
    EXPECT_GE(channelsWithNotes.size(), 6u);
    EXPECT_GE(instrumentsUsed.size(), 8u);
    EXPECT_GE(distinctPatterns.size(), 6u);
}

TEST_F(TrackerMusic, EnvelopesAreWellFormed)
{
    for (const XmInstrumentData& instrument : xm->instruments) {
        SCOPED_TRACE(instrument.name);
        const XmEnvelopeData& envelope = instrument.volumeEnvelope;
        if (!envelope.on) {
            continue;
        }
        ASSERT_GE(envelope.points.size(), 2u);
        for (std::size_t i = 0; i < envelope.points.size(); ++i) {
            EXPECT_LE(envelope.points[i].second, 64);
            if (i > 0) {
                EXPECT_GT(envelope.points[i].first, envelope.points[i - 1].first);
            }
        }
        if (envelope.sustain) {
            EXPECT_LT(envelope.sustainPoint, static_cast<int>(envelope.points.size()));
        }
        for (std::uint8_t const s : instrument.sampleForNote) {
            EXPECT_LT(s, instrument.samples.size());
        }
    }
}

// Each sample is audible and unclipped, and a looped one joins its end to
// its start exactly as its start follows the sample before it: the step
// across the seam matches the step into the loop the first time through. A
// loop that does not hold a whole number of cycles clicks on every pass.
TEST_F(TrackerMusic, SamplesAreCleanAndLoopSeamlessly)
{
    for (const XmInstrumentData& instrument : xm->instruments) {
        for (const XmSampleData& sample : instrument.samples) {
            SCOPED_TRACE(instrument.name);
            ASSERT_EQ(sample.data.size(), sample.length);
            ASSERT_GT(sample.length, 0u);
            const int top = peak(sample.data);
            EXPECT_GT(decibels(top), -6.0);
            EXPECT_LT(top, 32767);
            if (sample.loopType == 0) {
                continue;
            }
            ASSERT_GT(sample.loopLength, 1u);
            ASSERT_LE(sample.loopStart + sample.loopLength, sample.length);
            ASSERT_GT(sample.loopStart, 0u) << "our loops follow an attack";
            const int start = sample.data[sample.loopStart];
            const int seamStep = start - sample.data[sample.loopStart + sample.loopLength - 1];
            const int firstStep = start - sample.data[sample.loopStart - 1];
            EXPECT_LE(std::abs(seamStep - firstStep), top / 1000)
                << "loop of " << sample.loopLength << " frames at " << sample.loopStart;
        }
    }
}

// The period of a looped sample, in frames, to a fraction of a frame: the
// shortest lag at which the loop nearly repeats itself.
double loopPeriod(const XmSampleData& sample)
{
    std::size_t const window = std::min<std::size_t>(8192, sample.loopLength / 2);
    std::size_t const start = sample.loopStart;
    std::size_t const maxLag = std::min<std::size_t>(1500, sample.loopLength - window);
    std::vector<double> score(maxLag + 1, 0.0);
    double best = 0.0;
    for (std::size_t lag = 16; lag <= maxLag; ++lag) {
        double ab = 0.0;
        double aa = 0.0;
        double bb = 0.0;
        for (std::size_t i = 0; i < window; ++i) {
            const double a = sample.data[start + i];
            const double b = sample.data[start + i + lag];
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }
        score[lag] = aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
        best = std::max(best, score[lag]);
    }
    for (std::size_t lag = 17; lag < maxLag; ++lag) {
        const bool peakHere = score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1];
        if (peakHere && score[lag] >= 0.85 * best) {
            const double left = score[lag - 1];
            const double right = score[lag + 1];
            const double curve = left - 2.0 * score[lag] + right;
            return static_cast<double>(lag) + (curve != 0.0 ? 0.5 * (left - right) / curve : 0.0);
        }
    }
    return 0.0;
}

// A looped sample is a held pitch, and it must sound in tune with the rest of
// the band at every note it plays: FT2 plays C-4 at 8363 Hz shifted by the
// relative note and finetune, and that rate over the sample's period has to
// land on the equal-tempered scale (A-4 = 440 Hz). The octave is left open,
// because a whole chord in one sample repeats only every second root period.
TEST_F(TrackerMusic, LoopedSamplesAreInTune)
{
    for (const XmInstrumentData& instrument : xm->instruments) {
        for (const XmSampleData& sample : instrument.samples) {
            if (sample.loopType == 0) {
                continue;
            }
            SCOPED_TRACE(instrument.name);
            const double period = loopPeriod(sample);
            ASSERT_GT(period, 0.0) << "no pitch found";
            // Played on A-4, nine semitones above C-4:
            const double rate =
                8363.0 * std::pow(2.0, (9 + sample.relativeNote + sample.finetune / 128.0) / 12.0);
            const double cents = 1200.0 * std::log2(rate / period / 440.0);
            const double offOctave = cents - 1200.0 * std::round(cents / 1200.0);
            EXPECT_NEAR(offOctave, 0.0, 15.0) << "plays " << cents << " cents from A-4";
        }
    }
}

// ---- the generator --------------------------------------------------------

TEST(Soundgen, WritesTheSameBytesEveryRunAndNothingElse)
{
    testing_support::ScratchDir first;
    testing_support::ScratchDir second;
    ASSERT_FALSE(first.path().empty());
    ASSERT_FALSE(second.path().empty());
    ASSERT_EQ(runSoundgen("'" + first.path() + "'"), 0);
    ASSERT_EQ(runSoundgen("'" + second.path() + "'"), 0);

    std::set<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
        if (entry.is_regular_file()) {
            written.insert(std::filesystem::relative(entry.path(), first.path()).generic_string());
        }
    }
    std::set<std::string> expected;
    for (const char* name : gameFiles::generatedSounds) {
        expected.insert(name);
    }
    EXPECT_EQ(written, expected);
    // Above all never the player's own track's name.
    EXPECT_EQ(written.count(gameFiles::ownMusic), 0U);

    for (const std::string& name : expected) {
        const std::vector<std::uint8_t> a = readBytes(first.path() + "/" + name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == readBytes(second.path() + "/" + name))
            << name << " differs between two runs";
        EXPECT_TRUE(a == readBytes(testing_support::gameDir() + "/" + name))
            << name << " differs from the game's copy";
    }
}

TEST(Soundgen, FailsWithoutAUsableOutputFolder)
{
    testing_support::ScratchDir dir;
    std::string const blocker = dir.path() + "/not-a-folder";
    std::ofstream(blocker) << "x";
    EXPECT_NE(runSoundgen(""), 0);
    EXPECT_NE(runSoundgen("a b"), 0);
    EXPECT_NE(runSoundgen("'" + blocker + "'"), 0);
}

} // namespace
