// The object-name table of a form: how macros find a form's controls by name without walking
// the tree on every lookup.
//
// One block of the string space per form, its handle kept in the form's record (0 = not
// built). It is built on the first lookup and thrown away whenever the set of names it was
// built from may have changed (an object created in or destroyed from the form, a name set, an
// object shown or hidden for the form editor); the next lookup builds it again.
//
// Block layout (all integers 32-bit, read and written unaligned):
//   bytes 0 to 63   16 bucket heads: the offset of the first entry of each chain, 0 = empty
//                   (entries start at 64, so 0 never names one)
//   then entries    next (offset of the next entry of the chain, 0 = end), object id, the
//                   name as a length-prefixed string followed by a zero byte
// An entry takes its name length plus 15 bytes, rounded up to a multiple of 4. A new entry
// becomes the head of its bucket's chain. Names are stored as property 28 holds them ('_'
// already turned into '-'); letter case is kept and compared exactly.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The first entry's offset: the 16 bucket heads come before it.
inline constexpr int32_t kNameTableHeadBytes = 64;
inline constexpr int32_t kNameTableBuckets = 16;

// The bytes an entry for a name of `length` bytes takes.
constexpr int32_t NameTableEntryRoom(int32_t length) {
    return (length + 15 + 3) & ~3;
}

// The step of the table's two walks over the form's tree, for one object: skips editor
// windows, the parts of a combo box (the combo box itself is entered), the form the table
// belongs to and objects without a name. With `table` 0 (the measuring pass) only the running
// offset advances; otherwise the entry is written at it and made the head of its bucket. The
// running offset always advances by the entry's room. Returns 0, so the walk goes on.
intptr_t AddObjectNameEntry(WindowRecord* object, const WindowRecord* form, int32_t table,
                            int32_t* offset);

// The id of the form's object named `name` in chain `bucket` (the caller turned '_' into '-'
// and hashed the name), skipping `excluded_id` when it is not 0; 0 when none; -3002
// "Interpreter out of memory" when the table cannot be built. The form must be a form without
// an extension library's host (else 0). The table is built when the form has none.
int32_t LookUpFormObjectName(WindowRecord* form, std::string_view name, int32_t bucket,
                             int32_t excluded_id);

// The lookup of the running macro: in the form of the current window (FindObjectForm).
int32_t FindFormObjectByName(std::string_view name, int32_t bucket, int32_t excluded_id);

// Frees the table of the form `object` belongs to (FindObjectForm), when it has one.
void DiscardFormNameTable(WindowRecord* object);
// Frees the object's own table, when it has one (the record itself is going).
void FreeObjectNameTable(WindowRecord* object);

}  // namespace desktop
