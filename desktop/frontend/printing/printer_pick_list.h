// The list the printing dialogs choose from: a label over a framed list of texts, six rows
// tall, with one row selected and the rows scrolled so that the selected one shows. Up and
// Down move the selection, Enter takes it and Esc leaves; a click selects the row under it.
// The dialog keeps the list in its client's state and sends it these calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

struct PrinterPickList {
    const std::vector<std::string>* texts = nullptr;  // the rows, owned by the dialog's caller
    const char* label = "";
    int32_t width = 0;  // of the list, in pixels
    int32_t selected = 0;
    int32_t first_row = 0;  // the top row shown
};

// The pixels below the client's top edge that the label and the list take.
int32_t PickListHeight();

// Selects row `index` (clamped into the list) and scrolls it into view; nothing when empty.
void SelectPickRow(winsys::Hwnd client, PrinterPickList* list, int32_t index);

// Paints the dialog's client: its background and, when `list` is there, the list.
void PaintPickListClient(winsys::Hwnd client, const PrinterPickList* list);

// Up and Down select; Enter takes the selection (*result 1), Esc leaves (*result 2). False for
// any other virtual key.
bool PickListKey(winsys::Hwnd client, PrinterPickList* list, uint16_t virtual_key, int* result);

// A click at `mp1` (a point in the client) selects the row under it, if any; the client takes
// the focus.
void ClickPickList(winsys::Hwnd client, PrinterPickList* list, winsys::MParam mp1);

}  // namespace desktop
