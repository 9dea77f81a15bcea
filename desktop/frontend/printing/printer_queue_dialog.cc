/*
 * Runs a modal dialog for picking a print queue and reports how it ended. RunQueueDialog keeps the
 * state in a local variable and stores its address in the client window, where the window
 * procedure finds it again for each message. Keys, buttons and clicks change the selection or set
 * the result, and the modal loop's condition watches for a result other than 0. The caller's index
 * is written back for OK alone, so any other ending leaves it as it was.
 */
#include "desktop/frontend/printing/printer_queue_dialog.h"

#include <algorithm>

#include "desktop/frontend/printing/printer_pick_list.h"
#include "winsys/controls/control_paint.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/modal_dialog.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kClientClass[] = "nx_printer_queues";
constexpr uint32_t kStateWord = 0;
constexpr int32_t kListWidth = 350;
constexpr int32_t kPad = 10;
constexpr int32_t kButtonWidth = 72, kWideButtonWidth = 110, kButtonHeight = 24, kButtonGap = 8;
constexpr uint16_t kOkId = 1, kCancelId = 2, kJobPropertiesId = 103, kHelpId = 310;

struct QueueDialogState {
    PrinterPickList queues;
    const std::function<void()>* help = nullptr;
    const std::function<void(int32_t)>* job_properties = nullptr;
    int result = 0;  // 1 OK, 2 Cancel
};

// Null until RunQueueDialog has stored the pointer. Creating the windows can already send
// messages, so callers test for it.
QueueDialogState* StateOf(winsys::Hwnd client) {
    return reinterpret_cast<QueueDialogState*>(winsys::GetWindowPtr(client, kStateWord));
}

void AskHelp(QueueDialogState* st) {
    if (st->help != nullptr && *st->help) (*st->help)();
}

// The job properties of the selected queue, in their own dialog over this one.
void AskJobProperties(winsys::Hwnd client, QueueDialogState* st) {
    // The callback gets the index of the row selected now, not the one the dialog opened with. The
    // result is left alone, so this dialog goes on afterwards.
    if (st->job_properties != nullptr && *st->job_properties)
        (*st->job_properties)(st->queues.selected);
    // The callback's dialog or the button pressed may hold the focus by now; the arrow keys work
    // only while the client has it.
    winsys::SetFocus(client);
}

bool Key(winsys::Hwnd client, winsys::MParam mp1, winsys::MParam mp2) {
    QueueDialogState* st = StateOf(client);
    const uint16_t flags = winsys::LowWord(mp1), vk = winsys::HighWord(mp2),
                   ch = winsys::LowWord(mp2);
    // A key reports going down and coming up; taking only the first keeps one press from acting
    // twice.
    if (st == nullptr || (flags & winsys::KC_KEYUP)) return false;
    // Alt+J is told by its character, so it has to be tested before keys without a virtual key
    // code are turned away.
    if ((flags & winsys::KC_ALT) && (ch == 'j' || ch == 'J')) {
        AskJobProperties(client, st);
        return true;
    }
    if (!(flags & winsys::KC_VIRTUALKEY)) return false;
    if (vk == winsys::VK_F1) {
        AskHelp(st);
        return true;
    }
    return PickListKey(client, &st->queues, vk, &st->result);
}

winsys::MResult QueueDialogProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    QueueDialogState* st = StateOf(hwnd);
    switch (msg) {
        case winsys::WM_PAINT:
            PaintPickListClient(hwnd, st != nullptr ? &st->queues : nullptr);
            return 0;
        case winsys::WM_CHAR:
            return Key(hwnd, mp1, mp2) ? 1 : 0;
        case winsys::WM_COMMAND:
            if (st == nullptr) return 0;
            // Only OK and Cancel set a result here; Help and the job properties leave the dialog
            // open.
            if (winsys::LowWord(mp1) == kOkId) st->result = 1;
            if (winsys::LowWord(mp1) == kCancelId) st->result = 2;
            if (winsys::LowWord(mp1) == kHelpId) AskHelp(st);
            if (winsys::LowWord(mp1) == kJobPropertiesId) AskJobProperties(hwnd, st);
            return 0;
        case winsys::WM_CLOSE:
            // Closing the frame only records Cancel. Nothing is destroyed here; the modal loop
            // sees the result and ends.
            if (st != nullptr) st->result = 2;
            return 0;
        case winsys::WM_BUTTON1DOWN:
        case winsys::WM_BUTTON1DBLCLK: {
            if (st == nullptr) return 0;
            ClickPickList(hwnd, &st->queues, mp1);
            if (msg == winsys::WM_BUTTON1DBLCLK) st->result = 1;
            return 1;
        }
        default:
            return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

int RunQueueDialog(winsys::Hwnd owner, const std::vector<std::string>& entries, int32_t* selected,
                   const std::function<void()>& help,
                   const std::function<void(int32_t)>& job_properties) {
    // Registered on every use: the window system may have been started afresh since the last.
    if (!winsys::RegisterClass(kClientClass, QueueDialogProc, winsys::CS_SIZEREDRAW, sizeof(void*)))
        return 0;
    QueueDialogState state;
    state.queues = {&entries, "Select printer", kListWidth};
    state.help = &help;
    state.job_properties = &job_properties;
    winsys::Hwnd client = 0;
    const winsys::Hwnd frame = winsys::CreateStdFrame(
        winsys::kDesktop, 0, winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_DLGBORDER,
        kClientClass, kQueueDialogTitle, 0, 0, &client);
    if (frame == 0 || client == 0) return 0;
    winsys::SetOwner(frame, owner);
    winsys::SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    const int32_t cw = kPad + kListWidth + kPad;
    const int32_t ch = PickListHeight() + kPad + kButtonHeight + kPad;
    struct Button {
        uint16_t id;
        const char* text;
        int32_t width;
    };
    const Button buttons[] = {{kOkId, "OK", kButtonWidth},
                              {kCancelId, "Cancel", kButtonWidth},
                              {kJobPropertiesId, "~Job properties...", kWideButtonWidth},
                              {kHelpId, "Help", kButtonWidth}};
    // The buttons start at 10, 90, 170 and 288, and the last ends at 360, which leaves a pad of 10
    // in the client's width of 370. A wider or additional button needs a wider list.
    int32_t x = kPad;
    for (const Button& b : buttons) {
        winsys::CreateWindow(client, winsys::kButtonClass, b.text,
                             winsys::WS_VISIBLE | (b.id == kOkId ? winsys::BS_DEFAULT : 0), x, kPad,
                             b.width, kButtonHeight, client, winsys::HWND_TOP, b.id, nullptr);
        x += b.width + kButtonGap;
    }
    const int32_t border = winsys::FrameBorderWidth(frame);
    // The frame is the client plus a border on each side, and the title bar in height: with a
    // border of 4 the width is 370 + 8 = 378.
    const int32_t cx = cw + 2 * border,
                  cy = ch + 2 * border + winsys::QuerySysValue(winsys::SV_CYTITLEBAR);
    // The size is known only now; the first paint comes from the modal loop.
    SelectPickRow(client, &state.queues, *selected);
    const winsys::ModalEnd end =
        winsys::RunModalDialog(frame, client, owner, cx, cy, [&] { return state.result != 0; });
    // An ending other than the one the condition asks for counts as Cancel, whatever the state
    // holds.
    if (end != winsys::ModalEnd::kDone) return 2;
    if (state.result == 1) *selected = state.queues.selected;
    return state.result;
}

}  // namespace desktop
