#include "desktop/frontend/current_window_keys.h"

#include <cstdint>

#include "desktop/frontend/input/event_names.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_translation.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The event in LastEvent as key dispatch takes it.
KeyEvent CurrentKeyEvent() {
    const LastEvent& last = FrontEndInput().last;
    KeyEvent event;
    event.code = last.code;
    if (last.code >= kEventFirstExtended) event.character = desktop::EventCodeToChar(last.code);
    if (last.argument_valid) {
        event.arguments[0] = last.argument;
        event.argument_count = 1;
    }
    event.repeat = last.repeat > 0 ? last.repeat : 1;
    return event;
}

// Runs the command bound to the translated event in the current editor window (an unbound
// printable key types itself). Keys that reach the main frame's own client go here.
void DispatchToCurrentWindow() {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr) return;
    const KeyEvent event = CurrentKeyEvent();
    RecordKeystroke(event.code);
    int32_t command = 0;
    if (Macros().FindEventHandler(event.code, 1, &command) < 0) return;
    AttachTopForKey(window, command);
    ExecuteKeyCommand(window, event, command, true);
}

// Keys that reach the main frame's own client (no editor window has a frame of its own to take
// them yet) run in the current editor window; everything else goes on to the client's own
// procedure.
winsys::WindowProc g_main_client_proc = nullptr;

winsys::MResult MainClientKeyProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2) {
    if (msg == winsys::WM_CHAR) {
        const int32_t answer =
            TranslateInputMessage(FrontEndInput(), hwnd, msg, mp1, mp2, kNormalCall, false);
        if (answer == kEventReady) DispatchToCurrentWindow();
        if (answer != kDefaultProcessing) return 0;
    }
    return g_main_client_proc ? g_main_client_proc(hwnd, msg, mp1, mp2)
                              : winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void PlayRecordedKeys() {
    if (!KeysLeftToPlay()) return;
    // ReadNextKey takes the recorded key (and makes it the current event) only while keys are
    // left and the focus is on an editor view; otherwise it would wait for typed input.
    while (KeysLeftToPlay() && Input().FocusOnEditorView()) {
        if (ReadNextKey() <= 0) break;  // a break stopped the playback
        DispatchToCurrentWindow();
    }
    engine::RefreshScreen();
}

void RouteMainClientKeys(winsys::Hwnd client) {
    g_main_client_proc = winsys::SubclassWindow(client, MainClientKeyProc);
}

}  // namespace desktop
