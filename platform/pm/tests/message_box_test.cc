// The modality of message boxes: an ordinary box shuts out its owner, a system-modal one every
// window of the desktop; both give everything back, focus included.
#include "platform/pm/message_box.h"

#include <string>

#include "platform/pm/frame.h"
#include "platform/pm/png_io.h"
#include "pm_fixture.h"

namespace {

using namespace pm;

// A client that takes the focus when clicked.
MResult PlainProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_BUTTON1DOWN) SetFocus(hwnd);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

// Two framed windows side by side in the window list: the owner of the boxes, whose client has the
// focus, and another that has no part in them. Draining the queue at the end of SetUp keeps
// messages left from creating them out of the tests.
class MessageBoxTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        ASSERT_TRUE(RegisterClass("plain", PlainProc, 0, 0));
        owner = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "plain", "owner", 0, 0,
                               &ownerClient);
        other = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "plain", "other", 0, 0,
                               &otherClient);
        // y counts up, so this frame fills the lowest 60 of the desktop's 240 rows, and a click at
        // (160, 20) lands in its client.
        SetWindowPos(other, 0, 0, 0, 320, 60, SWP_MOVE | SWP_SIZE);  // below the box
        SetFocus(ownerClient);
        Drain();
    }
    Hwnd owner = 0, ownerClient = 0, other = 0, otherClient = 0;
};

// MessageBox returns only when it is answered, so the test acts from the idle hook, which the
// box's own loop calls when it has nothing else to do. The first step looks at the windows and
// clicks, the second sees what the click did and answers the box.
TEST_F(MessageBoxTest, ASystemModalBoxShutsOutEveryWindowUntilItIsAnswered) {
    struct Case {
        uint32_t style;
        bool otherReachable;
    };
    for (const Case& c : {Case{MB_OK, true}, Case{MB_OK | MB_SYSTEMMODAL, false}}) {
        // ownerEnabled starts with the value the test rejects, so a hook that never ran cannot
        // pass.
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
                case 1: {
                    // Read one step later than the click, because injected input takes effect only
                    // once the loop has dispatched it.
                    focusAfterClick = QueryFocus();
                    // Beside an ordinary box the click has moved the focus to the other window;
                    // without this, Enter would go there and the box would stay unanswered.
                    SetFocus(boxFocus);
                    KeyEvent e;
                    e.virtualKey = VK_ENTER;
                    InjectKey(e);
                    return true;
                }
                default:
                    return false;
            }
        });
        EXPECT_EQ(MessageBox(kDesktop, owner, "Disk full.", "Norvex", 0, c.style), MBID_OK);
        // The hook refers to locals of this round, so it must be gone before they are.
        SetIdleHook(nullptr);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_EQ(otherEnabled, c.otherReachable);
        // Compares two truths: the focus must have moved to the other client beside an ordinary
        // box and must not have beside a system-modal one.
        EXPECT_EQ(focusAfterClick == otherClient, c.otherReachable)
            << "a click reaches the other window only beside an ordinary box";
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowEnabled(other));
        // The next round starts from the same focus as the first.
        SetFocus(ownerClient);
    }
}

TEST_F(MessageBoxTest, ASystemModalBoxGivesTheFocusBackAndLeavesDisabledWindowsDisabled) {
    // Disabled before the box opens, so a box that simply enabled every window at its end would be
    // caught below.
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

// The questions asked before unsaved work goes: each button's mnemonic gives its answer (Save
// and Save All answer as Yes, Discard as No) and Esc cancels. The boxes are written as PNGs.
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
    };
    for (const Case& c : kCases) {
        // Static, because the hook captures nothing and still has to reach them; both are set anew
        // for each case.
        static const Case* current;
        static bool shown;
        current = &c;
        shown = false;
        SetIdleHook([] {
            // The picture is taken on the first idle call, before the key that closes the box is
            // injected. The three cases of a style write to the same name, so two files remain.
            if (!shown) {
                shown = true;
                const std::string name = current->style == MB_SAVEDISCARDCANCEL
                                             ? "message_box_save_discard_cancel.png"
                                             : "message_box_save_all_discard_cancel.png";
                EXPECT_TRUE(WritePng(::testing::TempDir() + name, CaptureDesktop()));
            }
            KeyEvent e;
            if (current->character == 0) {
                e.virtualKey = VK_ESC;
            } else {
                // Only the character is set, with no virtual key, so the answer has to come from
                // the button's mnemonic.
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
