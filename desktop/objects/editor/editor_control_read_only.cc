/*
 * Serves the read-only property from one of two places: the flag of a live editor buffer or the
 * bit stored with the object. Both handlers let LiveEditorBuffer decide, and a null result from it
 * selects the stored bit.
 */
#include "desktop/objects/editor/editor_control_read_only.h"

#include "common/property_numbers.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

constexpr uint32_t kEditorListStyle = 3;

// The buffer of the target's own current view when the target is an editor control shown and
// running; null otherwise (the stored bit is then the answer).
BufferRecord* LiveEditorBuffer() {
    const WindowRecord* object = g_property_access.target_object;
    // The null tests come first because the later conditions and the return read through these
    // pointers.
    if (object == nullptr || object->design_mode || object->current_view == nullptr ||
        !HasRealWindow(object) || Property(object, kPropListStyle) != kEditorListStyle) {
        return nullptr;
    }
    return object->current_view->buffer;
}

int GetReadOnly(Interpreter& in) {
    if (const BufferRecord* buffer = LiveEditorBuffer())
        return PushInt(in.vm, (buffer->read_only_flags & kBufferReadOnly) != 0 ? 1 : 0);
    return GetStoredProperty(in);
}

int SetReadOnly(Interpreter&) {
    BufferRecord* buffer = LiveEditorBuffer();
    const bool on = g_property_access.integer_value != 0;
    // The stored bit is written even when a live buffer takes the change, so a later read that
    // falls back on it gives the same answer.
    SetPropertyField(g_property_access.target_block, kPropReadOnly, on ? 1 : 0);
    if (buffer != nullptr) SetBufferReadOnly(buffer, on);
    return 0;
}

}  // namespace

void InstallEditorControlReadOnly() {
    SetPropertyHandlers(kPropReadOnly, GetReadOnly, SetReadOnly);
}

}  // namespace desktop
