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
    void text(const std::string& value);
    // Writes value cut or zero-padded to exactly width bytes.
    void fixedText(const std::string& value, std::size_t width);

    std::size_t size() const { return bytes.size(); }
    const std::vector<std::uint8_t>& data() const { return bytes; }
    void append(const std::vector<std::uint8_t>& more);

    // Returns false when the file cannot be written completely.
    bool save(const std::string& path) const;

private:
    std::vector<std::uint8_t> bytes;
};
