/*
 * Runs a modal dialog that lists the print queues and lets the user pick one, ask for help or open
 * the job properties of the selected queue. RunQueueDialog keeps the QueueDialogState on its stack
 * and stores its address in the client window; QueueDialogProc reads it from there and passes keys
 * to Key and painting to Paint. Both keys and clicks change the selection through Select. Setting
 * result to something other than 0 lets the modal loop finish, and only an OK hands the selection
 * back to the caller.
 */
#include "pm/frontend/printing/printer_queue_dialog.h"

#include <algorithm>

#include "winsys/control_paint.h"
#include "winsys/font.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/modal_dialog.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

constexpr char kClientClass[] = "nx_printer_queues";
constexpr uint32_t kStateWord = 0;
constexpr int32_t kRowHeight = 18;
constexpr int32_t kVisibleRows = 6;
constexpr int32_t kListWidth = 350;
constexpr int32_t kPad = 10;
constexpr int32_t kGroupLabelHeight = 20;
constexpr int32_t kButtonWidth = 72, kWideButtonWidth = 110, kButtonHeight = 24, kButtonGap = 8;
constexpr uint16_t kOkId = 1, kCancelId = 2, kJobPropertiesId = 103, kHelpId = 310;

// Holds pointers to the caller's entries and callbacks, not copies. They stay good because
// RunQueueDialog does not return before the modal loop has.
struct QueueDialogState {
    const std::vector<std::string>* entries = nullptr;
    const std::function<void()>* help = nullptr;
    const std::function<void(int32_t)>* job_properties = nullptr;
    int32_t selected = 0;
    int32_t first_row = 0;
    int result = 0;  // 1 OK, 2 Cancel
};

// Null until RunQueueDialog has stored the pointer, so code that runs for early messages such as a
// paint has to check it.
QueueDialogState* StateOf(pm::Hwnd client) {
    return reinterpret_cast<QueueDialogState*>(pm::GetWindowPtr(client, kStateWord));
}

pm::Rect ListRect(pm::Hwnd client) {
    pm::Rect r;
    pm::QueryWindowRect(client, &r);
    // The rows hang from the client's top edge: in a client 182 high they reach from 182 - 10 - 20
    // = 152 down to 152 - 6 * 18 = 44.
    const int32_t top = r.top - kPad - kGroupLabelHeight;
    return {kPad, top - kVisibleRows * kRowHeight, kPad + kListWidth, top};
}

void Select(pm::Hwnd client, int32_t index) {
    QueueDialogState* st = StateOf(client);
    const int32_t n = int32_t(st->entries->size());
    // With no entries the upper bound of the clamp would be -1, below its lower bound of 0, which
    // std::clamp does not allow.
    if (n == 0) return;
    st->selected = std::clamp(index, 0, n - 1);
    // The first step scrolls up to a selection above the view, the next one down to a selection
    // below it. With first_row 0, selecting row 6 gives 6 - 6 + 1 = 1, so rows 1 to 6 show.
    st->first_row = std::min(st->first_row, st->selected);
    if (st->selected >= st->first_row + kVisibleRows) st->first_row = st->selected - kVisibleRows + 1;
    pm::InvalidateRect(client, nullptr, true);
}

void Paint(pm::Hwnd client) {
    QueueDialogState* st = StateOf(client);
    // Begun and ended even without a state: a window that is not validated in answer to WM_PAINT
    // would be asked to paint again.
    pm::Hps hps = pm::BeginPaint(client, 0, nullptr);
    pm::SetRgbMode(hps, true);
    pm::Rect all;
    pm::QueryWindowRect(client, &all);
    pm::FillSys(hps, all, pm::SYSCLR_DIALOGBACKGROUND);
    if (st != nullptr) {
        const pm::Rect list = ListRect(client);
        pm::Rect label{list.left, list.top, list.right, list.top + kGroupLabelHeight};
        pm::DrawText(hps, "Select printer", &label, pm::SYSCLR_WINDOWTEXT, 0,
                     pm::DT_LEFT | pm::DT_VCENTER);
        pm::FillSys(hps, list, pm::SYSCLR_WINDOW);
        pm::OutlineSys(hps, {list.left - 1, list.bottom - 1, list.right + 1, list.top + 1},
                       pm::SYSCLR_WINDOWFRAME);
        for (int32_t row = 0; row < kVisibleRows; ++row) {
            const int32_t i = st->first_row + row;
            // With fewer entries than rows, the rest of the list keeps the window colour filled in
            // above.
            if (i >= int32_t(st->entries->size())) break;
            const pm::Rect r{list.left, list.top - (row + 1) * kRowHeight, list.right,
                             list.top - row * kRowHeight};
            const bool on = i == st->selected;
            // The bar is filled before the text is drawn, or it would cover the text.
            if (on) pm::FillSys(hps, r, pm::SYSCLR_HILITEBACKGROUND);
            pm::Rect t{r.left + 4, r.bottom, r.right, r.top};
            pm::DrawText(hps, (*st->entries)[size_t(i)], &t,
                         on ? pm::SYSCLR_HILITEFOREGROUND : pm::SYSCLR_WINDOWTEXT, 0,
                         pm::DT_LEFT | pm::DT_VCENTER);
        }
    }
    pm::EndPaint(hps);
}

void AskHelp(QueueDialogState* st) {
    // Both the pointer and the function behind it may be empty; the Help button and F1 then do
    // nothing.
    if (st->help != nullptr && *st->help) (*st->help)();
}

// The job properties of the selected queue, in their own dialog over this one.
void AskJobProperties(pm::Hwnd client, QueueDialogState* st) {
    if (st->job_properties != nullptr && *st->job_properties) (*st->job_properties)(st->selected);
    // Arrow keys, Enter and Esc are handled in the client's WM_CHAR, so the client takes the focus
    // back from the button or the other dialog.
    pm::SetFocus(client);
}

bool Key(pm::Hwnd client, pm::MParam mp1, pm::MParam mp2) {
    QueueDialogState* st = StateOf(client);
    const uint16_t flags = pm::LowWord(mp1), vk = pm::HighWord(mp2), ch = pm::LowWord(mp2);
    if (st == nullptr || (flags & pm::KC_KEYUP)) return false;
    // Tested before the virtual key check, because the mnemonic is recognised by its character and
    // needs no virtual key.
    if ((flags & pm::KC_ALT) && (ch == 'j' || ch == 'J')) {
        AskJobProperties(client, st);
        return true;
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
        case pm::VK_F1:
            AskHelp(st);
            return true;
        default:
            return false;
    }
}

// No case closes the window itself: OK, Cancel and WM_CLOSE set result, which the modal loop's
// condition looks at. Help and job properties leave it alone, so the dialog is still open after
// them.
pm::MResult QueueDialogProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    QueueDialogState* st = StateOf(hwnd);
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
            if (pm::LowWord(mp1) == kHelpId) AskHelp(st);
            if (pm::LowWord(mp1) == kJobPropertiesId) AskJobProperties(hwnd, st);
            return 0;
        case pm::WM_CLOSE:
            if (st != nullptr) st->result = 2;
            return 0;
        case pm::WM_BUTTON1DOWN:
        case pm::WM_BUTTON1DBLCLK: {
            if (st == nullptr) return 0;
            const pm::Point p{pm::LowShort(mp1), pm::HighShort(mp1)};
            const pm::Rect list = ListRect(hwnd);
            // Counts rows down from the top: y = top - 1 gives row 0, y = top - 40 gives 39 / 18 =
            // 2. Adding first_row turns the visible row into an index, which Select clamps to the
            // last entry.
            if (list.Contains(p)) Select(hwnd, st->first_row + (list.top - 1 - p.y) / kRowHeight);
            if (msg == pm::WM_BUTTON1DBLCLK) st->result = 1;
            pm::SetFocus(hwnd);
            return 1;
        }
        default:
            return pm::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Returns 1 for OK, 2 for Cancel, closing or a loop that ended in another way, and 0 when the
// class or the frame could not be made. *selected is the entry marked at first and is changed only
// when 1 is returned.
int RunQueueDialog(pm::Hwnd owner, const std::vector<std::string>& entries, int32_t* selected,
                   const std::function<void()>& help,
                   const std::function<void(int32_t)>& job_properties) {
    // Registered on every use: the window system may have been started afresh since the last.
    if (!pm::RegisterClass(kClientClass, QueueDialogProc, pm::CS_SIZEREDRAW, sizeof(void*))) return 0;
    QueueDialogState state;
    state.entries = &entries;
    state.help = &help;
    state.job_properties = &job_properties;
    pm::Hwnd client = 0;
    const pm::Hwnd frame =
        pm::CreateStdFrame(pm::kDesktop, 0, pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_DLGBORDER,
                           kClientClass, kQueueDialogTitle, 0, 0, &client);
    if (frame == 0 || client == 0) return 0;
    pm::SetOwner(frame, owner);
    // Must come before the call of Select below, which reads the state without a null check.
    pm::SetWindowPtr(client, kStateWord, reinterpret_cast<uintptr_t>(&state));
    const int32_t cw = kPad + kListWidth + kPad;
    // Comes to 10 + 20 + 108 + 10 + 24 + 10 = 182. ListRect subtracts the same pad and label
    // height from the top, so a change there has to be made here too.
    const int32_t ch = kPad + kGroupLabelHeight + kVisibleRows * kRowHeight + kPad + kButtonHeight + kPad;
    struct Button {
        uint16_t id;
        const char* text;
        int32_t width;
    };
    const Button buttons[] = {{kOkId, "OK", kButtonWidth},
                              {kCancelId, "Cancel", kButtonWidth},
                              {kJobPropertiesId, "~Job properties...", kWideButtonWidth},
                              {kHelpId, "Help", kButtonWidth}};
    // The buttons start at 10, 90, 170 and 288. The last one ends at 360, which leaves the same
    // pad of 10 in the client width of 370; a wider or further button needs a larger kListWidth.
    int32_t x = kPad;
    for (const Button& b : buttons) {
        pm::CreateWindow(client, pm::kButtonClass, b.text,
                         pm::WS_VISIBLE | (b.id == kOkId ? pm::BS_DEFAULT : 0), x, kPad, b.width,
                         kButtonHeight, client, pm::HWND_TOP, b.id, nullptr);
        x += b.width + kButtonGap;
    }
    const int32_t border = pm::FrameBorderWidth(frame);
    const int32_t cx = cw + 2 * border, cy = ch + 2 * border + pm::QuerySysValue(pm::SV_CYTITLEBAR);
    // The size is known only now; the first paint comes from the modal loop.
    Select(client, *selected);
    const pm::ModalEnd end = pm::RunModalDialog(frame, client, owner, cx, cy,
                                                [&] { return state.result != 0; });
    if (end != pm::ModalEnd::kDone) return 2;
    if (state.result == 1) *selected = state.selected;
    return state.result;
}
