// Menu records without macros: items and their window-system twins, positions and their
// errors, submenus, finding items by command, category, position, id and submenu window,
// state changes, key texts, command ids, attaching menu bars and destroying menus.
#include "desktop/objects/menus/menu_records.h"
#include "desktop/objects/testing/menu_records_testing.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/objects/menus/menu_api.h"
#include "desktop/objects/menus/menu_fonts.h"
#include "desktop/objects/menus/menu_item_state.h"
#include "desktop/objects/menus/menu_windows.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/controls/frame.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Each test builds menus through the record calls and then compares two views of them: the record
// side (GetMenuItem, Captions) and the menu window (WinsysText, WinsysAttributes). A change that
// updates one side and not the other shows up as a mismatch between the two.
class MenuRecords : public WinsysTest {
  protected:
    // Order matters: a window gives up its menu while its record still names it, then the frame
    // window goes, then the record. The base class comes last, so the window-system calls above it
    // run while its set-up still stands.
    void TearDown() override {
        for (WindowRecord* w : windows_) {
            DestroyObjectMenu(w);
            if (w->frame_handle) winsys::DestroyWindow(w->frame_handle);
            FreeWindowRecord(w);
        }
        // Popups belong to no window in windows_, so the loop above does not reach them; the pool
        // is released after it.
        ReleaseMenuPool();
        WinsysTest::TearDown();
    }

    int32_t Popup() { return CreateMenuRecord(0, kMakePopup); }
    // Position -1 appends. The result is InsertMenuItem's own: 0 for a plain item, an error code
    // otherwise. The default flags of 8 become the item's state, which is why an untouched item
    // reads back as 8 in the state test.
    int32_t Add(int32_t menu, const char* caption, const char* command,
                const char* categories = nullptr, int32_t position = -1, uint32_t flags = 8) {
        return InsertMenuItem(menu, position, flags, {caption, command, categories, nullptr, nullptr});
    }
    // With kMenuSubmenu the insertion returns the number of the new submenu's record, a positive
    // value that can be passed on as a menu. The command is passed as null because such an item
    // gets the submenu's number there.
    int32_t Submenu(int32_t menu, const char* caption, const char* categories = nullptr) {
        return InsertMenuItem(menu, -1, kMenuSubmenu | 8, {caption, nullptr, categories, "help", "msg"});
    }
    // Reads the text by position from the menu window, not from the record. The window marks the
    // mnemonic with "~" where the record's caption has "&". Captions must fit the 64 bytes.
    std::string WinsysText(int32_t menu, int32_t position) {
        char text[64];
        GetMenuItemText(GetMenuPmHandle(menu), position, text, sizeof text, true);
        return text;
    }
    // The window is asked by item id, so the record is looked up first; the position must exist,
    // as the item is used unchecked. The mask keeps other attribute bits out of the comparison.
    uint16_t WinsysAttributes(int32_t menu, int32_t position) {
        const MenuItem* item = GetMenuItem(menu, position);
        return uint16_t(winsys::SendMsg(GetMenuPmHandle(menu), winsys::MM_QUERYITEMATTR, item->id,
                                        winsys::MIA_CHECKED | winsys::MIA_DISABLED));
    }
    // Every caption is followed by a comma, the last one too, so two items give "a,b," and an
    // empty menu gives "".
    std::string Captions(int32_t menu) {
        std::string out;
        for (int32_t p = 0; p < MenuItemCount(menu); ++p) out += GetMenuItem(menu, p)->caption + ",";
        return out;
    }
    // The frame starts hidden and without a menu of its own. The type is set because MenuSet
    // refuses objects of other kinds, such as a label. Listing the record in windows_ hands its
    // clean-up to TearDown.
    WindowRecord* Form() {
        WindowRecord* w = AllocWindowRecord();
        w->object_type = kTypeForm;
        winsys::Hwnd client = 0;
        w->frame_handle = winsys::CreateStdFrame(winsys::kDesktop, 0, winsys::FCF_TITLEBAR, "",
                                                 "form", 0, 1, &client);
        windows_.push_back(w);
        return w;
    }
    std::vector<WindowRecord*> windows_;
};

// A negative position appends, 0 up to the item count inserts before that position, and anything
// larger is refused with the menu unchanged.
TEST_F(MenuRecords, ItemsGoWherePositionsSayAndBadPositionsLeaveTheMenuAlone) {
    const int32_t menu = Popup();
    ASSERT_GT(menu, 0);
    // A menu that has had no items yet answers 0 for any position here, unlike the emptied menu
    // further down, which reports an error.
    EXPECT_EQ(DeleteMenuItem(menu, 3), 0);  // never had items
    EXPECT_EQ(Add(menu, "&Open", "open"), 0);
    EXPECT_EQ(Add(menu, "&Close", "close", nullptr, 1), 0);  // = count: appends
    EXPECT_EQ(Add(menu, "&New", "new", nullptr, 0), 0);
    // Any negative value serves as "append", not just -1: the separator lands at position 3.
    EXPECT_EQ(Add(menu, "-", nullptr, nullptr, -5), 0);
    EXPECT_EQ(Add(menu, "late", "late", nullptr, 5), kErrInvalidArgument);  // count + 1
    EXPECT_EQ(Captions(menu), "&New,&Open,&Close,-,");
    EXPECT_EQ(WinsysText(menu, 0), "~New");
    EXPECT_EQ(WinsysText(menu, 2), "~Close");
    EXPECT_EQ(GetMenuItemCount(GetMenuPmHandle(menu)), 4);
    // Takes out "&Open", so "&Close" moves up from position 2 to 1 in the window as well; three
    // items remain for the loop below.
    EXPECT_EQ(DeleteMenuItem(menu, 1), 0);
    EXPECT_EQ(WinsysText(menu, 1), "~Close");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DeleteMenuItem(menu, 0), 0);
    EXPECT_EQ(DeleteMenuItem(menu, 0), kErrInvalidArgument);  // had items, has none now
    EXPECT_EQ(InsertMenuItem(0, -1, 8, {"x"}), kErrInvalidMenuHandle);
    // menu + 7 is a number that no record has been made for.
    EXPECT_EQ(InsertMenuItem(menu + 7, -1, 8, {"x"}), kErrInvalidMenuHandle);
    EXPECT_EQ(DeleteMenuItem(menu + 7, 0), kErrInvalidMenuHandle);
}

// The tree is bar > "&File" > ("&Save", "&Recent" > "one.c"). Searches start at the bar and go
// down through the submenus, so they must report which menu holds the match as well as its
// position there.
TEST_F(MenuRecords, SubmenusAreFoundByCommandCategoryIdAndWindow) {
    const int32_t bar = CreateMenuRecord(0, kMakeMenuBar);
    const int32_t file = Submenu(bar, "&File", "top");
    ASSERT_GT(file, 0);
    EXPECT_EQ(Add(file, "&Save\tF2", "save\tquiet", "edit|disk"), 0);
    const int32_t recent = Submenu(file, "&Recent");
    EXPECT_EQ(Add(recent, "one.c", "open one.c", "history"), 0);
    // root names the top of the tree, not the parent, which would be file here.
    EXPECT_EQ(GetMenuRecord(recent)->root, bar);
    EXPECT_NE(GetMenuPmHandle(recent), 0u);

    int32_t holder = 0, position = 0;
    EXPECT_EQ(FindMenuItem(bar, "open one.c", kByCommand, &holder, &position), 0);
    EXPECT_EQ(holder, recent);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(FindMenuItem(bar, "save", kByCommand, &holder, &position), 0);  // up to the tab
    EXPECT_EQ(holder, file);
    EXPECT_EQ(FindMenuItem(bar, "disk", kByCategory, &holder, &position), 0);
    // Categories match as whole words between the bars, so "dis" does not find "disk".
    EXPECT_EQ(FindMenuItem(bar, "dis", kByCategory, &holder, &position), kErrStringNotFound);
    EXPECT_EQ(FindMenuItem(bar + 9, "disk", kByCategory, &holder, &position), kErrInvalidMenuHandle);

    const uint16_t save_id = GetMenuItem(file, 0)->id;
    const MenuItem* item = FindMenuItemById(bar, save_id, 0, &holder, &position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->command, "save\tquiet");
    // Searching by a submenu's window finds the item that opens it, so the holder is file and the
    // position 1, not anything inside recent.
    item = FindMenuItemById(bar, 0, GetMenuPmHandle(recent), &holder, &position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->submenu, recent);
    EXPECT_EQ(holder, file);
    EXPECT_EQ(position, 1);

    MenuItemInfoOut info;
    EXPECT_EQ(GetMenuItemInfo(bar, "", 0, kByPosition, &info), 0);
    // 0x18 is the kMenuSubmenu flag together with the 8 that Submenu passes.
    EXPECT_EQ(info.flags, 0x18u);
    // A submenu item's command reads back as the submenu's record number in decimal.
    EXPECT_EQ(info.command, std::to_string(file));
    EXPECT_EQ(info.help, "help");
    // The bar has a single item, at position 0. A lookup by position does not go down into
    // submenus to find a second one.
    EXPECT_EQ(GetMenuItemInfo(bar, "", 1, kByPosition, &info), kErrInvalidArgument);
    EXPECT_EQ(GetMenuItemInfo(bar, "history", 0, kByCategory, &info), 0);
    EXPECT_EQ(info.caption, "one.c");

    char text[1024];
    const char *categories = nullptr, *help = nullptr, *message = nullptr;
    EXPECT_EQ(NXGUIFINDMENUINFO(bar, save_id, 0, text, &categories, &help, &message), 0);
    EXPECT_STREQ(text, "save");
    EXPECT_STREQ(categories, "edit|disk");
    // An id that no item has gives -1, which callers can tell from the code for a bad menu number
    // below.
    EXPECT_EQ(NXGUIFINDMENUINFO(bar, 9999, 0, text, &categories, &help, &message), -1);
    EXPECT_EQ(NXGUIFINDMENUINFO(bar + 9, 1, 0, text, &categories, &help, &message),
              kErrInvalidMenuHandle);
    EXPECT_EQ(GetMenuPmHandle(bar + 9), 0u);
    // The caption is found one level down, and the answer is the submenu's window handle, not its
    // record number.
    EXPECT_EQ(FindSubmenuByCaption(bar, "&Recent"), GetMenuPmHandle(recent));
}

TEST_F(MenuRecords, StateChangesReachTheWindowAndSeparatorsKeepTheirs) {
    const int32_t menu = Popup();
    Add(menu, "&Cut", "cut", "edit|sel");
    Add(menu, "-", nullptr, "edit");
    Add(menu, "&Paste", "paste", "edit|clip");
    Add(menu, "&Find", "find", "search");
    const int32_t sub = Submenu(menu, "&More", "sel");
    Add(sub, "&Upper", "upper", "sel|case");

    // The new state replaces the old one whole. In 5 = 4 + 1 the 4 disables and the 1 checks. The
    // later 12 = 8 + 4 has no 1, so the check mark goes and the item stays disabled.
    EXPECT_EQ(SetMenuItemState(menu, "cut", 0, 5, kByCommand, {}, false), 0);
    EXPECT_EQ(GetMenuItem(menu, 0)->state, 5u);
    EXPECT_EQ(WinsysAttributes(menu, 0), winsys::MIA_CHECKED | winsys::MIA_DISABLED);
    EXPECT_EQ(SetMenuItemState(menu, "nothing", 0, 5, kByCommand, {}, false), kErrStringNotFound);

    // One word through the lookup table: the separator matches but keeps its state.
    EXPECT_EQ(SetMenuItemState(menu, "edit", 0, 12, kByCategory, {}, false), 0);
    EXPECT_EQ(GetMenuItem(menu, 0)->state, 12u);
    EXPECT_EQ(GetMenuItem(menu, 1)->state, 8u);
    EXPECT_EQ(GetMenuItem(menu, 2)->state, 12u);
    EXPECT_EQ(WinsysAttributes(menu, 2), winsys::MIA_DISABLED);

    // "sel|!edit": the items in "sel" and the items without "edit" (submenus included).
    EXPECT_EQ(SetMenuItemState(menu, "sel|!edit", 0, 9, kByCategory, {}, false), 0);
    EXPECT_EQ(GetMenuItem(menu, 0)->state, 9u);   // sel
    EXPECT_EQ(GetMenuItem(menu, 2)->state, 12u);  // edit, not sel
    EXPECT_EQ(GetMenuItem(menu, 3)->state, 9u);   // no edit
    EXPECT_EQ(GetMenuItem(sub, 0)->state, 9u);
    // An expression in which no word matches any item is an error, not a silent success.
    EXPECT_EQ(SetMenuItemState(menu, "zz|yy", 0, 1, kByCategory, {}, false), kErrStringNotFound);

    // By position, with new texts: the new command is found at once.
    EXPECT_EQ(SetMenuItemState(menu, "", 3, 8, kByPosition, {"&Search", "search2"}, true), 0);
    EXPECT_EQ(WinsysText(menu, 3), "~Search");
    int32_t holder = 0, position = 0;
    EXPECT_EQ(FindMenuItem(menu, "search2", kByCommand, &holder, &position), 0);
    EXPECT_EQ(SetMenuItemState(menu, "search2", 0, 1, kByCommand, {}, false), 0);
    // The old command must be gone from the lookup too, or a stale entry would still reach the
    // renamed item.
    EXPECT_EQ(SetMenuItemState(menu, "find", 0, 1, kByCommand, {}, false), kErrStringNotFound);
    // The menu has five items, so 4 is its last position.
    EXPECT_EQ(SetMenuItemState(menu, "", 7, 8, kByPosition, {}, false), kErrInvalidArgument);
    EXPECT_EQ(SetMenuItemState(menu + 9, "", 0, 8, kByPosition, {}, false), kErrInvalidMenuHandle);
}

// The key text is the part of a caption after the tab. A key belongs to one item at a time, so
// giving it to a command takes it from the item that showed it before.
TEST_F(MenuRecords, KeyTextsMoveToTheItemOfTheCommand) {
    const int32_t menu = Popup();
    Add(menu, "&Save\tCtrl+S", "save");
    Add(menu, "&Write", "write\tsave-as");
    Add(menu, "&Quit\tF3", "quit");
    // "save-as" matches the part after the tab in "write\tsave-as", whereas FindMenuItem by
    // command compares the part before it. "&Save" loses "Ctrl+S" in the same call.
    EXPECT_EQ(SetMenuKeyText(menu, "save-as", "Ctrl+S", 'B'), 0);
    EXPECT_EQ(Captions(menu), "&Save,&Write\tCtrl+S,&Quit\tF3,");
    EXPECT_EQ(WinsysText(menu, 1), "~Write\tCtrl+S");
    // 'U' finds the item by its key text, so the command may be empty; 'C' below strips the key
    // texts from all the items.
    EXPECT_EQ(SetMenuKeyText(menu, "", "F3", 'U'), 0);
    EXPECT_EQ(Captions(menu), "&Save,&Write\tCtrl+S,&Quit,");
    EXPECT_EQ(SetMenuKeyText(menu, "", "", 'C'), 0);
    EXPECT_EQ(Captions(menu), "&Save,&Write,&Quit,");
    EXPECT_EQ(SetMenuKeyText(menu + 9, "", "", 'C'), kErrInvalidMenuHandle);
}

// Ids come from a counter starting at 1. Once it has reached kLastCountedMenuId, the smallest id
// not in use is searched for instead.
TEST_F(MenuRecords, IdsCountUpThenReuseTheSmallestFreeOne) {
    const int32_t menu = Popup();
    for (int i = 0; i < 5; ++i) Add(menu, "x", "x");
    EXPECT_EQ(GetMenuItem(menu, 0)->id, 1);
    EXPECT_EQ(GetMenuItem(menu, 4)->id, 5);
    // Moves the counter to its end at once, so the reuse path runs without inserting thousands of
    // items.
    SetMenuIdCounter(kLastCountedMenuId);
    EXPECT_EQ(DeleteMenuItem(menu, 4), 0);  // frees id 5; 1 to 4 stay in use
    // Asking for an id does not reserve it: the Add below gets the same 5. Only then is 6 the
    // smallest free one.
    EXPECT_EQ(AllocMenuItemId(), 5);
    EXPECT_EQ(Add(menu, "y", "y"), 0);
    EXPECT_EQ(GetMenuItem(menu, 4)->id, 5);
    EXPECT_EQ(AllocMenuItemId(), 6);
}

// MenuSet takes the object's id, not its window handle. A bar can be shown by one window at a time
// and must be detached, by setting menu 0, before another may take it.
TEST_F(MenuRecords, MenuBarsAttachToOneWindowAndPopupsToNone) {
    WindowRecord* a = Form();
    WindowRecord* b = Form();
    const int32_t bar = CreateMenuRecord(a->frame_handle, kMakeMenuBar);
    Add(bar, "&File", "file");
    const int32_t popup = Popup();
    EXPECT_EQ(MenuSet(a->id, popup), kErrMenuCannotBePopup);
    EXPECT_EQ(MenuSet(a->id, bar), 0);
    EXPECT_EQ(winsys::WindowFromId(a->frame_handle, winsys::FID_MENU), GetMenuPmHandle(bar));
    EXPECT_EQ(MenuSet(a->id, bar), 0);  // its own menu again
    EXPECT_EQ(MenuSet(b->id, bar), kErrMenuAlreadyAttached);
    EXPECT_EQ(MenuDestroy(bar), kErrInvalidArgument);  // attached
    EXPECT_EQ(MenuQueryInfo(bar, 'C'), 1);
    EXPECT_EQ(MenuQueryInfo(bar, 'R'), 0);
    // Detaching takes the bar out of the frame but keeps its record and items; with owner back at
    // 0, it can go to b.
    EXPECT_EQ(MenuSet(a->id, 0), 0);
    EXPECT_EQ(winsys::WindowFromId(a->frame_handle, winsys::FID_MENU), 0u);
    EXPECT_EQ(GetMenuRecord(bar)->owner, 0);
    EXPECT_EQ(MenuSet(b->id, bar), 0);
    // The failed call leaves b's menu in place: DestroyObjectMenu(b) at the end still finds and
    // frees bar.
    EXPECT_EQ(MenuSet(b->id, 99), kErrInvalidMenuHandle);
    EXPECT_EQ(MenuSet(4321, bar), kErrInvalidObjectHandle);
    SetPropertyField(a->property_words, kPropBorderStyle, 3);
    // bar is attached to b at this point, yet the border style is what gets reported, so that
    // check comes before the one for an attached menu.
    EXPECT_EQ(MenuSet(a->id, bar), kErrBorderStyleHasNoMenus);
    a->object_type = kTypeLabel;
    // The border style is still 3, so the object's type is checked before it.
    EXPECT_EQ(MenuSet(a->id, bar), kErrNotAllowedOnObject);
    // The window's destruction takes its menu along.
    DestroyObjectMenu(b);
    EXPECT_EQ(GetMenuRecord(bar), nullptr);
    EXPECT_EQ(b->menu, 0);
}

TEST_F(MenuRecords, DestroyingAMenuFreesItsWholeTree) {
    const int32_t bar = CreateMenuRecord(0, kMakeMenuBar);
    const int32_t file = Submenu(bar, "&File");
    const int32_t recent = Submenu(file, "&Recent");
    Add(recent, "a", "a", "x");
    SetMenuItemState(bar, "x", 0, 1, kByCategory, {}, false);  // makes a lookup table
    // Read before the menu goes, because GetMenuPmHandle answers 0 for a number without a record.
    const uint32_t window = GetMenuPmHandle(bar);
    EXPECT_EQ(MenuDestroy(bar), 0);
    EXPECT_EQ(GetMenuRecord(bar), nullptr);
    EXPECT_EQ(GetMenuRecord(file), nullptr);
    EXPECT_EQ(GetMenuRecord(recent), nullptr);
    EXPECT_FALSE(winsys::IsWindow(window));
    EXPECT_EQ(MenuDestroy(bar), kErrInvalidMenuHandle);
    EXPECT_EQ(MenuQueryInfo(bar, 'C'), kErrInvalidMenuHandle);
    // A freed record is handed out again; deleting a submenu item frees its submenu.
    const int32_t again = Popup();
    // Which of the three freed numbers comes back is left open. A number kept after MenuDestroy
    // may therefore name a different menu later.
    EXPECT_TRUE(again == bar || again == file || again == recent);
    const int32_t sub = Submenu(again, "s");
    Add(sub, "in", "in");
    EXPECT_EQ(DeleteMenuItem(again, 0), 0);
    EXPECT_EQ(GetMenuRecord(sub), nullptr);
    // Shut-down: menus that no window shows go.
    DestroyAllMenus();
    EXPECT_EQ(GetMenuRecord(again), nullptr);
}

// Written to menu_bar.png: a form with the bar "File Edit(disabled) Help" under its title.
TEST_F(MenuRecords, AnAttachedMenuBarIsDrawnUnderTheTitle) {
    WindowRecord* form = Form();
    // Sized and shown before the bar is attached, so that MenuSet has to fit the bar into a frame
    // with real dimensions.
    winsys::SetWindowPos(form->frame_handle, 0, 10, 10, 240, 90,
                         winsys::SWP_MOVE | winsys::SWP_SIZE | winsys::SWP_SHOW);
    const int32_t bar = CreateMenuRecord(form->frame_handle, kMakeMenuBar);
    const int32_t file = Submenu(bar, "&File");
    Add(file, "&Open", "open");
    Add(bar, "&Edit", "edit", nullptr, -1, 8 | kMenuDisabled);
    Add(bar, "&Help", "help");
    ASSERT_EQ(MenuSet(form->id, bar), 0);
    winsys::WindowPos pos{};
    ASSERT_TRUE(winsys::QueryWindowPos(GetMenuPmHandle(bar), &pos));
    EXPECT_GT(pos.cy, 0);
    // The bar spans nearly the whole 240-wide frame, not just the width of its three items.
    EXPECT_GT(pos.cx, 200);
    // Painting happens when queued messages are dispatched, so the queue is emptied before the
    // window is captured.
    winsys::QueueMessage q;
    while (winsys::PeekMsg(&q, 0, 0, 0, true)) winsys::DispatchMsg(q);  // the paints
    EXPECT_TRUE(winsys::WritePng(::testing::TempDir() + "menu_bar.png",
                                 winsys::CaptureWindow(form->frame_handle)));
}

// Sizes are in tenths of a point, cut down to a whole point: 95 becomes 9 points and reads back as
// 90, not 100.
TEST_F(MenuRecords, AMenuFontReadsBackInTenthsOfAPoint) {
    const int32_t menu = Popup();
    EXPECT_EQ(SetMenuFont(menu, "Helv", 95, 0), 0);  // whole points only
    std::string face;
    // attributes starts at 7 so that the 0 expected below proves GetMenuFont wrote it.
    int32_t size = 0, attributes = 7;
    EXPECT_EQ(GetMenuFont(menu, &face, &size, &attributes), 0);
    EXPECT_EQ(face, "Helv");
    EXPECT_EQ(size, 90);
    EXPECT_EQ(attributes, 0);
    EXPECT_EQ(SetMenuFont(menu + 5, "Helv", 90, 0), kErrInvalidMenuHandle);
    EXPECT_EQ(GetMenuFont(menu + 5, &face, &size, &attributes), kErrInvalidMenuHandle);
}

}  // namespace

}  // namespace desktop
