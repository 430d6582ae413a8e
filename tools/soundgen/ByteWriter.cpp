/*
 * Builds a file image in memory by appending to one byte vector, splitting numbers by shifts so
 * the host's byte order plays no part, and writes it out in a single call.
 */
#include "ByteWriter.h"

#include <fstream>

void ByteWriter::u16(std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half first: 0x11223344 is stored as 44 33 22 11.
void ByteWriter::u32(std::uint32_t value)
{
    u16(static_cast<std::uint16_t>(value & 0xFFFF));
    u16(static_cast<std::uint16_t>(value >> 16));
}

void ByteWriter::text(const std::string& value)
{
    bytes.insert(bytes.end(), value.begin(), value.end());
}

// Text of width bytes or more leaves no terminating zero.
void ByteWriter::fixedText(const std::string& value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes.push_back(i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
    }
}

void ByteWriter::append(const std::vector<std::uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

bool ByteWriter::save(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
