// Window states as letters ('I' minimised, 'M' maximised, 'N' normal), show codes, relations
// and finding top-level windows.
#pragma once

#include <cstdint>

#include "winsys/pm_types.h"

char QueryWindowState(pm::Hwnd window);
bool SetWindowState(pm::Hwnd window, char state);
// 0 hide; 1 and 9 restore; 2 minimise, activate, show; 3 maximise, activate, show; 4 show;
// 5 activate and show; other codes change nothing.
bool ShowWindowByCode(pm::Hwnd window, int code);
// True for 0, the desktop and a window without parent.
bool IsTopLevelWindow(pm::Hwnd window);
pm::Hwnd QueryParentWindow(pm::Hwnd window);
pm::Hwnd QueryOwnerWindow(pm::Hwnd window);
pm::Hwnd GetTopChildWindow(pm::Hwnd window);
pm::Hwnd GetFrameMenu(pm::Hwnd frame);
// The submenu of the system menu's first item.
pm::Hwnd QuerySystemMenu(pm::Hwnd frame);
// The child with `id`, but 0 for the scroll bars.
// Entry point of this interface; nothing in the editor calls it yet.
pm::Hwnd GetNonScrollChild(pm::Hwnd frame, uint16_t id);
// The first child (top to bottom) whose id is the low word of *idWord; on success *idWord
// becomes that id + 0x10000 and *child the window.
// Entry point of this interface; nothing in the editor calls it yet.
bool FindChildById(pm::Hwnd window, uint32_t* idWord, pm::Hwnd* child);
pm::MResult SendUpdateFrame(pm::Hwnd frame);
// The first desktop child (in z-order) that matches: with no class, one whose owner is
// top-level; an empty or equal class name otherwise; and, when a title is given, that text.
pm::Hwnd FindTopWindow(const char* className, const char* title);
int ActivateTopWindow(const char* className, const char* title);
// 0, or -3022 "String not found" when no window matched.
int ActivateTopWindowOrError(const char* className, const char* title);
int ActivateFrame(pm::Hwnd frame);
// The hidden "Application" frame of the running instance (its client is of class
// "Application"); 0 when there is none.
pm::Hwnd ApplicationWindow();
