/*
 * Builds a status line in a test client window and checks its layout, field texts, painting,
 * clicks, tips and command line through injected input and captured pixels. The fixture restarts
 * the window system at a known size, installs a host that records commands and tips, registers the
 * window classes and then creates the windows. New values reach the fields when the window paints,
 * so the tests call Drain before they read texts or rectangles. Rectangles of the status line
 * count from the top, while injected mouse positions count from the bottom of the desktop, which
 * is 240 high.
 */
#include "desktop/frontend/status/status_line.h"

#include <string>
#include <vector>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/testing/null_status_line_host.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "frontend_fixture.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

// A stand-in for the command-line control: it appends typed characters to its text.
winsys::MResult FakeInputField(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    if (m == winsys::WM_CHAR) {
        const uint16_t flags = uint16_t(a & 0xFFFF);
        // The low word of the first parameter holds the key flags. Only a press that carries a
        // character adds to the text; releases and other keys are still answered with 1, so they
        // go no further.
        if ((flags & winsys::KC_CHAR) && !(flags & winsys::KC_KEYUP)) {
            winsys::SetWindowText(h, winsys::GetWindowText(h) + char(b & 0xFF));
        }
        InvalidateWindowRect(h, nullptr);
        return 1;
    }
    if (m == winsys::WM_PAINT) {
        // The window's size is asked for on its own and the whole area filled, so the old text
        // goes even where only a part needs painting.
        PaintContext c;
        winsys::Rect update;
        BeginPaintPS(&c, h, &update);
        TopDownRect r;
        GetWindowSizeRect(h, &r);
        BrushRecord white;
        FillRectWithBrush(&c, r, *MakeSolidBrush(&white, 0xFFFFFF));
        const std::string text = winsys::GetWindowText(h);
        DrawTextAt(&c, 2, 1, 0, nullptr, text.data(), int32_t(text.size()), nullptr);
        EndPaintPS(&c, h);
        return 0;
    }
    return DefaultWindowProc(h, m, a, b);
}

winsys::MResult PlainClient(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// Answers the status line's questions and records what it runs or shows. A test may flip editor
// and tips midway, since both are read anew at each question.
class TestHost : public NullStatusLineHost {
  public:
    bool HasActiveEditor() override { return editor; }
    int32_t RunInActiveEditor(std::string_view command) override {
        ran.emplace_back(command);
        return 0;
    }
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        // The class named here is the one SetUp registers with FakeInputField, so it must be
        // registered before the status line asks for its command line.
        return CreateStdWindow(kCreateWithParent, 0, "test_input_field", "", winsys::WS_VISIBLE,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                               kCommandLineWindowId, nullptr, nullptr);
    }
    bool TipsEnabled() override { return tips; }
    void ShowTip(std::string_view text, int32_t, int32_t) override { tips_shown.emplace_back(text); }
    bool editor = true;
    bool tips = true;
    std::vector<std::string> ran, tips_shown;
};

constexpr int32_t kDesktopWidth = 640;

class StatusLineTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // A desktop wide enough for the command line and the fields side by side.
        winsys::Terminate();
        // The new session keeps the fixture's clock, so that clock.Advance still drives the tip
        // delay.
        winsys::InitOptions o;
        o.width = kDesktopWidth;
        o.height = 240;
        o.clock = &clock;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        // State from an earlier test is cleared first, and the host is in place before
        // CreateStatusLine, because the command line window is made through it.
        ResetStatusLine();
        SetStatusLineHost(&host);
        ASSERT_TRUE(RegisterWindowClass("test_input_field", FakeInputField,
                                        g_window_words.object_offset + 8, 0));
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        client = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, kDesktopWidth,
                                 200, 0, 0, nullptr, nullptr);
        ASSERT_NE(client, 0u);
        CreateStatusLine(client);
        ASSERT_NE(StatusLine().window, 0u);
        Drain();
    }
    void TearDown() override {
        // The host is a member of the fixture and dies with it, so the status line must let go of
        // the pointer first.
        SetStatusLineHost(nullptr);
        ResetStatusLine();
        FrontendTest::TearDown();
    }
    // Clicks at top-down (x, y) of the status window.
    void ClickStatus(int32_t x, int32_t y) {
        TopDownPoint p{x, y};
        MapPointsTopDown(StatusLine().window, 0, &p, 1);
        // Turns a top-down desktop position into one counted from the bottom: row 190 of 240
        // becomes 240 - 190 - 1 = 49.
        const winsys::Point at{p.x, 240 - p.y - 1};
        winsys::InjectButton(1, true, at);
        winsys::InjectButton(1, false, at);
        Drain();
    }
    // The rectangle is worked out anew at each call, because a wider line number lays the row out
    // again and moves the fields.
    TopDownRect FieldRect(int32_t field) {
        return StatusFieldRect(&StatusLine().fields, field, StatusLine().field_x,
                               StatusLine().field_y);
    }
    TestHost host;
    winsys::Hwnd client = 0;
};

TEST_F(StatusLineTest, SitsAtTheBottomOfTheClientWithFiveFramedFields) {
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(StatusLine().window, &r));
    // The client is 200 high, so the status line ends exactly at its lower edge.
    EXPECT_EQ(r.bottom, 200);
    EXPECT_EQ(r.bottom - r.top, StatusLineHeight());
    EXPECT_EQ(StatusLine().fields.fields.size(), size_t(kStatusFieldCount));
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldRecording), "REC");
    // The fields lie right of the command line, inside the window.
    const TopDownRect last = FieldRect(kFieldInsert);
    EXPECT_GT(FieldRect(kFieldLine).left, StatusLine().command_rect.right);
    EXPECT_LE(last.right, kDesktopWidth);
    // The command line window stays hidden until a key or a click opens it.
    EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
}

TEST_F(StatusLineTest, ValuesShowAtThePaintAndAWideLineNumberWidensItsField) {
    // The last two arguments are read-only and insert: false and true show as RW and Ins, while
    // true and false below show as RO and Rep.
    SetStatusLineValues(12, 5, false, true);
    Drain();
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldLine), "Line 12");
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldColumn), "Col 5");
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldReadOnly), "RW");
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldInsert), "Ins");
    const int32_t narrow = FieldRect(kFieldLine).right - FieldRect(kFieldLine).left;
    const int32_t line_left = FieldRect(kFieldLine).left;

    SetStatusLineValues(123456, 5, true, false);
    Drain();
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldLine), "Line 123456");
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldReadOnly), "RO");
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldInsert), "Rep");
    const TopDownRect wide = FieldRect(kFieldLine);
    EXPECT_GT(wide.right - wide.left, narrow);
    // The row was laid out again: the later fields do not overlap the wider one.
    EXPECT_GT(FieldRect(kFieldColumn).left, wide.right);
    // The fields stay right-aligned: the wider one grows to the left.
    EXPECT_LT(wide.left, line_left);
    winsys::WritePng(::testing::TempDir() + "status_line.png", winsys::CaptureWindow(client));
}

TEST_F(StatusLineTest, AMessagesUnderscoresAreDrawn) {
    // Underscores lie in the lowest rows of the text: drawn as a blank they would hide in
    // names such as "my_file.c".
    SetStatusMessage("____");
    Drain();
    const winsys::Surface shot = winsys::CaptureWindow(StatusLine().window);
    winsys::WritePng(::testing::TempDir() + "status_line_underscores.png", shot);
    // The pixel at the right end of the top row serves as the background colour. The loop counts
    // the pixels up to the command line's right edge that differ from it, with the top byte masked
    // out of the comparison.
    const uint32_t back = shot.Row(0)[shot.Width() - 1];
    int32_t marked = 0;
    for (int32_t row = 0; row < shot.Height(); ++row)
        for (int32_t x = 0; x < StatusLine().command_rect.right; ++x)
            marked += (shot.Row(row)[x] & 0xFFFFFF) != (back & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(marked, 0);
}

TEST_F(StatusLineTest, WithoutAnEditorWindowTheValueFieldsAreEmpty) {
    host.editor = false;
    ResetStatusFieldValues(true);  // what the engine does when the last editor window goes
    // Values are set although no editor is active, and they must not show up in the fields.
    SetStatusLineValues(3, 4, false, true);
    Drain();
    for (int32_t f : {kFieldLine, kFieldColumn, kFieldReadOnly, kFieldInsert})
        EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, f), "") << f;
    // REC is a fixed label and not a value of the editor, so it stays.
    EXPECT_EQ(GetStatusFieldText(&StatusLine().fields, kFieldRecording), "REC");
}

TEST_F(StatusLineTest, TypingOnTheStatusLineOpensTheCommandLineWithTheKey) {
    FocusStatusLine();
    winsys::InjectChar('x');
    Drain();
    EXPECT_TRUE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(QueryFocus(), StatusLine().command_line);
    // The key that opens the command line must not be lost: it has to arrive there as the first
    // character.
    EXPECT_EQ(winsys::GetWindowText(StatusLine().command_line), "x");
    SetCommandLinePrompt("Find:");
    SetStatusLineValues(7, 3, false, true);
    Drain();
    winsys::WritePng(::testing::TempDir() + "status_line_command.png",
                     winsys::CaptureWindow(client));
    // Leaving the command line hides it again.
    FocusStatusLine();
    Drain();
    EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
}

TEST_F(StatusLineTest, ACommandLineClickedAgainAtOnceOpensAgain) {
    // The second click comes within the double-click time: it still opens the command line.
    const TopDownRect& r = StatusLine().command_rect;
    // The clock is not advanced between the rounds, which keeps the second click within the
    // double-click time.
    for (int round = 0; round < 2; ++round) {
        ClickStatus((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_TRUE(winsys::IsWindowVisible(StatusLine().command_line)) << round;
        HideCommandLine();
        Drain();
        EXPECT_FALSE(winsys::IsWindowVisible(StatusLine().command_line));
    }
}

TEST_F(StatusLineTest, ClicksRunTheFieldCommandsButRecRunsNothing) {
    SetStatusLineValues(1, 1, false, true);
    Drain();
    struct Case {
        int32_t field;
        const char* command;
    };
    // A null command marks the field whose click must run nothing.
    for (const Case& c : {Case{kFieldRecording, nullptr}, Case{kFieldColumn, "gui_goto_col"},
                          Case{kFieldLine, "gui_goto_line"}, Case{kFieldInsert, "insert_toggle"},
                          Case{kFieldReadOnly, "read_only_mode_toggle"}}) {
        // Clearing before each click lets the size check below prove that one click runs exactly
        // one command.
        host.ran.clear();
        const TopDownRect r = FieldRect(c.field);
        ClickStatus((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (c.command) {
            ASSERT_EQ(host.ran.size(), 1u) << c.field;
            EXPECT_EQ(host.ran[0], c.command);
        } else {
            EXPECT_TRUE(host.ran.empty());
        }
    }
    // With no editor window nothing runs.
    host.editor = false;
    host.ran.clear();
    const TopDownRect r = FieldRect(kFieldLine);
    ClickStatus(r.left + 1, r.top + 1);
    EXPECT_TRUE(host.ran.empty());
}

TEST_F(StatusLineTest, HoverShowsTheTipAfterTheDelayUnlessTipsAreOff) {
    SetStatusLineValues(1, 1, false, true);
    Drain();
    for (bool on : {true, false}) {
        host.tips = on;
        host.tips_shown.clear();
        const TopDownRect r = FieldRect(kFieldColumn);
        // The middle of the field is mapped to the desktop, then flipped as in ClickStatus.
        TopDownPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        MapPointsTopDown(StatusLine().window, 0, &p, 1);
        winsys::InjectMouseMove({p.x, 240 - p.y - 1});
        Drain();
        // Time passes only on the test's clock, and these two seconds have to cover the tip delay.
        clock.Advance(2000);
        Drain();
        if (on) {
            ASSERT_EQ(host.tips_shown.size(), 1u);
            EXPECT_EQ(host.tips_shown[0], "Click here to jump to a specific column");
        } else {
            EXPECT_TRUE(host.tips_shown.empty());
        }
        // Takes the pointer off the field, so that the next round enters it afresh and does not
        // repeat the same position.
        winsys::InjectMouseMove({0, 0});
        clock.Advance(200);
        Drain();
    }
}

TEST_F(StatusLineTest, ANarrowWindowCutsTheCommandLineAndShortensThePrompt) {
    SetWindowRectInParent(client, 0, 0, 60, 200, 1);
    SetCommandLinePrompt("A rather long prompt text");
    // The layout must run again after both the resize and the new prompt, since the checks below
    // read its results.
    LayoutFrameClient(client);
    const TopDownRect& cl = StatusLine().command_rect;
    // With a client 60 wide, the right edge may pass 57 by no more than the prompt margin.
    EXPECT_LE(cl.right, 60 - 3 + StatusLine().prompt_margin);
    EXPECT_GE(cl.left, StatusLine().prompt_margin);
    EXPECT_LT(StatusLine().prompt_width, 60);
}

}  // namespace

}  // namespace desktop
