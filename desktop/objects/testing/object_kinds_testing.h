// What only the tests call of object_kinds.h: kept out of that header, so that it declares only
// what the editor uses. Defined beside the others.
#pragma once

#include <cstdint>

#include "desktop/objects/object_kinds.h"

namespace desktop {

// A names-table type word as a kind number: the root's object type for a form template, else
// the first kind 33 to 45 whose bits equal the word without its has-info bit (plus 0x80 when
// that bit was set); 0 when none matches. The inverse of KindToNameType.
int32_t NameTypeToKind(uint32_t type_word);

}  // namespace desktop
