/*
 * Runs a modal dialog in which the user picks a paper size and an orientation for a print job.
 * RunJobPropertiesDialog keeps a JobDialogState on its stack and stores its address in the client
 * window, where JobDialogProc looks it up for each message. Keys, clicks and buttons change only
 * that state and the look of the window; the modal loop is done once result is no longer 0. The
 * caller's paper and orientation are written only after OK. The pick list functions draw the list
 * and move its selection, in the same client window that holds the buttons.
 */
#include "pm/frontend/printing/printer_job_dialog.h"

#include <algorithm>

#include "pm/frontend/printing/printer_pick_list.h"
#include "winsys/button.h"
#include "winsys/control_paint.h"
#include "winsys/font.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/modal_dialog.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

constexpr char kClientClass[] = "nx_printer_job";
constexpr uint32_t kStateWord = 0;
constexpr int32_t kListWidth = 260;
constexpr int32_t kPad = 10;
constexpr int32_t kButtonWidth = 72, kButtonHeight = 24, kButtonGap = 8;
constexpr int32_t kOrientationWidth = 110, kOrientationHeight = 18;
constexpr uint16_t kOkId = 1, kCancelId = 2, kPortraitId = 201, kLandscapeId = 202;

struct JobDialogState {
    PrinterPickList papers;
    bool landscape = false;
    int result = 0;  // 1 OK, 2 Cancel
};

// Null until RunJobPropertiesDialog has stored the pointer. Messages that arrive while the window
// is being created find it so, hence the null checks in JobDialogProc and Key.
JobDialogState* StateOf(pm::Hwnd client) {
    return reinterpret_cast<JobDialogState*>(pm::GetWindowPtr(client, kStateWord));
}

// The orientation buttons show the state's orientation.
void ShowOrientation(pm::Hwnd client, bool landscape) {
    // The state pointer must be set and both buttons must exist by now: the one is written
    // through, the others are sent their check marks.
    StateOf(client)->landscape = landscape;
    pm::SendMsg(pm::WindowFromId(client, kPortraitId), pm::BM_SETCHECK, landscape ? 0 : 1, 0);
    pm::SendMsg(pm::WindowFromId(client, kLandscapeId), pm::BM_SETCHECK, landscape ? 1 : 0, 0);
}

bool Key(pm::Hwnd client, pm::MParam mp1, pm::MParam mp2) {
    JobDialogState* st = StateOf(client);
    const uint16_t flags = pm::LowWord(mp1), vk = pm::HighWord(mp2), ch = pm::LowWord(mp2);
    if (st == nullptr || (flags & pm::KC_KEYUP)) return false;
    // With Alt held only the two mnemonics count. Other keys return from here unhandled, so Alt
    // with Enter does not reach the pick list and does not end the dialog.
    if (flags & pm::KC_ALT) {
        if (ch == 'p' || ch == 'P') ShowOrientation(client, false);
        if (ch == 'l' || ch == 'L') ShowOrientation(client, true);
        return ch == 'p' || ch == 'P' || ch == 'l' || ch == 'L';
    }
    if (!(flags & pm::KC_VIRTUALKEY)) return false;
    return PickListKey(client, &st->papers, vk, &st->result);
}

pm::MResult JobDialogProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    JobDialogState* st = StateOf(hwnd);
    switch (msg) {
        case pm::WM_PAINT:
            PaintPickListClient(hwnd, st != nullptr ? &st->papers : nullptr);
            return 0;
        case pm::WM_CHAR:
            return Key(hwnd, mp1, mp2) ? 1 : 0;
        case pm::WM_COMMAND:
            if (st == nullptr) return 0;
            if (pm::LowWord(mp1) == kOkId) st->result = 1;
            if (pm::LowWord(mp1) == kCancelId) st->result = 2;
            return 0;
        case pm::WM_CONTROL:
            // BS_AUTORADIOBUTTON buttons move their own check mark when clicked, so only the state
            // has to follow.
            if (st != nullptr && pm::HighWord(mp1) == pm::BN_CLICKED)
                st->landscape = pm::LowWord(mp1) == kLandscapeId;
            return 0;
        case pm::WM_CLOSE:
            if (st != nullptr) st->result = 2;
            return 0;
        case pm::WM_BUTTON1DOWN:
        case pm::WM_BUTTON1DBLCLK: {
            if (st == nullptr) return 0;
            ClickPickList(hwnd, &st->papers, mp1);
            return 1;
        }
        default:
            return pm::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool RunJobPropertiesDialog(pm::Hwnd owner, const std::string& queue_title,
                            const std::vector<std::string>& papers, int32_t* paper,
                            bool* landscape) {
    // Registered on every use: the window system may have been started afresh since the last.
    if (!pm::RegisterClass(kClientClass, JobDialogProc, pm::CS_SIZEREDRAW, sizeof(void*))) return false;
    JobDialogState state;
    state.papers = {&papers, "Paper size", kListWidth};
    pm::Hwnd client = 0;
    const std::string title = std::string(kJobPropertiesTitle) + " - " + queue_title;
    const pm::Hwnd frame =
        pm::CreateStdFrame(pm::kDesktop, 0, pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_DLGBORDER,
                           kClientClass, title, 0, 0, &client);
    if (frame == 0 || client == 0) return false;
    pm::SetOwner(frame, owner);
    // Stored before ShowOrientation runs, which writes through it. The state is a local, so the
    // window may use it only until this function returns.
    pm::SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    const int32_t cw = kPad + kListWidth + kPad;
    // The heights stack up from the bottom edge. With a list height of 138 the sum is 138 + 10 +
    // 18 + 10 + 24 + 10 = 210; the rows then end at 72 and the orientation buttons reach from 44
    // to 62, a gap of 10.
    const int32_t ch =
        PickListHeight() + kPad + kOrientationHeight + kPad + kButtonHeight + kPad;
    // Placed from the bottom-left corner: the buttons, then the orientations above them.
    const int32_t orientation_y = kPad + kButtonHeight + kPad;
    pm::CreateWindow(client, pm::kButtonClass, "~Portrait", pm::WS_VISIBLE | pm::BS_AUTORADIOBUTTON,
                     kPad, orientation_y, kOrientationWidth, kOrientationHeight, client,
                     pm::HWND_TOP, kPortraitId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "~Landscape", pm::WS_VISIBLE | pm::BS_AUTORADIOBUTTON,
                     kPad + kOrientationWidth, orientation_y, kOrientationWidth,
                     kOrientationHeight, client, pm::HWND_TOP, kLandscapeId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "OK", pm::WS_VISIBLE | pm::BS_DEFAULT, kPad, kPad,
                     kButtonWidth, kButtonHeight, client, pm::HWND_TOP, kOkId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "Cancel", pm::WS_VISIBLE,
                     kPad + kButtonWidth + kButtonGap, kPad, kButtonWidth, kButtonHeight, client,
                     pm::HWND_TOP, kCancelId, nullptr);
    ShowOrientation(client, *landscape);
    const int32_t border = pm::FrameBorderWidth(frame);
    // The modal loop is given the frame's size: the client's, plus a border on both sides and the
    // title bar.
    const int32_t cx = cw + 2 * border, cy = ch + 2 * border + pm::QuerySysValue(pm::SV_CYTITLEBAR);
    SelectPickRow(client, &state.papers, *paper);
    const pm::ModalEnd end = pm::RunModalDialog(frame, client, owner, cx, cy,
                                                [&] { return state.result != 0; });
    // Cancel, closing the window or a loop that ended in another way leaves the caller's values as
    // they were.
    if (end != pm::ModalEnd::kDone || state.result != 1) return false;
    // Without papers there was no row to pick, so the caller's index stays.
    if (!papers.empty()) *paper = state.papers.selected;
    *landscape = state.landscape;
    return true;
}
