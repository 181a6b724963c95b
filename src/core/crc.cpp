// The 16-bit checksum by which data is recognised: CRC-16/CCITT-FALSE.

#include "core/crc.h"

#include <array>

namespace {

constexpr std::uint16_t POLYNOMIAL = 0x1021;
constexpr std::uint16_t START_VALUE = 0xffff;
constexpr std::uint16_t TOP_BIT = 0x8000;

// The checksum of each single byte, from a start value of 0.
constexpr auto TABLE = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned value = 0; value < table.size(); value++) {
        unsigned crc = value << 8;
        for (int bit = 0; bit < 8; bit++)
            crc = crc & TOP_BIT ? crc << 1 ^ POLYNOMIAL : crc << 1;
        table[value] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

constexpr std::uint16_t CRC_ProcessByte(std::uint16_t crc, byte value)
{
    return static_cast<std::uint16_t>(crc << 8 ^ TABLE[crc >> 8 ^ value]);
}

}  // namespace

std::uint16_t CRC_Block(byte_span data)
{
    std::uint16_t crc = START_VALUE;
    for (const byte value : data)
        crc = CRC_ProcessByte(crc, value);
    return crc;
}
