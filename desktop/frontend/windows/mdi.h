// MDI: the "mdiclient" window that holds the editor's child frames inside the main frame's
// client, activation, maximised children merged into the main menu bar, the main title, the
// numbered window list of the Window menu, and cascade, tile and arrange.
//
// MDI client words (32-bit, SetWindowWord32): 0 FirstWindowListId (the separator opening the
// list; item N has id first + N, "~More Windows..." first + 10), 1 the Window submenu (0 until
// named), 2 the bitmap id of a maximised child's system menu, 3 the active child frame.
//
// Child frames are made with id 11 (unlisted) and take id first + N while item N of the list
// names them. While a child is maximised, the main menu bar holds the child's system menu at
// position 0 (its commands carry bit 0x4000, which sends them to the active child) and its
// restore button, id 0xC008, at the right end.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr uint16_t kMdiClientId = 0xC001;
inline constexpr uint16_t kMdiUnlistedId = 11;
inline constexpr uint16_t kMdiRestoreItemId = 0xC008;
inline constexpr uint32_t kMdiChildCommand = 0x4000;
inline constexpr uint32_t WM_MDI_CHILD_ACTIVATED = 0x1000 + 7;

// Word offsets of the MDI client.
inline constexpr uint32_t kMdiFirstIdWord = 0;
inline constexpr uint32_t kMdiWindowMenuWord = 4;
inline constexpr uint32_t kMdiBitmapWord = 8;
inline constexpr uint32_t kMdiActiveWord = 12;

winsys::Hwnd CreateMdiClient(winsys::Hwnd mainClient, uint16_t firstWindowListId,
                             uint32_t bitmapId);
winsys::Hwnd CreateMdiChild(winsys::Hwnd mdiClient, uint32_t createFlags, uint32_t frameFlags,
                            const char* className, const char* title, int32_t x, int32_t y,
                            int32_t cx, int32_t cy, uint32_t style, uint32_t iconId,
                            const void* creationObject);
void ActivateMdiChild(winsys::Hwnd mdiClient, winsys::Hwnd child, int activate);
bool DestroyMdiChild(winsys::Hwnd mdiClient, winsys::Hwnd child);
void SetMdiWindowMenu(winsys::Hwnd mdiClient, winsys::Hwnd menuBar, winsys::Hwnd windowMenu);
// Flag 2: horizontal.
void TileMdiClient(winsys::Hwnd mdiClient, uint32_t flags);
void CascadeMdiClient(winsys::Hwnd mdiClient);
void ArrangeMdiClientIcons(winsys::Hwnd mdiClient);
void UpdateWindowList(winsys::Hwnd child, int add, int remove, int check);
// Writes the children the list numbered already into a newly named Window menu that holds no
// list yet (nothing when it holds one or no child is numbered).
void RelistWindowsInNewMenu(winsys::Hwnd mdiClient);
uint16_t MoreWindowsId(winsys::Hwnd mdiClient);
winsys::Hwnd GetMdiClient(winsys::Hwnd mainClient);
winsys::MResult MainClientMdiDefault(winsys::Hwnd mainClient, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);
winsys::MResult MdiChildClientDefault(winsys::Hwnd childClient, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2);
void SetFrameMenu(winsys::Hwnd frame, winsys::Hwnd menuBar);
void SetMainTitleSuffix(winsys::Hwnd mainFrame, const char* childTitle);
void UpdateMainTitle(winsys::Hwnd child);

winsys::MResult MdiClientProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2);
winsys::MResult MdiChildFrameSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                          winsys::MParam mp2);
winsys::MResult MdiMenuSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);
// Swallows WM_PAINT (leaving the update region for the next paint) and passes every other
// message on: the main menu bar runs under it while the merged child items go in and out, so
// that it never shows half a merge.
winsys::MResult NoPaintMenuProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

// Geometry of arranging (top-down rectangles in the client, as x, y, width, height).
struct MdiRect {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    friend bool operator==(const MdiRect&, const MdiRect&) = default;
};
void CascadeLayout(int32_t width, int32_t height, int32_t count, MdiRect* out);
// direction 'H' or 'V'.
void TileLayout(int32_t width, int32_t height, int32_t count, char direction, MdiRect* out);
void ArrangeMdiChildren(winsys::Hwnd mdiClient, char mode, char direction);

// The rectangle (window-system coordinates in the MDI client) of a maximised child: the
// client's, with the child's title bar and borders outside.
winsys::Rect MaximizedChildRect(winsys::Hwnd mdiClient);

}  // namespace desktop
