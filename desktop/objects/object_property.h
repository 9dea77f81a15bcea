// A stored property of a window object read by number, for code that reads an object's own
// fields without the checks of the property dispatch.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"

namespace desktop {

// The stored property of the object as a signed value: a whole-word field gives the word as it
// is, so -1 stored reads back as -1. The caller passes only numbers whose row has a word.
inline int32_t Property(const WindowRecord* object, int32_t property) {
    return int32_t(GetPropertyField(object->property_words, property));
}

}  // namespace desktop
