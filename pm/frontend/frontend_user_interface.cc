/*
 * Serves user-interface requests with the front end's message line, message boxes, delays,
 * repaints and colour entries. Many methods forward to a global function of the same name, and the
 * leading "::" keeps them from calling themselves. Message boxes, delays and direct window
 * repaints depend on the window system, so they test pm::IsInitialized and have a headless answer.
 */
#include "pm/frontend/frontend_user_interface.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/display/colour_pool.h"
#include "engine/display/refresh_cycle.h"
#include "engine/editing/message_line.h"
#include "engine/editing/window_record.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/window.h"
#include "pm/frontend/break_poll.h"
#include "pm/frontend/host_callbacks.h"
#include "pm/frontend/input_hook.h"
#include "pm/frontend/input_loop.h"
#include "pm/frontend/message_boxes.h"
#include "pm/frontend/message_line_text.h"
#include "pm/frontend/screen_metrics.h"

namespace {

// Buttons and symbols of ShowMessageBox (message_boxes.h).
constexpr uint32_t kBoxOk = 0x0;
constexpr uint32_t kBoxRetryCancel = 0x5;
constexpr uint32_t kBoxStop = 0x10;

// Returns its own string because the view points into the local buffer, which ends with this call.
std::string StatusText(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    return std::string(text.view());
}

// Marks the whole window for repainting; a zero handle or a missing window system makes it do
// nothing.
void Invalidate(uint32_t window) {
    if (window != 0 && pm::IsInitialized()) pm::InvalidateRect(pm::Hwnd(window), nullptr, true);
}

}  // namespace

void FrontEndUserInterface::DisplayMessageText(const lstr* text) {
    // A null text is passed on as an empty one.
    SetMessageLineText(text ? text->view() : std::string_view(),
                       true);
}

void FrontEndUserInterface::GetMessageLineText(LstrWork* out) {
    int32_t length = 0;
    ::GetMessageLineText(out->bytes, kLstrWorkSize, &length);
    // The reported length is taken as one more than the text: 6 gives 5, and 0 gives 0 rather than
    // -1. The upper bound keeps len within the buffer.
    out->len = std::min(length > 0 ? length - 1 : 0, kLstrWorkSize);
}

void FrontEndUserInterface::ShowErrorMessage(int32_t status) {
    const std::string text = StatusText(status);
    if (!pm::IsInitialized()) {  // no window system: the error still reaches the user
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
        return;
    }
    ShowMessageBox(0, text.c_str(), title_.c_str(), kBoxOk | kBoxStop);
}

bool FrontEndUserInterface::AskRetry(int32_t status) {
    // Without a window system nobody can answer, so the reply is no and a caller is not kept
    // retrying.
    if (!pm::IsInitialized()) return false;
    const std::string text = StatusText(status);
    return ShowMessageBox(0, text.c_str(), "Error", kBoxRetryCancel | kBoxStop) == pm::MBID_RETRY;
}

bool FrontEndUserInterface::DelayWithInput(int32_t hundredths, bool watch_input) {
    InputState& state = FrontEndInput();
    if (!pm::IsInitialized()) return false;  // headless: nobody reads the message meanwhile
    ::DelayWithInput(state, hundredths, watch_input,
                     [&state] { return PollBreakKey(state, false) != 0; });
    // True needs both watch_input and an input event still pending after the delay; a delay that
    // simply ran out gives false.
    return watch_input && TestPendingInputEvent(state) != 0;
}

void FrontEndUserInterface::SetBreakPollCountdown(int32_t n) {
    ::SetBreakPollCountdown(FrontEndInput(), n);
}

// The object's client is marked before the refresh cycle runs. A null object skips just the
// marking, and the second parameter is ignored.
void FrontEndUserInterface::RefreshAllViews(WindowRecord* object, int32_t) {
    if (object != nullptr) Invalidate(object->client_handle);
    ::RefreshScreen();
}

void FrontEndUserInterface::RepaintObject(WindowRecord* object) {
    if (object != nullptr) Invalidate(object->client_handle);
}

void FrontEndUserInterface::RepaintMainFrame() {
    Invalidate(main_frame_);
}

void FrontEndUserInterface::RefreshScreen() {
    ::RefreshScreen();
}

void FrontEndUserInterface::HidePointerWhileTyping(WindowRecord* window) {
    if (window != nullptr && pm::IsInitialized()) HidePointerOverWindow(window->client_handle);
}

int32_t FrontEndUserInterface::AllocColorIndex() {
    return ::AllocColorIndex();
}

void FrontEndUserInterface::FreeColorIndex(int32_t index) {
    ::FreeColorIndex(index);
}

int32_t FrontEndUserInterface::TwipsPerPixel() {
    // The fallback of 15 matches 1440 twips per inch at 96 pixels per inch, and it keeps the
    // result above zero for callers that divide by it.
    return ScreenMetrics.twipsPerPixelX > 0 ? ScreenMetrics.twipsPerPixelX : 15;
}

bool FrontEndUserInterface::HasCommandLine() {
    return CurrentHostCallbacks().command_line_ops != nullptr;
}
