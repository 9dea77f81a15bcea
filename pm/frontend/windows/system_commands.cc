// System commands and system-menu texts of the main frame and the editor windows.
#include "pm/frontend/windows/system_commands.h"

#include <string>

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "pm/frontend/windows/main_frame.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/menus.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/message_loop.h"
#include "winsys/pm_constants.h"
#include "winsys/window.h"

namespace {

// The source word of a system command that came from neither a menu nor a key.
constexpr pm::MParam kSourceOther = 3;

struct SystemCommandCode {
    int32_t engine;
    uint16_t pm;
};

// The window system's previous-window and task-list commands.
constexpr uint16_t kScPreviousWindow = 0xA010, kScTaskManager = 0x8011;

constexpr SystemCommandCode kSystemCommandCodes[] = {
    {0xF000, pm::SC_SIZE},       {0xF010, pm::SC_MOVE},           {0xF020, pm::SC_MINIMIZE},
    {0xF030, pm::SC_MAXIMIZE},   {0xF040, pm::SC_NEXTWINDOW},     {0xF050, kScPreviousWindow},
    {0xF060, pm::SC_CLOSE},      {0xF120, pm::SC_RESTORE},        {0xF130, kScTaskManager},
};

bool HasSystemMenu(pm::Hwnd frame) {
    return frame != 0 && pm::IsWindow(frame) && pm::WindowFromId(frame, pm::FID_SYSMENU) != 0;
}

// The frame of an editor window that still stands, 0 when there is none.
pm::Hwnd EditorFrame(int32_t window_id) {
    const WindowRecord* window = GetWindowRecord(window_id);
    if (window == nullptr || window->frame_handle == 0) return 0;
    const pm::Hwnd frame = pm::Hwnd(window->frame_handle);
    return pm::IsWindow(frame) ? frame : 0;
}

}  // namespace

uint16_t PmSystemCommand(int32_t engine_code) {
    for (const SystemCommandCode& code : kSystemCommandCodes)
        if (code.engine == engine_code) return code.pm;
    return kUnsupportedSystemCommand;
}

int32_t MainFrameSysCommand(int32_t, int32_t engine_code) {
    const uint16_t command = PmSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const pm::Hwnd frame = MainFrame().frame;
    if (!HasSystemMenu(frame)) return 0;
    return int32_t(pm::SendMsg(frame, pm::WM_SYSCOMMAND, command, kSourceOther));
}

int32_t MdiChildSysCommand(int32_t window_id, int32_t engine_code) {
    const uint16_t command = PmSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const pm::Hwnd frame = EditorFrame(window_id);
    if (!HasSystemMenu(frame)) return 0;
    const pm::Hwnd client = pm::WindowFromId(frame, pm::FID_CLIENT);
    if (client == 0) return 0;
    return int32_t(pm::SendMsg(client, pm::WM_SYSCOMMAND, command, kSourceOther));
}

int32_t SetMainSysMenuText(int32_t, int32_t engine_code, std::string_view text) {
    const uint16_t command = PmSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const pm::Hwnd frame = MainFrame().frame;
    if (const pm::Hwnd menu = HasSystemMenu(frame) ? QuerySystemMenu(frame) : 0)
        SetMenuItemText(menu, command, std::string(text).c_str(), false);
    return 0;
}

int32_t SetMdiSysMenuText(int32_t window_id, int32_t engine_code, std::string_view text) {
    const uint16_t command = PmSystemCommand(engine_code);
    if (command == kUnsupportedSystemCommand) return 1;
    const pm::Hwnd frame = EditorFrame(window_id);
    if (!HasSystemMenu(frame)) return 0;
    const std::string item_text(text);
    if (const pm::Hwnd menu = QuerySystemMenu(frame))
        SetMenuItemText(menu, command, item_text.c_str(), false);
    // The main menu bar holds a copy of the system menu of the active document only while that
    // document is maximised; a maximised document behind it has no copy to rename.
    const pm::Hwnd active = pm::Hwnd(GetWindowWord32(pm::GetParent(frame), kMdiActiveWord));
    if (QueryWindowState(frame) == 'M' && active == frame) {
        if (const pm::Hwnd bar = pm::WindowFromId(MainFrame().frame, pm::FID_MENU))
            SetMenuItemText(bar, uint16_t(command | kMdiChildCommand), item_text.c_str(), false);
    }
    return 0;
}
