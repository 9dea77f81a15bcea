// The window procedure of the help viewer class "nx_hthelp": each window owns a HelpViewState
// from WM_CREATE to WM_DESTROY, paints the topic on show, scrolls with its frame's scroll
// bars, lays the topic out again when its size changes, and selects text and follows links
// with the mouse.
//
// The window layer gives own classes a fixed set of window words (object id and the layer's
// words), so a viewer's state is found by its window handle in a table of the live viewers
// instead of in a word of its own.
#pragma once

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Class style: a private presentation space, redrawn whole when sized.
inline constexpr uint32_t kHelpViewerClassStyle = 0x80000004;

winsys::MResult HelpViewerWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);

// The state of a viewer window (also a hook window whose base is the viewer); null for any
// other window.
HelpViewState* GetHelpViewState(winsys::Hwnd window);

}  // namespace desktop
