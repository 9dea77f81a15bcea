// Macro timers over the headless window system, whose clock the tests move: a started timer
// calls its function once per period with its user data, the key-wait timer fires once and is
// reused, kills (from outside, from inside the timer's own function, by the function's error),
// a target whose module is gone, ticks dropped while a message box is open and running inside
// a modal loop, every timer gone at shut-down, and the idle time.
#include "desktop/objects/builtins/macro_timers.h"
#include "desktop/objects/testing/macro_timers_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/input/idle_time.h"
#include "desktop/frontend/testing/idle_time_testing.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/forms/modal_loop.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/installed/macro_timer_cells.h"
#include "engine/macro/modules/module_loader.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

constexpr const char* kMacros = R"(
listing 1
global rc
global ticks = 0
global seen = ""
global handle = -1
proc tick params 1 optional 1
default 1
    push_str "none"
body
    push_var ticks
    push_short 1
    add
    store ticks
    push_var 0
    store seen
    push_short 0
    return
endproc
proc grow params 1
    push_var 0
    push_str "+"
    concat
    store 0
    push_var ticks
    push_short 1
    add
    store ticks
    push_short 0
    return
endproc
proc once
    push_var ticks
    push_short 1
    add
    store ticks
    push_var handle
    kill_macro_timer 1
    push_short 0
    return
endproc
proc failing
    push_var ticks
    push_short 1
    add
    store ticks
    push_short 9999
    kill_macro_timer 1
    push_short 0
    return
endproc
proc start params 1
    push_var 0
    push_funcptr tick
    start_macro_timer 2
    push_var rc
    return
endproc
proc start_with params 2
    push_var 0
    push_funcptr tick
    push_var 1
    start_macro_timer 3
    push_var rc
    return
endproc
proc start_grow params 1
    push_var 0
    push_funcptr grow
    push_str "x"
    start_macro_timer 3
    push_var rc
    return
endproc
proc start_target params 2
    push_var 0
    push_var 1
    start_macro_timer 2
    push_var rc
    return
endproc
proc start_wait params 1
    push_var 0
    start_macro_timer 1
    push_var rc
    return
endproc
proc start_empty params 1
    push_var 0
    push_empty
    start_macro_timer 2
    push_var rc
    return
endproc
proc kill params 1
    push_var 0
    kill_macro_timer 1
    push_short 0
    return
endproc
proc kill_wait
    kill_macro_timer 0
    push_short 0
    return
endproc
proc idle
    idle_time_text 0
    return
endproc
)";

// A host whose error box kills the failing timer, as the program's does.
struct TimerHost : ScriptedMacroHost {
    void KillFailingMacroTimer() override {
        ScriptedMacroHost::KillFailingMacroTimer();
        StopRunningMacroTimer();
    }
};

class MacroTimers : public WinsysTest {
  protected:
    Machine m;
    TimerHost host;

    void SetUp() override {
        WinsysTest::SetUp();
        m.in.host = &host;
        InstallMacroTimers();
        ASSERT_NE(CreateUtilityWindow(&m.in), 0u);
        ASSERT_TRUE(m.Load(kMacros));
    }
    void TearDown() override {
        KillAllMacroTimers();
        DestroyUtilityWindow();
        SetMacroTimerBuiltins({});
        SetMacroTimerHandler(nullptr);
        SetMacroTimerStoppers({});
        WinsysTest::TearDown();
    }

    // Moves the clock and runs what became due.
    void Pass(uint32_t ms) {
        clock.Advance(ms);
        Drain();
    }
    int32_t Ticks() { return std::stoi(m.Global("ticks")); }
    void SetGlobal(const char* name, int32_t value) {
        const int32_t index =
            FindNameBytes(&m.memory.names, name, int32_t(std::strlen(name)), kNameGlobal);
        SetCellInt(&m.memory.vm, GlobalVariableCell(&m.memory.vm, &m.memory.names, index), value);
    }
    int32_t Index(const char* name) {
        return FindNameBytes(&m.memory.names, name, int32_t(std::strlen(name)),
                             kNameProcedure | kNameCommand);
    }
};

TEST_F(MacroTimers, ATimerCallsItsFunctionOncePerPeriodWithItsUserData) {
    EXPECT_EQ(m.Run("start_with", {100, std::string("data")}), 0);  // the first handle is 0
    const MacroTimer* timer = FindMacroTimer(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->winsys_timer_id, 1u);
    Pass(99);
    EXPECT_EQ(Ticks(), 0);
    Pass(1);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_EQ(m.Global("seen"), "data");
    Pass(100);
    Pass(100);
    EXPECT_EQ(Ticks(), 3);
    // A second timer gets the next handle and id; without user data the function gets none.
    EXPECT_EQ(m.Run("start", {1000}), 1);
    EXPECT_EQ(FindMacroTimer(1)->winsys_timer_id, 2u);
    Pass(1000);
    EXPECT_EQ(m.Global("seen"), "none");
}

TEST_F(MacroTimers, TheUserDataIsTheTimersOwnCopyPassedByReference) {
    ASSERT_EQ(m.Run("start_grow", {50}), 0);
    Pass(50);
    Pass(50);
    Pass(50);
    // The function appends to its argument: the timer's copy keeps what it did.
    const MacroTimer* timer = FindMacroTimer(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(m.Text(timer->user_data), "x+++");
}

TEST_F(MacroTimers, TheKeyWaitTimerFiresOnceAndIsReusedByTheNextStartWithoutAFunction) {
    EXPECT_EQ(m.Run("start_wait", {200}), 0);
    EXPECT_EQ(KeyWaitMacroTimer(), 0);
    EXPECT_EQ(FrontEndInput().wait_timer_id, 1u);
    EXPECT_EQ(m.Run("start_empty", {300}), 0);  // the same record, restarted
    EXPECT_EQ(m.Run("start", {100}), 1);
    for (int i = 0; i < 3; ++i) Pass(100);
    EXPECT_EQ(FindMacroTimer(0)->winsys_timer_id, 0u);  // stopped after its one tick
    for (int i = 0; i < 3; ++i) Pass(100);
    EXPECT_EQ(Ticks(), 6);  // only the timer with a function called anything
    EXPECT_EQ(m.Run("kill_wait"), 0);
    EXPECT_EQ(KeyWaitMacroTimer(), -1);
    EXPECT_EQ(FrontEndInput().wait_timer_id, 0u);
    EXPECT_EQ(FindMacroTimer(0), nullptr);
}

TEST_F(MacroTimers, BadArgumentsStopTheMacro) {
    struct Case {
        const char* proc;
        std::vector<Machine::Arg> args;
        int32_t status;
    };
    const Case cases[] = {
        {"kill_wait", {}, kErrInvalidArgument},               // no key-wait timer
        {"kill", {5}, kErrInvalidArgument},                   // no such timer
        {"kill", {std::string("abc")}, kErrInvalidArgument},  // not a number
        {"start", {std::string("soon")}, kErrInvalidNumberArgument},
        {"start_target", {100, std::string("tick")}, kErrInvalidFunctionPointer},
    };
    for (const Case& c : cases) EXPECT_EQ(m.Run(c.proc, c.args), c.status) << c.proc;
    EXPECT_EQ(FindMacroTimer(0), nullptr);
}

TEST_F(MacroTimers, ATimerKilledInsideItsOwnFunctionNeverRunsAgain) {
    SetGlobal("handle", 0);
    ASSERT_EQ(m.Run("start_target", {100, Index("once")}), 0);
    Pass(100);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_EQ(FindMacroTimer(0), nullptr);
    EXPECT_EQ(CurrentMacroTimer(), 0);
}

TEST_F(MacroTimers, ATimerWhoseFunctionRaisesAnErrorIsGone) {
    ASSERT_EQ(m.Run("start_target", {100, Index("failing")}), 0);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_EQ(host.timer_kills, 1);
    EXPECT_EQ(FindMacroTimer(0), nullptr);
    EXPECT_EQ(CurrentMacroTimer(), 0);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);
}

TEST_F(MacroTimers, ATimerWhoseCommandsModuleIsGoneSkipsItsTicks) {
    ASSERT_TRUE(m.Load(R"(
listing 1
global ticks
proc bump
    push_var ticks
    push_short 1
    add
    store ticks
    push_short 0
    return
endproc
)",
                       "cmds"));
    ASSERT_EQ(StartMacroTimer(m.in, 100, true, kTimerTargetNamesIndex, Index("bump")), 0);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);
    ASSERT_EQ(UnloadModule(m.in, m.module), 0);
    Pass(100);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_NE(FindMacroTimer(0), nullptr);  // skipped, not killed
}

TEST_F(MacroTimers, TicksAreDroppedWhileAMessageBoxIsOpenAndRunInsideAModalLoop) {
    ASSERT_EQ(m.Run("start", {100}), 0);
    {
        ModalNesting box;
        Pass(100);
        Pass(100);
    }
    EXPECT_EQ(Ticks(), 0);
    Pass(100);
    EXPECT_EQ(Ticks(), 1);

    // A modal loop keeps the timers going; the last-index registers come back as they were.
    m.in.last_index->live.command = 4242;
    WindowRecord form{};
    ASSERT_TRUE(winsys::RegisterClass("timer_driver", winsys::DefWindowProc, 0, 0));
    const winsys::Hwnd driver = winsys::CreateWindow(winsys::kDesktop, "timer_driver", "", 0, 0, 0,
                                                     10, 10, 0, winsys::HWND_TOP, 1, nullptr);
    ASSERT_NE(driver, 0u);
    ASSERT_NE(winsys::StartTimer(driver, 7, 350), 0u);
    static WindowRecord* ending = nullptr;
    ending = &form;
    winsys::SubclassWindow(
        driver, [](winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
            if (msg == winsys::WM_TIMER && uint32_t(mp1) == 7) {
                winsys::StopTimer(h, 7);
                EndModalLoop(ending);
                return winsys::MResult(0);
            }
            return winsys::DefWindowProc(h, msg, mp1, mp2);
        });
    EXPECT_NE(RunModalLoop(&form), 0);
    EXPECT_EQ(Ticks(), 4);
    EXPECT_EQ(m.in.last_index->live.command, 4242);
    winsys::DestroyWindow(driver);
}

TEST_F(MacroTimers, ShutDownStopsAndFreesEveryTimer) {
    ASSERT_EQ(m.Run("start_with", {100, std::string("a")}), 0);
    ASSERT_EQ(m.Run("start_wait", {100}), 1);
    ASSERT_EQ(m.Run("start_with", {100000, std::string("b")}), 2);
    StopAllMacroTimers();  // what the program's shut-down calls
    for (int32_t h = 0; h < 3; ++h) EXPECT_EQ(FindMacroTimer(h), nullptr);
    EXPECT_EQ(KeyWaitMacroTimer(), -1);
    Pass(200000);
    EXPECT_EQ(Ticks(), 0);
    // The pool starts again from handle 0.
    EXPECT_EQ(m.Run("start", {100}), 0);
}

TEST_F(MacroTimers, IdleTimeCountsFromTheLastInputToTheLastMessageTaken) {
    ResetIdleReference();
    const winsys::Hwnd window = UtilityWindow();
    winsys::QueueMessage msg;
    EXPECT_EQ(NXQIDLE(), 0);  // no input seen yet
    m.Run("idle");
    EXPECT_EQ(m.Text(kRcCell), "0");
    TheInputHook().reset_idle = [] { NXRESETIDLE(0); };
    ASSERT_TRUE(winsys::PostMsg(window, winsys::WM_CHAR, 0, 'a'));
    ASSERT_TRUE(winsys::GetMsg(&msg, 0, 0, 0));
    InputHook(0, 1, &msg);  // a key: the reference is its time
    clock.Advance(700);
    ASSERT_TRUE(winsys::PostMsg(window, winsys::WM_USER, 0, 0));
    ASSERT_TRUE(winsys::GetMsg(&msg, 0, 0, 0));
    EXPECT_EQ(NXQIDLE(), 700);
    m.Run("idle");
    EXPECT_EQ(m.Text(kRcCell), "700");
    clock.Advance(50);
    NXRESETIDLE(0);  // the time of the message taken last
    EXPECT_EQ(NXQIDLE(), 0);
    ASSERT_TRUE(winsys::PostMsg(window, winsys::WM_USER, 0, 0));
    ASSERT_TRUE(winsys::GetMsg(&msg, 0, 0, 0));
    EXPECT_EQ(NXQIDLE(), 50);
    TheInputHook().reset_idle = nullptr;
}

}  // namespace

}  // namespace desktop
