// The debug window in the running editor: a macro's debug print opens the window on its first
// line and every later print adds a line below it. The window opening on its own leaves the
// keyboard focus where it was, so keys typed meanwhile are not lost to it, and is still shown on
// top of the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/testing/debug_window_testing.h"
#include "desktop/frontend/windows/debug_window.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_calls.h"
#include "tests/control_program_fixture.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"
#include "winsys/testing/png_io.h"

namespace {

constexpr char kStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
proc print params 1
body
    push_var 0
    debug_print 1
    push_short 0
    return
endproc
)";

class DebugWindowProgram : public ControlProgramTest {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Launch(kStartListing)); }
    void TearDown() override {
        ResetDebugWindow();
        ControlProgramTest::TearDown();
    }
    void Print(const std::string& text) {
        CallArgument argument{kArgZText, 0, text.c_str()};
        ASSERT_EQ(CallNameInWindow(*in, CurrentWindow()->id, "print", false, 1, &argument), 0);
        DrainMessages();
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int32_t i = 0; DebugLineText(i) != nullptr; ++i) out.emplace_back(DebugLineText(i));
        return out;
    }
};

TEST_F(DebugWindowProgram, AMacrosDebugPrintOpensTheWindowAndAddsItsLines) {
    ASSERT_EQ(DebugWindow().frame, 0u) << "closed until something is written";
    winsys::SetFocus(session.frame);
    const winsys::Hwnd focus = winsys::QueryFocus();
    ASSERT_NE(focus, 0u);
    Print("loaded the module");
    EXPECT_EQ(winsys::QueryFocus(), focus);
    const winsys::Hwnd frame = DebugWindow().frame;
    ASSERT_NE(frame, 0u);
    EXPECT_TRUE(winsys::IsWindowVisible(frame));
    // Where the two overlap, the debug window is seen, not the editor it opened over.
    EXPECT_EQ(winsys::WindowFromPoint(winsys::kDesktop, winsys::Point{300, 200}, false), frame)
        << "the debug window is shown on top";
    Print("rc=-3022");
    EXPECT_EQ(DebugWindow().frame, frame) << "one window for every line";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"loaded the module", "rc=-3022"}));
    // As a person sees it: the window on top of the editor, both lines in it.
    winsys::WritePng(::testing::TempDir() + "debug_window.png", winsys::CaptureDesktop());
}

}  // namespace
