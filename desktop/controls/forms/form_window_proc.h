// The window procedure of a form's client window (classes nx_form and nx_editform): the few
// messages forms treat differently from other controls (the form editor's system-menu commands,
// painting with the design grid, F10, the menus, the title-bar hit test of a form that is moved
// by its body, activation); everything else goes down the view and common control levels.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Event looked up for F10 on a form: when it is bound, the key is the form's; else the window
// system's default (the menu bar).
inline constexpr int32_t kFormMenuKeyEvent = 65770;
// Form property 236 (decoration flags): bit value 2 draws a grip at the left edge.
inline constexpr uint8_t kFormGripFlag = 0x2;

winsys::MResult FormWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

// Paints a form's client: background, windowless children, the grip, the design grid, and in
// design mode the children and handles.
void PaintForm(winsys::Hwnd hwnd, WindowRecord* form);

}  // namespace desktop
