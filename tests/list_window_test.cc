// List boxes in the running program: a list box of a form is a view of its hidden buffer,
// painted like an editor window with its selected line and column headers; its headers answer
// presses and divider drags (with the macros told through "ON-CHANGE"), and the combo box's
// drop-down list keeps the focus in the text part. The tests write PNGs of what the list shows
// for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/column_headers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/controls_install.h"
#include "desktop/controls/lists/column_header_builtins.h"
#include "desktop/controls/lists/list_window.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_model_install.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/painting/frame_colors.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "tests/control_program_fixture.h"
#include "tests/program_launch.h"
#include "winsys/base/surface.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr int32_t kOnChange = 65940;

class ListWindowProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        Launch(kIdleStartListing);
        if (HasFatalFailure()) return;
    }

    // A form with a list box (240 x 150 pixels) holding the lines.
    WindowRecord* MakeList(const std::vector<std::string>& lines) {
        form = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
        SetPropertyField(list->property_words, kPropBorderStyle, 1);  // bordered
        EXPECT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
        EXPECT_NE(list->edit_screen, nullptr);
        InsertLines(list, lines);
        Show();
        return list;
    }
    void Show() {
        RefreshScreen();
        DrainMessages();
        RefreshScreen();
        DrainMessages();
    }
    std::vector<int32_t> EventsOf(int32_t code) const {
        std::vector<int32_t> out;
        for (const auto& [id, c] : env.events)
            if (c == code) out.push_back(id);
        return out;
    }
    // A point of the list's window (top-down) on the desktop (bottom-up).
    winsys::Point OnDesktop(const WindowRecord* list, int32_t x, int32_t y) {
        winsys::Rect r;
        winsys::QueryWindowRect(winsys::Hwnd(list->client_handle), &r);
        winsys::Point p{x, r.Height() - 1 - y};
        winsys::MapWindowPoints(winsys::Hwnd(list->client_handle), winsys::kDesktop, &p, 1);
        return p;
    }
    // Press at one point, move through the others, release at the last; then every message.
    void Drag(const WindowRecord* list, std::vector<winsys::Point> path) {
        clock.Advance(5000);  // not a double click
        winsys::InjectMouseMove(OnDesktop(list, path.front().x, path.front().y));
        winsys::InjectButton(1, true, OnDesktop(list, path.front().x, path.front().y));
        for (const winsys::Point& p : path) winsys::InjectMouseMove(OnDesktop(list, p.x, p.y));
        winsys::InjectButton(1, false, OnDesktop(list, path.back().x, path.back().y));
        DrainMessages();
    }
    void DefineColumns(WindowRecord* list, const std::vector<std::pair<std::string, int32_t>>& cs,
                       int32_t style) {
        int32_t c = 1;
        for (const auto& [caption, width] : cs) {
            ColumnHeaderNode* node = FindOrAppendColumnHeader(list, c);
            ASSERT_NE(node, nullptr);
            node->caption = caption;
            node->width = width;
            node->style = style;
            SetColumnStop(list->edit_screen, c - 1, width);
            RelayoutColumnHeaders(list, c);
            ++c;
        }
        Show();
    }
    uint32_t Pixel(const WindowRecord* list, int32_t x, int32_t y) {
        return winsys::CaptureWindow(winsys::Hwnd(list->client_handle)).Row(y)[x] & 0xFFFFFF;
    }
    void WritePng(const WindowRecord* list, const std::string& name) {
        winsys::WritePng(::testing::TempDir() + name,
                         winsys::CaptureWindow(winsys::Hwnd(list->client_handle)));
    }

    WindowRecord* form = nullptr;
};

TEST_F(ListWindowProgram, AListBoxShowsItsLinesWithTheSelectedOne) {
    WindowRecord* list = MakeList({" alpha", ">beta (marked)", " gamma", " delta"});
    const EditScreen& s = *list->edit_screen;
    EXPECT_EQ(s.list_mode, 1);
    EXPECT_GE(s.visible_rows, 4);
    WritePng(list, "list_window.png");
    // The rows show text: a row holds dark pixels where its line is, none below the last line.
    const auto dark_in_row = [&](int32_t row) {
        const winsys::Surface shot = winsys::CaptureWindow(winsys::Hwnd(list->client_handle));
        int32_t n = 0;
        for (int32_t y = s.top + row * s.line_height; y < s.top + (row + 1) * s.line_height; ++y)
            for (int32_t x = s.text_margin; x < s.text_margin + 60; ++x)
                n += (shot.Row(y)[x] & 0xFFFFFF) < 0x404040 ? 1 : 0;
        return n;
    };
    EXPECT_GT(dark_in_row(0), 10);
    EXPECT_GT(dark_in_row(2), 10);
    EXPECT_EQ(dark_in_row(5), 0);
}

}  // namespace

namespace {

class ListHeaders : public ListWindowProgram {
  protected:
    void SetUp() override {
        ListWindowProgram::SetUp();
        if (HasFatalFailure()) return;
        list = MakeList({" alpha.c\t1024\tC source", ">beta.h\t77\tC header", " gamma\t5\ttext"});
        ASSERT_NE(list, nullptr);
        NoteEvents();
    }
    // The middle of column n's caption (1-based), top-down in the list's window.
    winsys::Point CaptionPoint(int32_t n) {
        const int32_t left = list->edit_screen->text_margin + ColumnHeaderX(list, n);
        return {left + GetColumnHeaderField(list, n, 'W') / 2, ColumnHeaderHeight(list) / 2};
    }
    winsys::Point DividerPoint(int32_t n) {
        const int32_t right = list->edit_screen->text_margin + ColumnHeaderX(list, n) +
                              GetColumnHeaderField(list, n, 'W');
        return {right, ColumnHeaderHeight(list) / 2};
    }
    WindowRecord* list = nullptr;
};

TEST_F(ListHeaders, TheRowsStartBelowTheHeaderWhichIsPaintedAboveThem) {
    DefineColumns(list, {{"Name", 80}, {"Size", 50}, {"Kind", 60}}, kColumnToggle);
    SetColumnHeaderState(list, 2, 1);  // drawn pressed
    SetCurrentWindow(list);
    NXTOP();
    NXDOWN(2);  // the cursor (the selected line, framed) on "gamma"; "beta.h" is marked
    winsys::SetFocus(winsys::Hwnd(list->client_handle));
    winsys::InvalidateRect(winsys::Hwnd(list->client_handle), nullptr, false);
    Show();
    WritePng(list, "list_window_headers.png");
    const EditScreen& s = *list->edit_screen;
    const int32_t band = ColumnHeaderHeight(list);
    EXPECT_GT(band, 3 + 8);  // a caption's height + 3
    EXPECT_EQ(s.top, band);
    // The band shows the button face, the rows the list's background (its color row 31).
    EXPECT_EQ(Pixel(list, s.text_margin + 40, 1), uint32_t(kButtonFaceRgb));
    const uint32_t background = GetObjectColor(list, 31);  // red in the low byte
    EXPECT_EQ(Pixel(list, s.width - 5, band + s.line_height * 2 + 1),
              ((background & 0xFF) << 16) | (background & 0xFF00) | ((background >> 16) & 0xFF));
}

TEST_F(ListHeaders, CaptionPressesFollowTheColumnsStyle) {
    struct Case {
        int32_t style;
        int32_t state_before;
        bool off_header;  // dragged off the header before the release
        int32_t state_after;
        size_t events;
    };
    const Case cases[] = {
        {kColumnInert, 0, false, 0, 0},      {kColumnToggle, 0, false, 1, 1},
        {kColumnToggle, 1, false, 0, 1},     {kColumnPushButton, 0, false, 0, 1},
        {kColumnPushButton, 0, true, 0, 1},  {7, 1, false, 1, 1},  // another style keeps it
    };
    DefineColumns(list, {{"Name", 80}, {"Size", 50}, {"Kind", 60}}, kColumnInert);
    for (const Case& c : cases) {
        SetColumnHeaderField(list, 2, 'F', c.style);
        SetColumnHeaderState(list, 2, c.state_before);
        env.events.clear();
        const winsys::Point press = CaptionPoint(2);
        std::vector<winsys::Point> path = {press};
        if (c.off_header) path.push_back({press.x, ColumnHeaderHeight(list) + 30});
        Drag(list, path);
        EXPECT_EQ(GetColumnHeaderState(list, 2), c.state_after) << "style " << c.style;
        EXPECT_EQ(EventsOf(kOnChange).size(), c.events) << "style " << c.style;
    }
    EXPECT_EQ(winsys::QueryCapture(), 0u);
}

TEST_F(ListHeaders, ADividerDragResizesTheColumnWithinTheWindow) {
    DefineColumns(list, {{"Name", 80}, {"Size", 50}, {"Kind", 60}}, kColumnInert);
    winsys::Rect r;
    winsys::QueryWindowRect(winsys::Hwnd(list->client_handle), &r);
    const int32_t left = ColumnHeaderX(list, 2);
    struct Case {
        int32_t dx;
        int32_t width;
    };
    const Case cases[] = {
        {20, 70},                           // wider by the pointer's move
        {-30, 20},                          // narrower
        {300, r.Width() - 1 - left},        // never past the window's right edge - 1
        {-150, 0},                          // past the column's left edge: collapsed
    };
    for (const Case& c : cases) {
        SetColumnHeaderField(list, 2, 'W', 50);
        RelayoutColumnHeaders(list, 2);
        Show();
        env.events.clear();
        const winsys::Point at = DividerPoint(2);
        Drag(list, {at, {at.x + c.dx / 2, at.y}, {at.x + c.dx, at.y + 40}});
        EXPECT_EQ(GetColumnHeaderField(list, 2, 'W'), c.width) << c.dx;
        EXPECT_EQ(GetColumnStop(list->edit_screen, 1), c.width) << c.dx;
        EXPECT_EQ(EventsOf(kOnChange).size(), 1u) << c.dx;
    }
    // A key ends a drag with the width as last moved; nothing is raised.
    SetColumnHeaderField(list, 2, 'W', 50);
    env.events.clear();
    const winsys::Point at = DividerPoint(2);
    clock.Advance(5000);
    winsys::InjectMouseMove(OnDesktop(list, at.x, at.y));
    winsys::InjectButton(1, true, OnDesktop(list, at.x, at.y));
    winsys::InjectMouseMove(OnDesktop(list, at.x + 10, at.y));
    winsys::KeyEvent esc;
    esc.virtualKey = winsys::VK_ESC;
    winsys::InjectKey(esc);
    winsys::InjectButton(1, false, OnDesktop(list, at.x + 30, at.y));
    DrainMessages();
    EXPECT_EQ(GetColumnHeaderField(list, 2, 'W'), 60);
    EXPECT_TRUE(EventsOf(kOnChange).empty());
}

TEST_F(ListHeaders, InDesignModeAPressOnTheHeaderIsNoHeaderAction) {
    DefineColumns(list, {{"Name", 80}, {"Size", 50}}, kColumnToggle);
    list->design_mode = 1;
    Drag(list, {CaptionPoint(1)});
    EXPECT_EQ(GetColumnHeaderState(list, 1), 0);
    EXPECT_TRUE(EventsOf(kOnChange).empty());
    list->design_mode = 0;
}

}  // namespace

namespace {

TEST_F(ListWindowProgram, TheDroppedListOfAComboBoxLeavesTheFocusInTheTextPartAndHidesOnRequest) {
    NameEntry arrow;
    arrow.kind = kNamePicture;
    ASSERT_GT(AddNameEntryBytes(in->names, "_cbarrow.bmp", 12, arrow, nullptr, -1), 0);
    form = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
    ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
    WindowRecord* combo = NewObject(kTypeCombo, form, 20, 20, 200, 24);
    ASSERT_EQ(CreateObjectWindow(*in, combo, form, kWindowChild), 0);
    WindowRecord* list = GetWindowRecord(combo->combo_parts[1]);
    WindowRecord* text = GetWindowRecord(combo->combo_parts[2]);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(winsys::QueryClassName(winsys::Hwnd(list->client_handle)), "nx_cblist");
    SetCurrentWindow(list);
    for (const char* line : {" red", " green", " blue"}) NXINSERTLINE(line, -1);
    ShowComboList(list, true);
    Show();
    ASSERT_EQ(GetPropertyField(list->property_words, kPropVisible), 1u);
    ASSERT_TRUE(winsys::IsWindowVisible(winsys::Hwnd(list->client_handle)));
    winsys::SetFocus(winsys::Hwnd(text->client_handle));
    DrainMessages();

    const winsys::Point row =
        OnDesktop(list, 20, list->edit_screen->top + list->edit_screen->line_height + 2);
    winsys::InjectMouseMove(row);
    winsys::InjectButton(1, true, row);
    winsys::InjectButton(1, false, row);
    DrainMessages();
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(text->client_handle));

    winsys::SendMsg(winsys::Hwnd(list->client_handle), WM_HIDE_DROP_DOWN, 0, 0);
    EXPECT_EQ(GetPropertyField(list->property_words, kPropVisible), 0u);
    EXPECT_FALSE(winsys::IsWindowVisible(winsys::Hwnd(list->client_handle)));
}

}  // namespace

namespace {

TEST_F(ListWindowProgram, MouseActivationOfAListTakesTheFocusByTheHitCode) {
    WindowRecord* list = MakeList({" one", " two"});
    const winsys::Hwnd hwnd = winsys::Hwnd(list->client_handle);
    struct Case {
        bool design;
        uint16_t hit;
        winsys::MResult answer;
        bool posts_press;  // a press on the list's own scroll bar is handed to the list
    };
    const Case cases[] = {
        {false, 1, 1, false}, {true, 1, 1, false},  {false, 7, 1, false},
        {true, 7, 4, true},   {true, 6, 4, true},   {false, 0, 4, false},
    };
    for (const Case& c : cases) {
        list->design_mode = c.design ? 1 : 0;
        winsys::SetFocus(winsys::Hwnd(form->client_handle));
        DrainMessages();
        const winsys::MResult answer = winsys::SendMsg(
            hwnd, WM_MOUSE_ACTIVATE, 0, winsys::MakeParam(c.hit, winsys::WM_BUTTON1DOWN));
        EXPECT_EQ(answer, c.answer) << c.design << " " << c.hit;
        EXPECT_EQ(winsys::QueryFocus(), hwnd) << c.design << " " << c.hit;
        winsys::QueueMessage m;
        EXPECT_EQ(winsys::PeekMsg(&m, hwnd, winsys::WM_BUTTON1DOWN, winsys::WM_BUTTON1DOWN, true),
                  c.posts_press)
            << c.design << " " << c.hit;
    }
    list->design_mode = 0;
}

// Each list box paints its rows, the rows past its last line and its margin in its own colors
// (foreground 35, background 31), also when the refresh paints one of them after another list
// took the shared color entry; setting the rows repaints the list. The colors read the same
// in either byte order.
TEST_F(ListWindowProgram, ListBoxesPaintInTheirOwnColors) {
    constexpr uint32_t kPurple = 0x600060, kWhite = 0xFFFFFF, kMint = 0xC0FFC0, kBlack = 0;
    WindowRecord* purple = MakeList({" alpha", " beta"});
    WindowRecord* mint = NewObject(kTypeList, form, 20, 180, 240, 30);
    ASSERT_EQ(CreateObjectWindow(*in, mint, form, kWindowChild), 0);
    SetCurrentWindow(mint);
    ASSERT_EQ(NXINSERTLINE(" gamma", 6), 0);
    SetCurrentWindow(purple);
    SetPropertyField(purple->property_words, kPropForeground, kWhite);
    SetPropertyField(purple->property_words, kPropBackground, kPurple);
    winsys::InvalidateRect(winsys::Hwnd(purple->client_handle), nullptr, false);
    Show();
    // A macro's set of the color rows repaints the list in them.
    ASSERT_EQ(object_api::NXPROPSETI(mint->id, kPropForeground, int(kBlack)), 0);
    ASSERT_EQ(object_api::NXPROPSETI(mint->id, kPropBackground, int(kMint)), 0);
    Show();
    // The refresh paints the purple list's new line after the mint list's paint.
    SetCurrentWindow(purple);
    ASSERT_EQ(NXINSERTLINE(" delta", 6), 0);
    Show();
    winsys::WritePng(::testing::TempDir() + "list_window_colours.png",
                     winsys::CaptureWindow(winsys::Hwnd(form->client_handle)));
    for (auto [list, foreground, background] :
         {std::tuple{purple, kWhite, kPurple}, std::tuple{mint, kBlack, kMint}}) {
        const EditScreen& s = *list->edit_screen;
        const int32_t last_row = list == purple ? 2 : 0;
        EXPECT_EQ(Pixel(list, s.width - 4, s.top + last_row * s.line_height + 1), background);
        EXPECT_EQ(Pixel(list, s.text_margin / 2, s.top + 1), background);  // the margin
        if (s.top + (last_row + 1) * s.line_height + 2 < s.height) {  // the rows past the end
            EXPECT_EQ(Pixel(list, s.width - 4, s.top + (last_row + 1) * s.line_height + 2),
                      background);
        }
        int32_t in_foreground = 0;
        for (int32_t y = s.top + last_row * s.line_height;
             y < s.top + (last_row + 1) * s.line_height; ++y) {
            for (int32_t x = s.text_margin; x < s.text_margin + 50; ++x) {
                in_foreground += Pixel(list, x, y) == foreground ? 1 : 0;
            }
        }
        EXPECT_GT(in_foreground, 10) << "the last line's text";
    }
}

// The program's own moves and sizes of the windows it creates raise no ON-RESIZE (the macro
// that made the object knows its geometry); a size the user gives it afterwards does.
TEST_F(ListWindowProgram, CreatingWindowsRaisesNoResizeButALaterSizeDoes) {
    NoteEvents();
    form = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
    ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
    WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
    ASSERT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
    DrainMessages();
    EXPECT_TRUE(EventsOf(kOnResizeEvent).empty());
    EXPECT_TRUE(EventsOf(kOnChange).empty());
    EXPECT_FALSE(ControlProcGlobals().program_sets_geometry);
    EXPECT_FALSE(ControlProcGlobals().change_events_off);

    winsys::SetWindowPos(winsys::Hwnd(list->frame_handle), 0, 20, 20, 200, 120, winsys::SWP_SIZE);
    DrainMessages();
    EXPECT_EQ(EventsOf(kOnResizeEvent), std::vector<int32_t>{list->id});
}

TEST_F(ListHeaders, ClicksBelowTheHeaderAndKeysBecomeTheListsInputEvents) {
    DefineColumns(list, {{"Name", 80}, {"Size", 50}}, kColumnToggle);
    const EditScreen& s = *list->edit_screen;
    const auto last_event_in = [](int32_t first, int32_t last) {
        const int32_t code = FrontEndInput().last.code;
        return code >= first && code <= last;
    };
    FrontEndInput().last.code = 0;
    Drag(list, {{30, s.top + s.line_height + 2}});
    EXPECT_TRUE(last_event_in(65886, 65898)) << FrontEndInput().last.code;  // a mouse event
    EXPECT_EQ(GetColumnHeaderState(list, 1), 0);  // no header action
    EXPECT_TRUE(EventsOf(kOnChange).empty());
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(list->client_handle));
    winsys::KeyEvent down;
    down.virtualKey = winsys::VK_DOWN;
    winsys::InjectKey(down);
    DrainMessages();
    EXPECT_TRUE(last_event_in(65681, 65699)) << FrontEndInput().last.code;  // a special key
}

}  // namespace

namespace {

TEST_F(ListHeaders, DestroyingTheListReleasesItWithItsHeaders) {
    DefineColumns(list, {{"Name", 80}, {"Size", 50}}, kColumnToggle);
    const int32_t id = list->id;
    const winsys::Hwnd hwnd = winsys::Hwnd(list->client_handle);
    SetCurrentWindow(list);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    DrainMessages();
    EXPECT_FALSE(winsys::IsWindow(hwnd));
    EXPECT_FALSE(IsWindowIdValid(id));  // the sanitizer checks that nothing of it is left
    list = nullptr;
}

}  // namespace
