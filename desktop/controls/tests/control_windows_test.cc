// The simple controls on real windows of their classes: button clicks through the window-system
// button and the object model (check boxes cycle, radio buttons check one of their group,
// command buttons raise their event), a radio button checked by the focus, a combo box handing
// the focus to its text part, gauge and picture-strip arithmetic, the frame decorations, and a
// small form with each kind of control written as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "desktop/controls/forms/control_window_setup.h"
#include "desktop/controls/forms/frame_decorations.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/pictures/picture_window.h"
#include "desktop/controls/pictures/windowless_children.h"
#include "desktop/controls/simple/button_window.h"
#include "desktop/controls/simple/gauge_window.h"
#include "desktop/controls/simple/spin_window.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/testing/object_window_ops_testing.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/controls/button.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/menu.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"

namespace desktop {

namespace {

// The event code that ClicksOf counts: a completed click on a button is expected to raise it
// exactly once for the object.
constexpr int32_t kLButtonUp = 65895;
constexpr uint32_t kCheckBoxStyle = 5;     // as the object model makes them
constexpr uint32_t kRadioButtonStyle = 3;
constexpr uint32_t kGroupBoxStyle = 0x2002;

// The sink is a free function without a context argument, so what it notes lives at file scope.
// That outlives a single test, so SetUp clears it.
std::vector<std::pair<int32_t, int32_t>> g_object_events;
void NoteObjectEvent(int32_t window, int32_t code, bool) {
    g_object_events.emplace_back(window, code);
}

// Adds a form and a note of object-model events to the shared fixture. Two records of events exist
// side by side: g_object_events is filled by the object model's sink, env.events by the
// interpreter's command environment. A test must look in the one its event travels through: the
// button tests read the first, the scroll bar test the second.
class ControlWindowProcs : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    winsys::Hwnd form_hwnd = 0;
    ObjectEventSink sink_before_ = nullptr;

    void SetUp() override {
        // The base goes first because it registers the window classes that MakeWindow needs below.
        // An ASSERT that fails in there returns from the base's SetUp alone, so the failure has to
        // be asked for here.
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        g_object_events.clear();
        // The sink is process-wide, so the one found here is kept and put back in TearDown.
        sink_before_ = SetObjectEventSink(&NoteObjectEvent);
        ControlProcHooks().control_notification = &NotifyButtonClick;
        form = NewObject(kTypeForm, nullptr);
        form_hwnd = MakeWindow(form, "nx_form", 10, 10, 320, 220);
    }
    void TearDown() override {
        // Put back before the base frees the window records, so that nothing raised while they go
        // is noted in this file's list.
        SetObjectEventSink(sink_before_);
        ControlWindows::TearDown();
    }
    WindowRecord* Control(int32_t type, const char* class_name, int32_t x, int32_t y, int32_t cx,
                          int32_t cy, uint32_t style = 0, const char* text = "") {
        // The object has to exist before its window: MakeWindow takes the parent's client handle
        // and the window id from the record. NewObject also lists the record in objects, through
        // which the base's TearDown frees it. The position is top-down within the form.
        WindowRecord* w = NewObject(type, form);
        MakeWindow(w, class_name, x, y, cx, cy, style, text);
        return w;
    }
    // The press is fully handled before the release is injected, as with a real user. Both use the
    // one point worked out beforehand, in desktop coordinates.
    void Click(winsys::Hwnd hwnd) {
        const winsys::Point at = CentreOf(hwnd);
        winsys::InjectButton(1, true, at);
        Drain();
        winsys::InjectButton(1, false, at);
        Drain();
    }
    // The state as the object model holds it. Shown asks the window for the same state, and
    // comparing both catches one being updated without the other.
    static int32_t Value(const WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropValue));
    }
    static int32_t Shown(const WindowRecord* w) {
        return int32_t(winsys::SendMsg(w->client_handle, winsys::BM_QUERYCHECK, 0, 0));
    }
    size_t ClicksOf(const WindowRecord* w) {
        size_t n = 0;
        // The comparison yields 0 or 1, which is added up. The count runs over the whole test so
        // far, so a caller interested in one click compares the counts before and after it.
        for (const auto& e : g_object_events) n += e.first == w->id && e.second == kLButtonUp;
        return n;
    }
};

TEST_F(ControlWindowProcs, ClicksReachTheObjectModelThroughTheButtons) {
    WindowRecord* check = Control(kTypeCheckBox, "nx_control", 10, 10, 120, 20, kCheckBoxStyle,
                                  "Check");
    WindowRecord* tri = Control(kTypeCheckBox, "nx_control", 10, 35, 120, 20, kCheckBoxStyle,
                                "Three states");
    // Both check boxes have the same window style; this property alone gives the second one its
    // third state. Its clicks go 0, 1, 2 and back to 0, where the plain box goes 0, 1, 0.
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
    // The rows build on each other and must stay in this order. The last two click one radio
    // button and watch the other: clicking B again leaves A at 0, then clicking A takes the check
    // away from B.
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
    winsys::InjectButton(1, true, CentreOf(ok->client_handle));
    Drain();
    // The form's centre is at about (160, 110), while the button covers x 10 to 90 and y 120 to
    // 144, so the release lands outside it.
    winsys::InjectButton(1, false, CentreOf(form_hwnd));
    Drain();
    EXPECT_EQ(ClicksOf(ok), 1u);
}

TEST_F(ControlWindowProcs, ARadioButtonGettingTheFocusInRunModeBecomesChecked) {
    WindowRecord* a = Control(kTypeRadioButton, "nx_control", 10, 10, 120, 20, kRadioButtonStyle, "A");
    WindowRecord* b = Control(kTypeRadioButton, "nx_control", 10, 35, 120, 20, kRadioButtonStyle, "B");
    WindowRecord* c = Control(kTypeRadioButton, "nx_control", 10, 60, 120, 20, kRadioButtonStyle, "C");
    // A starts out checked by a click, so that the focus moving to B has a check to take away as
    // well as one to set.
    Click(a->client_handle);
    ASSERT_EQ(Value(a), 1);
    winsys::SetFocus(b->client_handle);
    Drain();
    EXPECT_EQ(Value(b), 1);
    EXPECT_EQ(Shown(b), 1);
    EXPECT_EQ(Value(a), 0);
    // In design mode the focus checks nothing.
    c->design_mode = 1;
    winsys::SetFocus(c->client_handle);
    Drain();
    EXPECT_EQ(Value(c), 0);
}

TEST_F(ControlWindowProcs, AComboBoxPassesTheFocusToItsTextPart) {
    WindowRecord* combo = Control(kTypeCombo, "nx_combo", 10, 10, 150, 24);
    WindowRecord* text = NewObject(kTypeLabel, combo);  // any window serves as the text part
    MakeWindow(text, "nx_label", 2, 2, 120, 20);
    // The links are object ids, not pointers. Slot 2 of the combo box names its text part, and
    // slot 0 of the part names the combo box in return. The test of the dropped list further down
    // also fills slot 1, with the list.
    combo->combo_parts[2] = text->id;
    text->combo_parts[0] = combo->id;
    winsys::SetFocus(combo->client_handle);
    Drain();
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(text->client_handle));
    // A click on the combo box itself activates and gives the text part the focus again.
    winsys::SetFocus(form_hwnd);
    Drain();
    // The message is sent, not posted, so the focus must already have moved when the call returns;
    // there is no Drain before the next check.
    EXPECT_EQ(winsys::SendMsg(combo->client_handle, WM_MOUSE_ACTIVATE, 0, winsys::MakeParam(1, 0)),
              3u);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(text->client_handle));
}

// The filled length is length * (value - minimum) / (maximum - minimum), cut off at 0 below but
// not at the length above. For 50 to 150 with value 75 and length 100 that is 100 * 25 / 100 = 25.
// For value 150 of 0 to 100 it is 150, longer than the bar, so a user of the result can't take the
// length as its upper limit.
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

// Cells count from 0, and a value outside the strip is clamped, not wrapped: 9 with four cells
// gives the last cell, 3, where a remainder would give 1. A negative value gives cell 0.
TEST(PictureStrip, TheValueChoosesACellWithinTheStrip) {
    EXPECT_EQ(PictureCellOf(9, 4), 3);
    EXPECT_EQ(PictureCellOf(2, 4), 2);
    EXPECT_EQ(PictureCellOf(-1, 4), 0);
    EXPECT_EQ(PictureCellOf(5, 1), 0);
}

TEST(SpinShape, ArrowsPointAwayFromTheMiddleLine) {
    // In each arrow, point 1 is the tip and point 0 a corner of the base. Here y grows downwards,
    // so a smaller y is higher up. The dividing line lies at half the height, 24 / 2 = 12, and
    // runs to the full width of 16.
    const SpinShape up_down = ComputeSpinShape({0, 0, 16, 24}, false);
    EXPECT_LT(up_down.first[1].y, up_down.first[0].y);    // the up arrow's tip is above its base
    EXPECT_GT(up_down.second[1].y, up_down.second[0].y);  // the down arrow's below
    EXPECT_EQ(up_down.line_from.y, 12);
    EXPECT_EQ(up_down.line_to.x, 16);
    // Turned sideways, the same holds along x: the line stands at 24 / 2 = 12 and the arrows point
    // left and right.
    const SpinShape sideways = ComputeSpinShape({0, 0, 24, 16}, true);
    EXPECT_LT(sideways.first[1].x, sideways.first[0].x);  // left arrow
    EXPECT_GT(sideways.second[1].x, sideways.second[0].x);
    EXPECT_EQ(sideways.line_from.x, 12);
}

// A point is 1/72 inch, so the result is pixels * 72 / resolution, with halves going up: 16 * 72 /
// 96 = 12 exactly, and 2 * 72 / 96 = 1.5 becomes 2. A resolution of 0 must be caught before the
// division.
TEST(FrameDecorations, PixelsToPointsRoundsToTheNearestPoint) {
    EXPECT_EQ(PixelsToPoints(1, 96), 1);  // 0.75 rounds up
    EXPECT_EQ(PixelsToPoints(2, 96), 2);  // 1.5 rounds up
    EXPECT_EQ(PixelsToPoints(16, 96), 12);
    EXPECT_EQ(PixelsToPoints(0, 96), 0);
    EXPECT_EQ(PixelsToPoints(5, 0), 0);  // no resolution: no length
}

TEST_F(ControlWindowProcs, TheSystemMenuKeepsOnlyWhatTheFrameCanDo) {
    winsys::Hwnd client = 0;
    // This frame is a standard one made by the test itself, since it needs a system menu. It is
    // not in the objects list, so the test destroys it at the end.
    const winsys::Hwnd frame = winsys::CreateStdFrame(
        winsys::kDesktop, winsys::WS_VISIBLE,
        winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_MAXBUTTON | winsys::FCF_MINBUTTON,
        "", "F", 0, 0, &client);
    ASSERT_NE(frame, 0u);
    const winsys::Hwnd menu = QuerySystemMenu(frame);
    ASSERT_NE(menu, 0u);
    // Positions are turned into item ids first, because the text is asked for by id. The count is
    // read afresh on each call, as trimming shortens the menu. The zeroed buffer makes an item
    // without text come out as an empty string.
    const auto texts = [&] {
        std::vector<std::string> out;
        const int32_t n = int32_t(winsys::SendMsg(menu, winsys::MM_QUERYITEMCOUNT, 0, 0));
        for (int32_t i = 0; i < n; ++i) {
            const auto id = uint16_t(
                winsys::SendMsg(menu, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(i), 0));
            char text[64] = {};
            winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, 64),
                            winsys::MParam(text));
            out.emplace_back(text);
        }
        return out;
    };
    const std::vector<std::string> before = texts();
    TrimSystemMenu(frame, false, true, false);
    std::vector<std::string> expected;
    // The expected list is derived from the menu as it was, so the check also covers the order and
    // the separators. The mnemonic sign and the tab with the key name are part of the item text
    // and must match exactly.
    for (const std::string& t : before) {
        if (t != "~Size\tAlt+F8" && t != "Mi~nimize\tAlt+F9") expected.push_back(t);
    }
    EXPECT_EQ(texts(), expected);
    // Guards the next step: had Restore been missing from the start, the check that it goes away
    // would pass without proving anything.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "~Restore\tAlt+F5"), expected.end());
    // Nothing allowed: Restore and Maximize go too; separators and Close stay.
    TrimSystemMenu(frame, false, false, false);
    for (const std::string& t : texts()) {
        EXPECT_TRUE(t != "~Restore\tAlt+F5" && t != "Ma~ximize\tAlt+F10") << t;
    }
    winsys::DestroyWindow(frame);
}

TEST_F(ControlWindowProcs, ASmallFormWithEachKindOfControl) {
    Control(kTypeCommandButton, "nx_control", 10, 10, 90, 26, 0, "~Pressed");
    Control(kTypeCommandButton, "nx_control", 110, 10, 90, 26, 0, "~Unpressed");
    // NewObject appends to objects, so the first of the two buttons is now the second from the
    // end. This has to be read before another control is made.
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
    SetPropertyField(gauge->property_words, kPropBackground, 0xFFFFFF);
    // The property holds blue in its high byte and red in its low one, the reverse of a captured
    // pixel. So 0x800000 here is the 0x000080 checked at the end.
    SetPropertyField(gauge->property_words, kPropForeground, 0x800000);
    WindowRecord* spin = Control(kTypeSpin, "nx_spin", 140, 75, 18, 28);
    SetPropertyField(spin->property_words, kPropBackground, 0xC0C0C0);
    SetPropertyField(spin->property_words, kPropForeground, 0x000000);
    WindowRecord* bar = Control(kTypeHScroll, "nx_scroll", 170, 80, 130, 16, winsys::SBS_HORZ);
    winsys::SendMsg(bar->client_handle, winsys::SBM_SETSCROLLBAR, 30, winsys::MakeParam(0, 100));
    Control(kTypeFrame, "nx_frame", 10, 120, 180, 80, kGroupBoxStyle, "~Group");
    Drain();
    // Sets the marks straight on the windows, without a click, so that the picture shows one
    // button of each kind checked.
    winsys::SendMsg(check->client_handle, winsys::BM_SETCHECK, 1, 0);
    winsys::SendMsg(radio->client_handle, winsys::BM_SETCHECK, 1, 0);
    // Button 1 held down on the first button: it shows pressed.
    winsys::InjectButton(1, true, CentreOf(pressed->client_handle));
    Drain();
    // Captured between press and release, the only time the button looks pressed. The release then
    // goes to the form's centre, outside the button, so the mouse button isn't left down for later
    // tests.
    const winsys::Surface shot = winsys::CaptureWindow(form_hwnd);
    winsys::InjectButton(1, false, CentreOf(form_hwnd));
    Drain();
    winsys::WritePng(::testing::TempDir() + "control_windows.png", shot);
    // The gauge at 40%: its filled part in color 35 (dark blue), the rest in color 31 (white).
    const winsys::Surface bar40 = winsys::CaptureWindow(gauge->client_handle);
    const uint32_t* row = bar40.Row(bar40.Height() / 2);
    // The gauge is 160 pixels wide, and 40% of that is 64. So x 4 lies well within the filled part
    // and the pixel five from the right end well within the rest. The mask drops the byte above
    // the color.
    EXPECT_EQ(row[4] & 0xFFFFFF, 0x000080u);
    EXPECT_EQ(row[bar40.Width() - 5] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ControlWindowProcs, ScrollBarsScrollInRunModeOnly) {
    WindowRecord* bar = Control(kTypeHScroll, "nx_scroll", 20, 20, 150, 16, winsys::SBS_HORZ);
    SetPropertyField(bar->property_words, kPropValue, 50);
    SetPropertyField(bar->property_words, kPropMinimum, 0);
    SetPropertyField(bar->property_words, kPropMaximum, 100);
    // Large and small change differ on purpose: a step of 1 in the cases shows that the arrow was
    // hit and not the shaft beside it.
    SetPropertyField(bar->property_words, kPropLargeChange, 10);
    SetPropertyField(bar->property_words, kPropSmallChange, 1);
    // The window's own scroll bar gets the same position and range as the object's properties, so
    // both start at 50 and each case can check that they still agree.
    winsys::SendMsg(bar->client_handle, winsys::SBM_SETSCROLLBAR, 50, winsys::MakeParam(0, 100));
    Drain();
    winsys::Point left_arrow = CentreOf(bar->client_handle);
    // From the centre of the 150 pixel bar, 75 - 4 = 71 pixels to the left is 4 pixels from the
    // end, on the arrow. The right arrow is reached the same way.
    left_arrow.x -= 150 / 2 - 4;
    winsys::Point right_arrow = CentreOf(bar->client_handle);
    right_arrow.x += 150 / 2 - 4;
    const auto press = [&](winsys::Point at) {
        winsys::InjectButton(1, true, at);
        Drain();
        winsys::InjectButton(1, false, at);
        Drain();
    };
    struct Case {
        winsys::Point at;
        bool design;
        int32_t value;
    };
    // Each row starts from the value the last one left: 50 goes to 49, 50 and 51, and the two
    // presses in design mode must leave it at 51.
    const Case cases[] = {
        {left_arrow, false, 49}, {right_arrow, false, 50}, {right_arrow, false, 51},
        {right_arrow, true, 51},  // design mode: the bar is only an object to select
        {left_arrow, true, 51},
    };
    for (const Case& c : cases) {
        bar->design_mode = c.design ? 1 : 0;
        // Emptied for each row, so the count below belongs to this press alone.
        env.events.clear();
        press(c.at);
        EXPECT_EQ(Value(bar), c.value);
        EXPECT_EQ(int32_t(winsys::SendMsg(bar->client_handle, winsys::SBM_QUERYPOS, 0, 0)),
                  c.value);
        EXPECT_EQ(EventsOf(65940).size(), c.design ? 0u : 1u) << "ON-CHANGE";
    }
}

TEST_F(ControlWindowProcs, AClickOnASpinReachesItsObjectAsAMouseEvent) {
    // The table has a single entry, for the event that must run the command. Since a click is a
    // press and a release, finding exactly one command also shows that the other half runs
    // nothing.
    LoadTables({"c_spin_down"}, "events \"spin-t\" " + Slot(65886) + " c_spin_down\n");
    WindowRecord* spin = Control(kTypeSpin, "nx_spin", 20, 20, 18, 30);
    // The object finds its table through this property, which holds the table's index among the
    // names, so the listing must be loaded first.
    SetPropertyField(spin->property_words, kPropOwnEventTable, uint32_t(Table("spin-t")));
    Drain();
    RunCommands().clear();
    winsys::Point upper = CentreOf(spin->client_handle);
    // Desktop coordinates grow upwards, so adding 7 moves from the middle of the 30 pixel high
    // window into its upper half.
    upper.y += 7;
    winsys::InjectButton(1, true, upper);
    Drain();
    winsys::InjectButton(1, false, upper);
    Drain();
    ASSERT_EQ(RunCommands().size(), 1u);
    EXPECT_EQ(RunCommands()[0], std::make_pair(spin->id, Command("c_spin_down")));
}

// Labels with each border, centred and greyed captions, and pictures: a strip of two cells
// (red, blue) showing the cell its value names, a picture button up and down.
TEST_F(ControlWindowProcs, LabelsAndPicturesLookAsTheyShould) {
    // Must come before the first string property is set, since the strings are stored in this
    // heap.
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);  // the captions' storage
    ResetFontTable();
    const auto label = [&](int32_t y, int32_t border, int32_t alignment, bool enabled,
                           const char* caption) {
        // Not made through Control: the properties are filled in before the window is, so the
        // window finds its border, font and caption from its creation on.
        WindowRecord* w = NewObject(kTypeLabel, form);
        SetPropertyField(w->property_words, kPropBorderStyle, uint32_t(border));
        SetPropertyField(w->property_words, kPropAlignment, uint32_t(alignment));
        SetPropertyField(w->property_words, kPropEnabled, enabled ? 1 : 0);
        SetPropertyField(w->property_words, kPropFontSize, 10);
        EXPECT_EQ(SetPropertyStringZ(w, kPropFontFace, "System Proportional"), 0);
        EXPECT_EQ(SetPropertyStringZ(w, kPropCaption, caption), 0);
        MakeWindow(w, "nx_label", 10, y, 180, 26);
        return w;
    };
    label(10, 0, 0, true, "Plain &label");
    label(42, 1, 2, true, "Line border, centred");
    // A hex escape in C++ takes in all hex digits that follow it. Here the "<" ends it; a digit or
    // a letter from a to f right after \x01 would become part of the character.
    label(74, 4, 6, true, "Raised, \x01<B>bold\x01</B>, middle");
    label(106, 4, 0, false, "Disabled label");

    BitmapDescription d;
    d.width = 16;
    d.height = 8;
    d.table = {0xFF0000, 0x0000FF};
    d.colors_used = 2;
    for (int32_t row = 0; row < 8; ++row) {
        // The left 8 pixels take color 0, red, and the right 8 color 1, blue, so split into two
        // cells each is 8 wide, just the size of the strip's window. All rows are alike, so their
        // order in the file doesn't matter.
        for (int32_t x = 0; x < 16; ++x) d.bits.push_back(x < 8 ? 0 : 1);
    }
    const std::vector<uint8_t> file = MakeBitmapFile(d);
    PictureRecord* picture = nullptr;
    ASSERT_EQ(CreatePictureFromBitmap(file.data(), int64_t(file.size()), kPictureFromFileImage,
                                      &picture), 0);
    WindowRecord* strip = Control(kTypePicture, "nx_picture", 210, 10, 8, 8);
    // Past the end on purpose: with two cells, 9 is clamped to the last one, cell 1, which is
    // blue.
    SetPropertyField(strip->property_words, kPropValue, 9);
    WindowRecord* up = Control(kTypePicture, "nx_picture", 210, 40, 40, 30);
    WindowRecord* down = Control(kTypePicture, "nx_picture", 260, 40, 40, 30);
    SetPropertyField(down->property_words, kPropValue, 1);
    // Pending paints are handled first, so that they can't cover what is drawn by hand below.
    Drain();
    // Draws straight into the window with a look put together here, instead of waiting for a paint
    // message. All three windows share the one picture, so it is freed after the last use.
    // ASSERT_NE needs a function returning void and leaves just the lambda.
    const auto draw = [&](WindowRecord* w, int32_t style, int32_t cells) {
        PaintContext c;
        ASSERT_NE(GetWindowPS(&c, w->client_handle), 0u);
        PictureLook look;
        look.picture = picture;
        look.style = style;
        look.cells = cells;
        winsys::Rect r;
        winsys::QueryWindowRect(w->client_handle, &r);
        DrawPictureWindow(&c, w, w->client_handle, {0, 0, r.Width(), r.Height()}, look);
        ReleasePS(&c);
    };
    draw(strip, 0, 2);
    draw(up, 1, 1);
    draw(down, 1, 1);
    const winsys::Surface shot = winsys::CaptureWindow(form_hwnd);
    winsys::WritePng(::testing::TempDir() + "labels_and_pictures.png", shot);
    const winsys::Surface cell = winsys::CaptureWindow(strip->client_handle);
    // The pixel is in the middle of the 8 by 8 window; red here would mean that the first cell was
    // drawn.
    EXPECT_EQ(cell.Row(4)[4] & 0xFFFFFF, 0x0000FFu) << "value 9 of two cells shows the last";
    FreePicture(picture);
}

TEST_F(ControlWindowProcs, DockedFormsDropTheEdgesTheyShare) {
    // None of the objects docked in this test gets a window: the edges follow from the rectangles
    // and styles in the property words.
    WindowRecord* docked = NewObject(kTypeForm, form);
    const auto place = [](WindowRecord* w, int32_t x, int32_t y, int32_t cx, int32_t cy) {
        SetPropertyField(w->property_words, kPropLeft, uint32_t(x));
        SetPropertyField(w->property_words, kPropTop, uint32_t(y));
        SetPropertyField(w->property_words, kPropWidth, uint32_t(cx));
        SetPropertyField(w->property_words, kPropHeight, uint32_t(cy));
    };
    place(docked, 0, 0, 1500, 300);
    constexpr uint32_t kAll = kDockEdgeLeft | kDockEdgeTop | kDockEdgeRight | kDockEdgeBottom;
    // At (0, 0) the form touches both the left and the top of its parent, yet each side drops just
    // its own edge: side 1 the left, side 2 the top, and side 0 none.
    EXPECT_EQ(DockedFormEdges(docked, 1), kAll & ~kDockEdgeLeft);
    EXPECT_EQ(DockedFormEdges(docked, 2), kAll & ~kDockEdgeTop);
    EXPECT_EQ(DockedFormEdges(docked, 0), kAll);
    // Moved away from the parent's left, so that on side 3 it is the splitter that decides which
    // edge goes.
    place(docked, 600, 0, 1500, 300);
    WindowRecord* splitter = NewObject(kTypeImage, form);
    SetPropertyField(splitter->property_words, kPropStyle, 7);
    // The form ends at 600 + 1500 = 2100, exactly where the splitter begins. In the second
    // placement the splitter ends at 540 + 60 = 600, where the form begins.
    place(splitter, 2100, 0, 60, 300);  // just right of the form
    EXPECT_EQ(DockedFormEdges(docked, 3), kAll & ~kDockEdgeRight);
    place(splitter, 540, 0, 60, 300);  // just left of it
    EXPECT_EQ(DockedFormEdges(docked, 3), kAll & ~kDockEdgeLeft);
    EXPECT_EQ(DockedFormEdges(docked, 2), kAll & ~kDockEdgeTop)
        << "a vertical splitter does not matter on side 2: only the top edge at y 0 goes";
}

// A combo box whose text part is a real input field behind the shared procedure: when the text
// part loses the focus the dropped list closes, unless the list is always shown (style 1).
TEST_F(ControlWindowProcs, LeavingTheTextPartClosesTheDroppedList) {
    ASSERT_EQ(RegisterInputFieldClass(), 0);
    for (const int32_t style : {0, 1}) {
        WindowRecord* combo = Control(kTypeCombo, "nx_combo", 10, 10, 150, 24);
        SetPropertyField(combo->property_words, kPropStyle, uint32_t(style));
        WindowRecord* text = NewObject(kTypeTextBox, combo);
        MakeWindow(text, kInputFieldClass, 2, 2, 120, 20);
        // Needs the window and its object id from MakeWindow. It puts the shared procedure in
        // front of the input field's own, which the next line checks, because the combo box learns
        // of the lost focus through it.
        SetUpControlWindow(text);
        ASSERT_EQ(RealProcOf(text->client_handle), &SubclassedObjectProc);
        WindowRecord* list = NewObject(kTypeLabel, form);  // any window serves as the list
        MakeWindow(list, "nx_label", 10, 40, 150, 60);
        // MakeWindow made the window visible; with the property set as well, both agree that the
        // list is dropped before the focus leaves.
        SetPropertyField(list->property_words, kPropVisible, 1);
        combo->combo_parts[1] = list->id;
        combo->combo_parts[2] = text->id;
        text->combo_parts[0] = list->combo_parts[0] = combo->id;
        winsys::SetFocus(text->client_handle);
        Drain();
        // The form is outside the combo box, so this is a real departure and not a move between
        // its parts.
        winsys::SetFocus(form_hwnd);
        Drain();
        EXPECT_EQ(GetPropertyField(list->property_words, kPropVisible), style == 1 ? 1u : 0u)
            << style;
        EXPECT_EQ(winsys::IsWindowVisible(list->client_handle), style == 1) << style;
    }
}

// A run-mode frame answers a hit test where one of its images lies (so the click reaches the
// image), and leaves the rest of its area to the common procedure.
TEST_F(ControlWindowProcs, AFrameIsHitWhereAnImageLies) {
    // An image has no window of its own, so the frame depends on this hook to find the one under
    // the pointer.
    ControlProcHooks().find_child_at_point = &FindWindowlessChildAt;
    WindowRecord* frame = Control(kTypeFrame, "nx_frame", 20, 20, 200, 100, kGroupBoxStyle, "F");
    WindowRecord* image = NewObject(kTypeImage, frame);
    const auto twips_x = TwipsPerPixelX(), twips_y = TwipsPerPixelY();
    // Positions are kept in twips, so pixels are multiplied by the twips per pixel. The image
    // covers x 10 to 50 and y 10 to 30 of the frame, in pixels.
    SetPropertyField(image->property_words, kPropLeft, uint32_t(10 * twips_x));
    SetPropertyField(image->property_words, kPropTop, uint32_t(10 * twips_y));
    SetPropertyField(image->property_words, kPropWidth, uint32_t(40 * twips_x));
    SetPropertyField(image->property_words, kPropHeight, uint32_t(20 * twips_y));
    SetPropertyField(image->property_words, kPropVisible, 1);
    Drain();
    winsys::Rect screen;
    winsys::QueryWindowRect(winsys::kDesktop, &screen);
    // A point of the frame's client (top-down) as the hit test gets it: top-down on the screen.
    const auto hit = [&](int32_t x, int32_t y) {
        // Two flips are needed because window coordinates grow upwards. In the 100 pixel high
        // frame, y 15 from the top is 100 - 1 - 15 = 84 from the bottom; after mapping to the
        // desktop, the screen's height turns it back into a top-down value.
        winsys::Point p{x, 100 - 1 - y};
        winsys::MapWindowPoints(frame->client_handle, winsys::kDesktop, &p, 1);
        return winsys::SendMsg(
            frame->client_handle, WM_HIT_TEST, 0,
            winsys::MakeParam(uint16_t(p.x), uint16_t(screen.Height() - 1 - p.y)));
    };
    // (20, 15) is inside the image and (120, 70) beside it, though both are in the frame.
    EXPECT_EQ(hit(20, 15), winsys::MResult(kHitClient));
    EXPECT_EQ(hit(120, 70), 0u) << "elsewhere the frame's own answer stands";
    // The search takes top-down screen coordinates as well, so this asks for the corner of the
    // screen, which is outside the frame.
    EXPECT_EQ(FindWindowlessChildAt(frame, 0, 0), nullptr);
    image->design_visit = 1;
    SetPropertyField(image->property_words, kPropVisible, 0);  // hidden: no longer there to hit
    winsys::Point p{20, 100 - 1 - 15};
    winsys::MapWindowPoints(frame->client_handle, winsys::kDesktop, &p, 1);
    EXPECT_EQ(FindWindowlessChildAt(frame, p.x, screen.Height() - 1 - p.y), nullptr);
    SetPropertyField(image->property_words, kPropVisible, 1);
    // The same point finds the image once it is visible again, which shows that the miss before
    // came from hiding it and not from a wrong position.
    EXPECT_EQ(FindWindowlessChildAt(frame, p.x, screen.Height() - 1 - p.y), image);
}

}  // namespace

}  // namespace desktop
