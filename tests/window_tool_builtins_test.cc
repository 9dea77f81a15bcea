// The window built-ins in the running program, called from a start module as macros call them:
// the character and column under a pixel x of a list box drawn in a proportional font with tabs
// and of a combo box's text part, list column stops through the exports and built-in 419,
// moving a window and reading its rectangle back, one object made at run time, the warning
// beep, the drive list, and a call posted for later that runs only once the message loop is
// reached.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/builtins/window_placement_builtins.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_model_install.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "tests/control_program_fixture.h"
#include "tests/program_launch.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Each procedure returns what it found, which the call leaves in rc (a built-in that stops the
// macro leaves its error there); `posted` collects the texts of the posted calls.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
global rc
global posted = ""
proc main params 1
body
    push_short 0
    return
endproc
proc index_at params 1
body
    push_var 0
    text_index_at_x 1
    return
endproc
proc column_at params 1
body
    push_var 0
    column_at_x 1
    return
endproc
proc stop_get params 1
body
    push_var 0
    column_stop 1
    return
endproc
proc stop_set params 2
body
    push_var 0
    push_var 1
    column_stop 2
    return
endproc
proc note params 1
body
    push_var posted
    push_var 0
    concat
    store posted
    push_short 0
    return
endproc
proc post
body
    push_funcptr note
    push_str "later"
    post_call 2
    push_var rc
    push_var posted
    concat
    return
endproc
proc report_posted
body
    push_var posted
    return
endproc
proc move params 4
body
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    move_object 4
    push_var rc
    return
endproc
proc make params 9
body
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    push_var 4
    push_var 5
    push_var 6
    push_var 7
    push_var 8
    create_object 9
    push_var rc
    return
endproc
proc rect params 1 locals 4
body
    push_ref 16
    push_ref 17
    push_ref 18
    push_ref 19
    push_var 0
    object_rectangle 5
    push_var 16
    push_str ","
    concat
    push_var 19
    concat
    return
endproc
proc beep_default
body
    beep 0
    push_short 0
    return
endproc
proc drives
body
    insert_drive_list 0
    push_var rc
    return
endproc
)";

constexpr int32_t kUnsetRc = 12345;

int32_t AnswerBox(const char*, const char*, int32_t) {
    return 1;
}

class WindowToolProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        Launch(kStartListing);
        if (HasFatalFailure()) return;
        NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
        editor = CurrentWindow();
        ASSERT_NE(editor, nullptr);
        form = NewObject(kTypeForm, nullptr, 40, 40, 300, 220);
        ASSERT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookMessageBox, nullptr);
        ControlProgramTest::TearDown();
    }

    // A list box of the form holding the lines; the cursor is on the last one.
    WindowRecord* MakeList(const std::vector<std::string>& lines, bool proportional = false) {
        WindowRecord* list = NewObject(kTypeList, form, 20, 20, 240, 150);
        if (proportional) {
            EXPECT_EQ(SetPropertyStringZ(list, kPropFontFace, "System Proportional"), 0);
            SetPropertyField(list->property_words, kPropFontSize, 10);
        }
        EXPECT_EQ(CreateObjectWindow(*in, list, form, kWindowChild), 0);
        EXPECT_NE(list->edit_screen, nullptr);
        InsertLines(list, lines);
        Show();
        return list;
    }
    void Show() {
        RefreshScreen();
        DrainMessages();
    }
    // Runs a procedure of the start module in the window: its status.
    // Runs a procedure of the start module with the window current, as a macro of that window
    // runs; rc is set to a mark first, so a stop leaves its error there.
    int32_t Run(WindowRecord* window, const char* name, std::vector<CallArgument> args = {}) {
        SetCellInt(in->vm, kRcCell, kUnsetRc);
        WindowRecord* previous = CurrentWindow();
        SetCurrentWindow(window);
        const int32_t status =
            CallNameInWindow(*in, window->id, name, false, int32_t(args.size()), args.data());
        if (previous != nullptr && IsWindowIdValid(previous->id)) SetCurrentWindow(previous);
        return status;
    }
    int32_t RcInt() {
        int32_t rc = 0;
        ValueToInt(in->vm, kRcCell, &rc);
        return rc;
    }
    std::string RcText() {
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        if (ValueToText(in->vm, kRcCell, &text, &buffer) != 0) return "<none>";
        return std::string(text->view());
    }
    // What the pixel built-ins answer for x in the window; the status when they stop.
    int32_t IndexAt(WindowRecord* w, int32_t x) {
        EXPECT_EQ(Run(w, "index_at", {{kArgInt, x}}), 0);
        return RcInt();
    }
    int32_t ColumnAt(WindowRecord* w, int32_t x) {
        EXPECT_EQ(Run(w, "column_at", {{kArgInt, x}}), 0);
        return RcInt();
    }

    WindowRecord* editor = nullptr;
    WindowRecord* form = nullptr;
};

TEST_F(WindowToolProgram, PixelsNameTheCharactersOfAProportionalListLineWithTabs) {
    // The row shows the line without its flag character and with its tab expanded to the next
    // stop, 8 columns on.
    WindowRecord* list = MakeList({" first", " Wi\tmm"}, true);
    const EditScreen& s = *list->edit_screen;
    ASSERT_EQ(s.fixed_pitch, 0) << "the list's font is proportional";
    std::string shown;
    ASSERT_EQ(CursorRowText(list, &shown), 0);
    const std::string expected_row = std::string("Wi") + std::string(5, ' ') + "mm";
    ASSERT_EQ(shown, expected_row);

    // The middle of each character, from the widths of the characters before it.
    int32_t left = s.text_margin;
    struct Case {
        int32_t x, index;
    };
    std::vector<Case> cases;
    for (int32_t i = 0; i < int32_t(shown.size()); ++i) {
        const int32_t w = CharWidth(s, uint8_t(shown[size_t(i)]));
        cases.push_back({left + w / 2, i});
        left += w;
    }
    const int32_t blank = CharWidth(s, ' ');
    cases.push_back({left + blank / 2, int32_t(shown.size())});              // just past the end
    cases.push_back({left + 2 * blank + blank / 2, int32_t(shown.size()) + 2});  // two blanks on
    cases.push_back({s.text_margin - 2, 0});  // left of the text: the first column
    ASSERT_NE(CharWidth(s, 'W'), CharWidth(s, 'i'));
    for (const Case& c : cases) {
        EXPECT_EQ(IndexAt(list, c.x), c.index) << "x " << c.x;
        EXPECT_EQ(ColumnAt(list, c.x), c.index + 1) << "x " << c.x;
    }
}

TEST_F(WindowToolProgram, AComboBoxAnswersThroughItsTextPart) {
    NameEntry arrow;  // the picture of the drop-down button
    arrow.kind = kNamePicture;
    ASSERT_GT(AddNameEntryBytes(in->names, "_cbarrow.bmp", 12, arrow, nullptr, -1), 0);
    WindowRecord* combo = NewObject(kTypeCombo, form, 20, 20, 200, 24);
    ASSERT_EQ(CreateObjectWindow(*in, combo, form, kWindowChild), 0);
    WindowRecord* text = GetWindowRecord(combo->combo_parts[2]);
    ASSERT_NE(text, nullptr);
    const std::string word = "hello world";
    winsys::SendMsg(winsys::Hwnd(text->client_handle), WM_FIELD_SET_TEXT,
                    winsys::MParam(word.size()), reinterpret_cast<winsys::MParam>(word.data()));
    Show();
    // The field's own answer for a click there, plus 1: before the text, past its end, and a
    // point inside it where the answer grows with x.
    EXPECT_EQ(IndexAt(combo, 0), 1);
    EXPECT_EQ(ColumnAt(combo, 0), 1);
    EXPECT_EQ(IndexAt(combo, 190), int32_t(word.size()) + 1);
    EXPECT_EQ(ColumnAt(combo, 190), int32_t(word.size()) + 1);
    const int32_t middle = IndexAt(combo, 40);
    EXPECT_GT(middle, 1);
    EXPECT_LT(middle, int32_t(word.size()) + 1);
    EXPECT_EQ(ColumnAt(combo, 40), middle);
    EXPECT_LE(IndexAt(combo, 20), middle);
}

TEST_F(WindowToolProgram, WithoutADisplayedViewThePixelBuiltInsStop) {
    EXPECT_EQ(IndexAt(form, 10), kErrNotAllowedOnObject);
    EXPECT_EQ(ColumnAt(form, 10), kErrNotAllowedOnObject);
}

TEST_F(WindowToolProgram, ColumnStopsAreSetReadAndClearedInTheObjectsScaleMode) {
    WindowRecord* list = MakeList({" a\tb"});
    const int32_t twips = TwipsPerPixelX();
    ASSERT_EQ(NXCOLWIDTHSET(list->id, 0, 100 * twips), 0);
    EXPECT_EQ((*list->edit_screen->column_stops)[0], 100);  // kept in pixels
    int32_t width = -1;
    EXPECT_EQ(NXCOLWIDTHGET(list->id, 0, &width), 0);
    EXPECT_EQ(width, 100 * twips);
    EXPECT_EQ(NXCOLWIDTHGET(list->id, 1, &width), 0);
    EXPECT_EQ(width, 0);  // a stop never set

    // The flags word is stored and read as it is; index 200 lies past the stops.
    EXPECT_EQ(NXCOLWIDTHSET(list->id, -1, 1), 0);
    EXPECT_EQ(NXCOLWIDTHGET(list->id, -1, &width), 0);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(NXCOLWIDTHSET(list->id, 200, 7 * twips), 0);
    EXPECT_EQ(NXCOLWIDTHGET(list->id, 200, &width), 0);
    EXPECT_EQ(width, 0);

    // Built-in 419: a set answers the width, a get the stop, -2 clears them all.
    EXPECT_EQ(Run(list, "stop_set", {{kArgInt, 1}, {kArgInt, 30 * twips}}), 0);
    EXPECT_EQ(RcInt(), 30 * twips);
    EXPECT_EQ(Run(list, "stop_get", {{kArgInt, 1}}), 0);
    EXPECT_EQ(RcInt(), 30 * twips);
    EXPECT_EQ(Run(list, "stop_get", {{kArgInt, -2}}), 0);
    EXPECT_EQ(RcInt(), 0);
    EXPECT_EQ(list->edit_screen->column_stops, nullptr);
    EXPECT_EQ(Run(list, "stop_get", {{kArgInt, 0}}), 0);
    EXPECT_EQ(RcInt(), 0);

    EXPECT_EQ(NXCOLWIDTHSET(list->id, 2, 5), 0);
    EXPECT_EQ(NXCOLWIDTHCLEAR(list->id), 0);
    EXPECT_EQ(list->edit_screen->column_stops, nullptr);

    // Errors: a window id that names nothing, an object without a view.
    EXPECT_EQ(NXCOLWIDTHSET(987654, 0, 1), kErrInvalidObjectHandle);
    EXPECT_EQ(NXCOLWIDTHGET(987654, 0, &width), kErrInvalidObjectHandle);
    EXPECT_EQ(NXCOLWIDTHCLEAR(987654), kErrInvalidObjectHandle);
    EXPECT_EQ(NXCOLWIDTHSET(form->id, 0, 1), kErrNotAllowedOnObject);
    EXPECT_EQ(Run(form, "stop_get", {{kArgInt, 0}}), 0);
    EXPECT_EQ(RcInt(), kErrNotAllowedOnObject);
}

TEST_F(WindowToolProgram, AMovedWindowReadsBackWhereItWasPut) {
    WindowRecord* list = MakeList({" x"});
    const int32_t tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    ASSERT_EQ(NXMOVEWINDOW(list->id, 30 * tx, 12 * ty, 150 * tx, 90 * ty, 0, 0), 1);
    const int32_t expected[4] = {30 * tx, 12 * ty, 150 * tx, 90 * ty};
    int32_t rect[4] = {};
    GetObjectPosition(list, rect, 'C');
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rect[i], expected[i]) << i;
        EXPECT_EQ(GetWindowSavedRect(list, 133 + i), expected[i]) << i;
    }
    winsys::Rect r;
    winsys::QueryWindowRect(winsys::Hwnd(list->frame_handle), &r);
    EXPECT_EQ(r.Width(), 150);
    EXPECT_EQ(r.Height(), 90);

    // The same through built-in 235 of a macro in the list.
    EXPECT_EQ(Run(list, "move", {{kArgInt, 10 * tx}, {kArgInt, 8 * ty}, {kArgInt, 100 * tx},
                                 {kArgInt, 60 * ty}}),
              0);
    EXPECT_EQ(RcInt(), 1);
    GetObjectPosition(list, rect, 'C');
    EXPECT_EQ(rect[0], 10 * tx);
    EXPECT_EQ(rect[3], 60 * ty);

    // Built-in 234 reads it back: x and height; 'R' answers as 'N', the normal rectangle.
    const std::string placed = std::to_string(10 * tx) + "," + std::to_string(60 * ty);
    for (const char* option : {"C", "N", "R"}) {
        EXPECT_EQ(Run(list, "rect", {{kArgZText, 0, option}}), 0);
        EXPECT_EQ(RcText(), placed) << option;
    }
    EXPECT_EQ(Run(list, "rect", {{kArgZText, 0, "Q"}}), 0);
    EXPECT_EQ(RcInt(), kErrInvalidArgument);

    EXPECT_EQ(NXMOVEWINDOW(987654, 0, 0, 10, 10, 0, 0), kErrInvalidObjectHandle);
    EXPECT_EQ(NXMOVEWINDOW(list->id, 0, 0, 10, 10, 'Q', 0), kErrInvalidArgument);
}

TEST_F(WindowToolProgram, APostedCallRunsOnceTheMessageLoopIsReachedNotBefore) {
    ASSERT_EQ(Run(editor, "post"), 0);
    EXPECT_EQ(RcText(), "0") << "rc 0 and nothing posted while the posting macro runs";
    ASSERT_EQ(Run(editor, "report_posted"), 0);
    EXPECT_EQ(RcText(), "") << "not before the message loop";
    DrainMessages();
    ASSERT_EQ(Run(editor, "report_posted"), 0);
    EXPECT_EQ(RcText(), "later");
    DrainMessages();
    ASSERT_EQ(Run(editor, "report_posted"), 0);
    EXPECT_EQ(RcText(), "later") << "once only";
}

TEST_F(WindowToolProgram, OneObjectMadeAtRunTimeGetsItsPropertiesAndWindow) {
    // rc: the new object's id or the error the built-in stopped with.
    const auto make = [&](int32_t type, int32_t parent, int32_t flags) {
        EXPECT_EQ(Run(editor, "make",
                      {{kArgInt, type}, {kArgInt, parent}, {kArgZText, 0, "Press"},
                       {kArgInt, 150}, {kArgInt, 300}, {kArgInt, -1}, {kArgInt, -1},
                       {kArgInt, flags}, {kArgInt, 2}}),
                  0);
        return RcInt();
    };
    const int32_t id = make(kTypeCommandButton, form->id, 0x40 | 0x1000);
    ASSERT_TRUE(IsWindowIdValid(id));
    WindowRecord* button = WindowRecordByHandle(id);
    EXPECT_EQ(button->object_type, kTypeCommandButton);
    EXPECT_EQ(button->parent, form);
    EXPECT_EQ(GetPropertyField(button->property_words, kPropDefaultButton), 1u);
    EXPECT_EQ(GetPropertyField(button->property_words, kPropLeft), 150u);
    EXPECT_EQ(int32_t(GetPropertyField(button->property_words, kPropWidth)), -1);
    EXPECT_EQ(int32_t(GetPropertyField(button->property_words, kPropHeight)), -1);
    EXPECT_EQ(GetPropertyField(button->property_words, kPropBorderStyle), 2u);
    EXPECT_NE(button->frame_handle, 0u);

    EXPECT_EQ(make(18, form->id, 0x40), kErrInvalidArgument);  // menu records
    EXPECT_EQ(make(1, form->id, 0x80), kErrCannotCreateMdiForm);
    EXPECT_EQ(make(kTypeForm, form->id, 0x40), kErrFormCannotBeClippedChild);
    EXPECT_EQ(make(kTypeCommandButton, form->id, 0x80), kErrControlNeedsParent);
    EXPECT_EQ(make(kTypeCommandButton, 987654, 0x40), kErrInvalidArgument);
    EXPECT_EQ(make(kTypeCommandButton, kCommandLineObjectId, 0x40), kErrInvalidParentWindow);
}

TEST_F(WindowToolProgram, ABeepWithoutArgumentsSoundsTheWarningAlarm) {
    const int32_t before = winsys::AlarmCount();
    EXPECT_EQ(Run(editor, "beep_default"), 0);
    EXPECT_EQ(winsys::AlarmCount(), before + 1);
}

TEST_F(WindowToolProgram, TheDriveListHasTheOneDrive) {
    WindowRecord* list = MakeList({" a"});
    ASSERT_EQ(Run(list, "drives"), 0);
    EXPECT_EQ(RcInt(), 0);
    SetCurrentWindow(list);
    char line[16] = {};
    const int n = NXGETLINE(line, int(sizeof line) - 1);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(line, size_t(n)), " c:");
    EXPECT_EQ(Run(form, "drives"), 0);
    EXPECT_EQ(RcInt(), kErrNotAllowedOnObject);
}

}  // namespace
