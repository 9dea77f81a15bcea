// A help viewer on a form: its window of class nx_hthelp_hook runs the viewer's procedure
// under the common control procedure, so it holds a viewer state, shows topics and paints
// them, and lets go of the state when it is destroyed.
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/controls/tests/help_file_writer.h"

namespace desktop {

namespace {

TEST_F(ControlWindows, AHelpViewerObjectHoldsAViewerState) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    MakeWindow(form, "nx_form", 0, 0, 300, 200);
    WindowRecord* help = NewObject(kTypeHelpViewer, form);
    const winsys::Hwnd hwnd = MakeWindow(help, "nx_hthelp_hook", 10, 10, 260, 150);
    HelpViewState* state = GetHelpViewState(hwnd);
    ASSERT_NE(state, nullptr);
    HelpFileWriter w;
    w.topics = {{"One", "Text on a form.\n"}};
    const std::string path = HelpTestPath("hook.hlp");
    ASSERT_TRUE(w.Write(path));
    ASSERT_EQ(OpenHelpFile(*state, path), 0);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    winsys::UpdateWindow(hwnd);
    // Black text on white somewhere on the first line.
    bool text = false;
    for (int32_t x = 0; x < 120 && !text; ++x)
        for (int32_t y = 0; y < 16 && !text; ++y) text = PixelAt(hwnd, x, y) == 0x000000;
    EXPECT_TRUE(text);
    EXPECT_EQ(PixelAt(hwnd, 250, 140), 0xFFFFFFu);
    winsys::DestroyWindow(hwnd);
    EXPECT_EQ(GetHelpViewState(hwnd), nullptr);
}

}  // namespace

}  // namespace desktop
