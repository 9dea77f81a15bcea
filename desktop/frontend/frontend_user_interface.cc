#include "desktop/frontend/frontend_user_interface.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/deferred_commands.h"
#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/host_callbacks.h"
#include "desktop/frontend/input/break_poll.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/input/input_loop.h"
#include "desktop/frontend/status/host_message_line.h"
#include "desktop/frontend/windows/debug_window.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_cursor.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// A window whose procedure leaves its update region would be sent WM_PAINT again and again.
constexpr int kMaxPaintsWhileBusy = 64;

std::string StatusText(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    return std::string(text.view());
}

EditScreen* CurrentScreen() {
    WindowRecord* w = CurrentWindow();
    return w != nullptr ? w->edit_screen : nullptr;
}

void Invalidate(uint32_t window) {
    if (window != 0 && winsys::IsInitialized())
        winsys::InvalidateRect(winsys::Hwnd(window), nullptr, true);
}

}  // namespace

void FrontEndUserInterface::DisplayMessageText(const lstr* text) {
    // Through the current message-line hook of the callback registry (the host's writer).
    LstrWork empty;
    SetHostMessageLine(CurrentWindow(), text != nullptr ? text : empty.get());
}

void FrontEndUserInterface::GetMessageLineText(LstrWork* out) {
    GetMessageLineLstr(CurrentWindow(), out);
}

void FrontEndUserInterface::ShowErrorMessage(int32_t status) {
    if (!winsys::IsInitialized()) {  // no window system: the error still reaches the user
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), StatusText(status).c_str());
        return;
    }
    desktop::ShowErrorMessage(status);
}

bool FrontEndUserInterface::AskRetry(int32_t) {
    return winsys::IsInitialized() && AskSpillIoRetry();
}

int32_t FrontEndUserInterface::AskFileQuestion(std::string_view text, std::string_view caption,
                                               FileQuestion buttons) {
    if (!winsys::IsInitialized()) return UnattendedFileAnswer(buttons);
    // Button sets and symbols in the message boxes' own flags (message_boxes.h).
    uint32_t flags = 0x30;  // a warning: the file is not what the buffer was taken from
    switch (buttons) {
        case FileQuestion::kOverwriteSaveAsCancel: flags |= 11 | 0x200; break;
        case FileQuestion::kSaveSaveAsCancel: flags |= 12 | 0x200; break;
        case FileQuestion::kYesNo: flags = 0x20 | 4; break;
        case FileQuestion::kOk: flags = 0x40; break;
    }
    const std::string t(text), c(caption);
    // A host that replaces the editor's message boxes answers this one too, in their numbering:
    // OK or Yes takes the first button, No the second, anything else the last.
    if (const MessageBoxHook hook = CurrentMessageBoxHook()) {
        switch (hook(t.c_str(), c.c_str(), int32_t(flags))) {
            case kBoxAnswerOk:
            case kBoxAnswerYes: return 0;
            case kBoxAnswerNo: return 1;
            default: return buttons == FileQuestion::kYesNo ? 1 : 2;
        }
    }
    switch (ShowMessageBox(0, t.c_str(), c.c_str(), flags)) {
        case winsys::MBID_OK:
        case winsys::MBID_YES: return 0;
        case winsys::MBID_NO: return 1;
        default: return buttons == FileQuestion::kYesNo ? 1 : 2;
    }
}

void FrontEndUserInterface::RunCommandLater(std::string_view command) {
    PostDeferredCommand(command);
}

bool FrontEndUserInterface::DelayWithInput(int32_t hundredths, bool watch_input) {
    InputState& state = FrontEndInput();
    if (!winsys::IsInitialized()) return false;  // headless: nobody reads the message meanwhile
    desktop::DelayWithInput(state, hundredths, watch_input,
                     [&state] { return PollBreakKey(state, false) != 0; });
    return watch_input && TestPendingInputEvent(state) != 0;
}

void FrontEndUserInterface::SetBreakPollCountdown(int32_t n) {
    desktop::SetBreakPollCountdown(FrontEndInput(), n);
}

void FrontEndUserInterface::RefreshAllViews(WindowRecord* object, int32_t) {
    if (object != nullptr) Invalidate(object->client_handle);
    engine::RefreshScreen();
}

void FrontEndUserInterface::RepaintObject(WindowRecord* object) {
    if (object != nullptr) Invalidate(object->client_handle);
}

void FrontEndUserInterface::RepaintMainFrame() {
    Invalidate(main_frame_);
}

void FrontEndUserInterface::RefreshScreen() {
    engine::RefreshScreen();
}

void FrontEndUserInterface::KeepScreenAlive() {
    if (!winsys::IsInitialized()) return;
    // Size changes and exposures from the display take effect inside the pump; keys, clicks
    // and closes are posted, and stay in the queue for the loop that runs after the work.
    winsys::PumpInput();
    // Every window that needs painting is painted, each at most once per call: a procedure
    // that leaves its region must not keep the work waiting.
    winsys::QueueMessage m;
    for (int painted = 0; painted < kMaxPaintsWhileBusy &&
                          winsys::PeekMsg(&m, 0, winsys::WM_PAINT, winsys::WM_PAINT, true);
         ++painted) {
        winsys::DispatchMsg(m);
    }
    winsys::PresentNow();
}

void FrontEndUserInterface::DebugWindowPrint(const lstr* text) {
    if (text == nullptr || !winsys::IsInitialized()) return;
    const std::string_view line = text->view();
    DebugWriteLine(line.data(), int32_t(line.size()));
}

void FrontEndUserInterface::HidePointerWhileTyping(WindowRecord* window) {
    if (window != nullptr && winsys::IsInitialized()) HidePointerOverWindow(window->client_handle);
}

int32_t FrontEndUserInterface::AllocColorIndex() {
    return engine::AllocColorIndex();
}

void FrontEndUserInterface::FreeColorIndex(int32_t index) {
    engine::FreeColorIndex(index);
}

int32_t FrontEndUserInterface::TwipsPerPixel() {
    return g_screen_metrics.twipsPerPixelX > 0 ? g_screen_metrics.twipsPerPixelX : 15;
}

bool FrontEndUserInterface::HasCommandLine() {
    return CurrentHostCallbacks().command_line_ops != nullptr;
}

void FrontEndUserInterface::SetupEditorWindowFonts(WindowRecord* window) {
    if (window == nullptr || window->edit_screen == nullptr) return;
    // The variants follow the font-style option; the rows follow the variants' heights.
    desktop::SetupEditorWindowFonts(window, EditorFontKey());
    ResizeEditorScreen(window);
}

void FrontEndUserInterface::CreateTextCursor(int32_t width) {
    if (EditScreen* screen = CurrentScreen()) engine::CreateTextCursor(screen, width, false);
}

void FrontEndUserInterface::SetBlockCursor(int32_t top, int32_t bottom, int32_t, bool) {
    if (EditScreen* screen = CurrentScreen()) CreateBlockCursor(screen, top, bottom, false);
}

int32_t FrontEndUserInterface::OverwriteCursorWidth() {
    // Overwriting replaces a whole character: the cursor covers one.
    const EditScreen* screen = CurrentScreen();
    return screen != nullptr ? screen->character_width : 0;
}

}  // namespace desktop
