/*
 * Turns a module held as plain structs into the bytes of an XM file, and works out how long one
 * pass of its order list lasts. The bytes go out strictly in file order: module header with order
 * table, then the patterns, then the instruments with their samples. Nothing is patched
 * afterwards, so a size that precedes its data is a constant, comes from a container's length, or
 * is found by packing into a separate writer first. Limits are checked with assert, so callers
 * must pass a module that already meets them.
 */
#include "XmModule.h"

#include "ByteWriter.h"

#include <cassert>

namespace {

// 4 for this field, eight 16-bit fields and the 256 order bytes: 4 + 16 + 256. Adding a header
// field means changing this too.
constexpr std::uint32_t moduleHeaderSize = 276; // from the size field to the end of the order table
constexpr std::uint32_t patternHeaderSize = 9;
constexpr std::uint32_t instrumentHeaderSize = 263; // FT2's own size, reserved bytes included
constexpr std::uint32_t sampleHeaderSize = 40;
constexpr int orderTableSize = 256;

// Packed cells: a leading byte with the top bit set says which fields follow.
// A cell with every field present is cheaper written plainly, and a plain
// note byte never has the top bit set, so both forms can be mixed.
void writeCell(ByteWriter& out, const XmCell& cell)
{
    // An empty cell packs to the single byte 0x80; note 49 on instrument 3 packs to 0x83, 49, 3.
    // An effect 0 with a nonzero param sets only the param bit, so the two are tested separately.
    std::uint8_t flags = 0x80;
    flags |= cell.note != 0 ? 0x01 : 0;
    flags |= cell.instrument != 0 ? 0x02 : 0;
    flags |= cell.volume != 0 ? 0x04 : 0;
    flags |= cell.effect != 0 ? 0x08 : 0;
    flags |= cell.param != 0 ? 0x10 : 0;
    if (flags == 0x9F) {
        out.u8(cell.note);
        out.u8(cell.instrument);
        out.u8(cell.volume);
        out.u8(cell.effect);
        out.u8(cell.param);
        return;
    }
    out.u8(flags);
    if (cell.note != 0) {
        out.u8(cell.note);
    }
    if (cell.instrument != 0) {
        out.u8(cell.instrument);
    }
    if (cell.volume != 0) {
        out.u8(cell.volume);
    }
    if (cell.effect != 0) {
        out.u8(cell.effect);
    }
    if (cell.param != 0) {
        out.u8(cell.param);
    }
}

void writePattern(ByteWriter& out, const XmPattern& pattern, int channels)
{
    // The pattern header carries no channel count, so a reader splits rows by the module's count,
    // and the two must agree.
    assert(pattern.channels == channels);
    assert(pattern.rows >= 1 && pattern.rows <= 256);
    ByteWriter packed;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int channel = 0; channel < channels; ++channel) {
            writeCell(packed, pattern.at(row, channel));
        }
    }
    // The size field has 16 bits. At the limits of 256 rows and 32 channels, cells of at most 5
    // bytes come to 40960.
    assert(packed.size() <= 0xFFFF);
    out.u32(patternHeaderSize);
    out.u8(0); // packing type: always 0
    out.u16(static_cast<std::uint16_t>(pattern.rows));
    out.u16(static_cast<std::uint16_t>(packed.size()));
    out.append(packed.data());
}

void writeEnvelopePoints(ByteWriter& out, const XmEnvelope& envelope)
{
    // All 12 slots are written, unused ones as zeros, to keep the header's layout fixed; the real
    // point count follows later in the header.
    assert(envelope.points.size() <= xmMaxEnvelopePoints);
    for (int i = 0; i < xmMaxEnvelopePoints; ++i) {
        const bool used = i < static_cast<int>(envelope.points.size());
        out.u16(used ? envelope.points[static_cast<std::size_t>(i)].first : 0);
        out.u16(used ? envelope.points[static_cast<std::size_t>(i)].second : 0);
    }
}

std::uint8_t envelopeType(const XmEnvelope& envelope)
{
    if (envelope.points.empty()) {
        return 0;
    }
    // Bit 0 switches the envelope on, bit 1 the sustain, bit 2 the loop. The loop bit rests on
    // loopStart alone, so loopEnd must be set along with it.
    std::uint8_t type = 0x01;
    type |= envelope.sustainPoint >= 0 ? 0x02 : 0;
    type |= envelope.loopStart >= 0 ? 0x04 : 0;
    return type;
}

// An unset index of -1 is written as point 0; for sustain and loop start, the clear bit from
// envelopeType marks it as unused.
std::uint8_t pointIndex(int index)
{
    return static_cast<std::uint8_t>(index >= 0 ? index : 0);
}

// The instrument's own header, padded to its fixed size.
void writeInstrumentHeader(ByteWriter& out, const XmInstrument& instrument)
{
    // The writer already holds earlier parts of the file, so the padding below is measured from
    // here.
    const std::size_t start = out.size();
    out.u32(instrumentHeaderSize);
    out.fixedText(instrument.name, 22);
    out.u8(0);
    out.u16(static_cast<std::uint16_t>(instrument.samples.size()));
    out.u32(sampleHeaderSize);
    for (const std::uint8_t s : instrument.sampleForNote) {
        // The default map is all zeros, which suits an instrument with one sample.
        assert(s < instrument.samples.size());
        out.u8(s);
    }
    writeEnvelopePoints(out, instrument.volumeEnvelope);
    writeEnvelopePoints(out, instrument.panningEnvelope);
    out.u8(static_cast<std::uint8_t>(instrument.volumeEnvelope.points.size()));
    out.u8(static_cast<std::uint8_t>(instrument.panningEnvelope.points.size()));
    out.u8(pointIndex(instrument.volumeEnvelope.sustainPoint));
    out.u8(pointIndex(instrument.volumeEnvelope.loopStart));
    out.u8(pointIndex(instrument.volumeEnvelope.loopEnd));
    out.u8(pointIndex(instrument.panningEnvelope.sustainPoint));
    out.u8(pointIndex(instrument.panningEnvelope.loopStart));
    out.u8(pointIndex(instrument.panningEnvelope.loopEnd));
    out.u8(envelopeType(instrument.volumeEnvelope));
    out.u8(envelopeType(instrument.panningEnvelope));
    out.u8(instrument.vibratoType);
    out.u8(instrument.vibratoSweep);
    out.u8(instrument.vibratoDepth);
    out.u8(instrument.vibratoRate);
    out.u16(instrument.fadeout);
    // The fields above take 241 bytes, so 22 zeros follow. The sample headers must begin exactly
    // where the declared size ends.
    while (out.size() - start < instrumentHeaderSize) {
        out.u8(0); // reserved
    }
}

void writeSampleHeader(ByteWriter& out, const XmSample& sample)
{
    assert(sample.loop == XmLoop::none ||
           sample.loopStart + sample.loopLength <= sample.data.size());
    const bool looped = sample.loop != XmLoop::none;
    // Lengths are in bytes, two per 16-bit sample: a loop at 100 of length 50 is written as 200
    // and 100.
    out.u32(static_cast<std::uint32_t>(sample.data.size() * 2));
    out.u32(looped ? sample.loopStart * 2 : 0);
    out.u32(looped ? sample.loopLength * 2 : 0);
    out.u8(sample.volume);
    out.u8(static_cast<std::uint8_t>(sample.finetune));
    // The low bits hold the loop kind, so XmLoop's values are part of the format: a forward loop
    // gives 0x11, ping-pong 0x12.
    out.u8(
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(sample.loop) | 0x10)); // 0x10: 16-bit
    out.u8(sample.panning);
    out.u8(static_cast<std::uint8_t>(sample.relativeNote));
    out.u8(0);
    out.fixedText(sample.name, 22);
}

// Delta coding: each value is stored as the wrapped difference from the one
// before, which is how FT2 keeps samples.
void writeSampleData(ByteWriter& out, const XmSample& sample)
{
    // Starts from 0 again for each sample, so the first value is stored as it is. Unsigned
    // arithmetic makes the wrap exact: 32767 followed by -32768 stores 1.
    std::uint16_t previous = 0;
    for (const std::int16_t value : sample.data) {
        const auto current = static_cast<std::uint16_t>(value);
        out.u16(static_cast<std::uint16_t>(current - previous));
        previous = current;
    }
}

void writeInstrument(ByteWriter& out, const XmInstrument& instrument)
{
    assert(!instrument.samples.empty() && instrument.samples.size() <= 16);
    writeInstrumentHeader(out, instrument);
    // All sample headers come first, then all sample data, in the same order.
    for (const XmSample& sample : instrument.samples) {
        writeSampleHeader(out, sample);
    }
    for (const XmSample& sample : instrument.samples) {
        writeSampleData(out, sample);
    }
}

} // namespace

std::vector<std::uint8_t> writeXm(const XmModule& module)
{
    assert(!module.order.empty() && module.order.size() <= orderTableSize);
    assert(module.channels >= 1 && module.channels <= 32);
    assert(module.instruments.size() <= 128);
    assert(module.restartPosition >= 0 &&
           module.restartPosition < static_cast<int>(module.order.size()));

    ByteWriter out;
    out.text("Extended Module: ");
    out.fixedText(module.name, 20);
    out.u8(0x1A);
    out.fixedText(module.trackerName, 20);
    out.u16(0x0104);
    out.u32(moduleHeaderSize);
    out.u16(static_cast<std::uint16_t>(module.order.size()));
    out.u16(static_cast<std::uint16_t>(module.restartPosition));
    out.u16(static_cast<std::uint16_t>(module.channels));
    out.u16(static_cast<std::uint16_t>(module.patterns.size()));
    out.u16(static_cast<std::uint16_t>(module.instruments.size()));
    out.u16(module.linearFrequencies ? 1 : 0);
    out.u16(static_cast<std::uint16_t>(module.speed));
    out.u16(static_cast<std::uint16_t>(module.bpm));
    // The table always fills 256 bytes, as moduleHeaderSize assumes; the order count written above
    // says how many entries are real.
    for (int i = 0; i < orderTableSize; ++i) {
        const bool used = i < static_cast<int>(module.order.size());
        if (used) {
            assert(module.order[static_cast<std::size_t>(i)] < module.patterns.size());
        }
        out.u8(used ? module.order[static_cast<std::size_t>(i)] : 0);
    }
    for (const XmPattern& pattern : module.patterns) {
        writePattern(out, pattern, module.channels);
    }
    for (const XmInstrument& instrument : module.instruments) {
        writeInstrument(out, instrument);
    }
    return out.data();
}

// Sums the rows of each order entry, counting repeated patterns each time. Jumps and tempo effects
// inside patterns are not followed. For 14 entries of 64 rows at speed 6 and 136 BPM: 896 * 6 *
// 2.5 / 136, about 98.8 seconds. An order entry with no pattern makes at() throw.
double secondsPerPass(const XmModule& module)
{
    int rows = 0;
    for (const std::uint8_t pattern : module.order) {
        rows += module.patterns.at(pattern).rows;
    }
    // A tick lasts 2.5 / bpm seconds; a row is `speed` ticks.
    return rows * module.speed * 2.5 / module.bpm;
}
