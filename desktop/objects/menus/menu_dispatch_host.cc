#include "desktop/objects/menus/menu_dispatch_host.h"

#include <string>

#include "common/object_types.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/status/host_message_line.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/system_commands.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/menus/menu_item_state.h"
#include "desktop/objects/menus/menu_lookup.h"
#include "desktop/objects/menus/menu_records.h"
#include "desktop/objects/menus/menu_update.h"
#include "desktop/objects/menus/menu_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_table.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The menu bar, owned by an editor window, that the main frame shows (0 when none is).
int32_t ShownEditorMenuBar(const WindowRecord* current) {
    const WindowRecord* editor = current != nullptr && current->host_mdi_frame != nullptr
                                     ? current
                                     : nullptr;
    if (editor == nullptr) return 0;
    const winsys::Hwnd shown = winsys::WindowFromId(MenuFrameOf(editor), winsys::FID_MENU);
    int32_t found = 0;
    ForEachMenuRecord([&](int32_t menu, const MenuRecord& record) {
        if (found == 0 && shown != 0 && record.winsys_menu == shown && record.owner != 0)
            found = menu;
    });
    return found;
}

constexpr size_t kCommandTextMax = 608;

// The state letter of a maximised window.
constexpr char kMaximised = 'M';

// The main frame's menu bar holds a maximised document's system menu in front of its own items
// exactly while the document's restore button stands at its right end: the two go in and out
// together (mdi.h). While a new bar is being put on the frame it holds neither yet.
bool HoldsMaximisedChildItems(winsys::Hwnd bar) {
    return int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)) >= 0;
}

SystemMenuHelp& InstalledSystemMenuHelp() {
    static SystemMenuHelp help = nullptr;
    return help;
}

// The ids of the copy of a maximised document's system menu in the main menu bar: a system
// command with the bit that hands it on to the document in front.
constexpr uint16_t kMergedSystemCommand = 0x8000 | kMdiChildCommand;

class MenuHost : public MenuDispatchHost {
  public:
    // --- System menus: commands and texts go to the front end's callbacks; an item's help is
    // the window-object operations'. An item of the copy in the main menu bar has the help of
    // the document's own item (the copy holds the system commands only, none of the main
    // window's).
    void MainFrameSysCommand(int32_t first, int32_t code) override {
        desktop::MainFrameSysCommand(first, code);
    }
    void MdiChildSysCommand(int32_t window_id, int32_t code) override {
        desktop::MdiChildSysCommand(window_id, code);
    }
    void SetMainSysMenuText(int32_t first, int32_t code, std::string_view text) override {
        desktop::SetMainSysMenuText(first, code, text);
    }
    void SetMdiSysMenuText(int32_t window_id, int32_t code, std::string_view text) override {
        desktop::SetMdiSysMenuText(window_id, code, text);
    }
    int32_t ShowSysMenuItemHelp(uint16_t id, winsys::Hwnd menu_window, bool show_help) override {
        const SystemMenuHelp help = InstalledSystemMenuHelp();
        if (help == nullptr) return 1;
        if ((id & kMergedSystemCommand) == kMergedSystemCommand)
            id = uint16_t(id & ~kMdiChildCommand);
        return help(id, menu_window, show_help);
    }

    int32_t FindMenuInfo(int32_t menu, uint16_t id, MenuItemInfo* out) override {
        if (GetMenuRecord(menu) == nullptr) return -2055;
        int32_t holder = 0, position = 0;
        const MenuItem* item = FindMenuItemById(menu, id, 0, &holder, &position);
        if (item == nullptr) return -1;
        out->caption = item->caption;
        out->command = item->is_submenu ? "" : std::string(CommandKey(item->command));
        out->help = item->help;
        out->holder = holder;
        out->submenu = item->is_submenu ? item->submenu : 0;
        return 0;
    }
    void RunMenuOnUpdate(int32_t menu, int32_t window_id, bool first_call, int32_t fourth) override {
        if (Interpreter* in = MenuInterpreter())
            desktop::RunMenuOnUpdate(*in, menu, window_id, first_call, fourth != 0);
    }
    // The menu on the main frame: the current MDI editor window's, else the frame object's own,
    // else the menu bar of another editor window that the main frame shows (all editor windows
    // share the main frame's menu bar).
    int32_t MainFrameMenu() override {
        const WindowRecord* current = CurrentWindow();
        if (current != nullptr && current->host_mdi_frame != nullptr && current->menu != 0)
            return current->menu;
        const WindowRecord* frame = MdiFrameObject();
        if (frame != nullptr && frame->menu != 0) return frame->menu;
        return ShownEditorMenuBar(current);
    }
    int32_t ActiveChildIdForMenu() override {
        const WindowRecord* current = CurrentWindow();
        return current != nullptr && current->host_mdi_frame != nullptr ? current->id : 0;
    }
    int32_t RaiseInitMenu(int32_t window_id) override {
        Interpreter* in = MenuInterpreter();
        if (in == nullptr || GetWindowRecord(window_id) == nullptr) return 0;
        return CallEventCommand(*in, window_id, kOnInitMenu, true, 0, nullptr);
    }
    int32_t ObjectIdOfWindow(winsys::Hwnd window) override {
        const WindowRecord* w = FindWindowByHandle(window);
        return w ? w->id : 0;
    }
    winsys::Hwnd PopupOwner(WindowRecord* object) override {
        if (object != nullptr && object->client_handle != 0 &&
            (object->object_type == kTypeForm || object->object_type == kTypeEditorControl)) {
            return object->client_handle;
        }
        return UtilityWindow();
    }
    uint16_t AllocMenuItemId() override { return desktop::AllocMenuItemId(); }
    bool RunMenuCommand(int32_t menu, uint16_t id, int32_t window_id) override {
        int32_t holder = 0, position = 0;
        const MenuItem* item = FindMenuItemById(menu, id, 0, &holder, &position);
        if (item == nullptr || item->is_submenu || item->command.empty()) return false;
        const std::string command = item->command.substr(0, kCommandTextMax);
        Interpreter* in = MenuInterpreter();
        if (in == nullptr) return false;
        // In the current window the command runs as its key would run it: a command that
        // brings another window forward (Next, New, Open) leaves that window current, and the
        // next item chosen acts on the window shown. Another window is made current for the
        // command only and the current one comes back after it.
        const WindowRecord* current = CurrentWindow();
        const bool other_window = GetWindowRecord(window_id) != nullptr &&
                                  (current == nullptr || current->id != window_id);
        ApiInterpreterScope scope(*in);
        // A menu item is no key: its command sees event 0, as a command line's does, however
        // the item was chosen. (The keys that open a menu and choose its item go to the menu,
        // never to the keystroke recorder, so ending a recording from the menu takes no key
        // out of it.)
        in->commands->SetLastEventCode(0, false);
        NXEXECUTE(other_window ? window_id : 0, command.c_str(), "SMD");
        return true;
    }
    int32_t MenuOfWindow(int32_t window_id) override {
        const WindowRecord* w = GetWindowRecord(window_id);
        return w ? w->menu : 0;
    }
    // A popup's item help goes to the message line when its window is the one whose message
    // line shows (it owns the current message-line hook), a document window of the main frame,
    // or a form embedded in one (property 161).
    bool PopupShowsHelp(int32_t window_id) override {
        const WindowRecord* w = GetWindowRecord(window_id);
        if (w == nullptr) return false;
        return CurrentHooks().set_owner == window_id || IsHostMdiChild(w) ||
               w->embedded_slot != 0;
    }
    // The text goes to the message line at once; the message-line hook sees the menu-help flag
    // (0) meanwhile, so that a host can tell item help from the engine's messages.
    void DisplayMessage(std::string_view text) override {
        const uint8_t flag = MenuHelpFlag();
        SetMenuHelpFlag(MenuDispatch().menu_help_flag);
        DisplayMessageText(text);
        SetMenuHelpFlag(flag);
    }
    // The main frame's own menu bar while its topmost document is maximised and that
    // document's system menu sits at the bar's position 0.
    bool IsMenuBarWithMaximizedChild(winsys::Hwnd menu_window) override {
        const MainFrameState& main = MainFrame();
        if (menu_window == 0 || main.frame == 0 || main.mdi_client == 0) return false;
        if (GetFrameMenu(main.frame) != menu_window) return false;
        const winsys::Hwnd top = GetTopChildWindow(main.mdi_client);
        return top != 0 && QueryWindowState(top) == kMaximised &&
               HoldsMaximisedChildItems(menu_window);
    }
    int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y,
                           std::string_view text, std::string_view face, int32_t size,
                           int32_t style, uint32_t text_color, uint32_t back_color) override {
        // The colors pass as they are: a value with the top bit set is "the default" there.
        return desktop::ShowBubbleHelp(option, owner, x, y, text, face, size, style,
                                int32_t(text_color), int32_t(back_color), nullptr, 0);
    }
    void DestroyMenu(int32_t menu) override { DestroyMenuRecord(menu, true); }
    // The menus no window shows, then those that windows show (their windows still stand).
    void DestroyAllMenus() override {
        desktop::DestroyAllMenus();
        ReleaseMenuPool();
    }
};

}  // namespace

void SetSystemMenuHelp(SystemMenuHelp help) {
    InstalledSystemMenuHelp() = help;
}

void InstallMenuDispatchHost() {
    static MenuHost host;
    SetMenuDispatchHost(&host);
}

}  // namespace desktop
