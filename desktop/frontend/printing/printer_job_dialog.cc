/*
 * Builds and runs the job-properties dialog on top of the shared pick list. RunJobPropertiesDialog
 * keeps the choice in a local JobDialogState and stores its address in a window word of the
 * client. JobDialogProc finds the state there and lets keys, clicks and button messages change it.
 * Nothing is closed by the window procedure: OK, Cancel, Esc and the like set `result`, and the
 * modal loop ends once that is not 0. The caller's variables are written at the very end, and only
 * for OK.
 */
#include "desktop/frontend/printing/printer_job_dialog.h"

#include <algorithm>

#include "desktop/frontend/printing/printer_pick_list.h"
#include "winsys/controls/button.h"
#include "winsys/controls/control_paint.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/modal_dialog.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kClientClass[] = "nx_printer_job";
// Offset of the state pointer in the window's extra bytes; the class is registered with
// sizeof(void*) of them, just enough for this one pointer.
constexpr uint32_t kStateWord = 0;
constexpr int32_t kListWidth = 260;
constexpr int32_t kPad = 10;
constexpr int32_t kButtonWidth = 72, kButtonHeight = 24, kButtonGap = 8;
constexpr int32_t kOrientationWidth = 110, kOrientationHeight = 18;
constexpr uint16_t kOkId = 1, kCancelId = 2, kPortraitId = 201, kLandscapeId = 202;

// `papers` points at the caller's vector of texts instead of holding them, so that vector must
// outlive the dialog. `result` stays 0 as long as the dialog is to run.
struct JobDialogState {
    PrinterPickList papers;
    bool landscape = false;
    int result = 0;  // 1 OK, 2 Cancel
};

// Null for messages that arrive while the frame is still being created, before the pointer is
// stored; hence the null tests in the window procedure.
JobDialogState* StateOf(winsys::Hwnd client) {
    return reinterpret_cast<JobDialogState*>(winsys::GetWindowPtr(client, kStateWord));
}

// The orientation buttons show the state's orientation.
void ShowOrientation(winsys::Hwnd client, bool landscape) {
    // No null test here: Key has made it already, and RunJobPropertiesDialog calls this after
    // storing the pointer.
    StateOf(client)->landscape = landscape;
    // Both buttons are set explicitly, since a choice by Alt key or the initial value involves no
    // click that would make the auto radio buttons switch themselves.
    winsys::SendMsg(winsys::WindowFromId(client, kPortraitId), winsys::BM_SETCHECK,
                    landscape ? 0 : 1, 0);
    winsys::SendMsg(winsys::WindowFromId(client, kLandscapeId), winsys::BM_SETCHECK,
                    landscape ? 1 : 0, 0);
}

// True when the key was used up. Releases are ignored, otherwise one press of Down would move the
// selection twice.
bool Key(winsys::Hwnd client, winsys::MParam mp1, winsys::MParam mp2) {
    JobDialogState* st = StateOf(client);
    const uint16_t flags = winsys::LowWord(mp1), vk = winsys::HighWord(mp2),
                   ch = winsys::LowWord(mp2);
    if (st == nullptr || (flags & winsys::KC_KEYUP)) return false;
    // Alt combinations end here whether they match or not, so Alt with an arrow or Enter does not
    // reach the list.
    if (flags & winsys::KC_ALT) {
        if (ch == 'p' || ch == 'P') ShowOrientation(client, false);
        if (ch == 'l' || ch == 'L') ShowOrientation(client, true);
        return ch == 'p' || ch == 'P' || ch == 'l' || ch == 'L';
    }
    if (!(flags & winsys::KC_VIRTUALKEY)) return false;
    return PickListKey(client, &st->papers, vk, &st->result);
}

winsys::MResult JobDialogProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2) {
    JobDialogState* st = StateOf(hwnd);
    switch (msg) {
        case winsys::WM_PAINT:
            // Painting goes ahead without a state too: the background is then filled and the list
            // left out.
            PaintPickListClient(hwnd, st != nullptr ? &st->papers : nullptr);
            return 0;
        case winsys::WM_CHAR:
            return Key(hwnd, mp1, mp2) ? 1 : 0;
        case winsys::WM_COMMAND:
            if (st == nullptr) return 0;
            if (winsys::LowWord(mp1) == kOkId) st->result = 1;
            if (winsys::LowWord(mp1) == kCancelId) st->result = 2;
            return 0;
        case winsys::WM_CONTROL:
            // The id alone decides: kLandscapeId means landscape and any other id portrait, so a
            // further control that reports clicks this way would need its own test.
            if (st != nullptr && winsys::HighWord(mp1) == winsys::BN_CLICKED)
                st->landscape = winsys::LowWord(mp1) == kLandscapeId;
            return 0;
        case winsys::WM_CLOSE:
            // Only the result is set; passing the message on to the default procedure would bypass
            // the loop's own way of ending.
            if (st != nullptr) st->result = 2;
            return 0;
        case winsys::WM_BUTTON1DOWN:
        case winsys::WM_BUTTON1DBLCLK: {
            if (st == nullptr) return 0;
            ClickPickList(hwnd, &st->papers, mp1);
            return 1;
        }
        default:
            return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool RunJobPropertiesDialog(winsys::Hwnd owner, const std::string& queue_title,
                            const std::vector<std::string>& papers, int32_t* paper,
                            bool* landscape) {
    // Registered on every use: the window system may have been started afresh since the last.
    if (!winsys::RegisterClass(kClientClass, JobDialogProc, winsys::CS_SIZEREDRAW, sizeof(void*)))
        return false;
    // A local, so the pointer given to the client is good only for messages handled before this
    // function returns.
    JobDialogState state;
    state.papers = {&papers, "Paper size", kListWidth};
    winsys::Hwnd client = 0;
    const std::string title = std::string(kJobPropertiesTitle) + " - " + queue_title;
    const winsys::Hwnd frame = winsys::CreateStdFrame(
        winsys::kDesktop, 0, winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_DLGBORDER,
        kClientClass, title, 0, 0, &client);
    if (frame == 0 || client == 0) return false;
    winsys::SetOwner(frame, owner);
    // Must come before ShowOrientation and SelectPickRow below, which work on this state.
    winsys::SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    const int32_t cw = kPad + kListWidth + kPad;
    // From the top: the list part (138), the orientation row and the button row with their gaps,
    // 138 + 10 + 18 + 10 + 24 + 10 = 210. The orientations start at y 44 and end at 62, which
    // leaves 10 below the list's bottom at 72.
    const int32_t ch =
        PickListHeight() + kPad + kOrientationHeight + kPad + kButtonHeight + kPad;
    // Placed from the bottom-left corner: the buttons, then the orientations above them.
    const int32_t orientation_y = kPad + kButtonHeight + kPad;
    winsys::CreateWindow(client, winsys::kButtonClass, "~Portrait",
                         winsys::WS_VISIBLE | winsys::BS_AUTORADIOBUTTON, kPad, orientation_y,
                         kOrientationWidth, kOrientationHeight, client, winsys::HWND_TOP,
                         kPortraitId, nullptr);
    winsys::CreateWindow(client, winsys::kButtonClass, "~Landscape",
                         winsys::WS_VISIBLE | winsys::BS_AUTORADIOBUTTON, kPad + kOrientationWidth,
                         orientation_y, kOrientationWidth, kOrientationHeight, client,
                         winsys::HWND_TOP, kLandscapeId, nullptr);
    winsys::CreateWindow(client, winsys::kButtonClass, "OK",
                         winsys::WS_VISIBLE | winsys::BS_DEFAULT, kPad, kPad, kButtonWidth,
                         kButtonHeight, client, winsys::HWND_TOP, kOkId, nullptr);
    winsys::CreateWindow(client, winsys::kButtonClass, "Cancel", winsys::WS_VISIBLE,
                         kPad + kButtonWidth + kButtonGap, kPad, kButtonWidth, kButtonHeight,
                         client, winsys::HWND_TOP, kCancelId, nullptr);
    // The buttons are looked up by id, so they have to exist by now.
    ShowOrientation(client, *landscape);
    const int32_t border = winsys::FrameBorderWidth(frame);
    // The frame was created without a size; the outer size is the client's plus borders and title
    // bar. With a border of 4, the width of 280 becomes 288.
    const int32_t cx = cw + 2 * border,
                  cy = ch + 2 * border + winsys::QuerySysValue(winsys::SV_CYTITLEBAR);
    // An index outside the papers is clamped to the nearest one; without papers nothing is
    // selected.
    SelectPickRow(client, &state.papers, *paper);
    const winsys::ModalEnd end =
        winsys::RunModalDialog(frame, client, owner, cx, cy, [&] { return state.result != 0; });
    // A loop that ended in any other way than by its condition counts as a cancel, even if a
    // result was set.
    if (end != winsys::ModalEnd::kDone || state.result != 1) return false;
    // Without papers there was nothing to choose, so the caller's index is kept while the
    // orientation is still taken.
    if (!papers.empty()) *paper = state.papers.selected;
    *landscape = state.landscape;
    return true;
}

}  // namespace desktop
