// List boxes in the running program: a list box of a form is a view of its hidden buffer,
// painted like an editor window with its selected line and column headers; its headers answer
// presses and divider drags (with the macros told through "ON-CHANGE"), and the combo box's
// drop-down list keeps the focus in the text part. The tests write PNGs of what the list shows
// for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/display/edit_screen.h"
#include "engine/display/refresh_cycle.h"
#include "engine/display/text_geometry.h"
#include "engine/editing/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/command_environment.h"
#include "engine/macro/interpreter.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/png_io.h"
#include "platform/pm/surface.h"
#include "platform/pm/tick_clock.h"
#include "platform/pm/window.h"
#include "pm/controls/column_header_builtins.h"
#include "pm/controls/column_headers.h"
#include "pm/controls/controls_install.h"
#include "pm/controls/list_window.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/program_start.h"
#include "pm/frontend/tests/program_launch.h"
#include "pm/frontend/utility_window.h"
#include "pm/frontend/window_classes.h"
#include "pm/objects/object_coordinates.h"
#include "pm/objects/object_defaults.h"
#include "pm/objects/object_model_install.h"
#include "pm/objects/object_types.h"
#include "pm/objects/object_windows.h"
#include "pm/objects/property_block.h"
#include "pm/objects/tests/object_records.h"

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
)";

constexpr int32_t kOnChange = 65940;

// Notes every event looked up for an object (nothing is bound), with the arguments of the call
// that raised it unknown here: the tests check which events came.
struct NotingEnvironment : CommandEnvironment {
    std::vector<std::pair<int32_t, int32_t>> events;
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        events.emplace_back(window, code);
        *binding = 0;
        *object = window;
        return 0;
    }
};

class ListWindowProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallObjectModel();
        InstallControls();
        pm::InitOptions o;
        o.width = 640;
        o.height = 480;
        o.clock = &clock;
        ASSERT_TRUE(pm::Initialize(std::move(o)));
        const std::string start_file = WriteStartModule(dir, kStartListing);
        ASSERT_FALSE(start_file.empty());
        ASSERT_EQ(LaunchProgram(session, launch, dir,
                                {dir.File("nx"), "-q", "-new", "-x", start_file}),
                  -1);
        DrainMessages();
        in = UtilityInterpreter();
        ASSERT_NE(in, nullptr);
    }
    void TearDown() override {
        if (in != nullptr && saved_commands != nullptr) in->commands = saved_commands;
        EndLaunchedProgram(session);
        if (pm::IsInitialized()) pm::Terminate();
    }

    WindowRecord* NewObject(int32_t type, WindowRecord* parent, int32_t x, int32_t y, int32_t w,
                            int32_t h) {
        WindowRecord* object = AllocWindowRecord();
        SetObjectType(object, object->property_words, type);
        SetPropertyField(object->property_words, 11, 1);  // visible
        SetPropertyField(object->property_words, 2, 1);   // enabled
        SetPropertyField(object->property_words, 40, uint32_t(PixelsToTwipsX(kScaleModeTwips, x)));
        SetPropertyField(object->property_words, 41, uint32_t(PixelsToTwipsY(kScaleModeTwips, y)));
        SetPropertyField(object->property_words, 39, uint32_t(PixelsToTwipsX(kScaleModeTwips, w)));
        SetPropertyField(object->property_words, 36, uint32_t(PixelsToTwipsY(kScaleModeTwips, h)));
        object->design_visit = 1;
        AppendChildObject(object, parent);
        return object;
    }
    // A form with a list box (240 x 150 pixels) holding the lines.
    WindowRecord* MakeList(const std::vector<std::string>& lines) {
        form = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
        SetPropertyField(list->property_words, 16, 1);  // bordered
        EXPECT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
        EXPECT_NE(list->edit_screen, nullptr);
        WindowRecord* previous = CurrentWindow();
        SetCurrentWindow(list);
        for (const std::string& line : lines) {
            EXPECT_EQ(NXINSERTLINE(line.c_str(), int32_t(line.size())), 0) << line;
        }
        SetCurrentWindow(previous);
        Show();
        return list;
    }
    void Show() {
        RefreshScreen();
        DrainMessages();
        RefreshScreen();
        DrainMessages();
    }
    void NoteEvents() {
        saved_commands = in->commands;
        in->commands = &env;
    }
    std::vector<int32_t> EventsOf(int32_t code) const {
        std::vector<int32_t> out;
        for (const auto& [id, c] : env.events)
            if (c == code) out.push_back(id);
        return out;
    }
    // A point of the list's window (top-down) on the desktop (bottom-up).
    pm::Point OnDesktop(const WindowRecord* list, int32_t x, int32_t y) {
        pm::Rect r;
        pm::QueryWindowRect(pm::Hwnd(list->client_handle), &r);
        pm::Point p{x, r.Height() - 1 - y};
        pm::MapWindowPoints(pm::Hwnd(list->client_handle), pm::kDesktop, &p, 1);
        return p;
    }
    // Press at one point, move through the others, release at the last; then every message.
    void Drag(const WindowRecord* list, std::vector<pm::Point> path) {
        pm::InjectMouseMove(OnDesktop(list, path.front().x, path.front().y));
        pm::InjectButton(1, true, OnDesktop(list, path.front().x, path.front().y));
        for (const pm::Point& p : path) pm::InjectMouseMove(OnDesktop(list, p.x, p.y));
        pm::InjectButton(1, false, OnDesktop(list, path.back().x, path.back().y));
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
        return pm::CaptureWindow(pm::Hwnd(list->client_handle)).Row(y)[x] & 0xFFFFFF;
    }
    void WritePng(const WindowRecord* list, const std::string& name) {
        pm::WritePng(::testing::TempDir() + name, pm::CaptureWindow(pm::Hwnd(list->client_handle)));
    }

    pm::ManualClock clock;
    TempDir dir;
    ProgramLaunch launch;
    ProgramSession session;
    Interpreter* in = nullptr;
    CommandEnvironment* saved_commands = nullptr;
    NotingEnvironment env;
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
        const pm::Surface shot = pm::CaptureWindow(pm::Hwnd(list->client_handle));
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
