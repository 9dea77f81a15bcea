// The window procedure of the help viewer class "nx_hthelp": each window owns a HelpViewState
// from WM_CREATE to WM_DESTROY, paints the topic on show, scrolls with its frame's scroll
// bars, lays the topic out again when its size changes, and selects text and follows links
// with the mouse.
//
// The window layer gives own classes a fixed set of window words (object id and the layer's
// words), so a viewer's state is found by its window handle in a table of the live viewers
// instead of in a word of its own.
#pragma once

#include "pm/controls/helpview/help_view_state.h"
#include "winsys/pm_types.h"

// Class style: a private presentation space, redrawn whole when sized.
inline constexpr uint32_t kHelpViewerClassStyle = 0x80000004;

pm::MResult HelpViewerWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);

// The state of a viewer window (also a hook window whose base is the viewer); null for any
// other window.
HelpViewState* GetHelpViewState(pm::Hwnd window);
