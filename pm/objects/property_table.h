// The property table: one row per property number 0 to 238, saying where the property is kept
// and how it may be used. The numbers are operands of the p-code, so the numbering, gaps
// included, never changes.
//
// A row with a word index 0 to 27 keeps its value in a bit field of the object's property block
// (property_block.h): (word & mask) >> shift. A row with word index -1 keeps its value
// elsewhere; its getter and setter compute it. A row whose type mask is 0 is a number without a
// property. The getters and setters themselves are installed per row (property_access.h).
#pragma once

#include <cstdint>

#include "common/object_types.h"

struct PropertyEntry {
    int32_t number;       // the property number, which is also the row's index
    int32_t word;         // 0..27, or -1 when not stored in the block
    uint32_t flags;       // kProp* below
    uint32_t mask;        // bits of the word that hold the field
    int32_t shift;        // bit position of the field's lowest bit
    uint32_t type_mask;   // bit t - 1 set: objects of type t may use the property
};

inline constexpr int32_t kPropertyCount = 239;

// Row flags.
inline constexpr uint32_t kPropTemplateSet = 0x01;   // may be set on a template record
inline constexpr uint32_t kPropTemplateGet = 0x02;   // may be read on a template record
inline constexpr uint32_t kPropHasGetter = 0x10;
inline constexpr uint32_t kPropHasSetter = 0x20;
inline constexpr uint32_t kPropNumeric = 0x80;       // set through the numeric slot
inline constexpr uint32_t kPropNameIndex = 0x100;    // a names-table index
inline constexpr uint32_t kPropEventTable = 0x200;   // an event table's names index
inline constexpr uint32_t kPropString = 0x400;       // a string (stored: a string handle)
inline constexpr uint32_t kPropSizeText = 0x800;     // text that the setter parses
inline constexpr uint32_t kPropStateLetter = 0x1000; // a state letter
inline constexpr uint32_t kPropByReference = 0x2000; // passed as a value cell
inline constexpr uint32_t kPropTextScreen = 0x4000;  // needs the object's text screen
inline constexpr uint32_t kPropView = 0x8000;        // acts on the object's view and buffer

// The three bits that make a row string-valued for the dispatchers.
inline constexpr uint32_t kPropStringValued = kPropString | kPropSizeText | kPropStateLetter;

// Type masks that recur: every object type, and every one but the records of a menu template
// (which only the menu properties apply to), the engine's fixed records or images.
inline constexpr uint32_t kTypesEvery = ObjectTypeBit(kLastObjectType) * 2 - 1;  // types 1 to 24
inline constexpr uint32_t kTypesAll =
    kTypesEvery & ~(ObjectTypeBit(kTypeMenu) | ObjectTypeBit(kTypeMenuItem));
inline constexpr uint32_t kTypesAllBut22 = kTypesAll & ~ObjectTypeBit(kTypeFixedEngine);
inline constexpr uint32_t kTypesAllBut15 = kTypesAll & ~ObjectTypeBit(kTypeImage);
inline constexpr uint32_t kTypesAllBut15And22 = kTypesAllBut15 & kTypesAllBut22;
static_assert(kTypesEvery == 0xFFFFFF && kTypesAll == 0xF9FFFF && kTypesAllBut22 == 0xD9FFFF &&
              kTypesAllBut15 == 0xF9BFFF && kTypesAllBut15And22 == 0xD9BFFF);

extern const PropertyEntry kPropertyTable[kPropertyCount];

inline bool IsValidPropertyNumber(int32_t property) {
    return property >= 0 && property < kPropertyCount;
}

// The row of a property number; the caller passes 0 to 238.
inline const PropertyEntry& PropertyRow(int32_t property) {
    return kPropertyTable[property];
}

// True for a number that has a property (its row has a type mask).
inline bool PropertyExists(int32_t property) {
    return IsValidPropertyNumber(property) && kPropertyTable[property].type_mask != 0;
}

inline bool IsStoredProperty(const PropertyEntry& row) {
    return row.word >= 0;
}
