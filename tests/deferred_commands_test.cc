// Deferred calls: postponed while a macro runs and run once after it, dropped (and freed) after
// 21 re-posts, and a capture held by a control let go directly, without a made-up button
// release that could complete the control's click.
#include "desktop/frontend/deferred_commands.h"

#include <string>
#include <vector>

#include "desktop/frontend/tests/host_services_fixture.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/modules/dll_registry.h"
#include "winsys/base/constants.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

std::vector<std::string> g_runs;
std::vector<uint32_t> g_control_messages;

void Target(char* text) {
    g_runs.push_back(text ? text : "<none>");
}

winsys::MResult ControlProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                            winsys::MParam mp2) {
    g_control_messages.push_back(msg);
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

class DeferredCommands : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        if (HasFatalFailure()) return;
        g_runs.clear();
        g_control_messages.clear();
        const std::string bin = std::string("NORVEXBIN=") + NX_TEST_EXTENSION_DIR;
        const char* entries[] = {bin.c_str(), nullptr};
        ASSERT_EQ(InitEnvironment(EngineEnvironment(), entries), 0);
        ASSERT_EQ(NXLIBEXPORT(*in, "void deferred_target(NXPSZ text)", nullptr, 0,
                              reinterpret_cast<void*>(&Target)),
                  0);
        target_.value = NXFINDINDEX("deferred_target", 17);
        ASSERT_GT(target_.value, 0);
        SetCurrentWindow(NewWindow());
    }
    void TearDown() override {
        in->frames.depth = 0;
        HostServicesTest::TearDown();
    }
    // Dispatches one queued message; the number of deferred calls among them.
    int DispatchDeferred(int limit) {
        int n = 0;
        winsys::QueueMessage m;
        for (int i = 0; i < limit && winsys::PeekMsg(&m, 0, 0, 0, true); ++i) {
            if (m.msg == WM_UTIL_RUN_CALL) ++n;
            winsys::DispatchMsg(m);
        }
        return n;
    }

    CallTargetValue target_;
};

TEST_F(DeferredCommands, ACallMadeWhileAMacroRunsRunsOnceAfterIt) {
    in->frames.depth = 1;  // a macro is running
    PostDeferredCall(target_, "after the macro");
    EXPECT_EQ(DispatchDeferred(5), 5);  // postponed and posted again each time
    EXPECT_TRUE(g_runs.empty());
    in->frames.depth = 0;  // the macro returned
    Drain();
    EXPECT_EQ(g_runs, std::vector<std::string>{"after the macro"});
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
}

TEST_F(DeferredCommands, ACallThatNeverGetsToRunIsDroppedAfterTwentyOneRePosts) {
    in->frames.depth = 1;
    PostDeferredCall(target_, "never");
    PostDeferredCommand("never-either");
    // Each item keeps its own count: 1 post + 21 re-posts each, then both are freed.
    EXPECT_EQ(DispatchDeferred(1000), 22);
    EXPECT_TRUE(g_runs.empty());
    EXPECT_EQ(winsys::QueuedMessageCount(), 0u);
    // A later item starts with a count of its own.
    in->frames.depth = 0;
    PostDeferredCall(target_, "later");
    Drain();
    EXPECT_EQ(g_runs, std::vector<std::string>{"later"});
}

TEST_F(DeferredCommands, ACaptureIsReleasedWithoutButtonMessages) {
    winsys::RegisterClass("deferred_control", ControlProc, 0, 0);
    const winsys::Hwnd control =
        winsys::CreateWindow(winsys::kDesktop, "deferred_control", "", winsys::WS_VISIBLE, 0, 0, 40,
                             40, 0, winsys::HWND_TOP, 0, nullptr);
    ASSERT_TRUE(winsys::SetCapture(control));
    PostDeferredCall(target_, "x");
    g_control_messages.clear();
    Drain();
    EXPECT_EQ(g_runs, std::vector<std::string>{"x"});
    EXPECT_EQ(winsys::QueryCapture(), 0u);
    for (uint32_t msg : g_control_messages) {
        EXPECT_FALSE(msg == winsys::WM_BUTTON1UP || msg == winsys::WM_BUTTON2UP ||
                     msg == winsys::WM_BUTTON3UP)
            << msg;
    }
}

TEST_F(DeferredCommands, ItemsStillQueuedAreFreedWithTheWindow) {
    PostDeferredCall(target_, "lost with the window");
    PostWarningText("lost too");
    DestroyUtilityWindow();  // the leak check of the test build sees anything left behind
    Drain();
    EXPECT_TRUE(g_runs.empty());
    // The interpreter goes with the window: nothing reaches it through the window afterwards.
    EXPECT_EQ(UtilityInterpreter(), nullptr);
}

}  // namespace
