// The engine init record, the message loop that survives a quit, and the exit request.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/frontend/engine_handover.h"
#include "desktop/frontend/frontend_macro_host.h"
#include "desktop/frontend/frontend_start_host.h"
#include "desktop/frontend/main_message_loop.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/testing/program_exit_request_testing.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/records/engine_records_release.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/default_color_settings.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

class ProgramStart : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        ASSERT_EQ(CreateNameHeap(&heap, 4000, 200), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        in = std::make_unique<Interpreter>(&host, &vm, &names, EngineEnvironment());
        ASSERT_EQ(in->Init(), 0);
        ClearProgramExitRequest();
    }
    void TearDown() override {
        in.reset();
        // The start makes engine records, takes the default colors' pool entries and fills the
        // environment; the next program started in this process makes its own.
        ReleaseEngineRecords();
        InstallColorPool(nullptr);
        ReleaseColorPool();
        DestroyEnvironment(EngineEnvironment());
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        DestroyValueMemory(&vm);
        ClearProgramExitRequest();
        WinsysTest::TearDown();
    }
    void SetRc(int32_t value) { Cell(&vm, kRcCell) = ValueCell{kCellInt, value}; }

    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    FrontEndMacroHost host;
    std::unique_ptr<Interpreter> in;
};

TEST_F(ProgramStart, ARefusedVersionLeavesTheEngineToALaterCorrectCall) {
    FrontEndStartHost start_host;
    EngineSession session;
    session.in = in.get();
    const char* args[] = {"-q", "+new", "-x", "no-such-state-file.sta"};
    EngineInitRecord record;
    record.program_path = "/nowhere/nx";
    record.argument_count = 4;
    record.arguments = args;
    record.start_host = &start_host;
    record.version = 2;
    EXPECT_EQ(NXINIT(session, record), -3000);
    EXPECT_FALSE(session.initialised);
    record.version = kEngineInitVersion;
    // The start itself runs now (and stops: the state file is missing).
    EXPECT_EQ(NXINIT(session, record), kEngineStartStopped);
    EXPECT_TRUE(session.initialised);
    EXPECT_FALSE(session.started);
    EXPECT_EQ(session.start_code, 1);
    EXPECT_EQ(NXINIT(session, record), 1);
}

TEST_F(ProgramStart, AConfigurationDirectoryBecomesAnAbsoluteNorvexConfig) {
    FrontEndStartHost start_host;
    EngineSession session;
    session.in = in.get();
    const char* args[] = {"-q", "+new", "-x", "no-such-state-file.sta"};
    EngineInitRecord record;
    record.argument_count = 4;
    record.arguments = args;
    record.start_host = &start_host;
    record.config_directory = "conf/../settings";
    NXINIT(session, record);
    const char* value = GetEnvValue(in->env, "NORVEXCONFIG");
    ASSERT_NE(value, nullptr);
    const std::string config(value);
    EXPECT_EQ(config.front(), '/');
    EXPECT_EQ(config.substr(config.size() - 9), "/settings");
}

// A window that leaves the editor with code 7 when it gets WM_USER, as a macro would.
winsys::MResult LeaveProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    if (msg == winsys::WM_USER) {
        EXPECT_FALSE(ProgramExitRequested(nullptr));  // the quit before did not end the loop
        RequestProgramExit(7);
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(ProgramStart, AQuitAsksTheMacrosAndANonZeroRcKeepsTheEditorRunning) {
    ASSERT_TRUE(winsys::RegisterClass("leave_test", LeaveProc, 0, 0));
    const winsys::Hwnd w = winsys::CreateWindow(winsys::kDesktop, "leave_test", "", 0, 0, 0, 10, 10,
                                                0, winsys::HWND_TOP, 1, nullptr);
    ASSERT_NE(w, 0u);
    SetRc(3);
    winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
    winsys::PostMsg(w, winsys::WM_USER, 0, 0);
    EXPECT_EQ(RunMainMessageLoop(*in), 7);
}

TEST_F(ProgramStart, AQuitWithoutAVetoEndsTheLoopWithZero) {
    SetRc(0);
    winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
    EXPECT_EQ(RunMainMessageLoop(*in), 0);
}

TEST_F(ProgramStart, TheMacroHostNamesEventsInTheFrontEndsStyles) {
    EXPECT_EQ(host.EventName(65747, 'L'), "Shift+Left");
    EXPECT_EQ(host.EventCodeToChar(65686), '+');
}

}  // namespace

}  // namespace desktop
