// CRC-16/ARC by nibbles. LOW[i] is the byte table's entry i, HIGH[i] its entry 16 i; with the
// running value c and the byte b, c' = (c >> 8) ^ LOW[(c ^ b) & 15] ^ HIGH[((c >> 4) ^ (b >> 4))
// & 15], which equals the byte-table step c' = (c >> 8) ^ T[(c ^ b) & 0xff] because the table is
// linear in its index.
#include "ext/nxvcs/difference/line_fingerprint.h"

#include <array>

namespace nxvcs {
namespace {

constexpr uint16_t ByteTableEntry(uint32_t index) {
    uint32_t crc = index;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    return static_cast<uint16_t>(crc);
}

constexpr std::array<uint16_t, 16> MakeNibbleTable(uint32_t stride) {
    std::array<uint16_t, 16> table{};
    for (uint32_t i = 0; i < 16; ++i) table[i] = ByteTableEntry(i * stride);
    return table;
}

constexpr std::array<uint16_t, 16> kLow = MakeNibbleTable(1);
constexpr std::array<uint16_t, 16> kHigh = MakeNibbleTable(16);

static_assert(kLow[1] == 0xC0C1 && kHigh[1] == 0xCC01, "CRC-16/ARC table entries 1 and 16");

}  // namespace

uint16_t Crc16Continue(uint16_t crc, const uint8_t* bytes, size_t length) {
    uint32_t c = crc;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t b = bytes[i];
        c = (c >> 8) ^ kLow[(c ^ b) & 15] ^ kHigh[((c >> 4) ^ (b >> 4)) & 15];
    }
    return static_cast<uint16_t>(c);
}

}  // namespace nxvcs
