// The simple controls on real windows of their classes: button clicks through the window-system
// button and the object model (check boxes cycle, radio buttons check one of their group,
// command buttons raise their event), a radio button checked by the focus, a combo box handing
// the focus to its text part, gauge and picture-strip arithmetic, the frame decorations, and a
// small form with each kind of control written as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pm/button.h"
#include "platform/pm/frame.h"
#include "platform/pm/input.h"
#include "platform/pm/menu.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/png_io.h"
#include "pm/controls/button_window.h"
#include "pm/controls/frame_decorations.h"
#include "pm/controls/gauge_window.h"
#include "pm/controls/picture_window.h"
#include "pm/controls/spin_window.h"
#include "pm/controls/tests/control_windows_fixture.h"
#include "pm/frontend/window_classes.h"
#include "pm/frontend/window_state.h"
#include "pm/objects/object_window_ops.h"

namespace {

constexpr int32_t kLButtonUp = 65895;
constexpr int32_t kPropStyle = 15;
constexpr int32_t kPropValue = 42;
constexpr int32_t kPropMinimum = 77;
constexpr int32_t kPropMaximum = 78;
constexpr uint32_t kCheckBoxStyle = 5;     // as the object model makes them
constexpr uint32_t kRadioButtonStyle = 3;
constexpr uint32_t kGroupBoxStyle = 0x2002;

std::vector<std::pair<int32_t, int32_t>> g_object_events;
void NoteObjectEvent(int32_t window, int32_t code, bool) {
    g_object_events.emplace_back(window, code);
}

class ControlWindowProcs : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    pm::Hwnd form_hwnd = 0;
    ObjectEventSink sink_before_ = nullptr;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        g_object_events.clear();
        sink_before_ = SetObjectEventSink(&NoteObjectEvent);
        ControlProcHooks().control_notification = &NotifyButtonClick;
        form = NewObject(kTypeForm, nullptr);
        form_hwnd = MakeWindow(form, "nx_form", 10, 10, 320, 220);
    }
    void TearDown() override {
        SetObjectEventSink(sink_before_);
        ControlWindows::TearDown();
    }
    WindowRecord* Control(int32_t type, const char* class_name, int32_t x, int32_t y, int32_t cx,
                          int32_t cy, uint32_t style = 0, const char* text = "") {
        WindowRecord* w = NewObject(type, form);
        MakeWindow(w, class_name, x, y, cx, cy, style, text);
        return w;
    }
    void Click(pm::Hwnd hwnd) {
        const pm::Point at = CentreOf(hwnd);
        pm::InjectButton(1, true, at);
        Drain();
        pm::InjectButton(1, false, at);
        Drain();
    }
    static int32_t Value(const WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropValue));
    }
    static int32_t Shown(const WindowRecord* w) {
        return int32_t(pm::SendMsg(w->client_handle, pm::BM_QUERYCHECK, 0, 0));
    }
    size_t ClicksOf(const WindowRecord* w) {
        size_t n = 0;
        for (const auto& e : g_object_events) n += e.first == w->id && e.second == kLButtonUp;
        return n;
    }
};

TEST_F(ControlWindowProcs, ClicksReachTheObjectModelThroughTheButtons) {
    WindowRecord* check = Control(kTypeCheckBox, "nx_control", 10, 10, 120, 20, kCheckBoxStyle,
                                  "Check");
    WindowRecord* tri = Control(kTypeCheckBox, "nx_control", 10, 35, 120, 20, kCheckBoxStyle,
                                "Three states");
    SetPropertyField(tri->property_words, kPropStyle, 2);
    WindowRecord* a = Control(kTypeRadioButton, "nx_control", 10, 60, 120, 20, kRadioButtonStyle, "A");
    WindowRecord* b = Control(kTypeRadioButton, "nx_control", 10, 85, 120, 20, kRadioButtonStyle, "B");
    WindowRecord* ok = Control(kTypeCommandButton, "nx_control", 10, 120, 80, 24, 0, "OK");
    Drain();
    struct Case {
        WindowRecord* clicked;
        WindowRecord* watched;
        int32_t value;  // of the watched object after the click, also shown by its window
    };
    const Case cases[] = {
        {check, check, 1}, {check, check, 0}, {tri, tri, 1}, {tri, tri, 2}, {tri, tri, 0},
        {a, a, 1},         {b, b, 1},         {b, a, 0},     {a, b, 0},
    };
    for (const Case& c : cases) {
        const size_t before = ClicksOf(c.clicked);
        Click(c.clicked->client_handle);
        EXPECT_EQ(Value(c.watched), c.value) << c.watched->id;
        EXPECT_EQ(Shown(c.watched), c.value) << c.watched->id;
        EXPECT_EQ(ClicksOf(c.clicked), before + 1) << "each click raises LBUTTON-UP once";
    }
    Click(ok->client_handle);
    EXPECT_EQ(ClicksOf(ok), 1u);
    // A click that starts on the button and is let go outside it is no click.
    pm::InjectButton(1, true, CentreOf(ok->client_handle));
    Drain();
    pm::InjectButton(1, false, CentreOf(form_hwnd));
    Drain();
    EXPECT_EQ(ClicksOf(ok), 1u);
}

TEST_F(ControlWindowProcs, ARadioButtonGettingTheFocusInRunModeBecomesChecked) {
    WindowRecord* a = Control(kTypeRadioButton, "nx_control", 10, 10, 120, 20, kRadioButtonStyle, "A");
    WindowRecord* b = Control(kTypeRadioButton, "nx_control", 10, 35, 120, 20, kRadioButtonStyle, "B");
    WindowRecord* c = Control(kTypeRadioButton, "nx_control", 10, 60, 120, 20, kRadioButtonStyle, "C");
    Click(a->client_handle);
    ASSERT_EQ(Value(a), 1);
    pm::SetFocus(b->client_handle);
    Drain();
    EXPECT_EQ(Value(b), 1);
    EXPECT_EQ(Shown(b), 1);
    EXPECT_EQ(Value(a), 0);
    // In design mode the focus checks nothing.
    c->design_mode = 1;
    pm::SetFocus(c->client_handle);
    Drain();
    EXPECT_EQ(Value(c), 0);
}

TEST_F(ControlWindowProcs, AComboBoxPassesTheFocusToItsTextPart) {
    WindowRecord* combo = Control(kTypeCombo, "nx_combo", 10, 10, 150, 24);
    WindowRecord* text = NewObject(kTypeLabel, combo);  // any window serves as the text part
    MakeWindow(text, "nx_label", 2, 2, 120, 20);
    combo->combo_parts[2] = text->id;
    text->combo_parts[0] = combo->id;
    pm::SetFocus(combo->client_handle);
    Drain();
    EXPECT_EQ(pm::QueryFocus(), pm::Hwnd(text->client_handle));
    // A click on the combo box itself activates and gives the text part the focus again.
    pm::SetFocus(form_hwnd);
    Drain();
    EXPECT_EQ(pm::SendMsg(combo->client_handle, WM_MOUSE_ACTIVATE, 0, pm::MakeParam(1, 0)), 3u);
    EXPECT_EQ(pm::QueryFocus(), pm::Hwnd(text->client_handle));
}

TEST(GaugeFill, ShareOfTheRangeAndItsPercentage) {
    struct Case {
        int32_t minimum, maximum, value, style, length;
        int32_t filled;
        const char* text;
    };
    const Case cases[] = {
        {0, 100, 40, 0, 200, 80, "40%"},
        {10, 10, 5, 0, 200, 0, "0%"},        // an empty range shows nothing filled
        {0, 100, 150, 1, 100, 150, "150%"},  // past the maximum: past the bar's end
        {0, 100, -5, 0, 100, 0, "0%"},       // below the minimum: nothing
        {50, 150, 75, 2, 100, 25, ""},       // styles 2 and 3 have no text
        {0, 100, 40, 5, 100, 0, ""},         // no bar at all
        {0, 3, 1, 0, 100, 33, "33%"},        // integer division
    };
    for (const Case& c : cases) {
        const GaugeFill fill = ComputeGaugeFill(c.minimum, c.maximum, c.value, c.style, c.length);
        EXPECT_EQ(fill.filled, c.filled) << c.value;
        EXPECT_EQ(fill.text, c.text) << c.value;
    }
}

TEST(PictureStrip, TheValueChoosesACellWithinTheStrip) {
    EXPECT_EQ(PictureCellOf(9, 4), 3);
    EXPECT_EQ(PictureCellOf(2, 4), 2);
    EXPECT_EQ(PictureCellOf(-1, 4), 0);
    EXPECT_EQ(PictureCellOf(5, 1), 0);
}

TEST(SpinShape, ArrowsPointAwayFromTheMiddleLine) {
    const SpinShape up_down = ComputeSpinShape({0, 0, 16, 24}, false);
    EXPECT_LT(up_down.first[1].y, up_down.first[0].y);    // the up arrow's tip is above its base
    EXPECT_GT(up_down.second[1].y, up_down.second[0].y);  // the down arrow's below
    EXPECT_EQ(up_down.line_from.y, 12);
    EXPECT_EQ(up_down.line_to.x, 16);
    const SpinShape sideways = ComputeSpinShape({0, 0, 24, 16}, true);
    EXPECT_LT(sideways.first[1].x, sideways.first[0].x);  // left arrow
    EXPECT_GT(sideways.second[1].x, sideways.second[0].x);
    EXPECT_EQ(sideways.line_from.x, 12);
}

TEST(FrameDecorations, PixelsToPointsRoundsToTheNearestPoint) {
    EXPECT_EQ(PixelsToPoints(1, 96), 1);  // 0.75 rounds up
    EXPECT_EQ(PixelsToPoints(2, 96), 2);  // 1.5 rounds up
    EXPECT_EQ(PixelsToPoints(16, 96), 12);
    EXPECT_EQ(PixelsToPoints(0, 96), 0);
    EXPECT_EQ(PixelsToPoints(5, 0), 0);  // no resolution: no length
}

TEST_F(ControlWindowProcs, TheSystemMenuKeepsOnlyWhatTheFrameCanDo) {
    pm::Hwnd client = 0;
    const pm::Hwnd frame = pm::CreateStdFrame(
        pm::kDesktop, pm::WS_VISIBLE,
        pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_MAXBUTTON | pm::FCF_MINBUTTON, "", "F", 0, 0,
        &client);
    ASSERT_NE(frame, 0u);
    const pm::Hwnd menu = QuerySystemMenu(frame);
    ASSERT_NE(menu, 0u);
    const auto texts = [&] {
        std::vector<std::string> out;
        const int32_t n = int32_t(pm::SendMsg(menu, pm::MM_QUERYITEMCOUNT, 0, 0));
        for (int32_t i = 0; i < n; ++i) {
            const auto id = uint16_t(pm::SendMsg(menu, pm::MM_ITEMIDFROMPOSITION, pm::MParam(i), 0));
            char text[64] = {};
            pm::SendMsg(menu, pm::MM_QUERYITEMTEXT, pm::MakeParam(id, 64), pm::MParam(text));
            out.emplace_back(text);
        }
        return out;
    };
    const std::vector<std::string> before = texts();
    TrimSystemMenu(frame, false, true, false);
    std::vector<std::string> expected;
    for (const std::string& t : before) {
        if (t != "~Size\tAlt+F8" && t != "Mi~nimize\tAlt+F9") expected.push_back(t);
    }
    EXPECT_EQ(texts(), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), "~Restore\tAlt+F5"), expected.end());
    // Nothing allowed: Restore and Maximize go too; separators and Close stay.
    TrimSystemMenu(frame, false, false, false);
    for (const std::string& t : texts()) {
        EXPECT_TRUE(t != "~Restore\tAlt+F5" && t != "Ma~ximize\tAlt+F10") << t;
    }
    pm::DestroyWindow(frame);
}

TEST_F(ControlWindowProcs, ASmallFormWithEachKindOfControl) {
    Control(kTypeCommandButton, "nx_control", 10, 10, 90, 26, 0, "~Pressed");
    Control(kTypeCommandButton, "nx_control", 110, 10, 90, 26, 0, "~Unpressed");
    WindowRecord* pressed = objects[objects.size() - 2];
    WindowRecord* check = Control(kTypeCheckBox, "nx_control", 10, 45, 120, 20, kCheckBoxStyle,
                                  "~Checked box");
    WindowRecord* radio = Control(kTypeRadioButton, "nx_control", 10, 68, 120, 20,
                                  kRadioButtonStyle, "~Radio on");
    Control(kTypeRadioButton, "nx_control", 10, 91, 120, 20, kRadioButtonStyle, "Radio off");
    WindowRecord* gauge = Control(kTypeGauge, "nx_guage", 140, 45, 160, 22);
    SetPropertyField(gauge->property_words, kPropMinimum, 0);
    SetPropertyField(gauge->property_words, kPropMaximum, 100);
    SetPropertyField(gauge->property_words, kPropValue, 40);
    SetPropertyField(gauge->property_words, 31, 0xFFFFFF);
    SetPropertyField(gauge->property_words, 35, 0x800000);
    WindowRecord* spin = Control(kTypeSpin, "nx_spin", 140, 75, 18, 28);
    SetPropertyField(spin->property_words, 31, 0xC0C0C0);
    SetPropertyField(spin->property_words, 35, 0x000000);
    WindowRecord* bar = Control(kTypeHScroll, "nx_scroll", 170, 80, 130, 16, pm::SBS_HORZ);
    pm::SendMsg(bar->client_handle, pm::SBM_SETSCROLLBAR, 30, pm::MakeParam(0, 100));
    Control(kTypeFrame, "nx_frame", 10, 120, 180, 80, kGroupBoxStyle, "~Group");
    Drain();
    pm::SendMsg(check->client_handle, pm::BM_SETCHECK, 1, 0);
    pm::SendMsg(radio->client_handle, pm::BM_SETCHECK, 1, 0);
    // Button 1 held down on the first button: it shows pressed.
    pm::InjectButton(1, true, CentreOf(pressed->client_handle));
    Drain();
    const pm::Surface shot = pm::CaptureWindow(form_hwnd);
    pm::InjectButton(1, false, CentreOf(form_hwnd));
    Drain();
    pm::WritePng(::testing::TempDir() + "control_windows.png", shot);
    // The gauge at 40%: its filled part in colour 35 (dark blue), the rest in colour 31 (white).
    const pm::Surface bar40 = pm::CaptureWindow(gauge->client_handle);
    const uint32_t* row = bar40.Row(bar40.Height() / 2);
    EXPECT_EQ(row[4] & 0xFFFFFF, 0x000080u);
    EXPECT_EQ(row[bar40.Width() - 5] & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
