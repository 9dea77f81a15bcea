/*
 * Drives the menu dispatcher through its entry points while a recording host stands in for the
 * application, then compares what the host was told. The dispatcher keeps its state in one shared
 * object reached through MenuDispatch(), so the fixture resets it and installs the host before a
 * test and undoes both afterwards. Selections look their item up in the host's fixed table and
 * come back as recorded updates or help texts, while the menu bar test works on a menu window it
 * creates. The API table tests register the input dispatch slots before they build the table and
 * then go in by slot number.
 */
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/testing/menu_dispatch_testing.h"

#include <map>
#include <string>
#include <vector>

#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/testing/null_menu_dispatch_host.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/menus.h"
#include "engine/editing/window_record.h"
#include "engine/macro/exports/api_table.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

// The ids must be positive, because FindMenuInfo rejects zero and below, and distinct, because the
// tests tell the File menu from the Edit menu by number.
constexpr int32_t kMainMenu = 10;
constexpr int32_t kFileMenu = 11;
constexpr int32_t kEditMenu = 12;
constexpr int32_t kPopupMenu = 13;

// A menu table: item 100 opens the File menu, 101 the Edit menu, 102 is a plain item with help.
class TableHost : public NullMenuDispatchHost {
  public:
    struct Update {
        int32_t menu, window;
        bool first;
        int32_t fourth;
    };
    int32_t RaiseInitMenu(int32_t id) override {
        inits.push_back(id);
        return 0;
    }
    // Items are found by id alone; the menu only has to be positive. The last value of a record is
    // the submenu the item opens, with 0 for a plain item, and the third is the help text.
    int32_t FindMenuInfo(int32_t menu, uint16_t id, MenuItemInfo* out) override {
        if (menu <= 0) return -2055;
        switch (id) {
        case 100: *out = {"~File", "", "", kMainMenu, kFileMenu}; return 0;
        case 101: *out = {"~Edit", "", "", kMainMenu, kEditMenu}; return 0;
        case 102: *out = {"Save", "save", "Saves the file", kFileMenu, 0}; return 0;
        default: return -1;
        }
    }
    void RunMenuOnUpdate(int32_t menu, int32_t window, bool first, int32_t fourth) override {
        updates.push_back({menu, window, first, fourth});
    }
    int32_t MainFrameMenu() override { return kMainMenu; }
    int32_t ActiveChildIdForMenu() override { return 5; }
    void DisplayMessage(std::string_view text) override {
        messages.emplace_back(text);
        // Sampled during the call, since the flag is 0 while the text is displayed and 1
        // afterwards; a check after the selection would see only the 1.
        flag_seen = MenuDispatch().menu_help_flag;
    }
    winsys::Hwnd PopupOwner(WindowRecord*) override { return owner; }
    bool IsMenuBarWithMaximizedChild(winsys::Hwnd) override { return maximised; }
    uint16_t AllocMenuItemId() override { return next_id++; }
    void MdiChildSysCommand(int32_t id, int32_t code) override { sys.push_back({id, code}); }
    // The sign keeps both callbacks apart in one list: the main frame with id 3 is stored as -3, a
    // child with id 5 as 5.
    void MainFrameSysCommand(int32_t first, int32_t code) override { sys.push_back({-first, code}); }

    std::vector<int32_t> inits;
    std::vector<Update> updates;
    std::vector<std::string> messages;
    std::vector<std::pair<int32_t, int32_t>> sys;
    int flag_seen = -1;
    winsys::Hwnd owner = 0;
    bool maximised = false;
    uint16_t next_id = 500;
};

class MenuDispatchTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetMenuDispatch();
        SetMenuDispatchHost(&host);
    }
    void TearDown() override {
        // The host is a member of the fixture, so the dispatcher must let go of its address before
        // the fixture is destroyed.
        SetMenuDispatchHost(nullptr);
        ResetMenuDispatch();
        FrontendTest::TearDown();
    }
    TableHost host;
};

TEST_F(MenuDispatchTest, ASubmenuIsUpdatedOnceAfterInitMenuAndTheFirstIsToldSo) {
    EXPECT_EQ(NXGUIINITMENU(3), 0);
    EXPECT_EQ(host.inits, std::vector<int32_t>{3});
    NXGUIMENUSELECT(0, 100, 0, kMainMenu, true);
    NXGUIMENUSELECT(0, 100, 0, kMainMenu, true);  // the same submenu again: nothing
    // A different submenu does get its update, but not as the first one since NXGUIINITMENU.
    NXGUIMENUSELECT(0, 101, 0, kMainMenu, true);
    ASSERT_EQ(host.updates.size(), 2u);
    EXPECT_EQ(host.updates[0].menu, kFileMenu);
    EXPECT_TRUE(host.updates[0].first);
    EXPECT_EQ(host.updates[0].window, 5) << "the main menu updates for the active child";
    EXPECT_EQ(host.updates[1].menu, kEditMenu);
    EXPECT_FALSE(host.updates[1].first);
    // After the next WM_INITMENU the File menu is updated again, as the first.
    NXGUIINITMENU(3);
    NXGUIMENUSELECT(0, 100, 0, kMainMenu, true);
    ASSERT_EQ(host.updates.size(), 3u);
    EXPECT_TRUE(host.updates[2].first);
    // The selected menu is the one that holds the item, not the submenu the item opens.
    EXPECT_EQ(MenuDispatch().selected_menu, kMainMenu);
}

TEST_F(MenuDispatchTest, ItemHelpGoesToTheMessageLineAndUnknownItemsClearIt) {
    EXPECT_EQ(NXGUIMENUSELECT(0, 102, 0, kFileMenu, true), 0);
    // The failed lookup hands the host's -1 to the caller and still sends an empty text, so the
    // help of the previous item does not stay on the line.
    EXPECT_EQ(NXGUIMENUSELECT(0, 999, 0, kFileMenu, true), -1);
    EXPECT_EQ(NXGUIMENUSELECT(0, 102, 0, kFileMenu, false), 0);  // no help asked
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Saves the file", ""}));
    EXPECT_EQ(host.flag_seen, 0);
    EXPECT_EQ(MenuDispatch().menu_help_flag, 1);
}

// The maximised child's system menu takes index 0 of the bar, so the caller's position 0 means
// index 1. The bar goes from [system, File] to [system, Tools, File] and back after the delete.
// Once maximised is false, position 0 is index 0 again and Window lands in front of the system
// item.
TEST_F(MenuDispatchTest, AMaximisedChildMovesMenuBarPositionsUpByOne) {
    const winsys::Hwnd bar = CreatePopupMenuWindow(1, 0);
    ASSERT_NE(bar, 0u);
    ASSERT_TRUE(AddMenuItem(bar, -1, 1, "child-system-menu", 0));
    ASSERT_TRUE(AddMenuItem(bar, -1, 2, "~File", 0));
    host.maximised = true;
    // Starts at 9 so that the check for 0 proves the insertion wrote to it.
    uint32_t word = 9;
    const uint16_t id = InsertMenuItemAt(bar, 0, "~Tools", &word, 0);
    EXPECT_EQ(id, 500);
    EXPECT_EQ(word, 0u);
    char text[32];
    GetMenuItemText(bar, 0, text, sizeof text, true);
    EXPECT_STREQ(text, "child-system-menu");
    GetMenuItemText(bar, 1, text, sizeof text, true);
    EXPECT_STREQ(text, "~Tools");
    ASSERT_TRUE(DeleteMenuItemAt(bar, 0));
    GetMenuItemText(bar, 1, text, sizeof text, true);
    EXPECT_STREQ(text, "~File");
    host.maximised = false;
    const winsys::Hwnd sub = InsertSubmenuAt(bar, 0, 600, "~Window", 0);
    EXPECT_NE(sub, 0u);
    GetMenuItemText(bar, 0, text, sizeof text, true);
    EXPECT_STREQ(text, "~Window");
}

TEST_F(MenuDispatchTest, APopupThatCannotShowAnswersAnErrorAndEndsItsState) {
    // The end of a popup is announced by a message to the owner, so the owner has to be a window
    // whose queue can be read below.
    winsys::Hwnd owner = winsys::CreateWindow(winsys::kDesktop, winsys::kScrollBarClass, "", 0, 0,
                                              0, 1, 1, 0, winsys::HWND_TOP, 0, nullptr);
    host.owner = owner;
    WindowRecord object{};
    object.id = 8;
    // The update runs and the popup record is filled in before the failure is answered, so the
    // menu and window id stay readable although running is false.
    EXPECT_EQ(ShowPopupMenu(&object, kPopupMenu, 0 /* no menu window */, 0, 10, 10),
              kErrPopupNotShown);
    EXPECT_FALSE(MenuDispatch().popup.running);
    EXPECT_EQ(MenuDispatch().popup.menu, kPopupMenu);
    EXPECT_EQ(MenuDispatch().popup.window_id, 8);
    ASSERT_EQ(host.updates.size(), 1u);
    EXPECT_TRUE(host.updates[0].first);
    EXPECT_EQ(host.updates[0].fourth, 0);
    winsys::QueueMessage m;
    ASSERT_TRUE(winsys::PeekMsg(&m, owner, 0, 0, true));
    EXPECT_EQ(m.msg, WM_POPUP_MENU_ENDED);
}

TEST_F(MenuDispatchTest, SystemCommandsGoToTheRightCallbackAndHiddenWindowsTakeNone) {
    WindowRecord main{}, child{}, hidden{};
    main.object_type = 1;
    main.id = 3;
    child.object_type = kTypeForm;
    child.id = 5;
    hidden.id = 6;
    hidden.window_flags = kWindowHidden;
    RunSystemCommand(&main, 7);
    RunSystemCommand(&child, 8);
    // Three commands leave two records: the hidden flag stops this one before either callback is
    // reached.
    RunSystemCommand(&hidden, 9);
    EXPECT_EQ(host.sys, (std::vector<std::pair<int32_t, int32_t>>{{-3, 7}, {5, 8}}));
}

TEST_F(MenuDispatchTest, TheApiTableReachesTheMenuEntries) {
    RegisterInputDispatchApiSlots();
    // Cleared first, so a slot that BuildApiTable leaves out stays null and the null checks can
    // notice it.
    ApiTableEntry table[300] = {};
    BuildApiTable(table);
    constexpr int kInitMenuSlot = 190;  // NXGUIINITMENU
    ASSERT_NE(table[kInitMenuSlot], nullptr);
    // Slots carry no signature, so the cast has to match the real parameters and result of the
    // entry.
    EXPECT_EQ(reinterpret_cast<int (*)(int)>(table[kInitMenuSlot])(4), 0);
    EXPECT_EQ(host.inits, std::vector<int32_t>{4});
}

TEST_F(MenuDispatchTest, TheApiTableReachesTheCommandLineEntries) {
    RegisterInputDispatchApiSlots();
    ApiTableEntry table[300] = {};
    BuildApiTable(table);
    constexpr int kCommandLineInitSlot = 188;  // NXGUICMDLINEINIT
    constexpr int kCreateInputFieldSlot = 204;  // NXGUICREATEINPUTFIELD
    EXPECT_EQ(table[kCommandLineInitSlot], reinterpret_cast<ApiTableEntry>(&NXGUICMDLINEINIT));
    EXPECT_NE(table[kCreateInputFieldSlot], nullptr);
}

}  // namespace

}  // namespace desktop
