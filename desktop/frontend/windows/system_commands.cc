// System commands and system-menu texts of the main frame and the editor windows.
#include "desktop/frontend/windows/system_commands.h"

#include <string>

#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The source word of a system command that came from neither a menu nor a key.
constexpr winsys::MParam kSourceOther = 3;

struct SystemCommandCode {
    int32_t engine;
    uint16_t pm;
};

// The window system's previous-window and task-list commands.
constexpr uint16_t kScPreviousWindow = 0xA010, kScTaskManager = 0x8011;

constexpr SystemCommandCode kSystemCommandCodes[] = {
    {0xF000, winsys::SC_SIZE},     {0xF010, winsys::SC_MOVE},       {0xF020, winsys::SC_MINIMIZE},
    {0xF030, winsys::SC_MAXIMIZE}, {0xF040, winsys::SC_NEXTWINDOW}, {0xF050, kScPreviousWindow},
    {0xF060, winsys::SC_CLOSE},    {0xF120, winsys::SC_RESTORE},    {0xF130, kScTaskManager},
};

bool HasSystemMenu(winsys::Hwnd frame) {
    return frame != 0 && winsys::IsWindow(frame) &&
           winsys::WindowFromId(frame, winsys::FID_SYSMENU) != 0;
}

// The frame of an editor window that still stands, 0 when there is none.
winsys::Hwnd EditorFrame(int32_t window_id) {
    const WindowRecord* window = GetWindowRecord(window_id);
    if (window == nullptr || window->frame_handle == 0) return 0;
    const winsys::Hwnd frame = winsys::Hwnd(window->frame_handle);
    return winsys::IsWindow(frame) ? frame : 0;
}

}  // namespace

uint16_t WinsysSystemCommand(int32_t engine_code) {
    for (const SystemCommandCode& code : kSystemCommandCodes)
        if (code.engine == engine_code) return code.pm;
    return kUnsupportedSystemCommand;
}

int32_t MainFrameSysCommand(int32_t, int32_t engine_code) {
    const uint16_t command = WinsysSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const winsys::Hwnd frame = MainFrame().frame;
    if (!HasSystemMenu(frame)) return 0;
    return int32_t(winsys::SendMsg(frame, winsys::WM_SYSCOMMAND, command, kSourceOther));
}

int32_t MdiChildSysCommand(int32_t window_id, int32_t engine_code) {
    const uint16_t command = WinsysSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const winsys::Hwnd frame = EditorFrame(window_id);
    if (!HasSystemMenu(frame)) return 0;
    const winsys::Hwnd client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    if (client == 0) return 0;
    return int32_t(winsys::SendMsg(client, winsys::WM_SYSCOMMAND, command, kSourceOther));
}

int32_t SetMainSysMenuText(int32_t, int32_t engine_code, std::string_view text) {
    const uint16_t command = WinsysSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const winsys::Hwnd frame = MainFrame().frame;
    if (const winsys::Hwnd menu = HasSystemMenu(frame) ? QuerySystemMenu(frame) : 0)
        SetMenuItemText(menu, command, std::string(text).c_str(), false);
    return 0;
}

int32_t SetMdiSysMenuText(int32_t window_id, int32_t engine_code, std::string_view text) {
    const uint16_t command = WinsysSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const winsys::Hwnd frame = EditorFrame(window_id);
    if (!HasSystemMenu(frame)) return 0;
    const std::string item_text(text);
    if (const winsys::Hwnd menu = QuerySystemMenu(frame))
        SetMenuItemText(menu, command, item_text.c_str(), false);
    // The main menu bar holds a copy of the system menu of the active document only while that
    // document is maximised; a maximised document behind it has no copy to rename.
    const winsys::Hwnd active =
        winsys::Hwnd(GetWindowWord32(winsys::GetParent(frame), kMdiActiveWord));
    if (QueryWindowState(frame) == 'M' && active == frame) {
        if (const winsys::Hwnd bar = winsys::WindowFromId(MainFrame().frame, winsys::FID_MENU))
            SetMenuItemText(bar, uint16_t(command | kMdiChildCommand), item_text.c_str(), false);
    }
    return 0;
}

}  // namespace desktop
