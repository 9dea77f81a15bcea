/*
 * Reads and changes the insert state through an API pair and macro built-ins. A call first settles
 * which object is meant, refuses types without an insert state, and swaps a combo box for its text
 * part. It then works either on the one state the editor windows share or on the field's own.
 * InsertStateBuiltin goes through the API pair with window id 0, while the toggle calls the state
 * helpers itself.
 */
#include "desktop/objects/editor/insert_state.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/view_id.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace desktop {

namespace {

// The view bits a change of the editor insert state marks: the cursor and the status line.
constexpr uint32_t kInsertStateViewBits = 0x1004;

// Both pointers start null and each is tested on its own, so a hook can be set for one direction
// while the other still uses the window's state.
TextFieldInsertHooks g_text_field;

// Prefers the interpreter of the API call in progress, then the utility one. The result can still
// be null, so callers test it.
Interpreter* ApiInterpreter() {
    if (Interpreter* in = CurrentApiInterpreter()) return in;
    return UtilityInterpreter();
}

// Gives the error back even when there is no interpreter to halt, so the caller can return it
// either way.
int32_t HaltApi(int32_t error) {
    if (Interpreter* in = ApiInterpreter()) in->HaltMacroWithError(error);
    return error;
}

bool HasInsertState(const WindowRecord* object) {
    switch (object->object_type) {
    case kTypeForm:
    case kTypeTextBox:
    case kTypeList:
    case kTypeCombo:
    case kTypeEditorControl:
        return true;
    default:
        return false;
    }
}

// The object the state belongs to, or null after a refusal (-2073, the macro halted).
WindowRecord* InsertStateObject(WindowRecord* object) {
    // Only a form is refused for having no view; the other accepted types may come without one.
    if (!HasInsertState(object) ||
        (object->object_type == kTypeForm && object->current_view == nullptr)) {
        HaltApi(kErrNotAllowedOnObject);
        return nullptr;
    }
    // When the text part has no record, the combo box itself is used.
    if (object->object_type == kTypeCombo) {
        if (WindowRecord* text = GetWindowRecord(object->combo_parts[2])) return text;
    }
    return object;
}

// The null test matters: without it, an object with no parent would count as an editor window
// whenever the frame object is null too.
bool UsesEditorState(const WindowRecord* object) {
    return object->parent != nullptr && object->parent == MdiFrameObject();
}

// The shared state and the global refresh bit are set even for a null object or one without a
// view; only the marking of the view is skipped then.
void SetEditorInsertState(WindowRecord* object, bool insert) {
    InsertState() = insert;
    if (object != nullptr && object->current_view != nullptr) {
        MarkViewRefresh(object->current_view, kInsertStateViewBits);
    }
    SetGlobalRefreshBits(kRefreshInsertState);
}

int32_t QueryFieldState(WindowRecord* field) {
    return g_text_field.query != nullptr ? g_text_field.query(field)
                                         : QueryTextFieldInsertState(field);
}

void SetFieldState(WindowRecord* field, int32_t mode) {
    if (g_text_field.set != nullptr) {
        g_text_field.set(field, mode);
    } else {
        SetTextFieldInsertState(field, mode);
    }
}

// Id 0 means the current window. The result may be null, which the setter and the query answer
// differently.
WindowRecord* ObjectOrCurrent(int window_id) {
    return window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
}

void PutInsertStateSlots(ApiTableEntry* table) {
    NX_PUT(table, NXSETINSERTSTATE, &NXSETINSERTSTATE);
    NX_PUT(table, NXQINSERTSTATE, &NXQINSERTSTATE);
}

// The type check of the built-ins on the current object: it, or null after halting with -2073.
WindowRecord* CurrentWithInsertState(Interpreter& in) {
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || !HasInsertState(object)) {
        in.HaltMacroWithError(kErrNotAllowedOnObject);
        return nullptr;
    }
    return object;
}

}  // namespace

// Returns the hooks that were in force, so a caller can put them back later.
TextFieldInsertHooks SetTextFieldInsertHooks(TextFieldInsertHooks hooks) {
    const TextFieldInsertHooks old = g_text_field;
    g_text_field = hooks;
    return old;
}

// The object is checked before default_flag is looked at, so even a change of the default needs an
// acceptable object. The default branch returns the mode as given: mode 5 stores 1 and returns 5.
// The other branches return 0, and a field receives the mode unreduced.
int NXSETINSERTSTATE(int window_id, int mode, int default_flag) {
    WindowRecord* object = ObjectOrCurrent(window_id);
    if (object == nullptr) return 0;
    object = InsertStateObject(object);
    if (object == nullptr) return kErrNotAllowedOnObject;
    if (default_flag != 0) {
        DefaultInsertState() = mode != 0 ? 1 : 0;
        return mode;
    }
    // A combo box has been replaced by its text part by now, so it is that part's parent that
    // decides.
    if (UsesEditorState(object)) {
        SetEditorInsertState(object, mode != 0);
    } else {
        SetFieldState(object, mode);
    }
    return 0;
}

int NXQINSERTSTATE(int window_id, int default_flag) {
    WindowRecord* object = ObjectOrCurrent(window_id);
    if (object == nullptr) return kErrInvalidObjectHandle;
    object = InsertStateObject(object);
    if (object == nullptr) return kErrNotAllowedOnObject;
    if (default_flag != 0) return DefaultInsertState();
    if (UsesEditorState(object)) return InsertState() ? 1 : 0;
    return QueryFieldState(object);
}

// The arguments are popped and ignored. With no current object the answer is 0, not an error.
int IsTextFieldBuiltin(Interpreter& in, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    const WindowRecord* object = CurrentWindow();
    const bool field = object != nullptr && (object->object_type == kTypeTextBox ||
                                             object->object_type == kTypeCombo);
    return PushInt(in.vm, field ? 1 : 0);
}

// Arguments come off the stack last first: with four, two extras are dropped, then the option
// letter is read, then the mode text. The state is queried after any change, so the pushed value
// is the new one: mode "7" in an editor window sets insert and pushes 1.
int InsertStateBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    for (int32_t i = 2; i < argc; ++i) PopCell(vm);
    char letter = 0;
    if (argc >= 2) {
        if (PopOptionLetter(vm, &letter, "D") != 0) return in.ReportMacroError(kErrInvalidArgument);
    }
    const lstr* mode_text = nullptr;
    if (argc >= 1) {
        if (int status = PopOptionalString(vm, &mode_text); status != 0) return status;
    }
    if (CurrentWithInsertState(in) == nullptr) return kErrNotAllowedOnObject;
    const int default_flag = letter == 'D' ? 1 : 0;
    // A missing or empty mode text makes the call a plain query.
    if (mode_text != nullptr && mode_text->len > 0) {
        int32_t mode = 0;
        if (TextToIntChecked(vm, mode_text, &mode) != 0) {
            return in.ReportMacroError(kErrInvalidNumberArgument);
        }
        NXSETINSERTSTATE(0, mode, default_flag);
    }
    return PushInt(vm, NXQINSERTSTATE(0, default_flag));
}

int ToggleInsertStateBuiltin(Interpreter& in, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    WindowRecord* object = CurrentWithInsertState(in);
    if (object == nullptr) return kErrNotAllowedOnObject;
    if (object->object_type == kTypeCombo) {
        if (WindowRecord* text = GetWindowRecord(object->combo_parts[2])) object = text;
    }
    // The toggle chooses by whether the object has a view, not by its parent as the API pair does.
    if (object->current_view != nullptr) {
        SetEditorInsertState(object, !InsertState());
    } else {
        // Any non-zero field state counts as insert, so 1 or 2 becomes 0, and 0 becomes 1.
        SetFieldState(object, QueryFieldState(object) != 0 ? 0 : 1);
    }
    return 0;
}

int ReadOnlyModeBuiltin(Interpreter& in, int32_t argc) {
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    const WindowRecord* window = CurrentWindow();
    // No window and a window without a view halt the macro with different errors.
    if (window == nullptr) return in.HaltMacroWithError(kErrInvalidObjectHandle);
    if (window->current_view == nullptr) return in.HaltMacroWithError(kErrNotAllowedOnObject);
    return PushInt(in.vm, IsReadOnlyModeOn(window) ? 1 : 0);
}

void RegisterInsertStateApiSlots() {
    AddApiSlotFiller(PutInsertStateSlots);
}

}  // namespace desktop
