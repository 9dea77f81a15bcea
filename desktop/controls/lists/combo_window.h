// Combo boxes (class nx_combo): the window round the three parts of a combo box (its picture
// button, its text box and its list). It paints only its background and a sunken frame round
// the text part, never keeps the focus (the text part takes it), and lays the parts out again
// after a change of font or layout.
//
// The list part is a list window of its own: after a re-layout that moved it, its view is laid
// out again and its window invalidated.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

winsys::MResult ComboWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

}  // namespace desktop
