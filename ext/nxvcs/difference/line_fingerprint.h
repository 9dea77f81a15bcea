// The 16-bit fingerprint of a line: the difference engine compares fingerprint sequences
// first and checks every pairing it finds against the text afterwards, so a fingerprint only
// has to make unequal lines unlikely to collide, and two bytes per line keep large buffers cheap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nxvcs {

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final exclusive-or) continued
// from `crc` over `length` bytes. Computed eight bytes at a time with eight byte tables, whose
// lookups do not wait for one another, and the last bytes a nibble at a time with two 16-entry
// tables (two lookups a byte).
uint16_t Crc16Continue(uint16_t crc, const uint8_t* bytes, size_t length);

// A finished CRC as a fingerprint: 0 never stands for a line, so a computed 0 becomes 1.
inline uint16_t AsFingerprint(uint16_t crc) {
    return crc == 0 ? 1 : crc;
}

// The fingerprint of a whole text (the library's HashLine).
inline uint16_t HashLine(const uint8_t* bytes, size_t length) {
    return AsFingerprint(Crc16Continue(0, bytes, length));
}

}  // namespace nxvcs
