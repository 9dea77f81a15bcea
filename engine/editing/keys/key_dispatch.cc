/*
 * Runs the command bound to a key, or types its character, for editor windows and form controls.
 * RunKeyCommand prepares the window, message line, undo step and recording, then calls the macro
 * or KeyinChar for each repeat. A running macro can come back in through CallKey, which looks up
 * the next binding itself. The two entries are linked by the dispatch state and the record source
 * flag: the first sets them for the key and the second uses them up, so setting them must precede
 * the command.
 */
#include "engine/editing/keys/key_dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/messages/undo_loss_notice.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/view_id.h"

namespace engine {

namespace {

// Shared by ChooseKeyTable, which sets the routed flag, and by RunKeyCommand and CallKey, which
// read it.
KeyDispatchState g_dispatch;

// An editor window whose text the user types into: it shows a view and is an editor window.
bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsEditorWindowWithView(const WindowRecord* window) {
    return IsEditorTextWindow(window) && TextView(window) != nullptr;
}

bool MessageShowing() {
    return MessageLine().current.len > 0 || MessageLine().pending_status != 0;
}

// Keys, Num Lock and mouse events other than button-up and move clear a showing message.
bool EventClearsMessage(int32_t code) {
    // Codes 65895 to 65898 (button up and move) leave the message, 65899 clears it, 65935 leaves
    // it and 65936 (Num Lock) clears it.
    if (code < kEventFirstMouse || code == kEventNumLock) return true;
    if (code > kEventLastMouse) return false;
    return code < kEventMouseButtonUpFirst || code > kEventMouseMove;
}

// The undo grouping of step 8: a run of keys of one kind forms one undo step.
void GroupUndoSteps(WindowRecord* window, int32_t code, uint32_t flags) {
    if (code >= kEventFirstExtended || code < ' ') {
        // A command that keeps the undo step skips only this closing. The kind still becomes 2, so
        // the next printable key closes the step.
        if (!(flags & kCommandKeepsUndoStep)) FinishCommandStep(window);
        g_dispatch.last_kind = 2;
        return;
    }
    // Codes from 256 up count as word characters, codes 128 to 255 as other printables. Typing
    // "ab, c" after a cursor key closes a step before "a", before the comma and before "c"; the
    // space is of the comma's kind and joins it.
    const bool word = code >= 256 || IsAsciiAlnum(char(code));
    const int32_t kind = word ? 0 : 1;
    if (kind != g_dispatch.last_kind) FinishCommandStep(window);
    g_dispatch.last_kind = kind;
}

void SetRecordSourceForKey(bool editor_window) {
    RecordSourceFlag& flag = RecordSource();
    if (editor_window && g_dispatch.routed) {
        // A routed key leaves last_set on while recording, so that the key is recorded when the
        // routed command hands it on through CallKey.
        flag.last_set = flag.in_force = IsMacroRecording() ? 1 : 0;
    } else if (editor_window) {
        // For an ordinary key the command itself is recorded, so last_set is 0 and keys it calls
        // through CallKey are not recorded a second time.
        flag.last_set = 0;
        flag.in_force = IsMacroRecording() ? 1 : 0;
    } else {
        flag.last_set = 0;
    }
}

// A command name that can be written as a call: letters, digits and underscores.
bool IsPlainCallName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!IsAsciiAlnum(c) && c != '_') return false;
    }
    return true;
}

bool WindowStillCurrent(const WindowRecord* window) {
    // The pointers are compared first, so the id is not read from a window that is no longer
    // current.
    return CurrentWindow() == window && IsWindowIdValid(window->id);
}

}  // namespace

KeyDispatchState& KeyDispatch() {
    return g_dispatch;
}

int32_t EventCharacter(const KeyEvent& event) {
    // An explicit character wins over the code. Code 65 alone gives 65, but code 13 gives 0 unless
    // the event brings a character, because it lies below the space.
    if (event.character != 0) return event.character;
    return event.code >= ' ' && event.code < kEventFirstExtended ? event.code : 0;
}

bool IsBufferReadOnlyFor(const WindowRecord* window) {
    const PositionRecord* view = TextView(window);
    return view != nullptr && (view->buffer->read_only_flags & kBufferReadOnly) != 0 &&
           IsReadOnlyModeOn(window);
}

int32_t CallReadOnlyErrorHandler(int32_t argument) {
    const int32_t handler = Macros().FindMacroProcedure("_on_readonly_error");
    if (handler == 0) {
        LstrWork text;
        GetMessageText(kErrReadOnlyMode, &text);
        SetMessageLine(text.get());
        return 1;
    }
    Macros().CallMacroNested(handler, &argument, 1);
    Ui().RefreshScreen();
    return 0;
}

void RecordCommandSource(bool flag, int32_t event, int32_t command) {
    // Codes from the first mouse event up are left out.
    if (!flag || !IsMacroRecording() || event >= kEventFirstMouse) return;
    const uint32_t flags = Macros().CommandFlags(command);
    LstrWork text;
    std::string line;
    if (flags & kCommandRecordsKey) {
        Macros().EventName(event, &text);
        line += "last_event(name2event('" + EscapeMacroText(text.view(), '\'') + "'));";
    }
    Macros().CommandName(command, &text);
    std::string name(text.view());
    std::string call = name;
    for (char& c : call) {
        if (c == '-') c = '_';
    }
    // The name "default-keys" is written as default_keys(); but a name with a dot fails the test
    // and is quoted in its original spelling, hyphens included.
    if (!(flags & kCommandRecordedAsString) && IsPlainCallName(call)) {
        line += call + "();";
    } else {
        // As a quoted command string, which runs the command by its name.
        line += "\"" + EscapeMacroText(name, '"') + "\";";
    }
    AppendRecordedLine(line);
}

int KeyinChar(const KeyEvent& event, bool record) {
    const int32_t ch = EventCharacter(event);
    if (TextView(CurrentWindow()) == nullptr) return 0;  // objects without text: nothing
    if (ch <= 0 || ch > 0xFF) return 0;  // all text handling is single-byte
    if (record) RecordKeyinChar(uint8_t(ch));
    // Keyin types nothing on the top-of-file line above the text: the user is told why.
    if (OnLineZero(TextView(CurrentWindow()))) {
        NXMESSAGE("No typing on the Top of File line");
        return 0;
    }
    return Keyin(uint8_t(ch));
}

int KeyinText(const char* text, int32_t length, bool record) {
    const size_t n = length < 0 ? std::strlen(text) : size_t(length);
    // A text box takes the whole text in place of its selection.
    if (int rc = 0; InsertInCurrentTextBox({text, n}, &rc)) return rc;
    if (TextView(CurrentWindow()) == nullptr) return kErrNotAllowedOnObject;
    for (size_t i = 0; i < n; ++i) {
        KeyEvent key;
        // The cast keeps bytes above 127 positive: 0xE4 becomes 228 and not a negative code, which
        // KeyinChar would drop.
        key.code = uint8_t(text[i]);
        key.character = uint8_t(text[i]);
        const int rc = KeyinChar(key, record);
        // Bytes typed before the error stay in the text.
        if (rc < 0) return rc;
    }
    return 0;
}

namespace {

// The dispatch of both editor windows and form controls; controls record nothing, always group
// undo steps and do not ask the keystroke recorder for keys left to play.
int32_t RunKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command, bool refresh,
                      bool control) {
    // KeyinChar and the macros work on the current window, so the switch comes before anything
    // else.
    if (window != CurrentWindow()) SetCurrentWindow(window);
    if (Macros().AtBaseLevel()) BeginUserOperation();
    // Cleared before the command runs, so a message the command puts up itself stays visible.
    if (MessageShowing() && EventClearsMessage(event.code)) ClearMessageLine();
    g_dispatch.last_event = event.code;
    const bool editor = IsEditorWindowWithView(window);
    const bool mdi_editor = editor && !control;
    int32_t status = 0;
    // A repeat of 0 or less still runs once; a repeat of 3 runs three times unless an error or a
    // window change ends it.
    for (int32_t repeat = 0; repeat < std::max(event.repeat, 1); ++repeat) {
        // Set again for each repeat, because CallKey inside the command before may have changed
        // the flags.
        SetRecordSourceForKey(mdi_editor);
        const uint32_t flags = command != 0 ? Macros().CommandFlags(command) : 0;
        if (editor && event.code < kEventOnSelect) {
            // Command 0 means typing, which always needs a writable buffer. A bound command is
            // refused only if it needs the editor and is not allowed in read-only mode.
            const bool needs_editor = command == 0 || (flags & kCommandNeedsEditor);
            if (needs_editor && !(flags & kCommandAllowedReadOnly) && IsBufferReadOnlyFor(window)) {
                return CallReadOnlyErrorHandler(1);
            }
        }
        // At this point keys_left holds the recorder's answer after the previous key. While it had
        // keys left to play, no step is closed here, so played keys are not split by kind.
        if (!(mdi_editor && g_dispatch.keys_left)) GroupUndoSteps(window, event.code, flags);
        const bool record = mdi_editor && RecordSource().in_force != 0;
        if (command != 0) {
            // A routed command is kept out of the recording; the key it stands for is recorded
            // when it arrives in CallKey.
            RecordCommandSource(record && !g_dispatch.routed, event.code, command);
            status = Macros().CallMacroNested(command, event.arguments, event.argument_count);
            ClearMacroRunningFlag();
            if (status < 0) break;
        } else {
            if ((Options().flag_byte & kFlagHidePointer) && TextView(window) != nullptr) {
                Ui().HidePointerWhileTyping(window);
            }
            status = KeyinChar(event, record);
        }
        // The command may have closed the window or made another one current; further repeats
        // would then act on the wrong window.
        if (!WindowStillCurrent(window)) break;
    }
    // A command that lost undo records says so once it is done, after its own message.
    if (Macros().AtBaseLevel()) ReportLostUndo();
    // Asked after the command, since the answer serves both the refresh below and the undo
    // grouping of the next key.
    if (mdi_editor) g_dispatch.keys_left = KeysLeftToPlay();
    if (refresh && Macros().AtBaseLevel() && !(mdi_editor && g_dispatch.keys_left)) {
        Ui().RefreshScreen();
    }
    return status;
}

}  // namespace

int32_t ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                          bool refresh) {
    return RunKeyCommand(window, event, command, refresh, false);
}

int32_t ExecuteControlKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                                 bool refresh) {
    return RunKeyCommand(window, event, command, refresh, true);
}

int32_t CallKey(const KeyEvent& event, int32_t mode, bool from_builtin) {
    // The letters become stages 1 to 3; a number given as the mode passes through unchanged.
    if (mode == 'D') mode = 1;
    if (mode == 'E') mode = 2;
    if (mode == 'S') mode = 3;
    int32_t command = 0;
    const int32_t found = Macros().FindEventHandler(event.code, mode, &command);
    if (found < 0) return found;
    RecordSourceFlag& flag = RecordSource();
    if (g_dispatch.routed) {
        flag.last_set = flag.in_force = IsMacroRecording() ? 1 : 0;
    } else {
        // The right to record is handed over once: last_set moves to in_force and is cleared, so a
        // second CallKey from the same command records nothing unless the key was routed.
        flag.in_force = flag.last_set;
        flag.last_set = 0;
    }
    WindowRecord* window = CurrentWindow();
    const uint32_t flags = command != 0 ? Macros().CommandFlags(command) : 0;
    // The same refusal as in RunKeyCommand, repeated because the binding found here can be a
    // different command from the one that was checked there.
    if (IsEditorWindowWithView(window) && event.code < kEventOnSelect &&
        (command == 0 || (flags & kCommandNeedsEditor)) && !(flags & kCommandAllowedReadOnly) &&
        IsBufferReadOnlyFor(window)) {
        return CallReadOnlyErrorHandler(1);
    }
    if (command == 0) {
        const int32_t ch = EventCharacter(event);
        if (ch <= 0 || ch > 0xFF) return 0;
        const char byte = char(ch);
        // Goes through KeyinText and not KeyinChar, so that a current text box receives the
        // character too.
        return KeyinText(&byte, 1, flag.in_force != 0 && IsEditorWindowWithView(window));
    }
    // The in-place call returns without clearing the macro running flag, since the calling macro
    // is still running.
    if (from_builtin) {
        return Macros().CallCommandInPlace(command, event.arguments, event.argument_count);
    }
    const int32_t status = Macros().CallMacroNested(command, event.arguments, event.argument_count);
    ClearMacroRunningFlag();
    return status;
}

int NXCALLKEY(int32_t window_id, int32_t event, const char* sequence, char mode, int32_t) {
    WindowCall call(window_id == 3 ? kSystemWindowId : window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    // Has to come before CallKey, because the lookup there depends on the prefix this continues.
    if (sequence != nullptr) Macros().ContinueKeySequence(sequence);
    KeyEvent key;
    // Only the code is filled in, so an unbound event types by its code: 65 types "A", while 13
    // types nothing.
    key.code = event;
    return CallKey(key, mode, false);
}

int NXKEYIN(int32_t window_id, const char* text, int32_t length) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (text == nullptr) return 0;
    // Text typed through the API is typing: a read-only buffer refuses it as it refuses keys.
    if (IsEditorWindowWithView(call.window()) && IsBufferReadOnlyFor(call.window())) {
        // Checked here because KeyinText and KeyinChar do not test for read-only. The error is
        // returned whatever the handler did, and no text is typed.
        CallReadOnlyErrorHandler(1);
        return kErrReadOnlyMode;
    }
    // Passing false keeps this text out of the keyboard-macro recording.
    return KeyinText(text, length, false);
}

}  // namespace engine
