// The modality of message boxes: an ordinary box shuts out its owner and every window inside it,
// a system-modal one every window of the desktop; both give everything back, focus included.
#include "winsys/controls/message_box.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "winsys/controls/frame.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

// A client that takes the focus when clicked.
MResult PlainProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_BUTTON1DOWN) SetFocus(hwnd);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

// What reached a window that records every message.
std::vector<uint32_t> g_recorded;
MResult RecorderProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    g_recorded.push_back(msg);
    if (msg == WM_BUTTON1DOWN) SetFocus(hwnd);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}
bool Recorded(uint32_t msg) {
    return std::find(g_recorded.begin(), g_recorded.end(), msg) != g_recorded.end();
}

// Enter, which answers a box with its default button.
void PressEnter() {
    KeyEvent e;
    e.virtualKey = VK_ENTER;
    InjectKey(e);
}

class MessageBoxTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_TRUE(RegisterClass("plain", PlainProc, 0, 0));
        owner = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "plain", "owner", 0, 0,
                               &ownerClient);
        other = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "plain", "other", 0, 0,
                               &otherClient);
        SetWindowPos(other, 0, 0, 0, 320, 60, SWP_MOVE | SWP_SIZE);  // below the box
        SetFocus(ownerClient);
        Drain();
    }
    Hwnd owner = 0, ownerClient = 0, other = 0, otherClient = 0;
};

TEST_F(MessageBoxTest, ASystemModalBoxShutsOutEveryWindowUntilItIsAnswered) {
    struct Case {
        uint32_t style;
        bool otherReachable;
    };
    for (const Case& c : {Case{MB_OK, true}, Case{MB_OK | MB_SYSTEMMODAL, false}}) {
        bool ownerEnabled = true, otherEnabled = false;
        Hwnd focusAfterClick = 0, boxFocus = 0;
        int step = 0;
        SetIdleHook([&] {
            switch (step++) {
                case 0:
                    ownerEnabled = IsWindowEnabled(owner);
                    otherEnabled = IsWindowEnabled(other);
                    boxFocus = QueryFocus();
                    InjectButton(1, true, {160, 20});  // on the other frame's client
                    InjectButton(1, false, {160, 20});
                    return true;
                case 1:
                    focusAfterClick = QueryFocus();
                    SetFocus(boxFocus);
                    PressEnter();
                    return true;
                default:
                    return false;
            }
        });
        EXPECT_EQ(MessageBox(kDesktop, owner, "Disk full.", "Norvex", 0, c.style), MBID_OK);
        SetIdleHook(nullptr);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_EQ(otherEnabled, c.otherReachable);
        EXPECT_EQ(focusAfterClick == otherClient, c.otherReachable)
            << "a click reaches the other window only beside an ordinary box";
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        SetFocus(ownerClient);
    }
}

// While a box is up, neither its owner nor a window inside it takes a click or a key: a click
// there brings the box forward (also from behind its owner, where a window manager may have put
// it) with the keys, and keys meant for a window inside the owner go nowhere. Afterwards the
// window inside takes both again.
TEST_F(MessageBoxTest, WhileABoxIsUpNothingInsideItsOwnerTakesClicksOrKeys) {
    ASSERT_TRUE(RegisterClass("recorder", RecorderProc, 0, 0));
    Hwnd client = 0;
    const Hwnd editor = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "plain", "editor", 0,
                                       0, &client);
    SetWindowPos(editor, HWND_TOP, 0, 0, 320, 240, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    const Hwnd document = CreateWindow(client, "recorder", "", WS_VISIBLE, 0, 0, 320, 180, client,
                                       HWND_TOP, 1, nullptr);
    SetFocus(document);
    Drain();
    const Point onDocument{305, 150};  // right of the box, which stands at the editor's centre
    ASSERT_EQ(WindowFromPoint(kDesktop, onDocument, true), document);
    g_recorded.clear();
    Hwnd box = 0, boxFocus = 0, topAfterClick = 0, focusAfterClick = 0;
    int step = 0;
    SetIdleHook([&] {
        switch (step++) {
            case 0:
                box = QueryActiveWindow();
                boxFocus = QueryFocus();
                SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);  // the box behind
                InjectButton(1, true, onDocument);
                InjectButton(1, false, onDocument);
                InjectChar('x');
                return true;
            case 1: {
                topAfterClick = QueryWindow(kDesktop, Relation::kTop);
                focusAfterClick = QueryFocus();
                SetFocus(document);  // as a stray focus change could put it
                InjectChar('y');
                return true;
            }
            case 2:
                SetFocus(boxFocus);
                PressEnter();
                return true;
            default:
                return false;
        }
    });
    EXPECT_EQ(MessageBox(kDesktop, editor, "Save the changes?", "Close", 0, MB_OK), MBID_OK);
    SetIdleHook(nullptr);
    EXPECT_EQ(topAfterClick, box) << "the click left the box behind its owner";
    EXPECT_EQ(focusAfterClick, boxFocus);
    EXPECT_FALSE(Recorded(WM_BUTTON1DOWN));
    EXPECT_FALSE(Recorded(WM_BUTTON1UP));
    EXPECT_FALSE(Recorded(WM_BUTTON1DBLCLK));
    EXPECT_FALSE(Recorded(WM_CHAR)) << "a key reached the window behind the box";

    SetFocus(document);
    InjectButton(1, true, onDocument);
    InjectButton(1, false, onDocument);
    InjectChar('z');
    Drain();
    EXPECT_TRUE(Recorded(WM_BUTTON1UP));  // its press counts as the second of a double click
    EXPECT_TRUE(Recorded(WM_CHAR));
}

// A box appears centred on its owner's window (where the user works, also on a large screen),
// kept inside the screen; a box whose owner is not on the screen is centred on the screen.
TEST_F(MessageBoxTest, ABoxIsCentredOnItsOwnerInsideTheScreen) {
    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    struct Case {
        Rect ownerAt;  // empty: the owner is hidden
        const char* what;
    };
    const Case cases[] = {
        {{40, 10, screen.right - 10, screen.top - 60}, "off the centre"},
        {{screen.right - 100, 0, screen.right + 200, 80}, "over the bottom right corner"},
        {{}, "hidden"},
    };
    for (const Case& c : cases) {
        if (c.ownerAt.Empty()) {
            ShowWindow(owner, false);
        } else {
            SetWindowPos(owner, 0, c.ownerAt.left, c.ownerAt.bottom, c.ownerAt.Width(),
                         c.ownerAt.Height(), SWP_MOVE | SWP_SIZE | SWP_SHOW);
        }
        WindowPos box{};
        SetIdleHook([&] {
            if (box.cx) return false;
            QueryWindowPos(QueryActiveWindow(), &box);
            KeyEvent e;
            e.virtualKey = VK_ENTER;
            InjectKey(e);
            return true;
        });
        EXPECT_EQ(MessageBox(kDesktop, owner, "Disk full.", "Norvex", 0, MB_OK), MBID_OK);
        SetIdleHook(nullptr);
        ASSERT_GT(box.cx, 0) << c.what;
        EXPECT_GE(box.x, 0) << c.what;
        EXPECT_GE(box.y, 0) << c.what;
        EXPECT_LE(box.x + box.cx, screen.right) << c.what;
        EXPECT_LE(box.y + box.cy, screen.top) << c.what;
        const Rect around = c.ownerAt.Empty() ? screen : c.ownerAt;
        const int32_t centreX = box.x + box.cx / 2, centreY = box.y + box.cy / 2;
        if (around.right <= screen.right) {
            EXPECT_NEAR(centreX, around.left + around.Width() / 2, 1) << c.what;
            EXPECT_NEAR(centreY, around.bottom + around.Height() / 2, 1) << c.what;
        } else {
            EXPECT_EQ(box.x + box.cx, screen.right) << c.what;  // as far over as it fits
            EXPECT_EQ(box.y, 0) << c.what;
        }
    }
}

// A quit that arrives while a box is open ends the box (answered MBID_ERROR, its windows gone,
// its owner usable again) and stays queued for the main loop.
TEST_F(MessageBoxTest, AQuitWhileABoxIsOpenEndsTheBoxAndReachesTheMainLoop) {
    for (uint32_t style : {uint32_t(MB_OK), uint32_t(MB_YESNO | MB_SYSTEMMODAL)}) {
        Hwnd boxFocus = 0;
        int step = 0;
        SetIdleHook([&] {
            if (step++ != 0) return false;
            boxFocus = QueryFocus();
            PostMsg(0, WM_QUIT, 7, 0);
            return true;
        });
        EXPECT_EQ(MessageBox(kDesktop, owner, "Save changes?", "Norvex", 0, style), MBID_ERROR);
        SetIdleHook(nullptr);
        EXPECT_NE(boxFocus, ownerClient);
        EXPECT_FALSE(IsWindow(boxFocus));
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        int quits = 0;
        QueueMessage m;
        for (int i = 0; i < 1000 && PeekMsg(&m, 0, 0, 0, true); ++i) {
            if (m.msg != WM_QUIT) {
                DispatchMsg(m);
                continue;
            }
            ++quits;
            EXPECT_EQ(m.mp1, MParam(7));
        }
        EXPECT_EQ(quits, 1);
        SetFocus(ownerClient);
    }
}

TEST_F(MessageBoxTest, ASystemModalBoxGivesTheFocusBackAndLeavesDisabledWindowsDisabled) {
    EnableWindow(other, false);
    SetIdleHook([] {
        KeyEvent e;
        e.virtualKey = VK_ESC;
        return InjectKey(e);
    });
    EXPECT_EQ(MessageBox(kDesktop, owner, "Stop?", "Norvex", 0, MB_YESNOCANCEL | MB_SYSTEMMODAL),
              MBID_CANCEL);
    SetIdleHook(nullptr);
    EXPECT_EQ(QueryFocus(), ownerClient);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowEnabled(other)) << "a window disabled before stays disabled";
}

// Each kind of box shows its own symbol: a disc of the kind's color with its mark inside, the
// question's "?" too (the box is written as a PNG for a person to look at).
TEST_F(MessageBoxTest, EachKindShowsItsSymbolWithItsMark) {
    struct Kind {
        uint32_t style;
        const char* name;
        uint32_t disc, mark;
    };
    const Kind kinds[] = {{MB_ICONQUESTION, "question", 0x2060C0, 0xFFFFFF},
                          {MB_ICONEXCLAMATION, "exclamation", 0xF0C020, 0x000000},
                          {MB_ICONASTERISK, "information", 0x2060C0, 0xFFFFFF},
                          {MB_ICONHAND, "error", 0xC02020, 0xFFFFFF}};
    std::map<std::string, Surface> symbols;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Surface symbol;
        SetIdleHook([&] {
            Drain();
            Hwnd box = QueryActiveWindow();
            Hwnd client = WindowFromId(box, FID_CLIENT);
            Surface shown = CaptureWindow(client);
            EXPECT_TRUE(WritePng(::testing::TempDir() + "message_box_" + k.name + ".png",
                                 CaptureWindow(box)));
            // The symbol's square: 12 pixels in from the client's top-left corner, 32 wide.
            symbol = shown.Extract({12, shown.Height() - 12 - 32, 44, shown.Height() - 12});
            KeyEvent e;
            e.virtualKey = VK_ENTER;
            InjectKey(e);
            SetIdleHook(nullptr);
            return true;
        });
        MessageBox(kDesktop, owner, "Leave the editor?", "Quit", 0, MB_OK | k.style);
        ASSERT_EQ(symbol.Width(), 32);
        int disc = 0, mark = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const uint32_t c = symbol.Row(y)[x] & 0xFFFFFF;
                disc += c == k.disc;
                mark += c == k.mark;
            }
        EXPECT_GT(disc, 400) << "no disc";
        EXPECT_GE(mark, 6 * 9) << "no mark";  // "!" has the fewest blocks, six
        symbols[k.name] = symbol;
    }
    EXPECT_FALSE(symbols["question"] == symbols["information"]);
}

// The questions asked before unsaved work goes, and the one asked for each match of a replace:
// each button's mnemonic gives its answer (Save, Save All and Overwrite answer as Yes, Discard
// and Save As... as No, All as All) and Esc cancels. The boxes are written as PNGs.
TEST_F(MessageBoxTest, SaveDiscardCancelButtonsAnswerByMnemonicAndEscCancels) {
    struct Case {
        uint32_t style;
        char character;  // 0: Esc
        uint16_t answer;
    };
    static constexpr Case kCases[] = {
        {MB_SAVEDISCARDCANCEL, 's', MBID_YES},
        {MB_SAVEDISCARDCANCEL, 'd', MBID_NO},
        {MB_SAVEDISCARDCANCEL, 0, MBID_CANCEL},
        {MB_SAVEALLDISCARDCANCEL, 'a', MBID_YES},
        {MB_SAVEALLDISCARDCANCEL, 'd', MBID_NO},
        {MB_SAVEALLDISCARDCANCEL, 0, MBID_CANCEL},
        {MB_YESNOALLCANCEL, 'y', MBID_YES},
        {MB_YESNOALLCANCEL, 'n', MBID_NO},
        {MB_YESNOALLCANCEL, 'a', MBID_ALL},
        {MB_YESNOALLCANCEL, 0, MBID_CANCEL},
        {MB_OVERWRITESAVEASCANCEL, 'o', MBID_YES},
        {MB_OVERWRITESAVEASCANCEL, 'a', MBID_NO},
        {MB_OVERWRITESAVEASCANCEL, 0, MBID_CANCEL},
        {MB_SAVESAVEASCANCEL, 's', MBID_YES},
        {MB_SAVESAVEASCANCEL, 'a', MBID_NO},
        {MB_SAVESAVEASCANCEL, 0, MBID_CANCEL},
    };
    for (const Case& c : kCases) {
        static const Case* current;
        static bool shown;
        current = &c;
        shown = false;
        SetIdleHook([] {
            if (!shown) {
                shown = true;
                const std::string name =
                    current->style == MB_SAVEDISCARDCANCEL ? "message_box_save_discard_cancel.png"
                    : current->style == MB_YESNOALLCANCEL  ? "message_box_yes_no_all_cancel.png"
                    : current->style == MB_OVERWRITESAVEASCANCEL
                        ? "message_box_overwrite_save_as_cancel.png"
                    : current->style == MB_SAVESAVEASCANCEL ? "message_box_save_save_as_cancel.png"
                                                           : "message_box_save_all_discard_cancel.png";
                EXPECT_TRUE(WritePng(::testing::TempDir() + name, CaptureDesktop()));
            }
            KeyEvent e;
            if (current->character == 0) {
                e.virtualKey = VK_ESC;
            } else {
                e.character = uint16_t(current->character);
            }
            return InjectKey(e);
        });
        EXPECT_EQ(MessageBox(kDesktop, owner, "Save the changes to demo.c?", "Close", 0,
                             c.style | MB_ICONQUESTION),
                  c.answer)
            << "style " << c.style << ", key '" << c.character << "'";
        SetIdleHook(nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
