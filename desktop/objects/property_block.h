// The property block: the 120-byte packed record of a window object's properties, which is
// also the record of one control in a stored form template (so its layout is a file format).
//
//   offset  width     field
//   0       i16       object type
//   2       u16       record index of the next sibling (template records only)
//   4       i32       record index of the first child (template records only; 0 = none)
//   8       28 x u32  property words 0 to 27
//
// In memory a block is 30 32-bit words (WindowRecord::property_words, or a template record):
// property word n is block word n + 2. The property table says which word, mask and shift
// each stored property has.
#pragma once

#include <cstdint>
#include <cstring>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/property_table.h"

namespace desktop {

inline constexpr int32_t kPropertyBlockBytes = 120;
inline constexpr int32_t kPropertyBlockWords = 30;
inline constexpr int32_t kPropertyBlockHeaderWords = 2;
inline constexpr int32_t kPropertyWordCount = 28;

struct PropertyBlock {
    int16_t object_type;
    uint16_t next_sibling;
    int32_t first_child;
    uint32_t words[kPropertyWordCount];
};
static_assert(sizeof(PropertyBlock) == kPropertyBlockBytes);

// The object type at the head of a block (the signed 16-bit field at offset 0).
inline int32_t BlockObjectType(const uint32_t* block) {
    int16_t type;
    std::memcpy(&type, block, sizeof type);
    return type;
}
inline void SetBlockObjectType(uint32_t* block, int32_t type) {
    const int16_t stored = int16_t(type);
    std::memcpy(block, &stored, sizeof stored);
}

// Stores `value` into the field of a stored property: the word becomes
// (word & ~mask) | ((value << shift) & mask), so bits beyond the field's width are dropped; a
// shift of 32 or more clears the field. No check: callers pass only rows with a word.
inline void SetPropertyField(uint32_t* block, int32_t property, uint32_t value) {
    const PropertyEntry& row = kPropertyTable[property];
    uint32_t& word = block[kPropertyBlockHeaderWords + row.word];
    const uint32_t bits = row.shift >= 32 ? 0 : (value << row.shift) & row.mask;
    word = (word & ~row.mask) | bits;
}

// The field of a stored property as an unsigned value: (word & mask) >> shift; 0 for a shift of
// 32 or more. A whole-word field gives the word as it is, so -1 stored reads back as -1.
inline uint32_t GetPropertyField(const uint32_t* block, int32_t property) {
    const PropertyEntry& row = kPropertyTable[property];
    if (row.shift >= 32) return 0;
    return (block[kPropertyBlockHeaderWords + row.word] & row.mask) >> row.shift;
}

}  // namespace desktop
