// The system menus of the editor as a user gets it (the default macros, the program's own hosts,
// a headless window system): a document's system menu and its copy in the menu bar while the
// document is maximised, the main window's reached by Alt+Space. Choosing an item runs the
// system command (Close on a document with unsaved text asks about it as Ctrl+W does); the
// highlighted item's help is on the message line; the texts a macro sets appear in the menu;
// the engine's system commands reach the windows through the same road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/status/message_line_text.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/system_commands.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/builtins/system/window_system_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "tests/default_macros_fixture.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using default_macros::g_answers;
using default_macros::g_boxes;

constexpr int32_t kEngineMove = 0xF010, kEngineMaximize = 0xF030, kEngineClose = 0xF060,
                  kEngineRestore = 0xF120;
constexpr int32_t kAnswerCancel = 2, kAnswerNo = 7;

class SystemMenu : public default_macros::DefaultMacros {
  protected:
    WindowRecord* Document() { return CurrentWindow(); }
    winsys::Hwnd DocumentFrame() { return winsys::Hwnd(Document()->frame_handle); }
    winsys::Hwnd MenuBar() { return winsys::WindowFromId(MainFrame().frame, winsys::FID_MENU); }

    static std::string MessageLine() {
        char text[1100] = {};
        int32_t length = 0;
        GetMessageLineText(text, sizeof text, &length);
        return text;
    }
    static std::string ItemText(winsys::Hwnd menu, uint16_t id) {
        char text[128] = {};
        winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, sizeof text),
                        winsys::MParam(text));
        return text;
    }
    // The menu under the frame's system-menu button opened, as a click on the button opens it.
    void OpenSystemMenu(winsys::Hwnd frame) {
        winsys::SendMsg(winsys::WindowFromId(frame, winsys::FID_SYSMENU), winsys::MM_STARTMENUMODE,
                        1, 0);
        Pump();
    }
    void Down() { Key(winsys::VK_DOWN, 80); }
    void Up() { Key(winsys::VK_UP, 72); }
    void Esc() { Key(winsys::VK_ESC, 1, 27); }
    // The system-menu text built-in run on the current window: `rc` is 0 or it halted.
    void SetTextByMacro(const std::string& text, int32_t code) {
        ValueMemory* vm = session.in->vm;
        ASSERT_EQ(PushBytes(vm, text.data(), int32_t(text.size())), 0);
        const std::string number = std::to_string(code);
        ASSERT_EQ(PushBytes(vm, number.data(), int32_t(number.size())), 0);
        EXPECT_EQ(BuiltinSysMenuItemText(vm, 2), 0);
        Pump();
    }
};

// Each item of a document's system menu shows its help while it is highlighted, on its own menu
// and on the copy in the menu bar; the main window's menu (Alt+Space) says Close quits.
TEST_F(SystemMenu, TheHighlightedItemsHelpIsOnTheMessageLine) {
    SetWindowState(DocumentFrame(), 'N');
    Pump();
    ASSERT_EQ(QueryWindowState(DocumentFrame()), 'N');
    OpenSystemMenu(DocumentFrame());
    const std::vector<std::string> own = {
        "Restores the window to normal size", "Changes the window position",
        "Changes the window size",           "Reduces the window to an icon",
        "Enlarges the window to full size",  "Closes the window",
        "Switches to the next window",
    };
    EXPECT_EQ(MessageLine(), own[0]);
    for (size_t i = 1; i < own.size(); ++i) {
        Down();
        EXPECT_EQ(MessageLine(), own[i]) << "item " << i;
    }
    Esc();
    Esc();

    // Maximised, the document's menu sits at the left of the menu bar: its items carry the bit
    // that hands them on to the document, and tell the document's help.
    SetWindowState(DocumentFrame(), 'M');
    Pump();
    ASSERT_FALSE(ItemText(MenuBar(), winsys::SC_CLOSE | kMdiChildCommand).empty());
    winsys::SendMsg(MenuBar(), winsys::MM_STARTMENUMODE, 0, 0);
    Key(winsys::VK_LEFT, 75);   // from the first title to the document's menu button
    Down();                 // opens it
    EXPECT_EQ(MessageLine(), "Restores the window to normal size");
    Up();                   // round to the last item
    EXPECT_EQ(MessageLine(), "Switches to the next window");
    Up();
    EXPECT_EQ(MessageLine(), "Closes the window");
    Esc();
    Esc();
    Esc();

    // Alt+Space opens the main window's system menu.
    Key(winsys::VK_SPACE, 57, ' ', {{winsys::VK_ALT, 56}});
    EXPECT_EQ(MessageLine(), "Restores the window to normal size");
    Up();
    EXPECT_EQ(MessageLine(), "Quits the program");
    Esc();
    Esc();
    EXPECT_TRUE(g_boxes.empty());
}

// Close from the document's own menu and from its copy in the menu bar asks about the unsaved
// text as Ctrl+W does: Cancel keeps the window and its text, No closes it. The engine's close
// command to the window takes the same road.
TEST_F(SystemMenu, CloseAsksAboutUnsavedTextAsCtrlWDoes) {
    Type("x");
    const int32_t id = Document()->id;
    const std::string text = Text();

    SetWindowState(DocumentFrame(), 'N');
    Pump();
    g_answers = {kAnswerCancel};
    OpenSystemMenu(DocumentFrame());
    Type("c");  // the mnemonic of Close
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Save the changes to"), std::string::npos) << g_boxes[0];
    ASSERT_EQ(CurrentWindow()->id, id);
    EXPECT_EQ(Text(), text);

    // The engine's system command: the same question.
    g_boxes.clear();
    g_answers = {kAnswerCancel};
    RunSystemCommand(Document(), kEngineClose);
    Pump();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Save the changes to"), std::string::npos) << g_boxes[0];
    ASSERT_EQ(CurrentWindow()->id, id);

    // Maximised: Close on the copy in the menu bar, answered No, closes the window.
    SetWindowState(DocumentFrame(), 'M');
    Pump();
    g_boxes.clear();
    g_answers = {kAnswerNo};
    winsys::SendMsg(MenuBar(), winsys::MM_STARTMENUMODE, 0, 0);
    Key(winsys::VK_LEFT, 75);
    Down();
    Type("c");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Save the changes to"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(GetWindowRecord(id), nullptr) << "the window stayed";
}

// Maximize and Restore from the document's menu, and the engine's commands to the window: a
// command the table does not know, or one to a window that is gone, changes nothing.
TEST_F(SystemMenu, MaximizeAndRestoreFromTheMenuAndFromTheEngine) {
    SetWindowState(DocumentFrame(), 'N');
    Pump();
    OpenSystemMenu(DocumentFrame());
    Type("x");  // Ma~ximize
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'M');
    winsys::SendMsg(MenuBar(), winsys::MM_STARTMENUMODE, 0, 0);
    Key(winsys::VK_LEFT, 75);
    Down();
    Type("r");  // ~Restore, on the copy in the menu bar
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'N');

    RunSystemCommand(Document(), kEngineMaximize);
    Pump();
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'M');
    EXPECT_EQ(MdiChildSysCommand(Document()->id, 0xF999), 1);
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'M');
    EXPECT_EQ(MdiChildSysCommand(Document()->id, kEngineRestore), 0);
    Pump();
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'N');
    EXPECT_EQ(MdiChildSysCommand(4711, kEngineMaximize), 0);
    EXPECT_EQ(QueryWindowState(DocumentFrame()), 'N');
    EXPECT_TRUE(g_boxes.empty());
}

// A macro's texts replace the document's items: while the document is maximised the copy in
// the menu bar changes with it, and a copy made later takes the text over. The main window's
// items take texts through the same service. An unknown command renames nothing.
TEST_F(SystemMenu, TextsAMacroSetsAppearInTheMenus) {
    SetWindowState(DocumentFrame(), 'M');
    Pump();
    const winsys::Hwnd own = QuerySystemMenu(DocumentFrame());
    SetTextByMacro("&Shut\tCtrl+F4", kEngineClose);
    EXPECT_EQ(ItemText(own, winsys::SC_CLOSE), "~Shut\tCtrl+F4");
    EXPECT_EQ(ItemText(MenuBar(), winsys::SC_CLOSE | kMdiChildCommand), "~Shut\tCtrl+F4");

    SetWindowState(DocumentFrame(), 'N');
    Pump();
    SetTextByMacro("Mo&ve it", kEngineMove);
    EXPECT_EQ(ItemText(own, winsys::SC_MOVE), "Mo~ve it");
    SetWindowState(DocumentFrame(), 'M');
    Pump();
    EXPECT_EQ(ItemText(MenuBar(), winsys::SC_CLOSE | kMdiChildCommand), "~Shut\tCtrl+F4");

    const std::string before = ItemText(own, winsys::SC_RESTORE);
    SetTextByMacro("Nothing", 0xF999);
    EXPECT_EQ(ItemText(own, winsys::SC_RESTORE), before);
    EXPECT_EQ(SetMdiSysMenuText(Document()->id, 0xF999, "Nothing"), 1);

    SetSysMenuItemText(MdiFrameObject(), kEngineClose, "E&xit");
    EXPECT_EQ(ItemText(QuerySystemMenu(MainFrame().frame), winsys::SC_CLOSE), "E~xit");
}

// The main window's Close, sent as the engine's command, is the program's close request: with
// unsaved text it asks, and Cancel keeps the editor running.
TEST_F(SystemMenu, TheMainWindowsCloseAsksBeforeLeaving) {
    Type("x");
    g_answers = {kAnswerCancel};
    EXPECT_EQ(MainFrameSysCommand(3, 0xF999), 1);
    EXPECT_TRUE(g_boxes.empty());
    RunSystemCommand(MdiFrameObject(), kEngineClose);
    EXPECT_FALSE(Pump()) << "the editor left";
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Save the changes"), std::string::npos) << g_boxes[0];
}

}  // namespace
