// The program started, shut down and started again in one process: the second start finds
// everything as the first did (the fixed records take their ids again, the windows' classes
// and the API library's exports are there), and each shut-down leaves no record, message or
// terminating mark behind, nor the default fonts and colors its macros chose. The sanitizer
// build checks that nothing of either run leaks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/program_termination.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/selections/bookmarks.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/default_fonts.h"
#include "tests/program_launch.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
)";

// A start module whose main adds one bookmark.
constexpr char kBookmarkListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_str "start"
    add_bookmark 1
    push_short 0
    return
endproc
)";

struct StartedRun {
    std::vector<int32_t> fixed_types;
    int32_t bookmarks = 0;
    bool recording = false;  // a keyboard macro being recorded at the start
    std::string status_line_font;  // face and size of default font 6 at the start
    int32_t color[3] = {};         // default color 13 at the start: foreground, background, flags
};

constexpr int32_t kStatusLineFontNumber = 6;
constexpr int32_t kSomeDefaultColor = 13;

// One run of the program: started on a fresh window system, measured, shut down.
StartedRun StartAndShutDown(const TempDir& dir, const std::string& start_file) {
    StartedRun run;
    winsys::InitOptions o;
    o.width = 640;
    o.height = 480;
    EXPECT_TRUE(winsys::Initialize(std::move(o)));
    ProgramSession session;
    ProgramLaunch launch;
    EXPECT_EQ(LaunchProgram(session, launch, dir, {dir.File("nx"), "-q", "+new", "-x", start_file}),
              -1);
    DrainMessages();
    for (int32_t id = kDesktopRecordId; id <= kStatusLineRecordId; ++id) {
        const WindowRecord* record = GetWindowRecord(id);
        EXPECT_NE(record, nullptr) << "fixed record " << id;
        run.fixed_types.push_back(record != nullptr ? record->object_type : -1);
    }
    EXPECT_NE(CommandBuffer(), nullptr);
    EXPECT_NE(session.frame, 0u);
    run.bookmarks = BookmarkCount();
    run.recording = IsMacroRecording();
    // A keyboard macro this run's user left recording; the next start does not record into it.
    StartMacroRecording(CommandBuffer());
    const FontChoice* font = FindDefaultFont(kStatusLineFontNumber);
    run.status_line_font = font != nullptr ? font->face + " " + std::to_string(font->size) : "";
    EXPECT_EQ(NXGETDEFAULTCOLOR(kSomeDefaultColor, &run.color[0], &run.color[1], &run.color[2]),
              0);
    // What the run's macros may choose; the next start does not see it.
    EXPECT_EQ(NXSETDEFAULTFONT(kStatusLineFontNumber, "Courier", 140, 0, 1), 0);
    EXPECT_EQ(NXSETDEFAULTCOLOR(kSomeDefaultColor, 0x0000FF, 1, 0x00FF00, 1, 2, 1), 0);
    EndLaunchedProgram(session);
    EXPECT_FALSE(winsys::IsInitialized());
    return run;
}

TEST(ProgramRestart, ASecondStartFindsWhatTheFirstFoundAndEachShutDownLeavesNothing) {
    TempDir dir{"nxrestart"};
    const std::string start_file = WriteStartModule(dir, kStartListing);
    ASSERT_FALSE(start_file.empty());
    const StartedRun first = StartAndShutDown(dir, start_file);
    for (int32_t id = 0; id <= kStatusLineRecordId + 3; ++id) EXPECT_FALSE(IsWindowIdValid(id));
    EXPECT_EQ(WindowTableHighWater(), 0);
    EXPECT_EQ(CommandBuffer(), nullptr);
    EXPECT_EQ(CurrentWindow(), nullptr);
    EXPECT_EQ(MessageLine().current.len, 0);
    EXPECT_FALSE(IsTerminating());
    EXPECT_EQ(FocusEvents().state, kFocusEventsNormal);
    EXPECT_FALSE(IsMacroRecording());

    const StartedRun second = StartAndShutDown(dir, start_file);
    EXPECT_EQ(second.fixed_types, first.fixed_types);
    EXPECT_FALSE(second.recording);
    EXPECT_EQ(second.status_line_font, first.status_line_font);
    EXPECT_EQ(std::vector<int32_t>(second.color, second.color + 3),
              std::vector<int32_t>(first.color, first.color + 3));
    EXPECT_EQ(WindowTableHighWater(), 0);
}

// The bookmark list lives as long as the program: its entries name marks in the records of
// their run, which the shut-down frees.
TEST(ProgramRestart, TheBookmarksEndWithTheProgramThatKeptThem) {
    TempDir dir{"nxrestart"};
    const std::string start_file = WriteStartModule(dir, kBookmarkListing);
    ASSERT_FALSE(start_file.empty());
    EXPECT_EQ(StartAndShutDown(dir, start_file).bookmarks, 1);
    EXPECT_EQ(BookmarkCount(), 0);
    EXPECT_EQ(StartAndShutDown(dir, start_file).bookmarks, 1);
    EXPECT_EQ(BookmarkCount(), 0);
}

}  // namespace
