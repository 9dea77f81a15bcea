// The clipboard layout of copied form controls ("Norvex Controls"), written and read field by
// field, all integers little-endian, offsets from the start of the data:
//
//   offset          size        field
//   0               i32         t: number of top-level controls copied
//   4               i32         offset of the record array: 16 + 4 t
//   8               i32         r: number of records (the top-level controls and their descendants)
//   12              t x i32     for each top-level control, the index of its record
//   12 + 4 t        4 bytes     not used; 0
//   16 + 4 t        r x 120     records: the control's property block (i16 object type, u16
//                               next-sibling index, i32 first-child index, 28 x u32 words)
//   16 + 4 t + 120 r            string area
//
// Each top-level control is followed by its copied descendants in pre-order (children in ring
// order). Inside one top-level control's group the link indexes count from that control's own
// record (0): a parent's first-child index names its first copied child (0 = none), siblings form
// a ring through their next-sibling index, and the top-level record's next-sibling is 0. Each of
// the ten text properties of a record (25, 26, 28, 29, 30, 52, 86, 92, 93, 162, in that order)
// holds the offset of its text from the start of the string area; a text there is an i32 length
// and its bytes, padded with zero bytes to a multiple of 4 (an empty text takes 4 bytes).
//
// The text fields of a property block are 16 bits wide, so a string area reaches at most 64 KB:
// a copy whose texts lie further is refused rather than written with offsets cut short.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kCopiedTextCount = 10;
inline constexpr int32_t kCopiedRecordBytes = 120;
inline constexpr int32_t kCopiedBlockWords = 28;
// The texts sit at offsets a 16-bit field can hold.
inline constexpr int64_t kLargestStringOffset = 0xFFFF;

// One record: the property block (its words as the property table lays them out) and its texts
// in the order of the ten text properties. The text fields of `words` are ignored on writing and
// hold the texts' offsets after reading.
struct CopiedControl {
    int16_t object_type = 0;
    uint16_t next_sibling = 0;
    int32_t first_child = 0;
    std::array<uint32_t, kCopiedBlockWords> words = {};
    std::array<std::string, kCopiedTextCount> texts;
};

struct CopiedControls {
    std::vector<int32_t> tops;  // record index of each top-level control
    std::vector<CopiedControl> records;
};

// The bytes of the whole data, or false when the texts would lie beyond what a text field can
// name, or a count passes 32 bits.
bool WriteCopiedControls(const CopiedControls& copied, std::string* out);

// Reads the data; false when it does not hold together: a header that disagrees with itself or
// with the size, a top-level index outside the records, a text outside the string area. The link
// indexes are read as they are; whoever follows them checks them (PastedGroupChildren).
bool ReadCopiedControls(std::string_view data, CopiedControls* out);

// The record indexes (absolute) of the copied children of record `index` of the group that
// starts at `group`, in ring order; false when the links leave the group's records or do not
// follow pre-order (a child lies after its parent), so that damaged data cannot loop.
bool PastedGroupChildren(const CopiedControls& copied, int32_t group, int32_t index,
                         std::vector<int32_t>* children);

}  // namespace desktop
