// The menu built-ins as macros use them: menu templates edited in place and loaded as live
// menus, the update macros before a pop-up shows, a chosen item's command, menus destroyed
// through the utility window, and the errors of bad handles and letters.
#include "desktop/objects/menus/menu_builtins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/suballoc.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/testing/menu_dispatch_testing.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/menus/menu_api.h"
#include "desktop/objects/menus/menu_records.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/testing/property_dispatch_install_testing.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/installed/menu_cells.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/modules/form_template.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// The procs pass their parameters on to the menu built-ins. "find" pushes references to fm and fp,
// which lets the built-in write the menu and position it found. "_OnUpdateInit" counts its calls
// in g, "_OnUpdate" answers with upd as the item's state, and "docmd" stores 100 in g, so g tells
// whether an update or a command ran last.
constexpr const char* kMacros = R"(
listing 1
global rc
global g = 0
global upd = 5
global fm
global fp
proc insert params 4
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    menu_insert 4
    push_var rc
    return
endproc
proc insert_cmd params 5
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    push_var 4
    menu_insert 5
    push_var rc
    return
endproc
proc load params 2
    push_var 0
    push_var 1
    menu_load 2
    return
endproc
proc delete params 2
    push_var 0
    push_var 1
    menu_delete 2
    push_var rc
    return
endproc
proc move params 4
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    menu_move_item 4
    push_var rc
    return
endproc
proc count params 2
    push_var 0
    push_var 1
    menu_query_info 2
    return
endproc
proc find params 3
    push_var 0
    push_var 1
    push_ref fm
    push_ref fp
    push_var 2
    menu_find 5
    return
endproc
proc destroy params 1
    push_var 0
    menu_destroy 1
    push_var rc
    return
endproc
proc show params 1
    push_var 0
    menu_show 1
    push_var rc
    return
endproc
proc _OnUpdateInit params 2
    push_var g
    push_short 1
    add
    store g
    push_short 0
    return
endproc
proc _OnUpdate params 3
    push_var upd
    return
endproc
proc setupd params 1
    push_var 0
    store upd
    push_short 0
    return
endproc
proc docmd command
    push_short 100
    store g
    push_short 0
    return
endproc
proc getg
    push_var g
    return
endproc
proc getfm
    push_var fm
    return
endproc
proc getfp
    push_var fp
    return
endproc
)";

class MenuBuiltins : public WinsysTest {
  protected:
    Machine m;
    // The NXMENU exports take no interpreter argument, so this makes the machine's interpreter
    // theirs while a test runs. Being declared after m, it is destroyed before it.
    ApiInterpreterScope scope{m.in};
    WindowRecord* form_ = nullptr;
    std::vector<WindowRecord*> fillers_;

    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        InstallPropertyDispatch();
        InstallTemplatePropertyAccess(m.in);
        InstallMenus();
        ASSERT_NE(CreateUtilityWindow(&m.in), 0u);
        // The update macros run in window 1: the form is that window.
        for (WindowRecord* w = AllocWindowRecord(); w != nullptr; w = AllocWindowRecord()) {
            // Records are allocated until the one with id 1 turns up. The others are held in
            // fillers_ so that they are not handed out again, and are freed in TearDown. If the
            // pool runs out first, form_ stays null and the assertion below stops the set-up.
            if (w->id == 1) {
                form_ = w;
                break;
            }
            fillers_.push_back(w);
        }
        ASSERT_NE(form_, nullptr);
        form_->object_type = kTypeForm;
        // No client: the pop-up's owner is the utility window, which runs its commands.
        ASSERT_TRUE(winsys::RegisterClass("menu_test_form", winsys::DefWindowProc, 0, 0));
        form_->frame_handle =
            winsys::CreateWindow(winsys::kDesktop, "menu_test_form", "form", winsys::WS_VISIBLE, 0,
                                 0, 200, 100, 0, winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(form_->frame_handle, 0u);
        SetCurrentWindow(form_);
        ASSERT_TRUE(m.Load(kMacros));
    }
    // The form's menu goes while its record still exists, and its frame window before the record
    // that holds the handle. The null checks matter because this also runs after a set-up that
    // stopped halfway.
    void TearDown() override {
        SetCurrentWindow(nullptr);
        DestroyObjectMenuOf(form_);
        ReleaseMenuPool();
        DestroyUtilityWindow();
        if (form_ != nullptr) {
            if (form_->frame_handle) winsys::DestroyWindow(form_->frame_handle);
            FreeWindowRecord(form_);
        }
        for (WindowRecord* w : fillers_) FreeWindowRecord(w);
        SetMenuDispatchHost(nullptr);
        ResetMenuDispatch();
        // The built-ins are installed per opcode in a shared table, so each is taken out again
        // before the next test.
        for (int32_t opcode : kMenuBuiltinOpcodes) SetMenuBuiltin(opcode, nullptr);
        WinsysTest::TearDown();
    }
    static void DestroyObjectMenuOf(WindowRecord* w) {
        if (w != nullptr) MenuSet(w->id, 0);
    }

    // An empty menu template of the name; its handle.
    int32_t Template(const char* name) {
        auto* records = static_cast<uint8_t*>(PoolAlloc(kControlRecordBytes));
        // The bytes are zeroed before the defaults, the type and the name go in, so nothing left
        // over from the pool ends up in the template.
        std::memset(records, 0, kControlRecordBytes);
        auto* block = reinterpret_cast<uint32_t*>(records);
        InitObjectDefaults(block, kTypeMenu);
        SetBlockObjectType(block, kTypeMenu);
        EXPECT_EQ(SetControlStringProp(m.in, records, kPropName, name), 0);
        const int32_t index = RegisterForm(m.in, records, kControlRecordBytes, false);
        EXPECT_GT(index, 0);
        // The shifts clear the low 16 bits, which hold the record number: 0x00050001 would give
        // 0x00050000. The tests then address a record by or-ing in its number, as in t | 3.
        return index >> 16 << 16;
    }
    std::string Text(int32_t handle, int32_t property) {
        int32_t count = 0;
        const uint8_t* r = GetFormControlRecord(m.in, handle, &count);
        return r ? std::string(GetControlStringProp(m.in, r, property)) : "<none>";
    }
    void Pump() {
        // Messages posted while others are being dispatched are taken too, since the loop ends
        // only at an empty queue.
        winsys::QueueMessage q;
        while (winsys::PeekMsg(&q, 0, 0, 0, true)) winsys::DispatchMsg(q);
    }
    // The key is posted, not sent, so it waits in the queue until the pop-up's own loop takes it.
    void PostKey(int32_t menu, uint16_t flags, uint16_t ch, uint16_t vk) {
        winsys::PostMsg(GetMenuPmHandle(menu), winsys::WM_CHAR, flags, winsys::MakeParam(ch, vk));
    }
};

TEST_F(MenuBuiltins, ATemplateEditedInPlaceLoadsAsAMenuBarWithItsSubmenus) {
    const int32_t t = Template("mainmenu");
    // The arguments are the holder, the position, the state and the caption. A position of -1
    // appends, and the state bit 0x10 makes the item a submenu. Records are numbered in the order
    // of insertion, whatever their position.
    EXPECT_EQ(m.Run("insert", {t, -1, 0x10, "&File"}), 0);         // record 1
    // The holder t | 1 is the "&File" record, so this item lands inside that submenu and not on
    // the bar.
    EXPECT_EQ(m.Run("insert_cmd", {t | 1, -1, 1, "&Save", "docmd"}), 0);  // record 2
    EXPECT_EQ(m.Run("insert_cmd", {t, 0, 4, "&Top", "top"}), 0);   // record 3, first child
    EXPECT_EQ(m.Run("insert_cmd", {t, 99, 0, "&End", "end"}), 0);  // past the end: appended
    EXPECT_EQ(Text(t | 3, 29), "&Top");
    EXPECT_EQ(Text(t | 2, 92), "docmd");
    int32_t count = 0;
    const auto* top = reinterpret_cast<const uint32_t*>(GetFormControlRecord(m.in, t | 3, &count));
    EXPECT_EQ(GetPropertyField(top, kPropEnabled), 0u);  // inserted disabled
    EXPECT_EQ(m.Run("insert", {t | 77, -1, 0, "x"}), kErrInvalidMenuHandle);

    const int32_t bar = m.Run("load", {t, "M"});
    ASSERT_GT(bar, 0);
    // "&Top" went in at position 0 and "&End" after "&File", which gives three items on the bar;
    // "&Save" counts only in its submenu.
    ASSERT_EQ(MenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItem(bar, 0)->caption, "&Top");
    EXPECT_EQ(GetMenuItem(bar, 0)->command, "top");
    EXPECT_EQ(GetMenuItem(bar, 0)->state, 8u);  // template states are not applied
    EXPECT_TRUE(GetMenuItem(bar, 1)->is_submenu);
    EXPECT_EQ(GetMenuItem(bar, 2)->caption, "&End");
    const int32_t file = GetMenuItem(bar, 1)->submenu;
    ASSERT_EQ(MenuItemCount(file), 1);
    EXPECT_EQ(GetMenuItem(file, 0)->command, "docmd");
    EXPECT_NE(GetMenuItem(file, 0)->id, GetMenuItem(bar, 1)->id);
    char text[32];
    GetMenuItemText(GetMenuPmHandle(file), 0, text, sizeof text, true);
    // The record keeps the caption's "&", but the text handed to the window system marks the
    // mnemonic with "~".
    EXPECT_STREQ(text, "~Save");
    EXPECT_EQ(m.Run("count", {bar, "C"}), 3);

    // Found by command through the built-in; its variables get the holder and the position.
    EXPECT_EQ(m.Run("find", {bar, "docmd", "M"}), 0);
    EXPECT_EQ(m.Run("getfm"), file);
    EXPECT_EQ(m.Run("getfp"), 0);
    // A failed search also writes the position variable, setting it to -1, so the 0 of the earlier
    // hit does not linger.
    EXPECT_EQ(m.Run("find", {bar, "nothing", "M"}), kErrStringNotFound);
    EXPECT_EQ(m.Run("getfp"), -1);

    // The same missing record that gave an invalid menu handle on insert is an invalid argument on
    // load.
    EXPECT_EQ(m.Run("load", {t | 77, "M"}), kErrInvalidArgument);
    const int32_t empty = m.Run("load", {Template("empty"), "P"});
    ASSERT_GT(empty, 0);
    EXPECT_EQ(MenuItemCount(empty), 0);
}

TEST_F(MenuBuiltins, TemplateItemsAreDeletedAndMovedWithinOneEntry) {
    const int32_t a = Template("a");
    const int32_t b = Template("b");
    EXPECT_EQ(m.Run("insert", {a, -1, 0x10, "sub"}), 0);  // record 1
    EXPECT_EQ(m.Run("insert", {a | 1, -1, 0, "deep"}), 0);
    EXPECT_EQ(m.Run("insert", {a, -1, 0, "second"}), 0);
    EXPECT_EQ(m.Run("insert", {b, -1, 0, "only"}), 0);
    EXPECT_EQ(m.Run("move", {a, 1, b, 0}), kErrInvalidArgument);  // another entry
    EXPECT_EQ(m.Run("move", {a, 0, a | 1, 0}), kErrInvalidArgument);  // "sub" into itself
    // "second" takes position 0 of "sub" and pushes "deep" to 1. The load below finds one item at
    // the top and these two beneath it, which also shows that the two refused moves changed
    // nothing.
    EXPECT_EQ(m.Run("move", {a, 1, a | 1, 0}), 0);               // "second" into "sub"
    const int32_t loaded = m.Run("load", {a, "P"});
    ASSERT_EQ(MenuItemCount(loaded), 1);
    const int32_t sub = GetMenuItem(loaded, 0)->submenu;
    ASSERT_EQ(MenuItemCount(sub), 2);
    EXPECT_EQ(GetMenuItem(sub, 0)->caption, "second");
    EXPECT_EQ(GetMenuItem(sub, 1)->caption, "deep");

    EXPECT_EQ(m.Run("delete", {b, 0}), 0);  // the only child
    // The template is empty after the first delete, so position 0 no longer names an item.
    EXPECT_EQ(m.Run("delete", {b, 0}), kErrInvalidArgument);
    EXPECT_EQ(MenuItemCount(m.Run("load", {b, "P"})), 0);
    // Deleting a submenu takes its items along, so nothing of them moves up to the top level.
    EXPECT_EQ(m.Run("delete", {a, 0}), 0);  // the submenu with its two items
    EXPECT_EQ(MenuItemCount(m.Run("load", {a, "P"})), 0);
}

TEST_F(MenuBuiltins, APopupIsUpdatedShownAndClosed) {
    const int32_t t = Template("pop");
    m.Run("insert_cmd", {t, -1, 0, "&Cut", "cut"});
    m.Run("insert", {t, -1, 0, "-"});
    m.Run("insert", {t, -1, 0x10, "&More"});  // record 3
    m.Run("insert_cmd", {t | 3, -1, 0, "&Upper", "upper"});
    const int32_t popup = m.Run("load", {t, "P"});
    ASSERT_GT(popup, 0);
    EXPECT_EQ(m.Run("show", {popup + 50}), kErrInvalidMenuHandle);

    // The show call returns only after the pop-up has closed, so the Esc has to be queued before
    // it.
    PostKey(popup, winsys::KC_VIRTUALKEY, 0, winsys::VK_ESC);  // closes it once it shows
    EXPECT_EQ(m.Run("show", {popup}), 0);
    EXPECT_EQ(m.Run("getg"), 1);  // "_OnUpdateInit" ran once
    // "_OnUpdate" returned upd, which starts as 5: 1 for checked plus 4 for disabled. The item
    // attributes read below show the same two states in the window system.
    EXPECT_EQ(GetMenuItem(popup, 0)->state, 5u);
    EXPECT_EQ(GetMenuItem(popup, 1)->state, 8u);  // the separator is left alone
    const int32_t more = GetMenuItem(popup, 2)->submenu;
    // Items inside a submenu are updated as well, although the submenu itself was never opened.
    EXPECT_EQ(GetMenuItem(more, 0)->state, 5u);
    const uint16_t attributes = uint16_t(
        winsys::SendMsg(GetMenuPmHandle(popup), winsys::MM_QUERYITEMATTR, GetMenuItem(popup, 0)->id,
                        winsys::MIA_CHECKED | winsys::MIA_DISABLED));
    EXPECT_EQ(attributes, winsys::MIA_CHECKED | winsys::MIA_DISABLED);
    EXPECT_FALSE(MenuDispatch().popup.running);
    EXPECT_EQ(NXGUIBBHELPALLOWED(), 1);
    winsys::QueueMessage q;
    // The notice that the pop-up ended is still waiting in the utility window's queue; the filter
    // takes that message and no other.
    EXPECT_TRUE(
        winsys::PeekMsg(&q, UtilityWindow(), WM_POPUP_MENU_ENDED, WM_POPUP_MENU_ENDED, true));

    // A menu bar cannot pop up.
    const int32_t bar = m.Run("load", {t, "M"});
    EXPECT_EQ(m.Run("show", {bar}), kErrMenuMustBePopup);
}

TEST_F(MenuBuiltins, ChoosingAnItemRunsItsCommand) {
    const int32_t popup = CreateMenuRecord(0, kMakePopup);
    ASSERT_EQ(InsertMenuItem(popup, -1, 8, {"&Go", "docmd"}), 0);
    // With the initial 5 the update would disable the item just before it shows. The 9 is 1 for
    // checked plus 8, without the 4.
    m.Run("setupd", {9});  // checked, still enabled
    // The letter is the mnemonic of "&Go", so it chooses the item as a key press would.
    PostKey(popup, winsys::KC_CHAR, 'g', 0);
    EXPECT_EQ(m.Run("show", {popup}), 0);
    Pump();  // the command reaches the utility window after the pop-up ended
    // The update macro had left 1 in g; the 100 can only come from "docmd".
    EXPECT_EQ(m.Run("getg"), 100);
}

TEST_F(MenuBuiltins, APopupIsDestroyedThroughTheUtilityWindow) {
    const int32_t popup = CreateMenuRecord(0, kMakePopup);
    InsertMenuItem(popup, -1, 8, {"x", "x"});
    EXPECT_EQ(m.Run("destroy", {popup}), 0);
    EXPECT_NE(GetMenuRecord(popup), nullptr);  // still there until the request is handled
    Pump();
    EXPECT_EQ(GetMenuRecord(popup), nullptr);
    EXPECT_EQ(m.Run("destroy", {popup}), kErrInvalidMenuHandle);
    EXPECT_EQ(NXMENUQINFO(popup, 'C'), kErrInvalidMenuHandle);
    EXPECT_EQ(NXMENUDELETE(popup, 0), kErrInvalidMenuHandle);
    // A letter outside the alphabet stops the macro.
    m.Run("count", {popup, "X"});
    // The handle is dead as well, yet the status is that of a bad argument and not of a bad menu
    // handle, so the letter is what gets reported.
    EXPECT_EQ(m.memory.vm.last_status, kErrInvalidArgument);
}

TEST_F(MenuBuiltins, TheExportsCopyStatesAndTextsOut) {
    const int32_t popup = CreateMenuRecord(0, kMakePopup);
    EXPECT_EQ(NXMENUINSERT(popup, -1, 8, "&Cut\tCtrl+X", "cut", "edit|sel", "Cuts", "Cut it"), 0);
    // Inserting a submenu returns the new submenu's handle, where a plain item returns 0. The
    // command, categories, help and message may be null.
    const int32_t sub = NXMENUINSERT(popup, -1, 0x10, "&More", nullptr, nullptr, nullptr, nullptr);
    ASSERT_GT(sub, 0);
    // With 'C' the text is matched against the categories, so "sel" finds the item whose list is
    // "edit|sel" and gives it the state 9.
    EXPECT_EQ(NXMENUSETSTATE(popup, "sel", 9, 'C', nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    int flags = 0;
    // The caption buffer holds four characters and the terminator, too few for the whole caption
    // on purpose.
    char caption[5], command[32], categories[32], help[32], message[32];
    int caption_length = 0;
    EXPECT_EQ(NXMENUGETSTATE(popup, "cut", &flags, 'M', caption, sizeof caption, command,
                             sizeof command, categories, sizeof categories, help, sizeof help,
                             message, sizeof message, &caption_length, nullptr, nullptr, nullptr,
                             nullptr),
              0);
    EXPECT_EQ(flags, 9);
    EXPECT_STREQ(caption, "&Cut");  // cut to the buffer
    // The length is that of the full caption, not of the cut copy: 11 characters with the tab,
    // plus the terminator.
    EXPECT_EQ(caption_length, 12);
    EXPECT_STREQ(categories, "edit|sel");
    EXPECT_STREQ(message, "Cut it");
    // With 'P' the pointer argument carries a position and not an address; 1 is the second item,
    // "&More".
    EXPECT_EQ(NXMENUGETSTATE(popup, reinterpret_cast<const char*>(intptr_t(1)), &flags, 'P',
                             caption, sizeof caption, command, sizeof command, nullptr, 0, nullptr,
                             0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    // The value combines 0x10 for a submenu with the 8 of an ordinary item.
    EXPECT_EQ(flags, 0x18);
    // A submenu has no command, so the command text holds its handle in decimal instead.
    EXPECT_EQ(std::atoi(command), sub);
    int found = 0, position = 0;
    // One name out of the list is enough for a match, and the holder and position come back
    // through the two pointers.
    EXPECT_EQ(NXMENUFIND(popup, "edit", &found, &position, 'C'), 0);
    EXPECT_EQ(found, popup);
    EXPECT_EQ(NXMENUDESTROY(sub), kErrInvalidArgument);  // a submenu
    EXPECT_EQ(NXMENUSHOW(0, popup + 30, 0, 0, 0), kErrInvalidMenuHandle);
}

}  // namespace

namespace {

// A module listing's "menu NAME" carries an empty menu template: the module's macros load it as
// a live menu bar by its name and fill it at run time.
TEST_F(MenuBuiltins, AModuleListingsMenuTemplateLoadsAndIsFilledByItsMacros) {
    // The symbol bar_ref ties the template's name to a reference that "make" pushes as the handle
    // to load. "add" pushes -1 as the position itself, so each new item goes to the end.
    ASSERT_TRUE(m.Load(R"(
listing 1
global rc
menu listingbar
symbol bar_ref 2 const:listingbar 0 0
proc make
body
    form_ref bar_ref
    push_str "M"
    menu_load 2
    return
endproc
proc add params 4
body
    push_var 0
    push_short -1
    push_var 1
    push_var 2
    push_var 3
    menu_insert 5
    push_var rc
    return
endproc
)",
                       "bar.ex"));
    const int32_t bar = m.Run("make");
    ASSERT_GT(bar, 0);
    EXPECT_EQ(MenuItemCount(bar), 0);
    // The handle returned for the new submenu is the holder for the next insert, which is how the
    // macros fill a nested menu.
    const int32_t file = m.Run("add", {bar, 0x10, "&File", ""});
    ASSERT_GT(file, 0);
    EXPECT_EQ(m.Run("add", {file, 8, "&Open...\tCtrl+O", "open_file"}), 0);
    ASSERT_EQ(MenuItemCount(bar), 1);
    EXPECT_TRUE(GetMenuItem(bar, 0)->is_submenu);
    ASSERT_EQ(MenuItemCount(file), 1);
    EXPECT_EQ(GetMenuItem(file, 0)->command, "open_file");
    EXPECT_EQ(GetMenuItem(file, 0)->caption, "&Open...\tCtrl+O");
    EXPECT_EQ(MenuDestroy(bar), 0);
}

}  // namespace

}  // namespace desktop
