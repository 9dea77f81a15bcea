/*
 * Builds the real main frame in a window system of fixed size and checks its layout, focus,
 * background dragging, exit requests, activation events and hand-over commands. The fixture
 * installs two hosts before creating the frames: one supplies the command line window, the other
 * records what the frame asks for. Tests then act through window calls or injected input, drain
 * the messages, and compare window rectangles, the focus or the recorded calls. Frame state and
 * host pointers are global, so each test starts from a reset and clears them again at the end.
 */
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/testing/main_frame_testing.h"

#include <string>
#include <vector>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_main_frame_host.h"
#include "desktop/frontend/testing/null_status_line_host.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "frontend_fixture.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// Leaves every message to the default procedure; the tests need such windows for their place and
// size, not for any behaviour.
winsys::MResult FakeInputField(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class CommandLineHost : public NullStatusLineHost {
  public:
    // The rectangle arrives as edges but the window is created from a size, hence the
    // subtractions. The new window is a child of the status line.
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        return CreateStdWindow(kCreateWithParent, 0, "test_input_field", "", winsys::WS_VISIBLE,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                               kCommandLineWindowId, nullptr, nullptr);
    }
};

class RecordingHost : public NullMainFrameHost {
  public:
    void RequestExit() override { ++exits; }
    // Copies the line, because a string_view does not keep its text alive after the call.
    int32_t ExecuteInWindow(int32_t, std::string_view line) override {
        lines.emplace_back(line);
        return 0;
    }
    // Folds both parameters into one number so that a whole sequence can be compared at once; -1
    // stands for a raise without an argument.
    void RaiseActivateApp(bool has_argument, int32_t argument) override {
        activations.push_back(has_argument ? argument : -1);
    }
    bool HasFramelessEditor() override { return frameless; }
    int exits = 0;
    bool frameless = false;
    std::vector<std::string> lines;
    std::vector<int32_t> activations;  // -1: raised with no argument
};

class MainFrameTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // Ends the running session so that a new one can start with a known screen size and the
        // test's own clock. Drag relies on the height of 600.
        winsys::Terminate();
        winsys::InitOptions o;
        o.width = 800;
        o.height = 600;
        o.clock = &clock;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ResetStatusLine();
        ResetMainFrame();
        // Hosts and window class come before CreateMainFrames, so they are available to any call
        // made while the windows are being built.
        SetMainFrameHost(&host);
        SetStatusLineHost(&status_host);
        ASSERT_TRUE(RegisterWindowClass("test_input_field", FakeInputField,
                                        g_window_words.object_offset + 8, 0));
        ASSERT_EQ(CreateMainFrames(20, 10, 700, 500, 0, 0, 'N'), 0);
        ASSERT_NE(MainFrame().frame, 0u);
        ShowWindowByCode(MainFrame().frame, 5);
        Drain();
    }
    void TearDown() override {
        // The owned frame goes before its owner, and both go while the hosts are still set, since
        // destroying windows can send messages. The handles are tested because TearDown also runs
        // after a failed SetUp.
        if (MainFrame().frame) winsys::DestroyWindow(MainFrame().frame);
        if (MainFrame().application_frame) winsys::DestroyWindow(MainFrame().application_frame);
        SetMainFrameHost(nullptr);
        SetStatusLineHost(nullptr);
        ResetMainFrame();
        ResetStatusLine();
        FrontendTest::TearDown();
    }
    // A drag with button 1 on the MDI background from a to b (top-down, in the MDI client).
    void Drag(TopDownPoint a, TopDownPoint b) {
        MapPointsTopDown(MainFrame().mdi_client, 0, &a, 1);
        MapPointsTopDown(MainFrame().mdi_client, 0, &b, 1);
        // Injected input counts y from the bottom of the 600-pixel screen, so y is flipped: the
        // top row 0 becomes 599. The points were mapped to the screen first.
        winsys::InjectMouseMove({a.x, 600 - a.y - 1});
        winsys::InjectButton(1, true, {a.x, 600 - a.y - 1});
        winsys::InjectMouseMove({(a.x + b.x) / 2, 600 - (a.y + b.y) / 2 - 1});
        winsys::InjectMouseMove({b.x, 600 - b.y - 1});
        winsys::InjectButton(1, false, {b.x, 600 - b.y - 1});
        Drain();
    }
    RecordingHost host;
    CommandLineHost status_host;
};

TEST_F(MainFrameTest, TheClientHoldsTheMdiClientAboveTheStatusLine) {
    const MainFrameState& m = MainFrame();
    EXPECT_NE(m.application_frame, 0u);
    EXPECT_FALSE(winsys::IsWindowVisible(m.application_frame));
    EXPECT_EQ(winsys::QueryWindow(m.frame, winsys::Relation::kOwner), m.application_frame);
    TopDownRect client, mdi, status;
    ASSERT_TRUE(GetWindowSizeRect(m.client, &client));
    ASSERT_TRUE(GetWindowRectInParent(m.mdi_client, &mdi));
    ASSERT_TRUE(GetWindowRectInParent(StatusLine().window, &status));
    // The MDI client keeps a margin of 2 pixels on each side, the lower one measured from the top
    // of the status line.
    EXPECT_EQ(mdi.left, 2);
    EXPECT_EQ(mdi.top, 2);
    EXPECT_EQ(mdi.right, client.right - 2);
    EXPECT_EQ(mdi.bottom, client.bottom - StatusLineHeight() - 2);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right, client.right);
    // Without an editor window the focus waits on the status line.
    EXPECT_EQ(QueryFocus(), StatusLine().window);
    SetStatusMessage("Ready");
    // The picture is for looking at; no check depends on it.
    winsys::WritePng(::testing::TempDir() + "main_frame.png", winsys::CaptureWindow(m.frame));
}

TEST_F(MainFrameTest, AfterTheStartTheStatusLineTakesTheFocusUnlessAFramelessEditorTakesKeys) {
    const MainFrameState& m = MainFrame();
    // An editor window without a frame of its own: the keys reaching the client run in it.
    host.frameless = true;
    winsys::SetFocus(m.client);
    FocusAfterStart();
    EXPECT_EQ(QueryFocus(), m.client);
    // No editor window: the focus inside the main frame moves to the status line.
    host.frameless = false;
    // The focus is still on the client from the first part, so the changed host answer alone makes
    // it move.
    FocusAfterStart();
    EXPECT_EQ(QueryFocus(), StatusLine().window);
    // A focus outside the main frame stays where it is.
    winsys::SetFocus(0);
    FocusAfterStart();
    EXPECT_EQ(QueryFocus(), 0u);
}

TEST_F(MainFrameTest, ASizedFrameLaysTheClientOutAgain) {
    SetWindowRectInParent(MainFrame().frame, 0, 0, 500, 300, 1);
    Drain();
    TopDownRect client, mdi;
    // The client size is read again after the resize, as it depends on the frame's borders and not
    // just on the 500 by 300 given above.
    GetWindowSizeRect(MainFrame().client, &client);
    GetWindowRectInParent(MainFrame().mdi_client, &mdi);
    EXPECT_EQ(mdi.right, client.right - 2);
    EXPECT_EQ(mdi.bottom, client.bottom - StatusLineHeight() - 2);
}

TEST_F(MainFrameTest, DockedWindowsTakeTheirRoomFromTheMdiClient) {
    const winsys::Hwnd client = MainFrame().client;
    const winsys::Hwnd left =
        CreateStdWindow(kCreateWithParent, 0, "test_input_field", "", winsys::WS_VISIBLE, 0, 0, 50,
                        300, client, 0, nullptr, nullptr);
    const winsys::Hwnd top =
        CreateStdWindow(kCreateWithParent, 0, "test_input_field", "", winsys::WS_VISIBLE, 60, 0,
                        300, 40, client, 0, nullptr, nullptr);
    SetDockedWindow(1, left);
    SetDockedWindow(2, top);
    Drain();
    TopDownRect mdi, client_rect;
    GetWindowSizeRect(client, &client_rect);
    GetWindowRectInParent(MainFrame().mdi_client, &mdi);
    // The left window is 50 wide and the top one 40 high; with the margin of 2 the MDI client
    // starts at 52 and 42. The right and bottom edges do not move.
    EXPECT_EQ(mdi.left, 52);
    EXPECT_EQ(mdi.top, 42);
    EXPECT_EQ(mdi.right, client_rect.right - 2);
    EXPECT_EQ(mdi.bottom, client_rect.bottom - StatusLineHeight() - 2);
}

TEST_F(MainFrameTest, DraggingOnTheBackgroundOpensAWindowOnlyWhenLargeEnough) {
    Drag({10, 10}, {30, 25});  // far below 1300 by 700 twips
    EXPECT_TRUE(host.lines.empty());
    Drag({10, 20}, {210, 170});
    ASSERT_EQ(host.lines.size(), 1u);
    // The command holds the corner and then the size: 210 - 10 = 200 wide and 170 - 20 = 150 high.
    EXPECT_EQ(host.lines[0], "edit +i:10 20 200 150 n +c +t");
    // A drag the other way round gives the same rectangle.
    Drag({210, 170}, {10, 20});
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[1], host.lines[0]);
}

TEST_F(MainFrameTest, TheSmallestWindowIsMeasuredInTwips) {
    const int32_t px = g_screen_metrics.twipsPerPixelX, py = g_screen_metrics.twipsPerPixelY;
    // The limits are converted to whole pixels by integer division. One pixel less in either
    // direction gives an empty command, while exactly the limit is accepted.
    const int32_t w = kNewWindowMinWidthTwips / px, h = kNewWindowMinHeightTwips / py;
    EXPECT_EQ(NewWindowCommand(0, 0, w - 1, h, 0), "");
    EXPECT_EQ(NewWindowCommand(0, 0, w, h - 1, 0), "");
    EXPECT_EQ(NewWindowCommand(5, 6, 5 + w, 6 + h, 7),
              "edit +i:5 6 " + std::to_string(w) + " " + std::to_string(h) + " n +c +bi 7");
}

TEST_F(MainFrameTest, CloseAndQuitRequestsGoToTheMacros) {
    winsys::SendMsg(MainFrame().client, winsys::WM_CLOSE, 0, 0);
    winsys::SendMsg(MainFrame().client, WM_QUIT_REQUEST, 0, 0);
    // Each message asks the host once, and the frame itself stays open, leaving the decision to
    // the host.
    EXPECT_EQ(host.exits, 2);
    EXPECT_TRUE(winsys::IsWindow(MainFrame().frame));
}

TEST_F(MainFrameTest, LeavingAndReturningRaisesActivateAppOnceEach) {
    Drain();
    clock.Advance(150);
    Drain();
    // Activations raised while the start settled are thrown away, so that the list holds just the
    // leave and the return.
    host.activations.clear();
    winsys::SetFocus(0);  // another program has the focus
    clock.Advance(150);
    Drain();
    // A second interval passes while the focus is still away; it must not raise the event again.
    clock.Advance(150);
    Drain();
    FocusStatusLine();
    clock.Advance(150);
    Drain();
    // Leaving is raised with argument 0, returning without an argument.
    EXPECT_EQ(host.activations, (std::vector<int32_t>{0, -1}));
}

TEST_F(MainFrameTest, AHandOverRunsOnlyAsADdeCommandWhenNoMacroRuns) {
    EXPECT_FALSE(RunHandOverCommand("edit file.c"));
    // A "dde" text that is no well-formed hand-over (an unquoted word after the files).
    EXPECT_FALSE(RunHandOverCommand("dde -mdi -r -cd \"/tmp\" e -# \"a.c\" ; quit"));
    EXPECT_TRUE(RunHandOverCommand("dde -mdi -r -cd \"/tmp\" e -# \"a.c\""));
    // The accepted text reaches the host unchanged, and as the single entry it also proves that
    // the two refused texts ran nothing.
    EXPECT_EQ(host.lines, std::vector<std::string>{"dde -mdi -r -cd \"/tmp\" e -# \"a.c\""});
}

}  // namespace

}  // namespace desktop
