// The window classes of the object model's windows, registered once at program start (and by
// tests that start the window system again):
//
//   class           procedure chain                                      class style
//   nx_frame        frame -> native -> common -> the system's static     static's, no SIZEREDRAW
//   nx_control      button -> native -> common -> the system's button    button's
//   nx_scroll       scroll -> common -> the system's scroll bar          scroll bar's
//   nx_form         form -> view -> common -> default                    0x80000000
//   nx_editform     the same (a form in design mode)                     0xA0000000
//   nx_picture      picture -> view -> common -> default                 0x80000000
//   nx_sstab        view -> common -> default                            0xA0000000
//   nx_combo, nx_guage, nx_spin
//                   own class -> view -> common -> default               0x80000004
//   nx_tree         view -> common -> default                            0x80000004
//   nx_list         list -> view -> common -> default                    0x80000004
//   nx_cblist       combo list -> view -> common -> default              0x80000004
//   nx_label        label -> view -> common -> default                   4
//   nx_hthelp_hook  common -> the help viewer's class (nx_hthelp) when   that class's, else
//                   it is registered, else the default                   0x80000004
//
// The classes whose own level is not here yet (trees, tabs) go straight to the view level.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/controls/lists/list_window.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Registers every class; the number of classes the window system refused (0 on success).
int RegisterObjectWindowClasses();

// The procedures of the classes without an own level of their own here.
winsys::MResult HelpHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                             winsys::MParam mp2);

// The object classes in registration order.
inline constexpr std::string_view kObjectWindowClasses[] = {
    "nx_frame", "nx_control", "nx_scroll", "nx_form",  "nx_editform",
    "nx_combo", "nx_picture", "nx_label",  "nx_guage", "nx_spin",
    "nx_list",  "nx_sstab",   "nx_tree",   "nx_cblist", "nx_hthelp_hook"};

}  // namespace desktop
