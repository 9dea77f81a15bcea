/*
 * Gives a buffer's own key command, and then the selection command, a chance at a key before the
 * event tables see it. The key command is considered at stage 1 only, the selection command at
 * stages 1 and 2. Each call rewrites the shared routed flag, which key_dispatch.cc reads
 * afterwards to pick what is recorded, so the choice has to be made before the key is run.
 */
#include "engine/editing/keys/choose_key_table.h"

#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"

namespace engine {

namespace {

// Slots 27 to 128 of an event table are the printable characters (128: every code up to
// 65535 that has no slot of its own).
constexpr int32_t kFirstPrintableCode = 27;

// The active selection is shown and lies in the buffer.
bool SelectionShownIn(const BufferRecord* buffer) {
    const int32_t active = ActiveSelection();
    if (active == 0 || CheckSelectionHandle(active, false) != 0) return false;
    const PositionRecord* begin = SelectionBegin(active);
    return begin != nullptr && begin->selection_type != 0 && begin->buffer == buffer;
}

}  // namespace

bool IsPrintableKey(const KeyEvent& event) {
    // Code 65 passes by range alone, while a code from 0x10000 up needs a character as well.
    if (event.code >= kFirstPrintableCode && event.code < kEventFirstExtended) return true;
    return event.code >= kEventFirstExtended && event.character != 0;
}

bool ChooseKeyTable(const WindowRecord* window, const KeyEvent& event, int32_t stage,
                    int32_t* command) {
    // Reset ahead of the early returns, so a key that gets no choice cannot inherit the flag from
    // the key before it.
    KeyDispatch().routed = false;
    *command = 0;
    if (window == nullptr || event.code >= kEventOnSelectCode || !IsEditorTextWindow(window))
        return false;
    const PositionRecord* view = TextView(window);
    if (view == nullptr) return false;
    const BufferRecord* buffer = view->buffer;
    // A key command that is set but not callable falls through to the selection test.
    if (stage == 1 && buffer->key_command != 0 && Macros().IsCallable(buffer->key_command)) {
        *command = buffer->key_command;
    } else if (Macros().WantsAllKeys() || IsPrintableKey(event)) {
        if ((stage == 1 || stage == 2) && SelectionShownIn(buffer)) {
            int32_t selection_command = 0;
            if (Macros().FindEventHandler(kEventOnSelectCode, 1, &selection_command) == 0)
                *command = selection_command;
        }
    }
    if (*command == 0) return false;
    KeyDispatch().routed = true;
    return true;
}

}  // namespace engine
