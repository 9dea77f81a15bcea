// Combo boxes (class nx_combo): the window round the three parts of a combo box (its picture
// button, its text box and its list). It paints only its background and a sunken frame round
// the text part, never keeps the focus (the text part takes it), and lays the parts out again
// after a change of font or layout.
//
// The list part is a list window of its own; what the combo box needs done to it after a
// re-layout goes through ComboListHooks, which the list windows install (without them the
// list's view is laid out again and its window invalidated).
#pragma once

#include <cstdint>

#include "winsys/pm_types.h"

struct WindowRecord;

pm::MResult ComboWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);

struct ComboListHooks {
    // The list part was moved without a screen re-layout: its view geometry is rebuilt.
    void (*rebuild_geometry)(WindowRecord* list) = nullptr;
};
// Installs the hooks (a null member keeps the default); returns the previous set.
ComboListHooks SetComboListHooks(const ComboListHooks& hooks);
