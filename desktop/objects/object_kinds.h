// The kind numbers of the object kind table, shared with the names table, and the
// conversions between them and names-table type words.
//
// Kinds 1 to 24 are the object types (common/object_types.h). Kind numbers 33 to 45 stand for
// the kinds of names-table entries (procedure, global, event table, command, module, ...); a
// form template's names-table type word carries the object type of its root in bits 11 to 15.
#pragma once

#include <cstdint>

#include "common/object_types.h"
#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

// The names-table type words of a form template, as the names table defines them: bit 0x400
// marks a form, bits 11 to 15 hold the object type of its root; 0x10000 marks an entry that
// has info.
inline constexpr uint32_t kNameTypeForm = kNameForm;
inline constexpr uint32_t kNameTypeObjectMask = kNameObjectTypeBits;
inline constexpr int32_t kNameTypeObjectShift = kNameObjectTypeShift;
inline constexpr uint32_t kNameTypeHasInfo = kNameHasInfo;
static_assert(kNameTypeObjectMask >> kNameTypeObjectShift >= uint32_t(kLastObjectType),
              "the type word holds every object type");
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

// A kind number as a names-table type word (read back by testing/object_kinds_testing.h):
// 0x400 | kind << 11 for kinds up to 24; else the kind's bits (0x80 cleared), plus 0x10000 when
// 0x80 was set.
// Saving a form template builds the kind word itself (kNameForm with the type); this is the same
// for any kind.
uint32_t KindToNameType(int32_t kind);

}  // namespace desktop
