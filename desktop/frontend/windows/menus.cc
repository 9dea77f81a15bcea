#include "desktop/frontend/windows/menus.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/controls/menu.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr size_t kMnemonicBufferSize = 9998;
constexpr int kMaxMenuDepth = 16;  // bounds the walk down the open pull-downs
// The popup menus' state. `mnemonic_buffer` holds the last text ConvertMnemonics answered (valid
// until its next call). `help_hook` is what F1 on a highlighted item calls (none: nothing).
// `menu_proc` is the window system's menu procedure behind the key hook, from the last menu made.
struct PopupMenus {
    std::array<char, kMnemonicBufferSize> mnemonic_buffer;
    PopupHelpHook help_hook = nullptr;
    winsys::WindowProc menu_proc = nullptr;
};
PopupMenus g_popup_menus;

// The highlighted item of the menu (false when none is).
bool HighlightedItem(winsys::Hwnd menu, uint16_t* id) {
    const int32_t count = GetMenuItemCount(menu);
    for (int32_t i = 0; i < count; ++i) {
        const auto item =
            uint16_t(winsys::SendMsg(menu, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(i), 0));
        if (winsys::SendMsg(menu, winsys::MM_QUERYITEMATTR, item, winsys::MIA_HILITED)) {
            *id = item;
            return true;
        }
    }
    return false;
}

// The item highlighted in the deepest open menu below `menu`: in menu mode every key reaches
// the menu that started it (the menu bar), while the highlight sits in the pull-down it opened.
// A highlighted pull-down title whose pull-down shows no highlight answers for itself.
bool DeepestHighlightedItem(winsys::Hwnd menu, uint16_t* id) {
    if (!HighlightedItem(menu, id)) return false;
    for (int depth = 0; depth < kMaxMenuDepth; ++depth) {
        winsys::MenuItem item;
        if (!winsys::SendMsg(menu, winsys::MM_QUERYITEM, *id, winsys::MParam(&item)) ||
            item.submenu == 0 || !winsys::IsWindowVisible(item.submenu) ||
            !HighlightedItem(item.submenu, id)) {
            return true;
        }
        menu = item.submenu;
    }
    return true;
}

uint16_t AttributesOf(uint32_t flags) {
    uint16_t a = 0;
    if (flags & 1) a |= winsys::MIA_CHECKED;
    if (flags & 4) a |= winsys::MIA_DISABLED;
    return a;
}

// MM_ messages address by id; a position is turned into its id first.
uint16_t IdOf(winsys::Hwnd menu, int32_t idOrPosition, bool byPosition) {
    if (!byPosition) return uint16_t(idOrPosition);
    return uint16_t(
        winsys::SendMsg(menu, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(idOrPosition), 0));
}

}  // namespace

const char* ConvertMnemonics(const char* text, int32_t length) {
    size_t out = 0;
    for (int32_t i = 0; text && i < length && text[i] && out + 1 < kMnemonicBufferSize; ++i) {
        if (text[i] == '&') {
            if (i + 1 < length && text[i + 1] == '&') {
                g_popup_menus.mnemonic_buffer[out++] = '&';
                ++i;
            } else {
                g_popup_menus.mnemonic_buffer[out++] = '~';
            }
            continue;
        }
        g_popup_menus.mnemonic_buffer[out++] = text[i];
    }
    g_popup_menus.mnemonic_buffer[out] = '\0';
    return g_popup_menus.mnemonic_buffer.data();
}

const char* ConvertMenuText(const char* text) {
    return ConvertMnemonics(text, text ? int32_t(std::strlen(text)) : 0);
}

bool AddMenuItem(winsys::Hwnd menu, int32_t position, uint16_t id, const char* text,
                 uint32_t flags) {
    winsys::MenuItem item;
    item.position = int16_t(position < 0 ? winsys::MIT_END : position);
    item.id = id;
    bool separator = text && std::strcmp(text, "-") == 0;
    item.style = separator ? winsys::MIS_SEPARATOR : winsys::MIS_TEXT;
    if (flags & 0x20) item.style |= winsys::MIS_SYSCOMMAND;
    item.attribute = AttributesOf(flags);
    const char* converted = separator ? "" : ConvertMenuText(text ? text : "");
    return int16_t(winsys::SendMsg(menu, winsys::MM_INSERTITEM, winsys::MParam(&item),
                                   winsys::MParam(converted))) != winsys::MIT_ERROR;
}

bool InsertSubmenuItem(winsys::Hwnd menu, int32_t position, uint16_t id, const char* text,
                       uint32_t flags, winsys::Hwnd submenu) {
    winsys::MenuItem item;
    item.position = int16_t(position < 0 ? winsys::MIT_END : position);
    item.id = id;
    item.style = winsys::MIS_SUBMENU | winsys::MIS_TEXT;
    item.attribute = (flags & 4) ? winsys::MIA_DISABLED : 0;
    item.submenu = submenu;
    return int16_t(winsys::SendMsg(menu, winsys::MM_INSERTITEM, winsys::MParam(&item),
                                   winsys::MParam(ConvertMenuText(text ? text : "")))) !=
           winsys::MIT_ERROR;
}

bool SetMenuItem(winsys::Hwnd menu, int, uint16_t id, winsys::Hwnd submenu, const char* text,
                 uint32_t flags) {
    winsys::MenuItem item;
    if (!winsys::SendMsg(menu, winsys::MM_QUERYITEM, winsys::MakeParam(id, 1),
                         winsys::MParam(&item)))
        return false;
    bool separator = text && std::strcmp(text, "-") == 0;
    item.style = submenu ? uint16_t(winsys::MIS_SUBMENU | winsys::MIS_TEXT)
                 : separator ? winsys::MIS_SEPARATOR
                             : winsys::MIS_TEXT;
    item.submenu = submenu;
    item.attribute = AttributesOf(flags);
    bool ok = winsys::SendMsg(menu, winsys::MM_SETITEM, winsys::MakeParam(0, 1),
                              winsys::MParam(&item)) != 0;
    winsys::SendMsg(menu, winsys::MM_SETITEMTEXT, id,
                    winsys::MParam(ConvertMenuText(text ? text : "")));
    return ok;
}

bool RemoveMenuItem(winsys::Hwnd menu, int32_t idOrPosition, bool byPosition) {
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    winsys::MenuItem item;
    if (!winsys::SendMsg(menu, winsys::MM_QUERYITEM, winsys::MakeParam(id, 1),
                         winsys::MParam(&item)))
        return false;
    winsys::SendMsg(menu, winsys::MM_DELETEITEM, winsys::MakeParam(id, 1), 0);
    return true;
}

int32_t SetMenuItemText(winsys::Hwnd menu, int32_t idOrPosition, const char* text,
                        bool byPosition) {
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    return winsys::LowWord(winsys::SendMsg(menu, winsys::MM_SETITEMTEXT, id,
                                           winsys::MParam(ConvertMenuText(text ? text : ""))));
}

int32_t GetMenuItemText(winsys::Hwnd menu, int32_t idOrPosition, char* buffer, int32_t size,
                        bool byPosition) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    return int32_t(winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT,
                                   winsys::MakeParam(id, uint16_t(std::min(size, 0xFFFF))),
                                   winsys::MParam(buffer)));
}

int32_t GetMenuItemCount(winsys::Hwnd menu) {
    return int32_t(winsys::SendMsg(menu, winsys::MM_QUERYITEMCOUNT, 0, 0));
}

winsys::Hwnd CreatePopupMenuWindow(int kind, int) {
    uint32_t style = kind == 0   ? 0
                     : kind == 1 ? winsys::MS_ACTIONBAR
                                 : winsys::WS_CLIPSIBLINGS | winsys::WS_SAVEBITS;
    winsys::Hwnd menu =
        winsys::CreateWindow(winsys::kDesktop, winsys::kMenuClass, "", style, 10, 10, 30, 30, 0,
                             winsys::HWND_TOP, winsys::FID_MENU, nullptr);
    if (menu) g_popup_menus.menu_proc = winsys::SubclassWindow(menu, PopupMenuKeyProc);
    return menu;
}

void SetPopupMenuHelpHook(PopupHelpHook hook) {
    g_popup_menus.help_hook = hook;
}

winsys::MResult PopupMenuKeyProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    if (msg == winsys::WM_CHAR && !(winsys::LowWord(mp1) & winsys::KC_KEYUP) &&
        (winsys::LowWord(mp1) & winsys::KC_VIRTUALKEY) && winsys::HighWord(mp2) == winsys::VK_F1) {
        uint16_t id = 0;
        if (g_popup_menus.help_hook && DeepestHighlightedItem(hwnd, &id)) {
            g_popup_menus.help_hook(id);
        }
    }
    winsys::WindowProc next = g_popup_menus.menu_proc ? g_popup_menus.menu_proc : winsys::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

bool TrackPopupMenu(winsys::Hwnd menu, uint32_t flags, int32_t x, int32_t y, winsys::Hwnd owner) {
    if (!winsys::IsWindow(menu)) return false;
    // The menu's size comes from its items (the window system sizes a menu as it shows it).
    int32_t sh = winsys::QuerySysValue(winsys::SV_CYSCREEN);
    int32_t width = 0, height = 0;
    winsys::MenuPreferredSize(menu, &width, &height);
    if (flags & 4)
        x -= width / 2;
    else if (flags & 8)
        x -= width;
    uint32_t pu = winsys::PU_HCONSTRAIN | winsys::PU_VCONSTRAIN | winsys::PU_MOUSEBUTTON1 |
                  winsys::PU_MOUSEBUTTON2 | winsys::PU_MOUSEBUTTON3 | winsys::PU_KEYBOARD;
    if ((flags & 2) && (winsys::GetKeyState(winsys::VK_BUTTON2) & winsys::kKeyDown))
        pu |= winsys::PU_MOUSEBUTTON2DOWN;
    else if ((flags & 0x1000) && (winsys::GetKeyState(winsys::VK_BUTTON3) & winsys::kKeyDown))
        pu |= winsys::PU_MOUSEBUTTON3DOWN;
    else if (winsys::GetKeyState(winsys::VK_BUTTON1) & winsys::kKeyDown)
        pu |= winsys::PU_MOUSEBUTTON1DOWN;
    // y is the menu's top row: the window system's bottom edge lies `height` rows lower.
    bool shown = winsys::PopupMenu(winsys::kDesktop, owner, menu, x, sh - y - height, 0, pu);
    winsys::QueueMessage m;
    while (winsys::IsWindowVisible(menu) && GetMessageWithHook(&m, 0, 0, 0)) winsys::DispatchMsg(m);
    if (m.msg == winsys::WM_QUIT && winsys::IsWindowVisible(menu))
        winsys::PostMsg(0, winsys::WM_QUIT, m.mp1, 0);
    // The menu had the input between the click that opened it and the next one: that next
    // click starts a count of its own, never a double click with the first.
    ResetClickCount(FrontEndInput());
    return shown;
}

}  // namespace desktop
