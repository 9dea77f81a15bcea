/*
 * Ties kind numbers to default initialisers and type bits, and converts between kind numbers and
 * names-table type words. One table serves both uses: an object type is reached by its index, a
 * names-table kind by a search for its bits. A form's word carries the object type itself, so both
 * conversions handle that case without the table.
 */
#include "desktop/objects/object_kinds.h"

#include "desktop/objects/object_defaults.h"

namespace desktop {

namespace {

// Names-table kind bits of kinds 33 to 45 (procedure 0x1, global 0x4, event table 0x8,
// command 0x10, module 0x80, ...). Kind 33 holds 0 and kind 41 holds 0x80, so the search of
// NameTypeToKind never reaches kinds 42 and 43.
constexpr int32_t kFirstNameKind = 33;
constexpr int32_t kLastNameKind = 45;

}  // namespace

// Rows are positional: the index is the kind number, so inserting or moving a row renumbers those
// after it and upsets both conversions as well as the choice of initialiser.
extern constexpr ObjectKind kObjectKindTable[kObjectKindCount] = {
    /*  0 */ {nullptr, 0},
    /*  1 */ {InitMdiEditorDefaults, ObjectTypeBit(1)},
    /*  2 */ {InitFormDefaults, ObjectTypeBit(2)},
    /*  3 */ {InitTextBoxDefaults, ObjectTypeBit(3)},
    /*  4 */ {InitButtonDefaults, ObjectTypeBit(4)},
    /*  5 */ {InitButtonDefaults, ObjectTypeBit(5)},
    /*  6 */ {InitButtonDefaults, ObjectTypeBit(6)},
    /*  7 */ {InitContainerDefaults, ObjectTypeBit(7)},
    /*  8 */ {InitContainerDefaults, ObjectTypeBit(8)},
    /*  9 */ {InitListDefaults, ObjectTypeBit(9)},
    /* 10 */ {InitScrollBarDefaults, ObjectTypeBit(10)},
    /* 11 */ {InitScrollBarDefaults, ObjectTypeBit(11)},
    /* 12 */ {InitComboDefaults, ObjectTypeBit(12)},
    /* 13 */ {InitHelpViewerDefaults, ObjectTypeBit(13)},
    /* 14 */ {InitPictureDefaults, ObjectTypeBit(14)},
    /* 15 */ {InitImageDefaults, ObjectTypeBit(15)},
    /* 16 */ {InitGaugeDefaults, ObjectTypeBit(16)},
    /* 17 */ {InitSpinDefaults, ObjectTypeBit(17)},
    /* 18 */ {InitMenuRecordDefaults, ObjectTypeBit(18)},
    /* 19 */ {InitMenuRecordDefaults, ObjectTypeBit(19)},
    /* 20 */ {InitListDefaults, ObjectTypeBit(20)},
    /* 21 */ {InitContainerDefaults, ObjectTypeBit(21)},
    /* 22 */ {InitFormDefaults, ObjectTypeBit(22)},
    /* 23 */ {InitContainerDefaults, ObjectTypeBit(23)},
    /* 24 */ {InitEditorControlDefaults, ObjectTypeBit(24)},
    /* 25 */ {nullptr, 0},
    /* 26 */ {nullptr, 0},
    /* 27 */ {nullptr, 0},
    /* 28 */ {nullptr, 0},
    /* 29 */ {nullptr, 0},
    /* 30 */ {nullptr, 0},
    /* 31 */ {nullptr, 0},
    /* 32 */ {nullptr, 0},
    /* 33 */ {nullptr, 0},
    /* 34 */ {nullptr, 0x1},
    /* 35 */ {nullptr, 0x2},
    /* 36 */ {nullptr, 0x4},
    /* 37 */ {nullptr, 0x8},
    /* 38 */ {nullptr, 0x10},
    /* 39 */ {nullptr, 0x20},
    /* 40 */ {nullptr, 0x40},
    /* 41 */ {nullptr, 0x80},
    /* 42 */ {nullptr, 0x80},
    /* 43 */ {nullptr, 0},
    /* 44 */ {nullptr, 0x20000},
    /* 45 */ {nullptr, 0x100000},
};

uint32_t ObjectKindTypeBits(int32_t kind) {
    // KindToNameType passes on whatever is left after clearing 0x80, 46 for instance, so the range
    // is tested before the table is indexed.
    return kind >= 0 && kind < kObjectKindCount ? kObjectKindTable[kind].type_bits : 0;
}

int32_t NameTypeToKind(uint32_t type_word) {
    if (type_word & kNameTypeForm) {
        // For example, 0x1400 is the form bit 0x400 with 2 << 11, and gives kind 2.
        return int32_t((type_word & kNameTypeObjectMask) >> kNameTypeObjectShift);
    }
    const bool has_info = (type_word & kNameTypeHasInfo) != 0;
    // The info bit comes off because the search compares whole words: 0x10004 leaves 0x4, found at
    // kind 36, and the result is 36 + 128 = 164.
    const uint32_t bits = type_word & ~kNameTypeHasInfo;
    for (int32_t kind = kFirstNameKind; kind <= kLastNameKind; ++kind) {
        if (kObjectKindTable[kind].type_bits == bits) return has_info ? kind + kKindHasInfo : kind;
    }
    // A word that combines kind bits, such as 0x3, equals no row and ends here.
    return 0;
}

uint32_t KindToNameType(int32_t kind) {
    if (kind <= kLastObjectType) {
        return kNameTypeForm | (uint32_t(kind) << kNameTypeObjectShift);
    }
    // 164 becomes 36, whose bits 0x4 get 0x10000 back. Kind 42 does not survive the round trip,
    // since its 0x80 is read back as 41.
    const uint32_t bits = ObjectKindTypeBits(kind & ~kKindHasInfo);
    return (kind & kKindHasInfo) ? bits | kNameTypeHasInfo : bits;
}

}  // namespace desktop
