/*
 * Draws and operates a labelled list of text rows at the top of a dialog's client window. The
 * caller keeps the PrinterPickList and passes it to the calls that need it. ListRect places the
 * rows for both painting and hit testing, so the two agree. Arrow keys and clicks go through
 * SelectPickRow, which keeps the selection in range and in view and asks for a repaint.
 */
#include "pm/frontend/printing/printer_pick_list.h"

#include <algorithm>

#include "winsys/control_paint.h"
#include "winsys/font.h"
#include "winsys/input.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

constexpr int32_t kRowHeight = 18;
constexpr int32_t kVisibleRows = 6;
constexpr int32_t kPad = 10;
constexpr int32_t kLabelHeight = 20;

// The list's rows, below the label, in client coordinates.
pm::Rect ListRect(pm::Hwnd client, const PrinterPickList& list) {
    // Measured down from the client's top edge, so it follows the window's size: a client 210 high
    // has its rows from 72 to 180.
    pm::Rect r;
    pm::QueryWindowRect(client, &r);
    const int32_t top = r.top - kPad - kLabelHeight;
    return {kPad, top - kVisibleRows * kRowHeight, kPad + list.width, top};
}

void PaintList(pm::Hps hps, pm::Hwnd client, const PrinterPickList& list) {
    const pm::Rect area = ListRect(client, list);
    pm::Rect label{area.left, area.top, area.right, area.top + kLabelHeight};
    pm::DrawText(hps, list.label, &label, pm::SYSCLR_WINDOWTEXT, 0, pm::DT_LEFT | pm::DT_VCENTER);
    pm::FillSys(hps, area, pm::SYSCLR_WINDOW);
    // Drawn one unit outside the area, so the highlight of a row does not cover it.
    pm::OutlineSys(hps, {area.left - 1, area.bottom - 1, area.right + 1, area.top + 1},
                   pm::SYSCLR_WINDOWFRAME);
    for (int32_t row = 0; row < kVisibleRows; ++row) {
        const int32_t i = list.first_row + row;
        if (i >= int32_t(list.texts->size())) break;
        const pm::Rect r{area.left, area.top - (row + 1) * kRowHeight, area.right,
                         area.top - row * kRowHeight};
        const bool on = i == list.selected;
        if (on) pm::FillSys(hps, r, pm::SYSCLR_HILITEBACKGROUND);
        pm::Rect t{r.left + 4, r.bottom, r.right, r.top};
        pm::DrawText(hps, (*list.texts)[size_t(i)], &t,
                     on ? pm::SYSCLR_HILITEFOREGROUND : pm::SYSCLR_WINDOWTEXT, 0,
                     pm::DT_LEFT | pm::DT_VCENTER);
    }
}

}  // namespace

int32_t PickListHeight() {
    return kPad + kLabelHeight + kVisibleRows * kRowHeight;
}

void SelectPickRow(pm::Hwnd client, PrinterPickList* list, int32_t index) {
    const int32_t n = int32_t(list->texts->size());
    if (n == 0) return;
    // Scrolls no further than needed: from first_row 0, index 9 of 20 gives first_row 9 - 6 + 1 =
    // 4, which shows rows 4 to 9.
    list->selected = std::clamp(index, 0, n - 1);
    list->first_row = std::min(list->first_row, list->selected);
    if (list->selected >= list->first_row + kVisibleRows)
        list->first_row = list->selected - kVisibleRows + 1;
    pm::InvalidateRect(client, nullptr, true);
}

void PaintPickListClient(pm::Hwnd client, const PrinterPickList* list) {
    pm::Hps hps = pm::BeginPaint(client, 0, nullptr);
    pm::SetRgbMode(hps, true);
    pm::Rect all;
    pm::QueryWindowRect(client, &all);
    pm::FillSys(hps, all, pm::SYSCLR_DIALOGBACKGROUND);
    if (list != nullptr) PaintList(hps, client, *list);
    pm::EndPaint(hps);
}

// Enter and Esc write 1 and 2 to *result, the values the job dialog reads as OK and Cancel. True
// means the key was used, even if Up or Down was already at the end of the list.
bool PickListKey(pm::Hwnd client, PrinterPickList* list, uint16_t virtual_key, int* result) {
    switch (virtual_key) {
        case pm::VK_UP:
            SelectPickRow(client, list, list->selected - 1);
            return true;
        case pm::VK_DOWN:
            SelectPickRow(client, list, list->selected + 1);
            return true;
        case pm::VK_ENTER:
        case pm::VK_NEWLINE:
            *result = 1;
            return true;
        case pm::VK_ESC:
            *result = 2;
            return true;
        default:
            return false;
    }
}

void ClickPickList(pm::Hwnd client, PrinterPickList* list, pm::MParam mp1) {
    const pm::Point p{pm::LowShort(mp1), pm::HighShort(mp1)};
    const pm::Rect area = ListRect(client, *list);
    // Row 0 is the 18 units below the top: y = top - 1 gives 0 / 18 = 0, y = top - 19 gives 18 /
    // 18 = 1. Below the last text, the clamp picks the last one.
    if (area.Contains(p))
        SelectPickRow(client, list, list->first_row + (area.top - 1 - p.y) / kRowHeight);
    // Taken even when no row was hit, so that keys come to the client again after a button had the
    // focus.
    pm::SetFocus(client);
}
