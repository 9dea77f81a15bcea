// The change notice of input fields: each change of the text, typed or requested, tells the
// procedure in front of the field once; the command line's engine-sent edits tell nothing; the
// notice becomes ON-CHANGE on the field's object, nested at most 20 deep.
#include "desktop/frontend/windows/input_field_change.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_status_line_host.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/testing/null_command_environment.h"
#include "host_services_fixture.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

winsys::MResult PlainClient(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// The procedure in front of the field under test: it counts the change notices.
winsys::WindowProc g_field_proc = nullptr;
// Shared by CountingProc and the fixture because a window procedure is a plain function and cannot
// reach the fixture's members.
int g_notices = 0;
winsys::MResult CountingProc(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    // A change notice is a deferred event message with the event code in its second parameter. It
    // is counted and still passed on, so the field behaves as if nothing stood in front of it.
    if (m == WM_DEFERRED_EVENT && b == winsys::MParam(kOnChangeEvent)) ++g_notices;
    return g_field_proc(h, m, a, b);
}

// Packs a key as WM_CHAR expects it: character in the lower 16 bits, virtual key in the upper 16.
// For example, character 0x61 with no virtual key gives 0x61, and virtual key 2 alone gives
// 0x20000.
winsys::MParam KeyParam(uint16_t character, uint16_t virtual_key) {
    return winsys::MParam(character) | (winsys::MParam(virtual_key) << 16);
}

class FieldChange : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        parent_ = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, 320, 60, 0, 0,
                                  nullptr, nullptr);
        field_ = NXGUICREATEINPUTFIELD(10, 10, 120, 20, parent_, 2, 0);
        ASSERT_NE(field_, 0u);
        // SubclassWindow returns the procedure it replaces, and CountingProc forwards to it. It is
        // put in front only after the field exists, so nothing sent during creation is counted.
        g_field_proc = winsys::SubclassWindow(field_, CountingProc);
        g_notices = 0;
    }
    int Notices(const std::function<void()>& action) {
        // Counting restarts for each action, so the result covers only what the action itself
        // sends. This works because the messages are sent, not posted: they are done when the
        // action returns.
        g_notices = 0;
        action();
        return g_notices;
    }
    void Char(char c) {
        // Going through uint8_t keeps a character above 0x7F from being sign-extended where char
        // is signed: 0xE9 would otherwise become 0xFFE9.
        winsys::SendMsg(field_, winsys::WM_CHAR, winsys::KC_CHAR, KeyParam(uint8_t(c), 0));
    }
    void Virtual(uint16_t key, uint16_t flags = 0) {
        winsys::SendMsg(field_, winsys::WM_CHAR, winsys::KC_VIRTUALKEY | flags, KeyParam(0, key));
    }
    winsys::Hwnd parent_ = 0, field_ = 0;
};

TEST_F(FieldChange, EachChangeOfTheTextNotifiesOnceAndCursorMovesNotAtAll) {
    const std::string text = "xy";
    struct Case {
        const char* what;
        std::function<void()> action;
        int notices;
    };
    // The cases run in order on one field, and each starts from the text and selection the one
    // before left. Typing gives ab, Home with Shift+End selects it, the first Backspace removes it
    // and the second finds nothing to remove, yet notifies too. Moving or reordering a case
    // therefore changes what the later ones test.
    const std::vector<Case> cases = {
        {"typing two characters",
         [&] {
             Char('a');
             Char('b');
         },
         2},
        {"Left, Home, Shift+End",
         [&] {
             Virtual(winsys::VK_LEFT);
             Virtual(winsys::VK_HOME);
             Virtual(winsys::VK_END, winsys::KC_SHIFT);
         },
         0},
        {"Backspace over the selection", [&] { Virtual(winsys::VK_BACKSPACE); }, 1},
        {"Backspace at the start still counts", [&] { Virtual(winsys::VK_BACKSPACE); }, 1},
        {"a Ctrl key types nothing",
         [&] {
             winsys::SendMsg(field_, winsys::WM_CHAR, winsys::KC_CHAR | winsys::KC_CTRL,
                             KeyParam('c', 0));
         },
         0},
        {"an insert request with text",
         [&] { winsys::SendMsg(field_, WM_FIELD_INSERT, 2, winsys::MParam(text.data())); }, 1},
        {"an insert request without text only re-synchronises",
         [&] { winsys::SendMsg(field_, WM_FIELD_INSERT, 0, winsys::MParam(text.data())); }, 0},
        {"delete and rubout requests",
         [&] {
             // Each request notifies once by itself, so the two together make 2.
             winsys::SendMsg(field_, WM_FIELD_DELETE, 0, 0);
             winsys::SendMsg(field_, WM_FIELD_RUBOUT, 0, 0);
         },
         2},
        {"emptying the whole text", [&] { winsys::SendMsg(field_, WM_FIELD_SET_TEXT, 0, 0); }, 1},
        {"selecting, moving and switching the insert mode by request",
         [&] {
             winsys::SendMsg(field_, WM_FIELD_SELECT, 0, 0);
             winsys::SendMsg(field_, WM_FIELD_LEFT, 0, 0);
             winsys::SendMsg(field_, WM_FIELD_SET_INSERT_MODE, 1, 1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Notices(c.action), c.notices);
    }
    // The set-text request with no text emptied the field, and the last case only selects, moves
    // and switches the mode, so nothing may be left.
    EXPECT_EQ(InputFieldOf(field_)->text(), "");
}

// The command line: typing raises the notice, the engine's own edits through the operations
// table pass the procedure in front by, and replacing the text through the table raises it.
class CommandLineHost : public NullStatusLineHost {
  public:
    // Makes a real input field as the command line, so the tests see the notices the field itself
    // sends.
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        return NXGUICREATEINPUTFIELD(r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                                     kCommandLineWindowId, 4);
    }
    winsys::MResult CommandLineEvents(winsys::WindowProc own, winsys::Hwnd hwnd, uint32_t msg,
                                      winsys::MParam mp1, winsys::MParam mp2) override {
        // Counted before the message goes to the field's own procedure, as in CountingProc;
        // without such a procedure the answer is 0.
        if (msg == WM_DEFERRED_EVENT && mp2 == winsys::MParam(kOnChangeEvent)) ++notices;
        return own ? own(hwnd, msg, mp1, mp2) : 0;
    }
    int notices = 0;
};

class CommandLineChange : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // The status line is global state, so it is reset before the host is set. The host must be
        // in place before CreateStatusLine, which has the command line made through it.
        ResetStatusLine();
        SetStatusLineHost(&host_);
        InstallMainCommandLine();
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        client_ = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, 320, 100, 0, 0,
                                  nullptr, nullptr);
        CreateStatusLine(client_);
        ASSERT_NE(StatusLine().command_line, 0u);
        // Delivers what creating the windows left in the queue, so that it does not mix with the
        // input a test injects.
        Drain();
    }
    void TearDown() override {
        // The host is a member of this fixture, so the status line must let go of it before the
        // fixture is destroyed.
        RemoveMainCommandLine();
        SetStatusLineHost(nullptr);
        ResetStatusLine();
        FrontendTest::TearDown();
    }
    template <typename F>
    F Op(int index) {
        // The operations table holds its functions under one common pointer type. F has to be the
        // real signature of the operation at that index, as the cast cannot check it.
        return reinterpret_cast<F>(MainCommandLineOps().ops[index]);
    }
    CommandLineHost host_;
    winsys::Hwnd client_ = 0;
};

TEST_F(CommandLineChange, TypingRaisesTheNoticeButTheEnginesOwnEditsDoNot) {
    // Injected characters go to the window with the focus, so the command line must have it first;
    // Drain then delivers them.
    FocusStatusLine();
    winsys::InjectChar('l');
    winsys::InjectChar('s');
    Drain();
    EXPECT_EQ(InputFieldOf(StatusLine().command_line)->text(), "ls");
    EXPECT_EQ(host_.notices, 2);

    host_.notices = 0;
    // The text goes from ls to ls -l, the rubout takes the l away and leaves ls -, and the move
    // left changes only the cursor. Two of the three steps change the text, yet none may raise a
    // notice.
    Op<CommandLineTextOp>(kOpInsertText)(0, " -l", 3);
    Op<CommandLineQueryOp>(kOpRubout)();
    Op<CommandLineQueryOp>(kOpLeft)();
    EXPECT_EQ(InputFieldOf(StatusLine().command_line)->text(), "ls -");
    EXPECT_EQ(host_.notices, 0);

    // Replacing the whole text is the exception among the table's operations here: it notifies,
    // and only once although old text goes and new text comes.
    Op<CommandLineTextOp>(kOpSetText)(0, "dir", 3);
    EXPECT_EQ(host_.notices, 1);
}

// The notice on an object: ON-CHANGE looked up for it (ON-CHANGE2 for a combo box's part),
// never deeper than 20 notices inside one another.
class DeferredEvents : public HostServicesTest {
  protected:
    // Logs each lookup as window id and event code. It answers that nothing is bound, so the tests
    // observe the lookup alone and no macro runs.
    struct Events : NullCommandEnvironment {
        int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                                 int32_t* object) override {
            raised.push_back({window, code});
            *binding = 0;
            *object = window;
            // Runs inside the lookup, while the outer notice is still in progress, which is how a
            // test nests one notice in another.
            if (reenter != nullptr) reenter();
            return 0;
        }
        std::vector<std::pair<int32_t, int32_t>> raised;
        std::function<void()> reenter;
    };
    void SetUp() override {
        HostServicesTest::SetUp();
        in->commands = &events_;
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
    }
    void TearDown() override {
        // The interpreter is pointed away from events_ before the base TearDown goes on to destroy
        // the interpreter, so nothing in that teardown can call this fixture's environment.
        in->commands = NeutralCommandEnvironment();
        HostServicesTest::TearDown();
    }
    winsys::Hwnd WindowOf(WindowRecord* w) {
        const winsys::Hwnd h =
            CreateStdWindow(0, 0, "test_client", "", 0, 0, 0, 10, 10, 0, 0, nullptr, nullptr);
        // The record's id stored in the window's words is how a notice that carries only a handle
        // finds its object. The class was registered with 8 bytes beyond this offset, which leaves
        // room for the 32-bit value.
        SetWindowWord32(h, g_window_words.object_offset, uint32_t(w->id));
        w->client_handle = h;
        return h;
    }
    Events events_;
};

TEST_F(DeferredEvents, TheNoticeRaisesOnChangeOnTheFieldsObject) {
    WindowRecord* box = NewWindow(3);
    WindowRecord* part = NewWindow(3);
    part->combo_parts[0] = 99;  // a part of a combo box
    const winsys::Hwnd box_window = WindowOf(box);
    const winsys::Hwnd part_window = WindowOf(part);
    EXPECT_EQ(RaiseDeferredOnEvent(*in, box_window, kOnChangeEvent), 0);
    EXPECT_EQ(RaiseDeferredOnEvent(*in, part_window, kOnChangeEvent), 0);
    EXPECT_EQ(RaiseDeferredOnEvent(*in, box_window, 65941), 0);  // other codes: nothing
    // Both notices were raised with the same code; the part's one was turned into ON-CHANGE2. The
    // third call adds no entry.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{box->id, kOnChangeEvent},
                                                               {part->id, kOnChange2Event}};
    EXPECT_EQ(events_.raised, expected);
}

TEST_F(DeferredEvents, NoticesNestAtMostTwentyDeep) {
    WindowRecord* box = NewWindow(3);
    const winsys::Hwnd window = WindowOf(box);
    events_.reenter = [&] {
        // The bound of 30 ends the recursion even if the depth limit fails. It lies above the
        // limit of 20, so it is the limit that stops a correct run, and a broken one shows as a
        // count of 30 instead of an endless recursion.
        if (events_.raised.size() < 30) RaiseDeferredOnEvent(*in, window, kOnChangeEvent);
    };
    RaiseDeferredOnEvent(*in, window, kOnChangeEvent);
    // The outermost notice counts as the first level, so the log holds exactly as many entries as
    // the limit allows.
    EXPECT_EQ(events_.raised.size(), size_t(kDeferredChangeDepthMax));
    // The depth is back to 0 afterwards: a new notice is raised again.
    events_.reenter = nullptr;
    events_.raised.clear();
    RaiseDeferredOnEvent(*in, window, kOnChangeEvent);
    // A depth left at the limit would refuse this notice and leave the log empty.
    EXPECT_EQ(events_.raised.size(), 1u);
}

}  // namespace

}  // namespace desktop
