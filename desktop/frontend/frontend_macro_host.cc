/*
 * Lets macros reach the front end for leaving the program, warnings, questions, the mouse and
 * event names. Nearly every method is a direct hand-over to a front-end or engine function, and
 * the class keeps no state of its own. Stopping a keyboard macro takes two calls, since played
 * keystrokes and a recorded macro run as a command are tracked separately.
 */
#include "desktop/frontend/frontend_macro_host.h"

#include <string>

#include "desktop/frontend/input/break_poll.h"
#include "desktop/frontend/input/event_names.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/record_tables.h"

namespace desktop {

void FrontEndMacroHost::ExitEditor(int32_t code) {
    RequestProgramExit(code);
}

bool FrontEndMacroHost::BreakChordDown() {
    return BreakChordHeld(false);
}

void FrontEndMacroHost::PostWarning(std::string_view text) {
    PostWarningText(text);
}

int32_t FrontEndMacroHost::MouseCaptureState() {
    return GetMouseCaptureState();
}

void FrontEndMacroHost::ReleaseMouseCapture() {
    const int32_t holder = MacroCaptureObjectId();
    // Without a valid holder the release still happens, with a null record, so the capture state
    // does not depend on the object still existing.
    ReleaseMouseForObject(holder > 0 && IsWindowIdValid(holder) ? GetWindowRecord(holder)
                                                                : nullptr);
}

void FrontEndMacroHost::KillFailingMacroTimer() {
    StopRunningMacroTimer();
}

bool FrontEndMacroHost::AskYesNo(std::string_view title, std::string_view text) {
    // The box wants terminated strings, which a string_view does not promise, hence the copies.
    const std::string shown(text), caption(title);
    // Yes and No (4), the question symbol (0x20), task-modal; Yes answers 6.
    return NXMESSAGEBOX(shown.c_str(), caption.empty() ? nullptr : caption.c_str(),
                        int(kBoxTaskModal | 0x24)) == kBoxAnswerYes;
}

void FrontEndMacroHost::StopKeyboardMacro() {
    StopKeystrokePlayback();
    ClearMacroRunningFlag();
}

std::string FrontEndMacroHost::EventName(int32_t code, char style) {
    return EventCodeToName(code, style);
}

int32_t FrontEndMacroHost::EventCodeToChar(int32_t code) {
    return desktop::EventCodeToChar(code);
}

}  // namespace desktop
