// Key, mouse and click translation to event codes.
#include "desktop/frontend/input/input_translation.h"

#include <gtest/gtest.h>

#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/testing/null_input_target.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

using namespace winsys;

namespace {

class InputTranslation : public WinsysTest {};

constexpr int32_t kShift = event_codes::kModShift;
constexpr int32_t kCtrl = event_codes::kModCtrl;
constexpr int32_t kAlt = event_codes::kModAlt;

// One row for TranslateCharacter. The scan code is given divided by two: "a" has 0x1E, which is
// 30, so its row says 15. Neighbouring keys can share a halved value, as "." and "/" do with 26,
// so the character is needed to tell them apart.
struct CharCase {
    int32_t character;
    int32_t halved_scan;
    int32_t modifiers;
    int32_t code;
};

TEST_F(InputTranslation, TheCharacterPathGivesEachGroupItsCode) {
    // Several groups are a base plus the character. With Alt it is 65553 plus the character, so
    // "a" (97) gives 65650 and "A" (65) gives 65618. Ctrl+Alt+a adds the control character 1
    // instead, giving 65554. Ctrl alone turns "a" into 1 and "]" into 29. The scan code separates
    // the two "*" keys: 27 is the keypad, 4 the main keyboard.
    const CharCase cases[] = {
        {'a', 15, 0, 'a'},
        {' ', 28, kShift, 65536},
        {' ', 28, kCtrl, 65585},
        {' ', 28, kCtrl | kShift, 65545},
        {'a', 15, kCtrl, 1},
        {']', 13, kCtrl, 29},
        {'-', 6, kCtrl, 31},
        {'-', 6, kCtrl | kAlt, 65584},
        {'.', 26, kCtrl, 65539},
        {',', 25, kCtrl, 65540},
        {'=', 6, kCtrl, 65541},
        {'/', 26, kCtrl, 65542},
        {'<', 25, kCtrl | kShift, 65543},
        {'>', 26, kCtrl | kShift, 65544},
        {'!', 1, kCtrl | kShift, 65848},   // the keyboard sends "!" for Shift+1
        {')', 5, kCtrl | kShift, 65847},
        {'5', 3, kCtrl, 65862},
        {'A', 15, kCtrl | kShift, 65821},
        {'a', 15, kAlt, 65650},
        {'A', 15, kAlt | kShift, 65618},
        {'a', 15, kAlt | kCtrl, 65554},
        {'1', 1, kAlt, 65553 + '1'},
        {0xE9, 15, kAlt, 0},               // Alt with 128-255: no event (would hit F-key codes)
        {'*', 27, 0, 65685},               // keypad operators by scan code
        {'*', 27, kShift, 65742},
        {'-', 37, 0, 65687},
        {'+', 39, 0, 65686},
        {'/', 46, 0, 65699},
        {'*', 4, 0, '*'},                  // "*" of the main keyboard
        {300, 0, 0, 0},
    };
    // EXPECT lets the loop run on after a mismatch, so the message names the character and
    // modifiers to identify the failing row.
    for (const CharCase& k : cases)
        EXPECT_EQ(TranslateCharacter(k.character, k.halved_scan, k.modifiers), k.code)
            << k.character << " mods " << k.modifiers;
}

TEST_F(InputTranslation, SpecialKeysFallIntoTheirModifierGroups) {
    using namespace event_codes;
    // The Left key has 65690 plain, 65709 with Alt, 65728 with Ctrl and 65747 with Shift, so these
    // four groups lie 19 codes apart. Ctrl+Shift is a separate group further up.
    EXPECT_EQ(SpecialKeyCode(kLeft, kShift), 65747);
    EXPECT_EQ(SpecialKeyCode(kLeft, 0), 65690);
    EXPECT_EQ(SpecialKeyCode(kLeft, kCtrl), 65728);
    EXPECT_EQ(SpecialKeyCode(kLeft, kAlt), 65709);
    EXPECT_EQ(SpecialKeyCode(kLeft, kCtrl | kShift), 65876);
    EXPECT_EQ(SpecialKeyCode(kEsc, kCtrl | kAlt), 65759);
    // Where a key has no Ctrl+Alt code, Ctrl is ignored and the result equals the Alt code above.
    EXPECT_EQ(SpecialKeyCode(kLeft, kCtrl | kAlt), 65709);  // only the first four have Ctrl+Alt
}

// One row for TranslateWmChar. The flags decide which of the other fields count: vk is meaningful
// with KC_VIRTUALKEY and is 0 in the rows without it.
struct WmCharCase {
    uint16_t flags;
    int32_t halved_scan;
    uint16_t character;
    uint16_t vk;
    int32_t code;
};

TEST_F(InputTranslation, WmCharTakesTheVirtualKeyOrTheCharacter) {
    const uint16_t kVk = KC_VIRTUALKEY | KC_SCANCODE;
    // Function keys come in groups of twelve: F1 is 65761 plain, 65773 with Shift, 65785 with
    // Ctrl+Alt, 65797 with Ctrl and 65809 with Ctrl+Shift. Shift+F3 is therefore 65773 + 2 =
    // 65775. On the Home key a character flag selects the digit, but Shift brings back the
    // navigation code. Releases, Shift by itself and Break without Ctrl expect 0, meaning no
    // event.
    const WmCharCase cases[] = {
        {kVk | KC_SHIFT, 0x4B / 2, 0, VK_LEFT, 65747},
        {kVk, 0x4B / 2, 0, VK_LEFT, 65690},
        {kVk | KC_CHAR, 0x47 / 2, '7', VK_HOME, '7'},            // Num Lock on: the digit
        {kVk | KC_CHAR | KC_SHIFT, 0x47 / 2, '7', VK_HOME, 65745},
        {kVk | KC_CHAR, 0x1C / 2, 13, VK_NEWLINE, 65681},
        {kVk | KC_CHAR, 0x39 / 2, ' ', VK_SPACE, ' '},
        {kVk | KC_SHIFT, 0x3D / 2, 0, VK_F1 + 2, 65775},
        {kVk | KC_ALT | KC_CTRL, 0x44 / 2, 0, VK_F10, 65785 + 9},
        {kVk | KC_CTRL | KC_SHIFT, 0x58 / 2, 0, VK_F1 + 11, 65820},
        {kVk | KC_CTRL, 0, 0, VK_BREAK, 65548},
        {kVk, 0, 0, VK_BREAK, 0},
        {kVk | KC_KEYUP, 0x4B / 2, 0, VK_LEFT, 0},
        {kVk, 0x2A / 2, 0, VK_SHIFT, 0},
        {KC_CHAR | KC_SCANCODE, 0x1E / 2, 'a', 0, 'a'},
        {KC_SCANCODE | KC_CTRL, 0x1E / 2, 'a', 0, 1},            // scan code alone
        {KC_SCANCODE, 0x26, 0x4C00, 0, 65694},                   // keypad 5, Num Lock off
        {KC_CHAR | KC_SCANCODE | KC_CTRL | KC_SHIFT, 1, '!', 0, 65848},
    };
    for (const WmCharCase& k : cases) {
        // A fresh state for each row keeps one key from influencing the translation of the next.
        InputState state;
        EXPECT_EQ(TranslateWmChar(state, k.flags, k.halved_scan, k.character, k.vk), k.code)
            << "vk " << k.vk << " char " << k.character;
        // The code must also be stored in the state, including 0 when there is no event, because
        // callers read it from there.
        EXPECT_EQ(state.last.code, k.code);
    }
}

// Four quick presses at one place: down, double, triple, then a new sequence.
TEST_F(InputTranslation, QuickClicksCountUpToThreeThenStartOver) {
    InputState s;
    s.click.double_click_ms = 500;
    s.click.x = s.click.y = 10;  // the last reported point: the box is around it
    const Hwnd w = 7;
    // Down, double and triple lie 3 codes apart, which leaves room for a button index between
    // them. Button index 0 gives 65886, 65889 and 65892.
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w, 0, 1000), 65886);
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w, 0, 1100), 65889);
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w, 0, 1200), 65892);
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w, 0, 1300), 65886);
    // Too slow, another window, another modifier group or button: a new sequence.
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w, 0, 1900), 65886);
    // From here each call comes 50 ms after the one before, well within the 500 ms limit, so the
    // changed window, modifier or button alone breaks the sequence.
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w + 1, 0, 1950), 65886);
    EXPECT_EQ(ClickEventCode(s, 0, 10, 10, w + 1, kCtrl, 2000), 65917);
    EXPECT_EQ(ClickEventCode(s, 1, 10, 10, w + 1, kCtrl, 2050), 65918);
    // Nothing but the time differs from the previous call, so this is a double click of button
    // index 1 with Ctrl: 65918 + 3 = 65921.
    EXPECT_EQ(ClickEventCode(s, 1, 10, 10, w + 1, kCtrl, 2100), 65921);
}

class InputMessages : public WinsysTest {};

TEST_F(InputMessages, MouseMessagesCountClicksAndReleasesReportOnlyWhenWanted) {
    InputState s;
    s.click.double_click_ms = 60000;  // a slow test machine must not break the sequence
    const Hwnd w = kDesktop;
    const MParam at = MParam(5) | (MParam(5) << 16);
    int32_t codes[4];
    // All four presses are sent as plain button-down messages, so the translation has to count the
    // clicks itself. ASSERT stops at the first press that gives no event, as the code read after
    // it would be stale.
    for (int32_t& c : codes) {
        ASSERT_EQ(TranslateInputMessage(s, w, WM_BUTTON1DOWN, at, 0, kNormalCall, false), kEventReady);
        c = s.last.code;
    }
    EXPECT_EQ(codes[0], 65886);
    EXPECT_EQ(codes[1], 65889);
    EXPECT_EQ(codes[2], 65892);
    EXPECT_EQ(codes[3], 65886);
    EXPECT_EQ(TranslateInputMessage(s, w, WM_BUTTON1UP, at, 0, kNormalCall, false), kEventReady);
    EXPECT_EQ(s.last.code, 65895);
    // With reports switched off and the call made from inside a wait, releases and moves are
    // dropped instead of ending that wait.
    s.mouse_reports_wanted = false;
    EXPECT_EQ(TranslateInputMessage(s, w, WM_BUTTON1UP, at, 0, kInsideWait, false), kDropMessage);
    EXPECT_EQ(TranslateInputMessage(s, w, WM_MOUSEMOVE, at, 0, kInsideWait, false), kDropMessage);
}

TEST_F(InputMessages, ShiftAloneReportsItsStateOnPressAndReleaseAltAloneNothing) {
    InputState s;
    // Builds the message for one key: flags in the low word of mp1, a repeat count of 1 above
    // them, and the virtual key in the high word of mp2. A release also carries KC_LONEKEY,
    // meaning that no other key was pressed in between.
    auto key = [&](uint16_t vk, bool up, uint16_t mods) {
        const uint16_t flags = KC_VIRTUALKEY | KC_SCANCODE | mods | (up ? KC_KEYUP | KC_LONEKEY : 0);
        return TranslateInputMessage(s, kDesktop, WM_CHAR, MParam(flags) | (MParam(1) << 16),
                                     MParam(vk) << 16, kNormalCall, false);
    };
    EXPECT_EQ(key(VK_SHIFT, false, KC_SHIFT), kEventReady);
    EXPECT_EQ(s.last.code, 65976);
    EXPECT_EQ(key(VK_CTRL, false, KC_SHIFT | KC_CTRL), kEventReady);
    EXPECT_EQ(key(VK_CTRL, true, KC_SHIFT | KC_CTRL), kEventReady);
    EXPECT_EQ(s.last_modifier_state, 0);
    // The Shift release leaves the state at 0: no fourth report.
    EXPECT_EQ(key(VK_SHIFT, true, KC_SHIFT), kDropMessage);
    EXPECT_EQ(key(VK_ALT, false, KC_ALT), kDropMessage);
    EXPECT_EQ(key(VK_ALT, true, KC_ALT), kDropMessage);
    s.last_modifier_state = 0;
    EXPECT_EQ(key(VK_ALT, true, KC_ALT), kDropMessage);
    // With the last argument true, a lone Alt release goes on to default processing instead of
    // being dropped.
    EXPECT_EQ(TranslateInputMessage(s, kDesktop, WM_CHAR,
                                    MParam(KC_VIRTUALKEY | KC_KEYUP | KC_LONEKEY | KC_ALT),
                                    MParam(VK_ALT) << 16, kNormalCall, true),
              kDefaultProcessing);
}

TEST_F(InputMessages, QueuedAutoRepeatsFoldIntoOneEvent) {
    InputState s;
    // Flags fill the low word, the repeat count 1 starts at bit 16 and the scan code 0x50 fills
    // the top byte.
    const MParam mp1 = MParam(KC_VIRTUALKEY | KC_SCANCODE) | (MParam(1) << 16) | (MParam(0x50) << 24);
    const MParam mp2 = MParam(VK_DOWN) << 16;
    // KC_PREVDOWN marks these as auto-repeats of a key already held. Each counts 1, so with the
    // message translated below the event gets a repeat of 1 + 3 = 4.
    for (int i = 0; i < 3; ++i) PostMsg(kDesktop, WM_CHAR, mp1 | KC_PREVDOWN, mp2);
    EXPECT_EQ(TranslateInputMessage(s, kDesktop, WM_CHAR, mp1, mp2, kNormalCall, false), kEventReady);
    EXPECT_EQ(s.last.code, 65693);
    EXPECT_EQ(s.last.repeat, 4);
    QueueMessage left;
    // The three queued repeats must be gone, otherwise the same key strokes would be delivered a
    // second time.
    EXPECT_FALSE(PeekMsg(&left, 0, WM_CHAR, WM_CHAR, false));
}

TEST_F(InputMessages, AltTabCapsLockAndShiftEscAreLeftToTheWindowSystem) {
    InputState s;
    auto key = [&](uint16_t vk, uint16_t mods) {
        return TranslateInputMessage(s, kDesktop, WM_CHAR,
                                     MParam(KC_VIRTUALKEY | mods) | (MParam(1) << 16),
                                     MParam(vk) << 16, kNormalCall, false);
    };
    EXPECT_EQ(key(VK_TAB, KC_ALT), kDefaultProcessing);
    EXPECT_EQ(key(VK_ESC, KC_SHIFT), kDefaultProcessing);
    EXPECT_EQ(key(VK_CAPSLOCK, 0), kDefaultProcessing);
    // Esc without Shift is an ordinary event, which shows that it is the combination above that is
    // left alone, not the key.
    EXPECT_EQ(key(VK_ESC, 0), kEventReady);
    EXPECT_EQ(s.last.code, 65683);
}

}  // namespace

namespace {

// Records what the translation asked of the window's object.
class RecordingTarget : public NullInputTarget {
  public:
    // Answers 1 for the single code in bound_code. Its initial 0 is the code for no event, so at
    // first no key counts as bound.
    int32_t MenuKeyBound(int32_t code, int32_t) override { return bound_code == code ? 1 : 0; }
    void SetScrollTracking(bool on) override { tracking = on; }
    void ScrollVertically(int32_t position) override { vertical = position; }
    void ScrollHorizontally(int32_t position) override { horizontal = position; }
    void EndScroll() override { ++ends; }

    int32_t bound_code = 0;
    bool tracking = false;
    // Both positions start at -1 so that a scroll to position 0 would still be noticed.
    int32_t vertical = -1;
    int32_t horizontal = -1;
    int ends = 0;
};

// Packs the command into the high word and the position into the low word. The cast to uint16_t
// keeps a negative position from spreading its sign bits over the command: -1 becomes 0xFFFF.
winsys::MParam ScrollParam(uint16_t command, int16_t position) {
    return (winsys::MParam(command) << 16) | uint16_t(position);
}

class ScrollAndMenuKeys : public WinsysTest {
  protected:
    InputState state;
    RecordingTarget target;
};

TEST_F(ScrollAndMenuKeys, ScrollBarsGiveTheirEventsAndTheSliderScrollsAtOnce) {
    struct Case {
        uint32_t msg;
        uint16_t command;
        int32_t answer;
        int32_t code;
    };
    const Case cases[] = {
        {WM_VSCROLL, SB_LINEUP, kEventReady, 65944},
        {WM_VSCROLL, SB_PAGEDOWN, kEventReady, 65947},
        {WM_HSCROLL, SB_LINERIGHT, kEventReady, 65953},
        {WM_HSCROLL, SB_PAGELEFT, kEventReady, 65954},
        {WM_VSCROLL, SB_ENDSCROLL, kEventReady, 65960},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateScrollMessage(state, c.msg, ScrollParam(c.command, 0), &target),
                  c.answer);
        EXPECT_EQ(state.last.code, c.code);
        EXPECT_TRUE(state.scroll_event);
    }
    // Dragging the slider produces no event: the target is scrolled directly, and tracking stays
    // on until the final slider position arrives.
    EXPECT_EQ(TranslateScrollMessage(state, WM_VSCROLL, ScrollParam(SB_SLIDERTRACK, 42), &target),
              kDefaultProcessing);
    EXPECT_TRUE(target.tracking);
    EXPECT_EQ(target.vertical, 42);
    EXPECT_EQ(TranslateScrollMessage(state, WM_VSCROLL, ScrollParam(SB_SLIDERPOSITION, 43),
                                     &target),
              kDefaultProcessing);
    EXPECT_FALSE(target.tracking);
    EXPECT_EQ(state.last.argument, 43);
    TranslateScrollMessage(state, WM_HSCROLL, ScrollParam(SB_SLIDERTRACK, 7), &target);
    EXPECT_EQ(target.horizontal, 7);
    TranslateScrollMessage(state, WM_HSCROLL, ScrollParam(SB_ENDSCROLL, 0), &target);
    // The table above already sent an end of scroll to this same target without a slider move
    // before it. The count is still 1, so that one became an event and did not call EndScroll.
    EXPECT_EQ(target.ends, 1);
    EXPECT_EQ(TranslateScrollMessage(state, WM_HSCROLL, ScrollParam(8, 0), &target),
              kDefaultProcessing);
}

TEST_F(ScrollAndMenuKeys, MenuKeysOpenTheMenuUnlessTheObjectBindsThem) {
    // Alt codes are 65553 plus the character, so Alt+Shift+z is 65553 + 90 = 65643. Letters open
    // the menu, while the digit 1 in the same group does not.
    EXPECT_TRUE(IsMenuAccessKey(65770));   // F10
    EXPECT_TRUE(IsMenuAccessKey(65806));   // Ctrl+F10
    EXPECT_TRUE(IsMenuAccessKey(65650));   // Alt+a
    EXPECT_TRUE(IsMenuAccessKey(65643));   // Alt+Shift+z
    EXPECT_FALSE(IsMenuAccessKey(65553 + '1'));
    EXPECT_FALSE(IsMenuAccessKey(65769));  // F9
    // F10 as the keyboard sends it: virtual key and scan code flags, a repeat count of 1, and scan
    // code 68 in the top byte.
    const winsys::MParam f10_mp1 = KC_VIRTUALKEY | KC_SCANCODE | (1 << 16) | (68u << 24);
    const winsys::MParam f10_mp2 = winsys::MParam(VK_F1 + 9) << 16;
    EXPECT_EQ(TranslateInputMessage(state, 0, WM_CHAR, f10_mp1, f10_mp2, kNormalCall, false,
                                    kActiveChildMenu, &target),
              kDefaultProcessing);
    // Once the object binds F10, the same message becomes an event, so a binding wins over the
    // menu.
    target.bound_code = 65770;
    EXPECT_EQ(TranslateInputMessage(state, 0, WM_CHAR, f10_mp1, f10_mp2, kNormalCall, false,
                                    kActiveChildMenu, &target),
              kEventReady);
    EXPECT_EQ(state.last.code, 65770);
    // Without menu access F10 is an ordinary key.
    EXPECT_EQ(TranslateInputMessage(state, 0, WM_CHAR, f10_mp1, f10_mp2, kNormalCall, false),
              kEventReady);
}

}  // namespace

}  // namespace desktop
