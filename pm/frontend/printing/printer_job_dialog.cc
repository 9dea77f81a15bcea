#include "pm/frontend/printing/printer_job_dialog.h"

#include <algorithm>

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
constexpr int32_t kRowHeight = 18;
constexpr int32_t kVisibleRows = 6;
constexpr int32_t kListWidth = 260;
constexpr int32_t kPad = 10;
constexpr int32_t kLabelHeight = 20;
constexpr int32_t kButtonWidth = 72, kButtonHeight = 24, kButtonGap = 8;
constexpr int32_t kOrientationWidth = 110;
constexpr uint16_t kOkId = 1, kCancelId = 2, kPortraitId = 201, kLandscapeId = 202;

struct JobDialogState {
    const std::vector<std::string>* papers = nullptr;
    int32_t selected = 0;
    int32_t first_row = 0;
    bool landscape = false;
    int result = 0;  // 1 OK, 2 Cancel
};

JobDialogState* StateOf(pm::Hwnd client) {
    return reinterpret_cast<JobDialogState*>(pm::GetWindowPtr(client, kStateWord));
}

pm::Rect ListRect(pm::Hwnd client) {
    pm::Rect r;
    pm::QueryWindowRect(client, &r);
    const int32_t top = r.top - kPad - kLabelHeight;
    return {kPad, top - kVisibleRows * kRowHeight, kPad + kListWidth, top};
}

void Select(pm::Hwnd client, int32_t index) {
    JobDialogState* st = StateOf(client);
    const int32_t n = int32_t(st->papers->size());
    if (n == 0) return;
    st->selected = std::clamp(index, 0, n - 1);
    st->first_row = std::min(st->first_row, st->selected);
    if (st->selected >= st->first_row + kVisibleRows) st->first_row = st->selected - kVisibleRows + 1;
    pm::InvalidateRect(client, nullptr, true);
}

// The orientation buttons show the state's orientation.
void ShowOrientation(pm::Hwnd client, bool landscape) {
    StateOf(client)->landscape = landscape;
    pm::SendMsg(pm::WindowFromId(client, kPortraitId), pm::BM_SETCHECK, landscape ? 0 : 1, 0);
    pm::SendMsg(pm::WindowFromId(client, kLandscapeId), pm::BM_SETCHECK, landscape ? 1 : 0, 0);
}

void Paint(pm::Hwnd client) {
    JobDialogState* st = StateOf(client);
    pm::Hps hps = pm::BeginPaint(client, 0, nullptr);
    pm::SetRgbMode(hps, true);
    pm::Rect all;
    pm::QueryWindowRect(client, &all);
    pm::FillSys(hps, all, pm::SYSCLR_DIALOGBACKGROUND);
    if (st != nullptr) {
        const pm::Rect list = ListRect(client);
        pm::Rect label{list.left, list.top, list.right, list.top + kLabelHeight};
        pm::DrawText(hps, "Paper size", &label, pm::SYSCLR_WINDOWTEXT, 0,
                     pm::DT_LEFT | pm::DT_VCENTER);
        pm::FillSys(hps, list, pm::SYSCLR_WINDOW);
        pm::OutlineSys(hps, {list.left - 1, list.bottom - 1, list.right + 1, list.top + 1},
                       pm::SYSCLR_WINDOWFRAME);
        for (int32_t row = 0; row < kVisibleRows; ++row) {
            const int32_t i = st->first_row + row;
            if (i >= int32_t(st->papers->size())) break;
            const pm::Rect r{list.left, list.top - (row + 1) * kRowHeight, list.right,
                             list.top - row * kRowHeight};
            const bool on = i == st->selected;
            if (on) pm::FillSys(hps, r, pm::SYSCLR_HILITEBACKGROUND);
            pm::Rect t{r.left + 4, r.bottom, r.right, r.top};
            pm::DrawText(hps, (*st->papers)[size_t(i)], &t,
                         on ? pm::SYSCLR_HILITEFOREGROUND : pm::SYSCLR_WINDOWTEXT, 0,
                         pm::DT_LEFT | pm::DT_VCENTER);
        }
    }
    pm::EndPaint(hps);
}

bool Key(pm::Hwnd client, pm::MParam mp1, pm::MParam mp2) {
    JobDialogState* st = StateOf(client);
    const uint16_t flags = pm::LowWord(mp1), vk = pm::HighWord(mp2), ch = pm::LowWord(mp2);
    if (st == nullptr || (flags & pm::KC_KEYUP)) return false;
    if (flags & pm::KC_ALT) {
        if (ch == 'p' || ch == 'P') ShowOrientation(client, false);
        if (ch == 'l' || ch == 'L') ShowOrientation(client, true);
        return ch == 'p' || ch == 'P' || ch == 'l' || ch == 'L';
    }
    if (!(flags & pm::KC_VIRTUALKEY)) return false;
    switch (vk) {
        case pm::VK_UP:
            Select(client, st->selected - 1);
            return true;
        case pm::VK_DOWN:
            Select(client, st->selected + 1);
            return true;
        case pm::VK_ENTER:
        case pm::VK_NEWLINE:
            st->result = 1;
            return true;
        case pm::VK_ESC:
            st->result = 2;
            return true;
        default:
            return false;
    }
}

pm::MResult JobDialogProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    JobDialogState* st = StateOf(hwnd);
    switch (msg) {
        case pm::WM_PAINT:
            Paint(hwnd);
            return 0;
        case pm::WM_CHAR:
            return Key(hwnd, mp1, mp2) ? 1 : 0;
        case pm::WM_COMMAND:
            if (st == nullptr) return 0;
            if (pm::LowWord(mp1) == kOkId) st->result = 1;
            if (pm::LowWord(mp1) == kCancelId) st->result = 2;
            return 0;
        case pm::WM_CONTROL:
            if (st != nullptr && pm::HighWord(mp1) == pm::BN_CLICKED)
                st->landscape = pm::LowWord(mp1) == kLandscapeId;
            return 0;
        case pm::WM_CLOSE:
            if (st != nullptr) st->result = 2;
            return 0;
        case pm::WM_BUTTON1DOWN:
        case pm::WM_BUTTON1DBLCLK: {
            if (st == nullptr) return 0;
            const pm::Point p{pm::LowShort(mp1), pm::HighShort(mp1)};
            const pm::Rect list = ListRect(hwnd);
            if (list.Contains(p)) Select(hwnd, st->first_row + (list.top - 1 - p.y) / kRowHeight);
            pm::SetFocus(hwnd);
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
    state.papers = &papers;
    pm::Hwnd client = 0;
    const std::string title = std::string(kJobPropertiesTitle) + " - " + queue_title;
    const pm::Hwnd frame =
        pm::CreateStdFrame(pm::kDesktop, 0, pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_DLGBORDER,
                           kClientClass, title, 0, 0, &client);
    if (frame == 0 || client == 0) return false;
    pm::SetOwner(frame, owner);
    pm::SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    const int32_t cw = kPad + kListWidth + kPad;
    const int32_t ch = kPad + kLabelHeight + kVisibleRows * kRowHeight + kPad + kRowHeight + kPad +
                       kButtonHeight + kPad;
    // Placed from the bottom-left corner: the buttons, then the orientations above them.
    const int32_t orientation_y = kPad + kButtonHeight + kPad;
    pm::CreateWindow(client, pm::kButtonClass, "~Portrait", pm::WS_VISIBLE | pm::BS_AUTORADIOBUTTON,
                     kPad, orientation_y, kOrientationWidth, kRowHeight, client, pm::HWND_TOP,
                     kPortraitId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "~Landscape", pm::WS_VISIBLE | pm::BS_AUTORADIOBUTTON,
                     kPad + kOrientationWidth, orientation_y, kOrientationWidth, kRowHeight, client,
                     pm::HWND_TOP, kLandscapeId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "OK", pm::WS_VISIBLE | pm::BS_DEFAULT, kPad, kPad,
                     kButtonWidth, kButtonHeight, client, pm::HWND_TOP, kOkId, nullptr);
    pm::CreateWindow(client, pm::kButtonClass, "Cancel", pm::WS_VISIBLE,
                     kPad + kButtonWidth + kButtonGap, kPad, kButtonWidth, kButtonHeight, client,
                     pm::HWND_TOP, kCancelId, nullptr);
    ShowOrientation(client, *landscape);
    const int32_t border = pm::FrameBorderWidth(frame);
    const int32_t cx = cw + 2 * border, cy = ch + 2 * border + pm::QuerySysValue(pm::SV_CYTITLEBAR);
    Select(client, *paper);
    const pm::ModalEnd end = pm::RunModalDialog(frame, client, owner, cx, cy,
                                                [&] { return state.result != 0; });
    if (end != pm::ModalEnd::kDone || state.result != 1) return false;
    if (!papers.empty()) *paper = state.selected;
    *landscape = state.landscape;
    return true;
}
