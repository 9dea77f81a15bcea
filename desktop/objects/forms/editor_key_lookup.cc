/*
 * Finds which command, if any, a key or event code runs in a given object. The frame object is
 * dealt with first; for others a mode table is chosen, the buffer's own choice is tried, and then
 * the mode and default tables are searched. A binding found there must still be allowed in that
 * kind of object. Result 0 with a zero command leaves a printable key to be typed, 1 means the
 * object does not take the code, and a negative status from the table search is passed on.
 */
#include "desktop/objects/forms/editor_key_lookup.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/keys/choose_key_table.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/key_binding.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/event_table_chain.h"

namespace desktop {

namespace {

constexpr int32_t kOnClose = 65937;
constexpr int32_t kOnLostFocus = 65939;
constexpr int32_t kFirstScrollEvent = 65944;
constexpr int32_t kLastScrollEvent = 65960;
constexpr int32_t kOnInitMenu = 65975;
constexpr int32_t kOnKeyStateChange = 65976;
constexpr int32_t kDropDownListStyle = 2;
constexpr int32_t kEngineOptionWord = 20;
constexpr uint32_t kOptionEditorCommandsEverywhere = 0x8;
constexpr uint32_t kRunsInEditorControl = 0x2000;
constexpr uint32_t kOnlyInEditorWindows = 0x8000;
constexpr uint32_t kRunsInTextBox = 0x800;

bool IsQuietEvent(int32_t code) {
    return code == kEventMouseMove || code == kOnKeyStateChange;
}

// The remembered index is used only while it still names an event table; otherwise the table is
// looked up by its 12-byte name.
int32_t DefaultKeys(Interpreter& in) {
    if (IsEventTableIndex(in.names, in.default_keys)) return in.default_keys;
    return FindNameBytes(in.names, "default-keys", 12, kNameEventTable);
}

// Codes below kEventFirstExtended are their own character; the host translates the rest.
KeyEvent KeyOf(Interpreter& in, int32_t code) {
    KeyEvent key;
    key.code = code;
    key.character = code >= kEventFirstExtended ? in.host->EventCodeToChar(code) : code;
    return key;
}

bool IsEditorControl(const WindowRecord* object) {
    return object->object_type == kTypeEditorControl || object->editor_control != 0;
}

// 0 stands for no mode table, and is also the answer for a window without a view or buffer.
int32_t ModeTableOf(const WindowRecord* window) {
    const PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    return view != nullptr && view->buffer != nullptr ? view->buffer->mode_event_table : 0;
}

// Where the object's keys are looked up: 0 and the mode table, or 1 when the object takes no
// keys here.
int32_t ChooseModeTable(Interpreter& in, WindowRecord* object, int32_t code, int32_t* mode) {
    WindowRecord* active = EditorWindowForKeys();
    // The command line borrows the mode table of the active editor window. With none, or a hidden
    // one, control falls through to the tests below.
    if (IsCommandLineObject(object) && active != nullptr && !IsWindowHidden(active)) {
        if (code == kOnLostFocus) return 1;
        *mode = ModeTableOf(active);
        return 0;
    }
    if (object->object_type == kTypeTextBox) {
        const WindowRecord* combo = ComboOfPart(object);
        // The text part of a drop-down list, style 2, takes no keys, unlike that of other combo
        // styles.
        if (combo != nullptr &&
            GetPropertyField(combo->property_words, kPropStyle) == kDropDownListStyle) {
            return 1;
        }
        if (code == kOnLostFocus) return 1;
        *mode = DefaultKeys(in);
        return 0;
    }
    if (!IsEditorView(object)) return 1;
    *mode = ModeTableOf(object);
    return 0;
}

// Step 7: whether a found binding runs in this object.
int32_t CheckFoundCommand(Interpreter& in, const WindowRecord* object, const KeyEvent& key,
                          int32_t* command) {
    // Command indexes lie in 1 to 65535 and must carry the command bit in the names table; other
    // bindings are not subject to command flags.
    const bool is_command =
        *command > 0 && *command <= 0xFFFF && (IsValidNameIndex(in.names, *command) & kNameCommand);
    if (IsEditorView(object) && IsEditorControl(object) && !HasApiHost(object)) {
        if (!is_command) return 0;
        // Scroll events, both ends of the range included, run their command whatever its flags
        // say.
        if (key.code >= kFirstScrollEvent && key.code <= kLastScrollEvent) return 0;
        const uint32_t flags = uint32_t(GetCommandFlags(in, *command));
        const bool option = (uint32_t(QueryDefaultOption(kEngineOptionWord)) &
                             kOptionEditorCommandsEverywhere) != 0;
        // With flags 0x2000 a command is allowed; with 0xA000 it is allowed only when option bit
        // 0x8 is set; without 0x2000 it is refused. After a refusal the command output still holds
        // the binding, so callers must go by the result.
        const bool allowed =
            (flags & kRunsInEditorControl) && (!(flags & kOnlyInEditorWindows) || option);
        return allowed ? 0 : 1;
    }
    if (object->object_type == kTypeTextBox && !IsCommandLineObject(object)) {
        const uint32_t flags = is_command ? uint32_t(GetCommandFlags(in, *command)) : 0;
        if (!is_command || (flags & kRunsInTextBox)) return 0;
        // A command barred from text boxes gives way to a printable character, while any other key
        // is refused.
        if (!IsPrintableKey(key)) return 1;
        *command = 0;  // the character is typed instead
    }
    return 0;
}

}  // namespace

// The target output is written only on the frame object's path, so the caller must have set it
// beforehand for other objects.
int32_t LookUpEditorKey(Interpreter& in, WindowRecord* object, int32_t code, int32_t level,
                        int32_t* command, WindowRecord** target) {
    *command = 0;
    if (object == nullptr) return 1;
    if (code == kOnClose && !IsEditorWindowObject(object)) return 1;
    if (IsMdiFrameObject(object)) {
        // The frame accepts only the menu event, looked up in the default table alone, and passes
        // it to its first child. Without a child there is nothing to run it on.
        if (code != kOnInitMenu) return 1;
        int32_t binding = 0;
        const int32_t status = ResolveKeyInTable(in, code, &binding, DefaultKeys(in));
        if (status < 0) return status;
        if (status != 0 || binding <= 0 || object->first_child == nullptr) return 1;
        *command = binding;
        *target = object->first_child;
        return 0;
    }
    // When a frame exists but has no children, no object takes keys, the command line included.
    if (const WindowRecord* frame = MdiFrameObject(); frame != nullptr && !frame->first_child)
        return 1;
    int32_t mode = 0;
    if (ChooseModeTable(in, object, code, &mode) != 0) return 1;
    const KeyEvent key = KeyOf(in, code);
    // The editor window's own first choice: the buffer's key command, or the selection command
    // for a character typed over the shown selection.
    if (ChooseKeyTable(object, key, level, command)) return 0;
    int32_t binding = 0;
    const int32_t status = ResolveKeyInModeTable(in, code, &binding, DefaultKeys(in), mode);
    // Cleared before the status is tested, so an error or a missing binding does not leave the
    // flag set.
    in.last_index->prefix_continue = false;
    if (status < 0) return status;
    if (status != 0 || binding <= 0) {
        // An unbound printable key succeeds with no command, so the character can be typed; the
        // last command is staged as 0 with the default table.
        if (IsPrintableKey(key)) {
            StageLastCommand(in, 0, DefaultKeys(in));
            return 0;
        }
        // Mouse moves and key state changes are left out, so that they do not replace the last
        // command with key_not_defined.
        if (!IsQuietEvent(code) && (IsEditorView(object) || IsCommandLineObject(object)))
            StageLastCommand(in, in.key_not_defined, 0);
        return 1;
    }
    // A key bound explicitly to key_not_defined is treated as not taken, and the binding is not
    // stored in the output.
    if (binding == in.key_not_defined) return 1;
    *command = binding;
    return CheckFoundCommand(in, object, key, command);
}

}  // namespace desktop
