#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Little-endian byte buffer for the two file formats we write. Both WAV and
// XM are little-endian whatever the host is, so nothing is memcpy'd.
class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void text(std::string const& value);
    // Writes value cut or zero-padded to exactly width bytes.
    void fixedText(std::string const& value, std::size_t width);

    std::size_t size() const { return bytes.size(); }
    std::vector<std::uint8_t> const& data() const { return bytes; }
    void append(std::vector<std::uint8_t> const& more);

    // Returns false when the file cannot be written completely.
    bool save(std::string const& path) const;

private:
    std::vector<std::uint8_t> bytes;
};
