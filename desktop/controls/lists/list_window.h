// The window procedure of list boxes and editor controls (class nx_list): the column headers
// of a plain list box (a press on a caption, a drag of a divider, the sizing pointer over a
// divider), the end of keyboard-macro recording when the list loses the focus, and freeing
// the list's window data with its window. Everything else goes to the view level.
//
// A plain list box is type 9 with a view style (property 19) other than 3 and not in design
// mode; only such a list starts a header action.
#pragma once

#include <cstdint>

#include "desktop/controls/column_headers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Pointer index of the sizing pointer over a column divider.
inline constexpr int32_t kColumnSizePointer = 243;
// The second argument of "ON-CHANGE" after a caption press (the first is the zero-based
// column); a divider drag passes kColumnWidthChanged instead.
inline constexpr int32_t kColumnCaptionPressed = 4;
inline constexpr int32_t kColumnWidthChanged = 5;

winsys::MResult ListWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

// Connects the list windows to the layers below: the refresh paints their screens, the
// geometry places their rows below their headers, and the header built-ins run.
void InstallListWindows();

// Frees the column headers and the screen of the window's object, then releases the object
// (FreeWindowObject).
void DestroyListWindowObject(winsys::Hwnd hwnd);

// The header band of the window (top-down pixels from the window's top): 0 when the list has
// no headers.
int32_t ListHeaderBand(const WindowRecord* list);
// The header hit test at a point of the window (top-down).
ColumnHit ListHeaderHitTest(const WindowRecord* list, int32_t x, int32_t y);
// The header handling of a button press at (x, y) (top-down window pixels); false when the
// press is not in the header band (a normal list click).
bool HandleHeaderPress(winsys::Hwnd hwnd, WindowRecord* list, int32_t x, int32_t y);

}  // namespace desktop
