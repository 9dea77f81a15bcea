// The common control procedure on real windows of the object classes: clicks and keys routed
// through the form's tables, focus events (with a handler that destroys its object), scroll
// bars turned into value changes, the design-mode key rules, close and deferred events.
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/testing/common_control_proc_testing.h"

#include <gtest/gtest.h>

#include "common/property_numbers.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/controls/button.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

// Drives the common control procedure by injected input, sent messages or a direct call, then
// reads the traces it left. The fixture puts two buttons on a form and binds commands through
// event tables. Once Drain has let injected input be handled, RunCommands() holds the bound
// commands, env.events the raised events, and g_notifications what a button told its form. These
// lists keep growing, so a test clears them before the step it wants to measure. Of the codes
// below, the two mouse codes serve as event table slots and the others as event numbers.
constexpr int32_t kLButtonDown = 65886;
constexpr int32_t kLButtonUp = 65895;
constexpr int32_t kOnClose = 65937;
constexpr int32_t kOnGotFocus = 65938;
constexpr int32_t kOnLostFocus = 65939;
constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnSbEndScroll = 65960;
constexpr int32_t kOnScroll = 65972;
constexpr int32_t kOnChange2 = 65973;

// What reached the procedure below the common one.
std::vector<uint32_t> g_next_messages;
// The key test passes this as the next procedure, so an entry in the list means that the common
// procedure let the message through.
winsys::MResult NotingNext(winsys::Hwnd, uint32_t msg, winsys::MParam, winsys::MParam) {
    g_next_messages.push_back(msg);
    return 77;
}

// WM_COMMAND/WM_CONTROL notices of the buttons (the click reached the button itself).
std::vector<uint32_t> g_notifications;
// Installed by SetUp as the notification hook. The low word of the stored mp1 is the id of the
// control that sent the notice.
void NoteNotification(Interpreter&, winsys::Hwnd, winsys::MParam mp1, winsys::MParam) {
    g_notifications.push_back(uint32_t(mp1));
}

// A button class whose own level is the common procedure alone (the button class of the
// controls hands a run-mode click straight to the window-system button, before any routing).
winsys::MResult ButtonNext(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    return BaseDefWindowProc(&winsys::ButtonProc, h, msg, mp1, mp2);
}
// The common procedure sees a message first and gets ButtonNext as the level to pass it on to. A
// click that it handles itself therefore leaves no entry in g_notifications.
winsys::MResult CommonButtonProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    return CommonControlWindowProc(&ButtonNext, h, msg, mp1, mp2);
}
constexpr const char* kCommonButtonClass = "test_common_button";

// The form binds the mouse button and 'a', the first button binds 'a' and 'b', and the second has
// no table of its own. This overlap lets the tests tell which table was consulted first.
class CommonControlProc : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    WindowRecord* button = nullptr;
    WindowRecord* other = nullptr;
    winsys::Hwnd form_hwnd = 0;

    void SetUp() override {
        ControlWindows::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so the failure has to be
        // tested for here before its windows are used.
        if (HasFatalFailure()) return;
        g_next_messages.clear();
        g_notifications.clear();
        ControlProcHooks().control_notification = &NoteNotification;
        uint32_t word_offset = 0, word_bytes = 0;
        ComputeWindowWordSizes(&word_offset, &word_bytes);
        // The class may still be registered from an earlier test, and then it is used as it is.
        if (FindWindowClass(kCommonButtonClass) == nullptr) {
            ASSERT_TRUE(RegisterDerivedWindowClass(winsys::kButtonClass, kCommonButtonClass,
                                                   &CommonButtonProc, word_bytes, 0));
        }
        // The tables must be loaded before Table() can look up their numbers below. 97 and 98 are
        // the characters 'a' and 'b'.
        LoadTables({"c_down", "c_up", "c_form_key", "c_own_key"},
                   "events \"form-t\" " + Slot(kLButtonDown) + " c_down " + Slot(kLButtonUp) +
                       " c_up 97 c_form_key\n"
                       "events \"button-t\" 97 c_own_key 98 c_own_key\n");
        form = NewObject(kTypeForm, nullptr);
        SetPropertyField(form->property_words, kPropOwnEventTable, uint32_t(Table("form-t")));
        form_hwnd = MakeWindow(form, "nx_form", 10, 10, 200, 150);
        button = NewObject(kTypeCommandButton, form);
        SetPropertyField(button->property_words, kPropOwnEventTable, uint32_t(Table("button-t")));
        MakeWindow(button, kCommonButtonClass, 10, 10, 80, 24, winsys::BS_PUSHBUTTON, "OK");
        other = NewObject(kTypeCommandButton, form);
        MakeWindow(other, kCommonButtonClass, 10, 50, 80, 24, winsys::BS_PUSHBUTTON, "Other");
        Drain();
        // Making the windows may raise events of its own; clearing them lets each test start from
        // an empty list.
        env.events.clear();
    }
    // Draining between press and release has the press fully handled first. The point is taken
    // once, beforehand, so both halves of the click land on the same spot.
    void Click(winsys::Hwnd hwnd) {
        const winsys::Point at = CentreOf(hwnd);
        winsys::InjectButton(1, true, at);
        Drain();
        winsys::InjectButton(1, false, at);
        Drain();
    }
    WindowRecord* ScrollBar(int32_t value, int32_t minimum, int32_t maximum) {
        WindowRecord* bar = NewObject(kTypeVScroll, form);
        SetPropertyField(bar->property_words, kPropValue, uint32_t(value));
        SetPropertyField(bar->property_words, kPropMinimum, uint32_t(minimum));
        SetPropertyField(bar->property_words, kPropMaximum, uint32_t(maximum));
        // A page step moves by 5 and a line step by 1; the expected values of the scroll cases
        // rest on these two.
        SetPropertyField(bar->property_words, kPropLargeChange, 5);
        SetPropertyField(bar->property_words, kPropSmallChange, 1);
        MakeWindow(bar, "nx_scroll", 150, 10, 16, 100, winsys::SBS_VERT);
        return bar;
    }
    // Sends the form the message a scroll bar would send its owner, with the bar's id in mp1 and
    // the position and command in mp2. The position matters for the slider commands. Earlier
    // events are dropped, so env.events then holds those of this one command.
    void Scroll(WindowRecord* bar, uint16_t command, uint16_t position = 0) {
        env.events.clear();
        winsys::SendMsg(form_hwnd, winsys::WM_VSCROLL, winsys::MParam(uint16_t(bar->id)),
                        winsys::MakeParam(position, command));
    }
    // The property is stored unsigned; the cast gives back the signed value.
    int32_t Value(WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropValue));
    }
};

TEST_F(CommonControlProc, AClickRunsTheHandlersTheFormBindsAndNeverReachesTheButton) {
    Click(button->client_handle);
    // A fatal check, because the lines after it index the two entries.
    ASSERT_EQ(RunCommands().size(), 2u);
    EXPECT_EQ(RunCommands()[0].second, Command("c_down"));
    EXPECT_EQ(RunCommands()[1].second, Command("c_up"));
    EXPECT_TRUE(g_notifications.empty()) << "a bound click must not press the button";
    // Unbound, the click reaches the button, which tells its form.
    SetPropertyField(form->property_words, kPropOwnEventTable, 0);
    RunCommands().clear();
    Click(other->client_handle);
    EXPECT_TRUE(RunCommands().empty());
    ASSERT_EQ(g_notifications.size(), 1u);
    EXPECT_EQ(winsys::LowWord(g_notifications[0]), uint16_t(other->id));
}

TEST_F(CommonControlProc, AKeyInAControlGoesToTheFormsTablesFirst) {
    winsys::SetFocus(button->client_handle);
    Drain();
    winsys::InjectChar('a');  // bound in both tables: the form's wins
    winsys::InjectChar('b');  // only the button binds it
    Drain();
    // Two commands for two keys also show that 'a' stopped at the form's table and did not run the
    // button's binding as well.
    ASSERT_EQ(RunCommands().size(), 2u);
    EXPECT_EQ(RunCommands()[0].second, Command("c_form_key"));
    EXPECT_EQ(RunCommands()[1].second, Command("c_own_key"));
}

TEST_F(CommonControlProc, FocusChangesRaiseLostThenGotFocus) {
    winsys::SetFocus(button->client_handle);
    Drain();
    env.events.clear();
    winsys::SetFocus(other->client_handle);
    Drain();
    using P = std::pair<int32_t, int32_t>;
    // Comparing the whole list checks the order and also that no further event was raised.
    EXPECT_EQ(env.events, (std::vector<P>{{button->id, kOnLostFocus}, {other->id, kOnGotFocus}}));
    EXPECT_EQ(FocusEvents().last_got_id, other->id);
    // Deferred: the object only becomes the pending one.
    env.events.clear();
    DeferFocusEvents(true);
    winsys::SetFocus(button->client_handle);
    Drain();
    EXPECT_TRUE(EventsOf(kOnGotFocus).empty());
    EXPECT_EQ(FocusEvents().pending_id, button->id);
    DeferFocusEvents(false);
}

TEST_F(CommonControlProc, AFocusChangeMadeByALostFocusHandlerRaisesNoGotFocus) {
    winsys::SetFocus(button->client_handle);
    Drain();
    env.events.clear();
    env.on_event = [&](int32_t window, int32_t code) {
        // The handler moves the focus to the form while the change from button to other is still
        // under way, so the got-focus event for other would be out of date.
        if (window == button->id && code == kOnLostFocus) winsys::SetFocus(form_hwnd);
    };
    winsys::SetFocus(other->client_handle);
    Drain();
    EXPECT_TRUE(EventsOf(kOnGotFocus).empty());
}

TEST_F(CommonControlProc, AHandlerThatDestroysItsControlDuringTheEventIsSurvived) {
    // The got-focus handler frees the object and its window: nothing of it is touched after.
    const int32_t id = button->id;
    const winsys::Hwnd hwnd = button->client_handle;
    env.on_event = [&](int32_t window, int32_t code) {
        if (window != id || code != kOnGotFocus) return;
        // The window is cut loose from its record before the record is freed, so messages sent
        // while the window is destroyed cannot lead to freed memory.
        SetWindowObjectId(hwnd, nullptr);
        FreeWindowRecord(WindowRecordByHandle(id));
        winsys::DestroyWindow(hwnd);
    };
    winsys::SetFocus(hwnd);
    Drain();
    EXPECT_FALSE(IsWindowIdValid(id));
    EXPECT_FALSE(winsys::IsWindow(hwnd));
    // A click handler that destroys the control while its button is down.
    const int32_t other_id = other->id;
    const winsys::Hwnd other_hwnd = other->client_handle;
    // The form binds the press to c_down, and the runner receives the clicked control as its
    // target. It reads the id and window handle before freeing the record. Just the press is
    // injected, as no button is left to release.
    SetControlCommandRunner([](WindowRecord* target, int32_t command) {
        RunCommands().emplace_back(target->id, command);
        const winsys::Hwnd w = target->client_handle;
        SetWindowObjectId(w, nullptr);
        FreeWindowRecord(target);
        winsys::DestroyWindow(w);
        return 0;
    });
    winsys::InjectButton(1, true, CentreOf(other_hwnd));
    Drain();
    EXPECT_FALSE(IsWindowIdValid(other_id));
    EXPECT_EQ(RunCommands().size(), 1u);
}

TEST_F(CommonControlProc, ScrollNotificationsBecomeValueChangesAndEvents) {
    struct Case {
        int32_t value, minimum, maximum;
        uint16_t command, position;
        int32_t expected_value;
        std::vector<int32_t> events;
    };
    // Worked through: page up from 3 gives 3 - 5 = -2, raised to 0; page down from 8 gives 13,
    // lowered to 10. With minimum 8 and maximum 2, line up from 3 gives 2, which is below 8 and
    // becomes 8, while line down from 9 gives 10, which is not below 8 and becomes 2.
    const std::vector<Case> cases = {
        {3, 0, 10, winsys::SB_LINEDOWN, 0, 4, {kOnChange}},
        {10, 0, 10, winsys::SB_LINEDOWN, 0, 10, {}},  // at the maximum: nothing
        {3, 0, 10, winsys::SB_PAGEUP, 0, 0, {kOnChange}},  // clamped to the minimum
        {8, 0, 10, winsys::SB_PAGEDOWN, 0, 10, {kOnChange}},
        {4, 0, 10, winsys::SB_SLIDERPOSITION, 4, 4, {kOnChange}},  // unchanged still changes
        {4, 0, 10, winsys::SB_SLIDERTRACK, 7, 7, {kOnScroll}},
        {4, 0, 10, winsys::SB_ENDSCROLL, 0, 4, {kOnSbEndScroll}},
        // Minimum above maximum: below it the minimum, anything else the maximum.
        {3, 8, 2, winsys::SB_LINEUP, 0, 8, {kOnChange}},
        {9, 8, 2, winsys::SB_LINEDOWN, 0, 2, {kOnChange}},
    };
    for (const Case& c : cases) {
        // A new bar for each case keeps one case's value and range out of the next.
        WindowRecord* bar = ScrollBar(c.value, c.minimum, c.maximum);
        Scroll(bar, c.command, c.position);
        EXPECT_EQ(Value(bar), c.expected_value) << "command " << c.command << " from " << c.value;
        std::vector<int32_t> codes;
        for (const auto& e : env.events) {
            EXPECT_EQ(e.first, bar->id);
            codes.push_back(e.second);
        }
        EXPECT_EQ(codes, c.events) << "command " << c.command << " from " << c.value;
    }
}

TEST_F(CommonControlProc, DesignModeSwallowsEveryKeyButF10AndRunModeShiftSpace) {
    const winsys::Hwnd hwnd = button->client_handle;
    // Calls the procedure directly, with NotingNext below it, and tells whether the key was passed
    // on. The flags travel in mp1, the character and virtual key in mp2.
    const auto key = [&](uint16_t flags, uint16_t ch, uint16_t vk) {
        g_next_messages.clear();
        CommonControlWindowProc(&NotingNext, hwnd, winsys::WM_CHAR, flags,
                                winsys::MakeParam(ch, vk));
        return !g_next_messages.empty();
    };
    button->design_mode = 1;
    EXPECT_FALSE(key(winsys::KC_CHAR, 'x', 0));
    EXPECT_TRUE(key(winsys::KC_VIRTUALKEY, 0, winsys::VK_F10));
    button->design_mode = 0;
    EXPECT_TRUE(key(winsys::KC_CHAR, 'x', 0));
    // The key is really held down as well as flagged in the message, so the key state and the
    // message agree. It is released again before the plain space is tried.
    winsys::InjectKey({winsys::VK_SHIFT, 0, 0, false});  // Shift held down
    Drain();
    EXPECT_FALSE(key(winsys::KC_CHAR | winsys::KC_SHIFT, ' ', 0));
    winsys::InjectKey({winsys::VK_SHIFT, 0, 0, true});
    Drain();
    EXPECT_TRUE(key(winsys::KC_CHAR, ' ', 0));
}

TEST_F(CommonControlProc, CloseOnlyRaisesOnCloseAndDeferredChangesAreBounded) {
    winsys::SendMsg(button->client_handle, winsys::WM_CLOSE, 0, 0);
    EXPECT_EQ(EventsOf(kOnClose).size(), 1u);
    // The handler's event is the whole effect of the message: the window stays until someone
    // destroys it.
    EXPECT_TRUE(winsys::IsWindow(button->client_handle));

    env.events.clear();
    // The event number travels in mp2.
    winsys::SendMsg(button->client_handle, WM_DEFERRED_ON_EVENT, 0, kOnChange);
    EXPECT_EQ(EventsOf(kOnChange).size(), 1u);
    // A part of a combo box raises ON-CHANGE2.
    WindowRecord* combo = NewObject(kTypeCombo, form);
    WindowRecord* text = NewObject(kTypeTextBox, combo);
    // The link is made in both directions: the combo's slot 2 holds the text part's id and the
    // part's slot 0 the combo's id. The same kOnChange message then comes out as kOnChange2.
    combo->combo_parts[2] = text->id;
    text->combo_parts[0] = combo->id;
    MakeWindow(text, "nx_control", 0, 0, 40, 20);
    env.events.clear();
    winsys::SendMsg(text->client_handle, WM_DEFERRED_ON_EVENT, 0, kOnChange);
    EXPECT_EQ(EventsOf(kOnChange2).size(), 1u);
    // Off while windows are made; refused beyond 20 levels.
    env.events.clear();
    ControlProcGlobals().change_events_off = true;
    winsys::SendMsg(button->client_handle, WM_DEFERRED_ON_EVENT, 0, kOnChange);
    // The switch is put back before the depth is raised, so the second message is refused on
    // account of the depth alone.
    ControlProcGlobals().change_events_off = false;
    ControlProcGlobals().deferred_change_depth = kMaxDeferredChangeDepth + 1;
    winsys::SendMsg(button->client_handle, WM_DEFERRED_ON_EVENT, 0, kOnChange);
    // One check for both messages: neither the switched-off one nor the one too deep may have left
    // an event.
    EXPECT_TRUE(env.events.empty());
}

// A gauge does not take the focus from a click, but brings it back into its form.
WindowRecord* g_restored = nullptr;
TEST_F(CommonControlProc, AClickOnAGaugeBringsTheFocusBackIntoItsForm) {
    WindowRecord* gauge = NewObject(kTypeGauge, form);
    MakeWindow(gauge, "nx_guage", 100, 100, 60, 20);
    WindowRecord* elsewhere = NewObject(kTypeForm, nullptr);
    MakeWindow(elsewhere, "nx_form", 220, 10, 80, 80);
    winsys::SetFocus(elsewhere->client_handle);
    Drain();
    g_restored = nullptr;
    // The hook's lambda captures nothing, so it hands the form to the test through the global
    // g_restored.
    ControlProcHooks().restore_form_focus = [](WindowRecord* f) { g_restored = f; };
    const winsys::MResult answer =
        winsys::SendMsg(gauge->client_handle, WM_MOUSE_ACTIVATE, 0, winsys::MakeParam(1, 0));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(g_restored, form);
    // The hook set here just notes the form, so the focus stays where it was; the procedure asks
    // for the change but does not make it itself.
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(elsewhere->client_handle));
    // Already inside the form: nothing to bring back.
    g_restored = nullptr;
    winsys::SetFocus(button->client_handle);
    Drain();
    winsys::SendMsg(gauge->client_handle, WM_MOUSE_ACTIVATE, 0, winsys::MakeParam(1, 0));
    EXPECT_EQ(g_restored, nullptr);
}

}  // namespace

}  // namespace desktop
