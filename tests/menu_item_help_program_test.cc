// F1 on the main menu of the editor as a user gets it: the item highlighted in the open
// pull-down runs its help command in the first editor window; an item without help runs
// nothing.
#include "tests/default_macros_fixture.h"

#include <fstream>
#include <string>

#include "desktop/frontend/windows/main_frame.h"
#include "desktop/objects/menus/menu_api.h"
#include "desktop/objects/menus/menu_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/controls/menu.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class MenuItemHelp : public DefaultMacros {
  protected:
    // Opens the pull-down `submenu` of the main frame's menu bar (its first item highlighted),
    // moves the highlight `downs` items down and presses F1; menu mode ends afterwards.
    void F1OnItem(int32_t submenu, int downs) {
        const winsys::Hwnd bar = winsys::WindowFromId(MainFrame().frame, winsys::FID_MENU);
        ASSERT_NE(bar, 0u);
        const winsys::Hwnd pull_down = GetMenuRecord(submenu)->winsys_menu;
        const auto count = int32_t(winsys::SendMsg(bar, winsys::MM_QUERYITEMCOUNT, 0, 0));
        uint16_t title = 0;
        for (int32_t i = 0; i < count && title == 0; ++i) {
            const auto id =
                uint16_t(winsys::SendMsg(bar, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(i), 0));
            winsys::MenuItem item;
            winsys::SendMsg(bar, winsys::MM_QUERYITEM, id, winsys::MParam(&item));
            if (item.submenu == pull_down) title = id;
        }
        ASSERT_NE(title, 0) << "the pull-down is not on the menu bar";
        ASSERT_EQ(winsys::SendMsg(bar, winsys::MM_SELECTITEM, title, 0), 1);
        for (int i = 0; i < downs; ++i) Key(winsys::VK_DOWN, 80);
        Key(winsys::VK_F1, 59);
        Key(winsys::VK_ESC, 1);
        Key(winsys::VK_ESC, 1);
    }
};

TEST_F(MenuItemHelp, F1OnAHighlightedMainMenuItemRunsItsHelpCommand) {
    const std::string helped = dir.File("helped.txt");
    std::ofstream(helped, std::ios::binary) << "helped\n";
    const std::string open_helped = "edit " + helped;
    WindowRecord* frame = MdiFrameObject();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->first_child, nullptr);
    const int32_t bar = CreateMenuRecord(0, kMakeMenuBar);
    ASSERT_GT(bar, 0);
    const int sub = NXMENUINSERT(bar, -1, 0x10, "&Tools", nullptr, nullptr, nullptr, nullptr);
    ASSERT_GT(sub, 0);
    ASSERT_EQ(NXMENUINSERT(sub, -1, 0, "&Quiet", "", nullptr, nullptr, "Nothing"), 0);
    ASSERT_EQ(NXMENUINSERT(sub, -1, 0, "&Open", "", nullptr, open_helped.c_str(), "Opens"), 0);
    ASSERT_EQ(MenuSet(CurrentWindow()->id, bar), 0);
    Pump();

    ASSERT_NO_FATAL_FAILURE(F1OnItem(sub, 0));  // "&Quiet" has no help
    EXPECT_EQ(Text(), kSource);
    ASSERT_NO_FATAL_FAILURE(F1OnItem(sub, 1));  // "&Open" opens the file
    EXPECT_EQ(Text(), "helped\n");
}

}  // namespace
