// CRC-16/ARC. The byte table T has T[i] = the CRC of the byte i; by nibbles, LOW[i] is T[i] and
// HIGH[i] is T[16 i], and with the running value c and the byte b, c' = (c >> 8) ^ LOW[(c ^ b)
// & 15] ^ HIGH[((c >> 4) ^ (b >> 4)) & 15], which equals the byte-table step c' = (c >> 8) ^
// T[(c ^ b) & 0xff] because the table is linear in its index.
//
// Eight bytes at a time the same value comes from eight byte tables: SLICE[k][i] is the effect
// of byte value i followed by k zero bytes, so with the eight bytes read as a little-endian word
// x and the running value folded into its low 16 bits, c' = SLICE[7][x0] ^ SLICE[6][x1] ^ ... ^
// SLICE[0][x7] (xj the byte j of x). The eight lookups do not depend on one another, where the
// byte-at-a-time steps each wait for the last; lines are mostly long enough for a few such
// steps, and their last bytes go by nibbles.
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

constexpr int kSliceBytes = 8;
using SliceTables = std::array<std::array<uint16_t, 256>, kSliceBytes>;

constexpr SliceTables MakeSliceTables() {
    SliceTables tables{};
    for (uint32_t i = 0; i < 256; ++i) tables[0][i] = ByteTableEntry(i);
    for (int k = 1; k < kSliceBytes; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint16_t before = tables[k - 1][i];
            tables[k][i] = static_cast<uint16_t>((before >> 8) ^ tables[0][before & 0xFF]);
        }
    }
    return tables;
}

constexpr SliceTables kSlice = MakeSliceTables();

static_assert(kSlice[0][1] == 0xC0C1 && kSlice[0][16] == 0xCC01, "the byte table is T");

// The nibble steps, for the bytes after the last whole group of eight.
uint32_t ByNibbles(uint32_t c, const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const uint32_t b = bytes[i];
        c = (c >> 8) ^ kLow[(c ^ b) & 15] ^ kHigh[((c >> 4) ^ (b >> 4)) & 15];
    }
    return c;
}

uint64_t LittleEndianWord(const uint8_t* bytes) {
    uint64_t word = 0;
    for (int k = kSliceBytes - 1; k >= 0; --k) word = word << 8 | bytes[k];
    return word;
}

}  // namespace

uint16_t Crc16Continue(uint16_t crc, const uint8_t* bytes, size_t length) {
    uint32_t c = crc;
    for (; length >= kSliceBytes; bytes += kSliceBytes, length -= kSliceBytes) {
        const uint64_t x = LittleEndianWord(bytes) ^ c;
        c = kSlice[7][x & 0xFF] ^ kSlice[6][(x >> 8) & 0xFF] ^ kSlice[5][(x >> 16) & 0xFF] ^
            kSlice[4][(x >> 24) & 0xFF] ^ kSlice[3][(x >> 32) & 0xFF] ^
            kSlice[2][(x >> 40) & 0xFF] ^ kSlice[1][(x >> 48) & 0xFF] ^ kSlice[0][x >> 56];
    }
    return static_cast<uint16_t>(ByNibbles(c, bytes, length));
}

}  // namespace nxvcs
