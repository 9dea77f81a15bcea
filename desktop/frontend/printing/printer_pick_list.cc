/*
 * A list of texts with a label above it, painted straight into a dialog's client window instead of
 * being a control of its own. The dialog owns the PrinterPickList and hands it in with each paint,
 * key or click. Keys and clicks both go through SelectPickRow, which keeps the selection in range
 * and visible and asks for a repaint. Painting and hit testing share ListRect, so they agree on
 * where the rows are. Coordinates have their origin at the bottom left, with y growing upward.
 */
#include "desktop/frontend/printing/printer_pick_list.h"

#include <algorithm>

#include "winsys/controls/control_paint.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kRowHeight = 18;
constexpr int32_t kVisibleRows = 6;
constexpr int32_t kPad = 10;
constexpr int32_t kLabelHeight = 20;

// The list's rows, below the label, in client coordinates.
winsys::Rect ListRect(winsys::Hwnd client, const PrinterPickList& list) {
    // Hangs from the client's top edge: with a height of 210 the top is 210 - 10 - 20 = 180 and
    // the bottom 180 - 6 * 18 = 72.
    winsys::Rect r;
    winsys::QueryWindowRect(client, &r);
    const int32_t top = r.top - kPad - kLabelHeight;
    return {kPad, top - kVisibleRows * kRowHeight, kPad + list.width, top};
}

void PaintList(winsys::Hps hps, winsys::Hwnd client, const PrinterPickList& list) {
    const winsys::Rect area = ListRect(client, list);
    winsys::Rect label{area.left, area.top, area.right, area.top + kLabelHeight};
    winsys::DrawText(hps, list.label, &label, winsys::SYSCLR_WINDOWTEXT, 0,
                     winsys::DT_LEFT | winsys::DT_VCENTER);
    winsys::FillSys(hps, area, winsys::SYSCLR_WINDOW);
    // One unit outside the rows, so that neither the fill nor the highlight covers the frame.
    winsys::OutlineSys(hps, {area.left - 1, area.bottom - 1, area.right + 1, area.top + 1},
                       winsys::SYSCLR_WINDOWFRAME);
    for (int32_t row = 0; row < kVisibleRows; ++row) {
        const int32_t i = list.first_row + row;
        // A short list leaves the remaining rows blank.
        if (i >= int32_t(list.texts->size())) break;
        const winsys::Rect r{area.left, area.top - (row + 1) * kRowHeight, area.right,
                         area.top - row * kRowHeight};
        const bool on = i == list.selected;
        if (on) winsys::FillSys(hps, r, winsys::SYSCLR_HILITEBACKGROUND);
        winsys::Rect t{r.left + 4, r.bottom, r.right, r.top};
        winsys::DrawText(hps, (*list.texts)[size_t(i)], &t,
                         on ? winsys::SYSCLR_HILITEFOREGROUND : winsys::SYSCLR_WINDOWTEXT, 0,
                         winsys::DT_LEFT | winsys::DT_VCENTER);
    }
}

}  // namespace

// The space from the client's top down to the list's bottom, 10 + 20 + 108 = 138. It must match
// ListRect, or the dialog's controls below would overlap the rows.
int32_t PickListHeight() {
    return kPad + kLabelHeight + kVisibleRows * kRowHeight;
}

void SelectPickRow(winsys::Hwnd client, PrinterPickList* list, int32_t index) {
    const int32_t n = int32_t(list->texts->size());
    if (n == 0) return;
    // Stepping past either end stays on the first or last row, which is why callers pass selected
    // - 1 and + 1 unchecked.
    list->selected = std::clamp(index, 0, n - 1);
    // Scrolls just as far as needed. Selecting row 8 with first_row 0 gives 8 - 6 + 1 = 3, so rows
    // 3 to 8 show.
    list->first_row = std::min(list->first_row, list->selected);
    if (list->selected >= list->first_row + kVisibleRows)
        list->first_row = list->selected - kVisibleRows + 1;
    winsys::InvalidateRect(client, nullptr, true);
}

void PaintPickListClient(winsys::Hwnd client, const PrinterPickList* list) {
    // Begun and ended even without a list, since the paint request stays pending until then.
    winsys::Hps hps = winsys::BeginPaint(client, 0, nullptr);
    winsys::SetRgbMode(hps, true);
    winsys::Rect all;
    winsys::QueryWindowRect(client, &all);
    winsys::FillSys(hps, all, winsys::SYSCLR_DIALOGBACKGROUND);
    if (list != nullptr) PaintList(hps, client, *list);
    winsys::EndPaint(hps);
}

// True when the key was used. `result` gets the dialog's codes, 1 to accept and 2 to cancel, and
// is untouched by other keys.
bool PickListKey(winsys::Hwnd client, PrinterPickList* list, uint16_t virtual_key, int* result) {
    switch (virtual_key) {
        case winsys::VK_UP:
            SelectPickRow(client, list, list->selected - 1);
            return true;
        case winsys::VK_DOWN:
            SelectPickRow(client, list, list->selected + 1);
            return true;
        case winsys::VK_ENTER:
        case winsys::VK_NEWLINE:
            *result = 1;
            return true;
        case winsys::VK_ESC:
            *result = 2;
            return true;
        default:
            return false;
    }
}

void ClickPickList(winsys::Hwnd client, PrinterPickList* list, winsys::MParam mp1) {
    const winsys::Point p{winsys::LowShort(mp1), winsys::HighShort(mp1)};
    const winsys::Rect area = ListRect(client, *list);
    // Rows count down from the top: with the top at 180, y 179 to 162 is row 0 and 161 is row 1. A
    // click below the last text selects that last text through the clamp.
    if (area.Contains(p))
        SelectPickRow(client, list, list->first_row + (area.top - 1 - p.y) / kRowHeight);
    // Taken for clicks beside the list too, so that the arrow keys reach the client again after a
    // button had the focus.
    winsys::SetFocus(client);
}

}  // namespace desktop
