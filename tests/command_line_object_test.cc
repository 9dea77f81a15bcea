// The command line as window object 4 of the whole program: a macro makes it current and gives
// it the focus, sets and reads its text and selection, and the records made at start carry
// the status window and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/testing/input_field_testing.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/objects/object_model_install.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "tests/program_launch.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/input_testing.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// F3 gives the command line the focus; F4 fills it and selects "notes"; F5 makes the selection
// two long; F6 reads the text, the selection's ends and its length and shows them there.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc focus_line command
body
    push_short 4
    set_property 103
    focus_current_object 0
    drop
    push_short 0
    return
endproc
proc fill_line command
body
    push_short 4
    set_property 103
    push_str "e notes.txt"
    push_short 3
    push_short 8
    set_command_line 3
    drop
    push_short 0
    return
endproc
proc widen command
body
    push_short 4
    set_property 103
    push_short 2
    set_property 138
    push_short 0
    return
endproc
proc copy_line command locals 3
body
    push_short 4
    set_property 103
    push_local_ref 16
    push_local_ref 17
    push_local_ref 18
    get_command_line 3
    drop
    push_var 16
    push_str "|"
    concat
    push_var 17
    concat
    push_str "|"
    concat
    push_var 18
    concat
    push_str "|"
    concat
    get_property 138
    concat
    set_command_line 1
    drop
    push_short 0
    return
endproc
events "default-keys" parent none 356 focus_line 357 fill_line 358 widen 359 copy_line
)";

// What the host's command-line update (operation 0 of its table) was called with.
std::vector<int32_t> g_updated_owners;

int32_t RecordCommandLineUpdate(int32_t owner) {
    g_updated_owners.push_back(owner);
    return 0;
}

class CommandLineObject : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        InstallObjectModel();  // the properties the macros set
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing, {dir.File("notes.txt")}));
        DrainMessages();
        RefreshScreen();  // the first refresh shows the start banner in place of the command line
    }
    void FunctionKey(int n) {
        winsys::KeyEvent key;
        key.virtualKey = uint16_t(winsys::VK_F1 + n - 1);
        key.scanCode = uint8_t(58 + n);
        winsys::InjectKey(key);
        key.release = true;
        winsys::InjectKey(key);
        DrainMessages();
    }
    const InputFieldText& Field() { return *InputFieldOf(StatusLine().command_line); }
};

TEST_F(CommandLineObject, TheFixedRecordsCarryTheFrontEndsWindows) {
    WindowRecord* command_line = CommandLineRecord();
    ASSERT_NE(command_line, nullptr);
    EXPECT_EQ(command_line->client_handle, StatusLine().command_line);
    WindowRecord* status = GetWindowRecord(kStatusLineRecordId);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->client_handle, StatusLine().window);
    EXPECT_EQ(status->window_flags & kStatusObjectFlag, kStatusObjectFlag);
    EXPECT_EQ(GetWindowRecord(kMdiFrameRecordId)->frame_handle, session.frame);
    // The file opened in the system window (the first edit window), none of the others.
    EXPECT_EQ(CurrentWindow()->id, kSystemWindowId);
}

// From the start the status line draws in default font 6 and is high enough for the command
// line's row.
// The host's command line is brought up to date (operation 0 of its table, with the owner of
// the table in force) whenever the command line's object is refreshed; a refresh that only
// invalidates ('R') or skips the window ('F') leaves it alone, and other windows' refreshes are
// not the command line's.
TEST_F(CommandLineObject, ARefreshOfTheCommandLineAsksItsHostToUpdateIt) {
    g_updated_owners.clear();
    CommandLineOpsTable table = *CurrentHostCallbacks().command_line_ops;
    table.ops[0] = reinterpret_cast<CommandLineOp>(&RecordCommandLineUpdate);
    const HostCallbacks saved = CurrentHostCallbacks();
    HostCallbacks host = saved;
    host.command_line_ops = &table;
    SetHostCallbacks(host);
    ASSERT_EQ(NXCALLBACKACTIVATE(0), 0);  // the program's own table, owner 0
    NXREFRESH(kCommandLineRecordId, 'R');
    NXREFRESH(kCommandLineRecordId, 'F');
    EXPECT_TRUE(g_updated_owners.empty());
    NXREFRESH(kCommandLineRecordId, 'A');
    EXPECT_EQ(g_updated_owners, std::vector<int32_t>{0});
    NXREFRESH(kStatusLineRecordId, 'A');
    EXPECT_EQ(g_updated_owners, std::vector<int32_t>{0});
    SetHostCallbacks(saved);
    ASSERT_EQ(NXCALLBACKACTIVATE(0), 0);
}

TEST_F(CommandLineObject, TheStatusLineStartsWithItsOwnFont) {
    EXPECT_TRUE(StatusLine().has_font);
    const int32_t font = NXGUIQSTATUSHFONT();
    ASSERT_GE(font, 0);
    EXPECT_EQ(StatusLine().font.face, GetFontAttrs(font)->face);
    EXPECT_GE(StatusLineHeight(), InputFieldHeight(StatusLine().command_line) + 4);
    EXPECT_GE(InputFieldFont(StatusLine().command_line), 0);
    winsys::WritePng(::testing::TempDir() + "command_line_object_status_line.png",
                     winsys::CaptureWindow(StatusLine().window));
}

TEST_F(CommandLineObject, AMacroGivesTheCommandLineTheFocus) {
    EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
    FunctionKey(3);
    EXPECT_TRUE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(QueryFocus(), StatusLine().command_line);
    winsys::InjectChar('x');
    DrainMessages();
    EXPECT_EQ(Field().text(), "x");
}

TEST_F(CommandLineObject, MacrosSetAndReadTheTextAndTheSelection) {
    FunctionKey(4);
    EXPECT_EQ(Field().text(), "e notes.txt");
    EXPECT_EQ(Field().SelectionStart(), 2);  // columns 3 to 8, 1-based
    EXPECT_EQ(Field().SelectionEnd(), 7);
    FunctionKey(5);  // the selection keeps its start and becomes two long
    EXPECT_EQ(Field().SelectionStart(), 2);
    EXPECT_EQ(Field().SelectionEnd(), 4);
    FunctionKey(6);
    EXPECT_EQ(Field().text(), "e notes.txt|3|5|2");
}

}  // namespace
