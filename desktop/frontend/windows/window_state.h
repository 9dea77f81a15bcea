// Window states as letters ('I' minimised, 'M' maximised, 'N' normal), show codes, relations
// and finding top-level windows.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

char QueryWindowState(winsys::Hwnd window);
bool SetWindowState(winsys::Hwnd window, char state);
// 0 hide; 1 and 9 restore; 2 minimise, activate, show; 3 maximise, activate, show; 4 show;
// 5 activate and show; other codes change nothing.
bool ShowWindowByCode(winsys::Hwnd window, int code);
// True for 0, the desktop and a window without parent.
bool IsTopLevelWindow(winsys::Hwnd window);
winsys::Hwnd QueryParentWindow(winsys::Hwnd window);
winsys::Hwnd QueryOwnerWindow(winsys::Hwnd window);
winsys::Hwnd GetTopChildWindow(winsys::Hwnd window);
winsys::Hwnd GetFrameMenu(winsys::Hwnd frame);
// The submenu of the system menu's first item.
winsys::Hwnd QuerySystemMenu(winsys::Hwnd frame);
winsys::MResult SendUpdateFrame(winsys::Hwnd frame);
// The first desktop child (in z-order) that matches: with no class, one whose owner is
// top-level; an empty or equal class name otherwise; and, when a title is given, that text.
winsys::Hwnd FindTopWindow(const char* className, const char* title);
int ActivateTopWindow(const char* className, const char* title);
// 0, or -3022 "String not found" when no window matched.
int ActivateTopWindowOrError(const char* className, const char* title);
int ActivateFrame(winsys::Hwnd frame);
// The hidden "Application" frame of the running instance (its client is of class
// "Application"); 0 when there is none.
winsys::Hwnd ApplicationWindow();

}  // namespace desktop
