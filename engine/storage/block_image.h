// The image of one text block: what a cache node holds and what a spill slot stores, byte for
// byte. The spill file lives for one run of one process, so the image is written as these bytes
// and read back the same way; all fields are read and written through the accessors below.
//
// Image (image_size = 8 + T bytes):
//   offset  width  field
//   0       1      continues: 1 when the last line entry is the first piece of a line that goes
//                  on in the next block of the chain
//   1       1      attribute shift: 0, or 1 when one attribute byte follows each text byte
//   2       2      reserved, 0
//   4       4      entry count (signed): line entries in the table at the end of the area
//   8       T      text area
//
// Text area: text bytes from its start (the block-table entry knows how many); when the
// attribute shift is 1, as many attribute bytes after them; free space; then the line table
// growing downward from the end of the area: entry 0 in the last 12 bytes, entry k in the 12
// bytes below entry k - 1. An unread chunk that has been read but not split holds raw file
// bytes and no table.
//
// Line entry (12 bytes; piece lengths can exceed 16 bits with the largest block size, so the
// length is a full 32-bit word):
//   offset  width  field
//   0       4      flags: bits 0-22 the line flags, bits 23-31 the low 9 bits of the old number
//   4       4      length of this piece in bytes, line-end bytes included
//   8       2      high 16 bits of the old line number
//   10      2      reserved, 0
// Entry k's text starts where entry k - 1's text ends; entry 0's at the start of the area.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kBlockHeaderSize = 8;
inline constexpr int32_t kLineEntrySize = 12;

// Line flag bits the storage itself interprets (the rest are kept as set).
inline constexpr uint32_t kLineFlagsMask = 0x7FFFFF;
inline constexpr uint32_t kLineImaginary = 0x200000;

struct LineEntry {
    uint32_t flags;   // 23 flag bits and the low 9 bits of the old line number
    uint32_t length;  // bytes of this piece, line ends included
    uint16_t old_high;
};

// A view onto an image in memory; the image belongs to a cache node.
class BlockImage {
  public:
    BlockImage(uint8_t* image, int32_t area_size) : image_(image), area_size_(area_size) {}

    bool continues() const { return image_[0] != 0; }
    void set_continues(bool on) { image_[0] = on ? 1 : 0; }
    uint8_t attribute_shift() const { return image_[1]; }
    void set_attribute_shift(uint8_t shift) { image_[1] = shift; }
    int32_t entry_count() const { return Load32(image_ + 4); }
    void set_entry_count(int32_t n) { Store32(image_ + 4, uint32_t(n)); }

    // Clears the header: no continuation, no attributes, no entries.
    void ClearHeader() { std::memset(image_, 0, kBlockHeaderSize); }

    uint8_t* text() { return image_ + kBlockHeaderSize; }
    const uint8_t* text() const { return image_ + kBlockHeaderSize; }
    int32_t area_size() const { return area_size_; }

    // Offset in the area where entry k's 12 bytes start.
    int32_t EntryOffset(int32_t k) const { return area_size_ - (k + 1) * kLineEntrySize; }

    LineEntry entry(int32_t k) const {
        const uint8_t* p = text() + EntryOffset(k);
        return {Load32(p), Load32(p + 4), uint16_t(Load32(p + 8))};
    }
    void set_entry(int32_t k, const LineEntry& e) {
        uint8_t* p = text() + EntryOffset(k);
        Store32(p, e.flags);
        Store32(p + 4, e.length);
        Store32(p + 8, e.old_high);  // the reserved bytes 0
    }
    uint32_t entry_length(int32_t k) const { return Load32(text() + EntryOffset(k) + 4); }

  private:
    // Little-endian words; on a little-endian machine one load or store each.
    static uint32_t Load32(const uint8_t* p) {
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static void Store32(uint8_t* p, uint32_t v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, sizeof v);
            return;
        }
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }

    uint8_t* image_;
    int32_t area_size_;
};

}  // namespace engine
