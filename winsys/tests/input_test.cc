#include "winsys/testing/input_testing.h"
#include "winsys_fixture.h"
#include "winsys/base/constants.h"

namespace {

using namespace winsys;

struct Seen {
    Hwnd hwnd;
    uint32_t msg;
    MParam mp1, mp2;
};
std::vector<Seen> g_in;

MResult Keep(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_CHAR || IsMouseMessage(msg) || msg == WM_SETFOCUS || msg == WM_ACTIVATE)
        g_in.push_back({hwnd, msg, mp1, mp2});
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

class InputTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_TRUE(RegisterClass("keep", Keep, 0, 0));
        top =
            CreateWindow(kDesktop, "keep", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 0, nullptr);
        child = CreateWindow(top, "keep", "", WS_VISIBLE, 10, 10, 20, 20, 0, HWND_TOP, 0, nullptr);
        other =
            CreateWindow(kDesktop, "keep", "", WS_VISIBLE, 150, 0, 50, 50, 0, HWND_TOP, 0, nullptr);
        Drain();
        g_in.clear();
    }
    Hwnd top = 0, child = 0, other = 0;
};

TEST_F(InputTest, FocusMessagesAndActivation) {
    SetFocus(child);
    EXPECT_EQ(QueryFocus(), child);
    EXPECT_EQ(QueryActiveWindow(), top);
    ASSERT_EQ(g_in.size(), 2u);
    EXPECT_EQ(g_in[0].msg, WM_ACTIVATE);
    EXPECT_EQ(g_in[0].hwnd, top);
    EXPECT_EQ(g_in[1].msg, WM_SETFOCUS);
    EXPECT_EQ(g_in[1].mp2, 1u);
    g_in.clear();
    SetFocus(other);
    ASSERT_EQ(g_in.size(), 4u);
    EXPECT_EQ(g_in[0].hwnd, child);  // loses the focus first
    EXPECT_EQ(g_in[0].mp1, other);
    EXPECT_EQ(g_in[0].mp2, 0u);
    EXPECT_EQ(g_in[1].hwnd, top);  // then top is deactivated
    EXPECT_EQ(g_in[1].mp1, 0u);
    EXPECT_EQ(g_in[2].hwnd, other);  // and other activated
    EXPECT_EQ(g_in[3].msg, WM_SETFOCUS);
    DestroyWindow(other);
    EXPECT_EQ(QueryFocus(), 0u);
}

TEST_F(InputTest, KeysCarryFlagsRepeatAndScanCode) {
    SetFocus(child);
    g_in.clear();
    InjectKey({VK_SHIFT, 0, 42, false});
    InjectKey({0, 'A', 30, false, 3});
    InjectKey({0, 'A', 30, true});
    InjectKey({VK_SHIFT, 0, 42, true});
    InjectKey({VK_ALT, 0, 56, false});
    InjectKey({VK_ALT, 0, 56, true});
    Drain();
    ASSERT_EQ(g_in.size(), 6u);
    for (const Seen& s : g_in) EXPECT_EQ(s.hwnd, child);
    uint16_t f1 = LowWord(g_in[1].mp1);
    EXPECT_EQ(f1, KC_CHAR | KC_SCANCODE | KC_SHIFT);
    EXPECT_EQ((g_in[1].mp1 >> 16) & 0xFF, 3u);   // repeat count
    EXPECT_EQ((g_in[1].mp1 >> 24) & 0xFF, 30u);  // scan code
    EXPECT_EQ(LowWord(g_in[1].mp2), 'A');
    EXPECT_TRUE(LowWord(g_in[2].mp1) & KC_KEYUP);
    EXPECT_FALSE(LowWord(g_in[3].mp1) & KC_LONEKEY);  // Shift had A pressed meanwhile
    uint16_t altUp = LowWord(g_in[5].mp1);
    EXPECT_EQ(altUp & (KC_KEYUP | KC_LONEKEY | KC_VIRTUALKEY | KC_ALT),
              KC_KEYUP | KC_LONEKEY | KC_VIRTUALKEY | KC_ALT);
    EXPECT_EQ(HighWord(g_in[5].mp2), VK_ALT);
    EXPECT_EQ(GetKeyState(VK_ALT), 0);
    InjectKey({VK_CAPSLOCK, 0, 58, false});
    EXPECT_EQ(GetKeyState(VK_CAPSLOCK), kKeyDown | kKeyToggled);
    EXPECT_EQ(GetPhysKeyState(58), kKeyDown);
}

// Keys typed ahead go to the window that has the keys when each is taken, not when it was
// typed: Tab moves the focus on and Enter closes a box, and what was typed after them goes on
// where the focus went.
Hwnd g_afterClose = 0;  // where the focus goes when Enter closes the box
MResult MovesOnTabClosesOnEnter(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_CHAR && !(LowWord(mp1) & KC_KEYUP) && HighWord(mp2) == VK_TAB) {
        SetFocus(GetParent(hwnd));
        return 0;
    }
    if (msg == WM_CHAR && !(LowWord(mp1) & KC_KEYUP) && HighWord(mp2) == VK_NEWLINE) {
        DestroyWindow(hwnd);
        SetFocus(g_afterClose);
        return 0;
    }
    return Keep(hwnd, msg, mp1, mp2);
}

TEST_F(InputTest, KeysTypedAheadGoWhereTheFocusIsWhenTheyAreTaken) {
    ASSERT_TRUE(RegisterClass("tabs", MovesOnTabClosesOnEnter, 0, 0));
    const Hwnd box =
        CreateWindow(kDesktop, "tabs", "", WS_VISIBLE, 50, 50, 40, 40, 0, HWND_TOP, 0, nullptr);
    const Hwnd field = CreateWindow(box, "tabs", "", WS_VISIBLE, 5, 5, 20, 10, 0, HWND_TOP, 0,
                                    nullptr);
    g_afterClose = child;
    SetFocus(field);
    g_in.clear();
    auto type = [](uint16_t vk, char ch) {
        InjectKey({vk, uint16_t(uint8_t(ch)), 0, false});
        InjectKey({vk, uint16_t(uint8_t(ch)), 0, true});
    };
    type(0, 'a');
    type(VK_TAB, '\t');  // the field hands the focus to the box
    type(0, 'b');
    type(VK_NEWLINE, '\r');  // the box goes, the keys go to `child`
    type(0, 'c');
    Drain();
    std::vector<std::pair<Hwnd, char>> presses;
    for (const Seen& s : g_in)
        if (s.msg == WM_CHAR && !(LowWord(s.mp1) & KC_KEYUP))
            presses.emplace_back(s.hwnd, char(LowWord(s.mp2)));
    const std::vector<std::pair<Hwnd, char>> want{{field, 'a'}, {box, 'b'}, {child, 'c'}};
    EXPECT_EQ(presses, want);
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(InputTest, MouseGoesUnderThePointerOrToTheCapture) {
    InjectButton(1, true, {15, 15});  // inside child (10..30)
    InjectButton(1, false, {15, 15});
    Drain();
    ASSERT_EQ(g_in.size(), 3u);  // move, down, up
    EXPECT_EQ(g_in[1].hwnd, child);
    EXPECT_EQ(g_in[1].msg, WM_BUTTON1DOWN);
    EXPECT_EQ(LowShort(g_in[1].mp1), 5);
    EXPECT_EQ(HighShort(g_in[1].mp1), 5);
    g_in.clear();
    SetCapture(child);
    InjectKey({VK_CTRL, 0, 29, false});
    InjectMouseMove({160, 10});  // over `other`, but captured
    Drain();
    ASSERT_EQ(g_in.size(), 1u);
    EXPECT_EQ(g_in[0].hwnd, child);
    EXPECT_EQ(LowShort(g_in[0].mp1), 150);
    EXPECT_EQ(HighWord(g_in[0].mp2) & KC_CTRL, KC_CTRL);
    SetCapture(0);
    g_in.clear();
    EnableWindow(other, false);
    InjectButton(2, true, {160, 10});
    Drain();
    EXPECT_TRUE(g_in.empty());  // disabled windows get no mouse input
}

// What a press on the window of class "reacts" does before the release made after it is taken.
enum class OnPress { kOpenUnderPointer, kCaptureElsewhere, kDestroyPressed, kDisableOwner };
OnPress g_onPress = OnPress::kOpenUnderPointer;
Hwnd g_opened = 0;  // the window the press opened

MResult ReactsToPress(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg != WM_BUTTON1DOWN) return Keep(hwnd, msg, mp1, mp2);
    switch (g_onPress) {
        case OnPress::kOpenUnderPointer:  // a menu opened at the pointer
            g_opened = CreateWindow(kDesktop, "keep", "", WS_VISIBLE, 5, 5, 40, 40, 0, HWND_TOP, 0,
                                    nullptr);
            break;
        case OnPress::kCaptureElsewhere:  // a window away from the pointer takes the capture
            g_opened = CreateWindow(kDesktop, "keep", "", WS_VISIBLE, 200, 100, 30, 30, 0, HWND_TOP,
                                    0, nullptr);
            SetCapture(g_opened);
            break;
        case OnPress::kDestroyPressed:
            DestroyWindow(hwnd);
            break;
        case OnPress::kDisableOwner:  // a modal box opened: the window pressed waits behind it
            EnableWindow(GetParent(hwnd), false);
            break;
    }
    return Keep(hwnd, msg, mp1, mp2);
}

// The press and its release were both made before the press was taken (a busy program reads
// them together): the release goes where the pointer's messages go once the press has done its
// work, as it would had it come later, not to the window that was under the pointer when it
// was made.
TEST_F(InputTest, AReleaseQueuedBehindAPressGoesWhereThePressLeftThePointer) {
    ASSERT_TRUE(RegisterClass("reacts", ReactsToPress, 0, 0));
    struct Case {
        OnPress onPress;
        Hwnd* wanted;  // the window the release reaches; 0 for none
        Point at;      // its point in that window
    };
    Hwnd none = 0;
    const Case cases[] = {
        {OnPress::kOpenUnderPointer, &g_opened, {10, 10}},
        {OnPress::kCaptureElsewhere, &g_opened, {-185, -85}},
        {OnPress::kDestroyPressed, &child, {5, 5}},
        {OnPress::kDisableOwner, &none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.onPress));
        clock.Advance(QuerySysValue(SV_DBLCLKTIME) + 1);  // no double click of the last case's
        EnableWindow(top, true);
        SetCapture(0);
        const Hwnd pressed =
            CreateWindow(top, "reacts", "", WS_VISIBLE, 10, 10, 20, 20, 0, HWND_TOP, 0, nullptr);
        g_onPress = c.onPress;
        g_opened = 0;
        g_in.clear();
        InjectButton(1, true, {15, 15});
        InjectButton(1, false, {15, 15});
        Drain();
        std::vector<Seen> presses, releases;
        for (const Seen& s : g_in) {
            if (s.msg == WM_BUTTON1DOWN) presses.push_back(s);
            if (s.msg == WM_BUTTON1UP) releases.push_back(s);
        }
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].hwnd, pressed);
        if (*c.wanted == 0) {
            EXPECT_TRUE(releases.empty());
        } else {
            ASSERT_EQ(releases.size(), 1u);
            EXPECT_EQ(releases[0].hwnd, *c.wanted);
            EXPECT_EQ((Point{LowShort(releases[0].mp1), HighShort(releases[0].mp1)}), c.at);
        }
        if (IsWindow(pressed)) DestroyWindow(pressed);
        if (g_opened) DestroyWindow(g_opened);
    }
}

TEST_F(InputTest, SecondPressInTimeAndPlaceIsADoubleClick) {
    InjectDoubleClick(1, {50, 50});
    clock.Advance(10);
    InjectButton(1, true, {50, 50});  // a third press starts over
    Drain();
    std::vector<uint32_t> msgs;
    for (const Seen& s : g_in) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<uint32_t>{WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP,
                                           WM_BUTTON1DBLCLK, WM_BUTTON1UP, WM_BUTTON1DOWN}));
    g_in.clear();
    clock.Advance(QuerySysValue(SV_DBLCLKTIME) + 1);
    InjectButton(1, true, {50, 50});
    Drain();
    ASSERT_EQ(g_in.size(), 1u);
    EXPECT_EQ(g_in[0].msg, WM_BUTTON1DOWN);  // too late for a double click
}

TEST_F(InputTest, SystemValuesColorsAndCursor) {
    EXPECT_EQ(QuerySysValue(SV_CXSCREEN), 320);
    EXPECT_EQ(QuerySysColor(SYSCLR_WINDOW), 0xFFFFFF);
    EXPECT_EQ(QuerySysColor(-9), 0);
    EXPECT_TRUE(CreateCursor(child, 1, 2, 0, 10, 0));
    CursorInfo ci;
    ASSERT_TRUE(QueryCursorInfo(&ci));
    EXPECT_FALSE(ci.visible);
    ShowCursor(child, true);
    ASSERT_TRUE(QueryCursorInfo(&ci));
    EXPECT_TRUE(ci.visible);
    EXPECT_EQ(ci.rect, (Rect{1, 2, 2, 12}));
    DestroyWindow(child);
    EXPECT_FALSE(QueryCursorInfo(&ci));
}

}  // namespace
