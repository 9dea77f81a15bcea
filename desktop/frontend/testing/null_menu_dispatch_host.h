// NullMenuDispatchHost: a MenuDispatchHost that does nothing, as if no menu were known. Tests and
// scripted stand-ins derive from it and override what they script; the production host derives from
// MenuDispatchHost itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/menu_dispatch.h"

namespace desktop {

class NullMenuDispatchHost : public MenuDispatchHost {
  public:
    int32_t RaiseInitMenu(int32_t window_id) override { return 0; }
    int32_t ShowSysMenuItemHelp(uint16_t id, winsys::Hwnd menu_window, bool show_help) override {
        return 1;
    }
    int32_t FindMenuInfo(int32_t menu, uint16_t id, MenuItemInfo* out) override { return -1; }
    void RunMenuOnUpdate(int32_t menu, int32_t window_id, bool first_call,
                         int32_t fourth) override {}
    int32_t MainFrameMenu() override { return 0; }
    int32_t ActiveChildIdForMenu() override { return 0; }
    int32_t ObjectIdOfWindow(winsys::Hwnd window) override { return 0; }
    bool PopupShowsHelp(int32_t window_id) override { return false; }
    void DisplayMessage(std::string_view text) override {}
    winsys::Hwnd PopupOwner(WindowRecord* object) override { return 0; }
    bool IsMenuBarWithMaximizedChild(winsys::Hwnd menu_window) override { return false; }
    uint16_t AllocMenuItemId() override { return 0; }
    bool RunMenuCommand(int32_t menu, uint16_t id, int32_t window_id) override { return false; }
    int32_t MenuOfWindow(int32_t window_id) override { return 0; }
    void DestroyMenu(int32_t menu) override {}
    void DestroyAllMenus() override {}
    void MainFrameSysCommand(int32_t first, int32_t code) override {}
    void MdiChildSysCommand(int32_t window_id, int32_t code) override {}
    void SetMainSysMenuText(int32_t first, int32_t code, std::string_view text) override {}
    void SetMdiSysMenuText(int32_t window_id, int32_t code, std::string_view text) override {}
    int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y,
                           std::string_view text, std::string_view face, int32_t size,
                           int32_t style, uint32_t text_color, uint32_t back_color) override {
        return 0;
    }
};

}  // namespace desktop
