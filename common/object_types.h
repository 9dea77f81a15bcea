// The kinds of window objects, their type bits, and the kind numbers shared with the names
// table.
//
// An object type is a small integer 1 to 24 (0 is no object); type t owns the type bit
// 1 << (t - 1), and the property table names the types a property applies to as a set of these
// bits. Kind numbers 33 to 45 stand for the kinds of names-table entries (procedure, global,
// event table, command, module, ...); a form template's names-table type word carries the
// object type of its root in bits 11 to 15.
#pragma once

#include <cstdint>

enum ObjectType : int32_t {
    kTypeNone = 0,
    kTypeMdiEditor = 1,
    kTypeForm = 2,
    kTypeTextBox = 3,
    kTypeCheckBox = 4,
    kTypeCommandButton = 5,
    kTypeRadioButton = 6,
    kTypeFrame = 7,
    kTypeLabel = 8,
    kTypeList = 9,
    kTypeHScroll = 10,
    kTypeVScroll = 11,
    kTypeCombo = 12,
    kTypeHelpViewer = 13,
    kTypePicture = 14,
    kTypeImage = 15,
    kTypeGauge = 16,
    kTypeSpin = 17,
    kTypeMenu = 18,      // menu or submenu record of a menu template
    kTypeMenuItem = 19,  // menu item record of a menu template
    kTypeTree = 20,
    kTypeTabControl = 21,
    kTypeFixedEngine = 22,  // the engine's two fixed records made at start-up
    kTypeTabPage = 23,
    kTypeEditorControl = 24,
};

inline constexpr int32_t kLastObjectType = 24;

// The type bit of type t; 0 for type 0 and for numbers outside 1 to 24.
constexpr uint32_t ObjectTypeBit(int32_t type) {
    return type >= 1 && type <= kLastObjectType ? uint32_t(1) << (type - 1) : 0;
}

// The names-table type words of a form template: bit 0x400 marks a form, bits 11 to 15 hold
// the object type of its root; 0x10000 marks an entry that has info.
inline constexpr uint32_t kNameTypeForm = 0x400;
inline constexpr uint32_t kNameTypeObjectMask = 0xF800;
inline constexpr int32_t kNameTypeObjectShift = 11;
inline constexpr uint32_t kNameTypeHasInfo = 0x10000;
inline constexpr int32_t kKindHasInfo = 0x80;

// One entry of the object kind table: the default initialiser of an object type (null for
// entries that are not object types) and the entry's type bits.
struct ObjectKind {
    void (*init_defaults)(uint32_t* block);
    uint32_t type_bits;
};

inline constexpr int32_t kObjectKindCount = 46;
extern const ObjectKind kObjectKindTable[kObjectKindCount];

// The type bits of kind-table entry k (0 outside 0 to 45): the type bit for object types, the
// names-table kind bits for kinds 33 to 45.
uint32_t ObjectKindTypeBits(int32_t kind);

// A names-table type word as a kind number: the root's object type for a form template, else
// the first kind 33 to 45 whose bits equal the word without its has-info bit (plus 0x80 when
// that bit was set); 0 when none matches.
int32_t NameTypeToKind(uint32_t type_word);
// The inverse: 0x400 | kind << 11 for kinds up to 24; else the kind's bits (0x80 cleared), plus
// 0x10000 when 0x80 was set.
uint32_t KindToNameType(int32_t kind);
