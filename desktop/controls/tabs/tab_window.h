// The window procedure of class nx_sstab, shared by tab controls (type 21) and their pages
// (type 23). It keeps the records of tab_control.h with the windows, paints (tab_paint.h),
// picks or scrolls tabs on a click of button 1, and hands the rest to the common control
// procedure.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

winsys::MResult TabWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2);

// Results of acting on the tab under a point.
inline constexpr int32_t kTabClickNothing = 0;
inline constexpr int32_t kTabClickActivated = 1;
inline constexpr int32_t kTabClickArrow = 2;
inline constexpr int32_t kTabClickActiveAgain = 3;

// Finds and acts on the tab under (x, y), top-down pixels of the control's window: activates it
// with the change events, scrolls the row, or tracks an arrow button until button 1 is
// released. Sets the state's last hit code.
int32_t ActOnTabAt(WindowRecord* control, int32_t x, int32_t y);

// Makes `index` the active tab as a click does: the focus into its page (outside design mode,
// without property 12), the "before" events, the switch, the "after" events.
void SwitchToTab(WindowRecord* control, int32_t index);

}  // namespace desktop
