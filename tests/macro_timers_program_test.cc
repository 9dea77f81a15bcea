// Macro timers in the whole program on the headless window system: a timer a start macro sets
// ticks through the program's utility window, and the program's shut-down stops and frees it
// (its user data with it) before the utility window and the engine go.
#include <gtest/gtest.h>

#include <string>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/program_shutdown.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/builtins/macro_timers.h"
#include "desktop/objects/testing/macro_timers_testing.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_model_install.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/tests/fresh_record_tables.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "tests/program_launch.h"
#include "winsys/core/message_loop.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kStartListing[] = R"(
listing 1
entry defmain main
global rc
proc grow params 1
    push_var 0
    push_str "+"
    concat
    store 0
    push_short 0
    return
endproc
proc main params 1 optional 1
default 1
    push_str ""
body
    push_short 100
    push_funcptr grow
    push_str "x"
    start_macro_timer 3
    push_short 0
    return
endproc
)";

// The program's start makes the fixed records with their own handles, as on the tables of a
// fresh process: the test starts from fresh tables (no earlier test may hold records in them).
//
// The test installs the object model as the program does, which keeps it for the rest of the
// process. The tests that run after it in this process make and free plain records: the hooks
// that decide what a new object holds (the default font face among its strings) and what
// freeing a record releases are put back as they were.
class MacroTimersInTheProgram : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_EQ(EngineRecordsInUse(), 0) << "an earlier test left engine records in use";
        StartWithFreshRecordTables();
        previous_store_ = SetDefaultStringStore(nullptr);
        previous_init_ = SetEditorWindowInitHook(nullptr);
        previous_free_ = SetWindowObjectFreeHook(nullptr);
    }
    void TearDown() override {
        SetDefaultStringStore(previous_store_);
        SetEditorWindowInitHook(previous_init_);
        SetWindowObjectFreeHook(previous_free_);
        ProgramTest::TearDown();
    }

    DefaultStringStore previous_store_ = nullptr;
    WindowObjectInitHook previous_init_ = nullptr;
    WindowObjectFreeHook previous_free_ = nullptr;
};

TEST_F(MacroTimersInTheProgram, AStartedTimerTicksAndShutDownFreesIt) {
    InstallObjectModel();
    ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing));
    DrainMessages();
    const MacroTimer* timer = FindMacroTimer(0);
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->user_data, 0);
    const int32_t cell = timer->user_data;
    for (int i = 0; i < 3; ++i) {
        clock.Advance(100);
        DrainMessages();
    }
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    ASSERT_EQ(ValueToText(session.in->vm, cell, &text, &buffer), 0);
    EXPECT_EQ(std::string(text->view()), "x+++");

    ShutDownProgram(session);
    shut_down = true;
    EXPECT_EQ(FindMacroTimer(0), nullptr);
    EXPECT_EQ(UtilityWindow(), 0u);
}

}  // namespace
