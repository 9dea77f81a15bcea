// The view, buffer and window an editor-window or buffer property handler works on: those of
// the property access in progress. The dispatcher has checked, for rows that need a view, that
// the object has one and filled the target view and buffer; for rows that need a text screen,
// that the object has one.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/text_store.h"

namespace desktop {

inline WindowRecord* TargetWindow() {
    return g_property_access.target_object;
}
inline PositionRecord* TargetView() {
    return g_property_access.target_view;
}
inline BufferRecord* TargetBuffer() {
    return g_property_access.target_buffer;
}
// The target buffer's text; null while it has none (not loaded yet).
inline TextStore* TargetStore() {
    BufferRecord* buffer = g_property_access.target_buffer;
    return buffer != nullptr ? buffer->text : nullptr;
}
inline int32_t IntegerValue() {
    return g_property_access.integer_value;
}
// The string of a string-valued set; never null.
inline const lstr* StringValue() {
    const lstr* value = g_property_access.string_value;
    return value != nullptr ? value : EmptyLstr();
}

// A setter's refusal: the code is reported (the message table makes the macro halt) and
// returned to the dispatcher. The halting form is for failures that halt whatever the code.
inline int ReportPropertyError(Interpreter& in, int32_t code) {
    in.ReportMacroError(code);
    return code;
}
inline int HaltPropertyError(Interpreter& in, int32_t code) {
    in.HaltMacroWithError(code);
    return code;
}

}  // namespace desktop
