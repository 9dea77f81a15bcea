/*
 * Answers the questions that running commands ask about the current window, its selection and the
 * last input event, and passes their actions on to the engine and the window system. The window
 * queries start from the engine's current window record and treat a missing one as an ordinary
 * case, answering 0 or false. SelectWindow and RestoreWindow form a pair around work done in
 * another window. The event methods read and change the one LastEvent kept in the front end's
 * input state, so a code set here is seen by later readers of that state.
 */
#include "desktop/frontend/frontend_command_environment.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/processes/command_run.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/rows/window_top.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/commands/object_event_lookup.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// A length-prefixed copy of a text of any length (the command's pieces are not bounded by the
// work buffer).
std::vector<char> HeapLstr(std::string_view text) {
    // The block is the lstr header followed by the characters, with no terminator added: for "dir"
    // the length 3 goes to the start and the three characters follow at offset sizeof(lstr).
    std::vector<char> block(sizeof(lstr) + text.size());
    const int32_t length = int32_t(text.size());
    std::memcpy(block.data(), &length, sizeof length);
    // An empty view may carry a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty()) std::memcpy(block.data() + sizeof(lstr), text.data(), text.size());
    return block;
}

const lstr* AsLstr(const std::vector<char>& block) {
    // The result points into the block, so the vector must outlive it and must not be resized
    // meanwhile.
    return reinterpret_cast<const lstr*>(block.data());
}

}  // namespace

int32_t FrontEndCommandEnvironment::CurrentWindow() {
    const WindowRecord* w = engine::CurrentWindow();
    // 0 stands for no current window.
    return w ? w->id : 0;
}

int32_t FrontEndCommandEnvironment::SelectWindow(int32_t window) {
    int32_t previous = 0;
    // On failure previous is not used. Answering the current id instead lets the caller hand the
    // result to RestoreWindow in either case.
    if (SelectWindowById(window, &previous) != 0) return CurrentWindow();
    return previous;
}

void FrontEndCommandEnvironment::RestoreWindow(int32_t previous) {
    RestoreCurrentWindow(previous);
}

bool FrontEndCommandEnvironment::CurrentIsCommandLine() {
    return IsCommandLineRecord(engine::CurrentWindow());
}

int32_t FrontEndCommandEnvironment::CommandLineHostWindow() {
    return GetCmdLineHostWindow();
}

bool FrontEndCommandEnvironment::CurrentIsPlaceholder() {
    const WindowRecord* w = engine::CurrentWindow();
    return w != nullptr && IsWindowHidden(w);
}

bool FrontEndCommandEnvironment::CurrentIsMinimised() {
    const WindowRecord* w = engine::CurrentWindow();
    // These tests run from cheap to costly and guard one another: the record must exist before its
    // flags and handle are read.
    if (w == nullptr || IsWindowHidden(w) || w->frame_handle == 0) return false;
    const auto frame = winsys::Hwnd(w->frame_handle);
    // The stored handle may no longer name a live window, so that is asked before its state; 'I'
    // is the state letter for minimised.
    return winsys::IsWindow(frame) && QueryWindowState(frame) == 'I';
}

bool FrontEndCommandEnvironment::CurrentHasCommandLineRecord() {
    return engine::CurrentWindow() != nullptr && CommandLineRecord() != nullptr;
}

void FrontEndCommandEnvironment::DeselectInCurrent() {
    const WindowRecord* w = engine::CurrentWindow();
    if (w == nullptr || w->current_view == nullptr) return;
    PositionRecord* begin = SelectionBegin(ActiveSelection());
    // A mark record can exist without selecting anything; selection type 0 says so.
    if (begin == nullptr || begin->selection_type == 0) return;
    // Only a selection in the buffer on view is taken down. One in another buffer, or one with the
    // persistent bit set, survives the command.
    if (begin->buffer != w->current_view->buffer || (begin->mark_kind & kMarkPersistent)) return;
    Deselect(begin);
}

int32_t FrontEndCommandEnvironment::RunCommandInSession(const ProgramStart& start) {
    // Both blocks are locals because the call below receives bare pointers into them; they must
    // stay alive until it returns.
    const std::vector<char> program = HeapLstr(start.program);
    const std::vector<char> arguments = HeapLstr(start.arguments);
    // This slot is not read afterwards: the caller learns of a failed start from the return value.
    int start_failed = 0;
    // The hooks around the run have nothing to switch here: this system shows no pop-ups of its
    // own for a program's hard errors.
    return desktop::RunCommandInSession(AsLstr(program), AsLstr(arguments), &start_failed, start.split,
                                 start.asynchronous, nullptr, nullptr, start.invisible,
                                 start.keep_redirection);
}

std::string FrontEndCommandEnvironment::CommandProcessor() {
    return UserCommandProcessor();
}

void FrontEndCommandEnvironment::RefreshScreen(int32_t) {
    engine::RefreshScreen();
}

int32_t FrontEndCommandEnvironment::ReadNextKey() {
    return engine::ReadNextKey();
}

std::vector<int32_t> FrontEndCommandEnvironment::EventArguments() {
    const LastEvent& e = FrontEndInput().last;
    // The stored argument counts only while its flag is set, so the list has either one element or
    // none.
    if (e.argument_valid) return {e.argument};
    return {};
}

void FrontEndCommandEnvironment::SetLastEventCode(int32_t code, bool clear_argument_valid) {
    LastEvent& e = FrontEndInput().last;
    e.code = code;
    // Only the flag is cleared. The argument's value stays in place, but EventArguments no longer
    // reports it.
    if (clear_argument_valid) e.argument_valid = 0;
}

bool FrontEndCommandEnvironment::IsMacroRecording() {
    return engine::IsMacroRecording();
}

void FrontEndCommandEnvironment::RecordExecutedCommandLine(std::string_view command) {
    engine::RecordExecutedCommandLine(command);
}

void FrontEndCommandEnvironment::ClearMacroRunningFlag() {
    engine::ClearMacroRunningFlag();
}

bool FrontEndCommandEnvironment::CurrentTopDetached() {
    const WindowRecord* w = engine::CurrentWindow();
    return w != nullptr && w->current_view != nullptr && IsTopDetached(w->current_view);
}

void FrontEndCommandEnvironment::UpdateCursorRow() {
    if (WindowRecord* w = engine::CurrentWindow(); w != nullptr && w->current_view != nullptr)
        engine::UpdateCursorRow(w);
}

bool FrontEndCommandEnvironment::CurrentShowsEditorText() {
    const WindowRecord* w = engine::CurrentWindow();
    return w != nullptr && IsEditorTextWindow(w) && TextView(w) != nullptr;
}

bool FrontEndCommandEnvironment::CurrentReadOnly() {
    const WindowRecord* w = engine::CurrentWindow();
    return w != nullptr && IsBufferReadOnlyFor(w);
}

void FrontEndCommandEnvironment::CallReadOnlyHandler() {
    CallReadOnlyErrorHandler(1);
}

void FrontEndCommandEnvironment::SelectHostCallbacks() {
    desktop::SelectHostCallbacks(engine::CurrentWindow());
}

int32_t FrontEndCommandEnvironment::FindEventHandler(int32_t window, int32_t code,
                                                     int32_t* binding, int32_t* object) {
    *binding = 0;
    *object = window;
    // The outputs already say "no binding, this window", so the return below, for a missing
    // interpreter or an unknown id, leaves them usable.
    WindowRecord* record = GetWindowRecord(window);
    if (interpreter == nullptr || record == nullptr) return 0;
    ObjectEventQuery query;
    query.code = code;
    WindowRecord* target = record;
    const int32_t status = LookUpObjectEvent(*interpreter, record, query, binding, &target);
    // A negative status is an error and goes to the caller unchanged, whereas a positive one
    // counts as nothing bound: status 1 gives a return of 0 with a binding of 0.
    if (status < 0) return status;
    if (status > 0) *binding = 0;
    // The lookup may move target to another object than the window asked about, and the caller
    // then gets that object's id.
    if (target != nullptr) *object = target->id;
    return 0;
}

}  // namespace desktop
