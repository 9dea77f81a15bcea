/*
 * Puts menu calls that use '&' mnemonics, flag bits and top-down coordinates into the window
 * system's terms: MM_ messages, '~' mnemonics and bottom-up positions. Item texts pass through one
 * static buffer, so a converted text holds only until the next conversion. A menu made by
 * CreatePopupMenuWindow has PopupMenuKeyProc in front of its own procedure, which reports the
 * highlighted item to the help hook on F1. TrackPopupMenu then shows such a menu and runs a
 * message loop of its own until the menu is gone.
 */
#include "pm/frontend/windows/menus.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pm/frontend/input/input_translation.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/menu.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

// One byte stays reserved for the terminator, so at most 9997 characters of a text survive; the
// rest is cut off.
constexpr size_t kMnemonicBufferSize = 9998;
std::array<char, kMnemonicBufferSize> g_mnemonicBuffer;
PopupHelpHook g_helpHook = nullptr;
pm::WindowProc g_menuProc = nullptr;  // the window system's menu procedure behind the key hook

// Bits combine: flags 5 gives an item both checked and disabled. Other bits are ignored here;
// AddMenuItem handles 0x20 itself, as that one is a style and not an attribute.
uint16_t AttributesOf(uint32_t flags) {
    uint16_t a = 0;
    if (flags & 1) a |= pm::MIA_CHECKED;
    if (flags & 4) a |= pm::MIA_DISABLED;
    return a;
}

// MM_ messages address by id; a position is turned into its id first.
uint16_t IdOf(pm::Hwnd menu, int32_t idOrPosition, bool byPosition) {
    if (!byPosition) return uint16_t(idOrPosition);
    return uint16_t(pm::SendMsg(menu, pm::MM_ITEMIDFROMPOSITION, pm::MParam(idOrPosition), 0));
}

}  // namespace

// Turns "&File" into "~File" and "Save && Exit" into "Save & Exit". Copying ends at `length`, at a
// terminator or when the buffer is full, whichever comes first; a null text gives an empty string.
// The result is the shared buffer: use or copy it before converting another text.
const char* ConvertMnemonics(const char* text, int32_t length) {
    size_t out = 0;
    for (int32_t i = 0; text && i < length && text[i] && out + 1 < kMnemonicBufferSize; ++i) {
        if (text[i] == '&') {
            // The length test comes first so that the look-ahead never reads past the counted
            // characters. A single '&' in last place therefore becomes '~'.
            if (i + 1 < length && text[i + 1] == '&') {
                g_mnemonicBuffer[out++] = '&';
                // Steps over the second '&' of the pair, which would otherwise be read as a
                // mnemonic mark.
                ++i;
            } else {
                g_mnemonicBuffer[out++] = '~';
            }
            continue;
        }
        g_mnemonicBuffer[out++] = text[i];
    }
    g_mnemonicBuffer[out] = '\0';
    return g_mnemonicBuffer.data();
}

const char* ConvertMenuText(const char* text) {
    return ConvertMnemonics(text, text ? int32_t(std::strlen(text)) : 0);
}

bool AddMenuItem(pm::Hwnd menu, int32_t position, uint16_t id, const char* text, uint32_t flags) {
    pm::MenuItem item;
    // A negative position appends the item at the end.
    item.position = int16_t(position < 0 ? pm::MIT_END : position);
    item.id = id;
    // Only a text of exactly "-" makes a separator; "-x" is an ordinary item.
    bool separator = text && std::strcmp(text, "-") == 0;
    item.style = separator ? pm::MIS_SEPARATOR : pm::MIS_TEXT;
    if (flags & 0x20) item.style |= pm::MIS_SYSCOMMAND;
    item.attribute = AttributesOf(flags);
    const char* converted = separator ? "" : ConvertMenuText(text ? text : "");
    // The reply is narrowed to a signed 16-bit value, the width of an item position, before it is
    // compared with the error code.
    return int16_t(pm::SendMsg(menu, pm::MM_INSERTITEM, pm::MParam(&item), pm::MParam(converted))) !=
           pm::MIT_ERROR;
}

// Of the flags only 4 (disabled) counts here; a check mark or the 0x20 style is not passed on to
// an item that opens a submenu.
bool InsertSubmenuItem(pm::Hwnd menu, int32_t position, uint16_t id, const char* text,
                       uint32_t flags, pm::Hwnd submenu) {
    pm::MenuItem item;
    item.position = int16_t(position < 0 ? pm::MIT_END : position);
    item.id = id;
    item.style = pm::MIS_SUBMENU | pm::MIS_TEXT;
    item.attribute = (flags & 4) ? pm::MIA_DISABLED : 0;
    item.submenu = submenu;
    return int16_t(pm::SendMsg(menu, pm::MM_INSERTITEM, pm::MParam(&item),
                               pm::MParam(ConvertMenuText(text ? text : "")))) != pm::MIT_ERROR;
}

bool SetMenuItem(pm::Hwnd menu, int, uint16_t id, pm::Hwnd submenu, const char* text,
                 uint32_t flags) {
    pm::MenuItem item;
    // Reading the item first keeps the fields not replaced below, such as its position, and makes
    // the call fail for an unknown id. The 1 in the high half extends the search to submenus.
    if (!pm::SendMsg(menu, pm::MM_QUERYITEM, pm::MakeParam(id, 1), pm::MParam(&item))) return false;
    bool separator = text && std::strcmp(text, "-") == 0;
    item.style = submenu ? uint16_t(pm::MIS_SUBMENU | pm::MIS_TEXT)
                 : separator ? pm::MIS_SEPARATOR
                             : pm::MIS_TEXT;
    item.submenu = submenu;
    item.attribute = AttributesOf(flags);
    // The result reports this message alone; the reply to the text message that follows is not
    // looked at.
    bool ok = pm::SendMsg(menu, pm::MM_SETITEM, pm::MakeParam(0, 1), pm::MParam(&item)) != 0;
    pm::SendMsg(menu, pm::MM_SETITEMTEXT, id, pm::MParam(ConvertMenuText(text ? text : "")));
    return ok;
}

bool RemoveMenuItem(pm::Hwnd menu, int32_t idOrPosition, bool byPosition) {
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    pm::MenuItem item;
    // This query decides the return value: false means that no such item was found and nothing was
    // deleted.
    if (!pm::SendMsg(menu, pm::MM_QUERYITEM, pm::MakeParam(id, 1), pm::MParam(&item))) return false;
    pm::SendMsg(menu, pm::MM_DELETEITEM, pm::MakeParam(id, 1), 0);
    return true;
}

int32_t SetMenuItemText(pm::Hwnd menu, int32_t idOrPosition, const char* text, bool byPosition) {
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    return pm::LowWord(
        pm::SendMsg(menu, pm::MM_SETITEMTEXT, id, pm::MParam(ConvertMenuText(text ? text : ""))));
}

int32_t GetMenuItemText(pm::Hwnd menu, int32_t idOrPosition, char* buffer, int32_t size,
                        bool byPosition) {
    if (!buffer || size <= 0) return 0;
    // Emptied before the query, so the caller has a valid string even when the item does not
    // exist.
    buffer[0] = '\0';
    uint16_t id = IdOf(menu, idOrPosition, byPosition);
    // The size travels in the upper 16 bits of the parameter, so a larger one is capped: 70000 is
    // sent as 65535 instead of wrapping round to 4464.
    return int32_t(pm::SendMsg(menu, pm::MM_QUERYITEMTEXT,
                               pm::MakeParam(id, uint16_t(std::min(size, 0xFFFF))),
                               pm::MParam(buffer)));
}

int32_t GetMenuItemCount(pm::Hwnd menu) {
    return int32_t(pm::SendMsg(menu, pm::MM_QUERYITEMCOUNT, 0, 0));
}

pm::Hwnd CreatePopupMenuWindow(int kind, int) {
    uint32_t style = kind == 0   ? 0
                     : kind == 1 ? pm::MS_ACTIONBAR
                                 : pm::WS_CLIPSIBLINGS | pm::WS_SAVEBITS;
    // Position and size are provisional, as the menu gets its real ones when it is shown.
    pm::Hwnd menu = pm::CreateWindow(pm::kDesktop, pm::kMenuClass, "", style, 10, 10, 30, 30, 0,
                                     pm::HWND_TOP, pm::FID_MENU, nullptr);
    // Subclassing returns the procedure that was there before; PopupMenuKeyProc needs it to pass
    // messages on.
    if (menu) g_menuProc = pm::SubclassWindow(menu, PopupMenuKeyProc);
    return menu;
}

void SetPopupMenuHelpHook(PopupHelpHook hook) {
    g_helpHook = hook;
}

// Watches for F1 and still hands each message, F1 included, to the menu's own procedure. Key
// releases are filtered out, so one press does not call the hook twice.
pm::MResult PopupMenuKeyProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CHAR && !(pm::LowWord(mp1) & pm::KC_KEYUP) &&
        (pm::LowWord(mp1) & pm::KC_VIRTUALKEY) && pm::HighWord(mp2) == pm::VK_F1) {
        int32_t count = GetMenuItemCount(hwnd);
        for (int32_t i = 0; i < count; ++i) {
            uint16_t id = uint16_t(pm::SendMsg(hwnd, pm::MM_ITEMIDFROMPOSITION, pm::MParam(i), 0));
            // The first highlighted item ends the search, so the hook runs at most once for a key
            // message, and not at all when nothing is highlighted.
            if (pm::SendMsg(hwnd, pm::MM_QUERYITEMATTR, id, pm::MIA_HILITED)) {
                if (g_helpHook) g_helpHook(id);
                break;
            }
        }
    }
    pm::WindowProc next = g_menuProc ? g_menuProc : pm::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

// Returns only once the menu has been hidden or the program is quitting. The result tells whether
// the menu could be shown, not which item was chosen.
bool TrackPopupMenu(pm::Hwnd menu, uint32_t flags, int32_t x, int32_t y, pm::Hwnd owner) {
    if (!pm::IsWindow(menu)) return false;
    // The menu's size comes from its items (the window system sizes a menu as it shows it).
    int32_t sh = pm::QuerySysValue(pm::SV_CYSCREEN);
    int32_t width = 0, height = 0;
    pm::MenuPreferredSize(menu, &width, &height);
    // Flag 4 centres the menu on x and flag 8 puts its right edge there: for x 500 and width 120
    // the left edge becomes 440 or 380. With both set, 4 wins.
    if (flags & 4)
        x -= width / 2;
    else if (flags & 8)
        x -= width;
    uint32_t pu = pm::PU_HCONSTRAIN | pm::PU_VCONSTRAIN | pm::PU_MOUSEBUTTON1 |
                  pm::PU_MOUSEBUTTON2 | pm::PU_MOUSEBUTTON3 | pm::PU_KEYBOARD;
    // Tells the window system which button is already held down, so that releasing it over an item
    // can choose that item. The button named by the flags is tried first, then button 1; if none
    // is down, no such flag is passed.
    if ((flags & 2) && (pm::GetKeyState(pm::VK_BUTTON2) & pm::kKeyDown))
        pu |= pm::PU_MOUSEBUTTON2DOWN;
    else if ((flags & 0x1000) && (pm::GetKeyState(pm::VK_BUTTON3) & pm::kKeyDown))
        pu |= pm::PU_MOUSEBUTTON3DOWN;
    else if (pm::GetKeyState(pm::VK_BUTTON1) & pm::kKeyDown)
        pu |= pm::PU_MOUSEBUTTON1DOWN;
    // y is the menu's top row: the window system's bottom edge lies `height` rows lower.
    bool shown = pm::PopupMenu(pm::kDesktop, owner, menu, x, sh - y - height, 0, pu);
    pm::QueueMessage m;
    while (pm::IsWindowVisible(menu) && GetMessageWithHook(&m, 0, 0, 0)) pm::DispatchMsg(m);
    // The loop above has swallowed the quit message, so it is posted again for the outer loop to
    // end as well.
    if (m.msg == pm::WM_QUIT && pm::IsWindowVisible(menu)) pm::PostMsg(0, pm::WM_QUIT, m.mp1, 0);
    // The menu had the input between the click that opened it and the next one: that next
    // click starts a count of its own, never a double click with the first.
    ResetClickCount(FrontEndInput());
    return shown;
}
