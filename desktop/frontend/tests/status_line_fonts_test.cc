// The fonts of the status line and the command line: the status line takes default font 6 as
// the host's message-line font and lays itself out for it; the command line re-reads its
// object's font when told and grows with it.
#include "desktop/frontend/status/status_line_fonts.h"

#include <cstring>
#include <string>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_status_line_host.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/testing/input_field_testing.h"
#include "engine/macro/modules/default_fonts.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

constexpr char kFace[] = "DejaVu Sans";

winsys::MResult PlainClient(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class FieldHost : public NullStatusLineHost {
  public:
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        return NXGUICREATEINPUTFIELD(r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                                     kCommandLineWindowId, 4);
    }
    int32_t CommandLineOwnHeight() override { return InputFieldHeight(StatusLine().command_line); }
    bool HasActiveEditor() override { return true; }
};

// The font the field's object asks for in the test.
int32_t g_field_font = -1;
int32_t TestFieldFont(winsys::Hwnd) {
    return g_field_font;
}

class StatusFonts : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetDefaultFonts();
        ResetStatusLine();
        SetStatusLineHost(&host_);
        InstallMainCommandLine();
        InstallStatusLineCallbacks();
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        client_ = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, 320, 200, 0, 0,
                                  nullptr, nullptr);
        CreateStatusLine(client_);
        ASSERT_NE(StatusLine().window, 0u);
        Drain();
    }
    void TearDown() override {
        SetInputFieldFontSource(nullptr);
        g_field_font = -1;
        RemoveStatusLineCallbacks();
        RemoveMainCommandLine();
        SetStatusLineHost(nullptr);
        ResetStatusLine();
        ResetDefaultFonts();
        ResetFontTable();
        FrontendTest::TearDown();
    }
    FieldHost host_;
    winsys::Hwnd client_ = 0;
};

TEST_F(StatusFonts, TheStatusLineTakesDefaultFontSixAndGrowsWithIt) {
    // Made with the status font: the message-line font of default font 6.
    ASSERT_TRUE(StatusLine().has_font);
    const int32_t index = NXGUIQSTATUSHFONT();
    ASSERT_GE(index, 0);
    EXPECT_EQ(StatusLine().font.face, GetFontAttrs(index)->face);
    const FontKey key = DefaultFontKey(kStatusLineFontNumber);
    EXPECT_STREQ(key.face, "MS Sans Serif");
    EXPECT_EQ(key.size, 10);
    const int32_t height = StatusLineHeight();

    // A much bigger font 6 (of a face this machine has): the status line is laid out again,
    // higher.
    ASSERT_EQ(NXSETDEFAULTFONT(kStatusLineFontNumber, kFace, 300, 0, 1), 0);
    EXPECT_EQ(NXGUIUPDATESTATUSFONT(), 0);
    SetStatusLineValues(7, 3, false, true);
    SetStatusMessage("Big");
    Drain();
    EXPECT_GT(StatusLineHeight(), height);
    winsys::WritePng(::testing::TempDir() + "status_line_big_font.png",
                     winsys::CaptureWindow(client_));

    // Without the host's callback nothing is applied.
    RemoveStatusLineCallbacks();
    ResetStatusLine();
    EXPECT_EQ(NXGUIUPDATESTATUSFONT(), 0);
    EXPECT_FALSE(StatusLine().has_font);
}

TEST_F(StatusFonts, TheCommandLineRereadsItsObjectsFontAndGrows) {
    const winsys::Hwnd field = StatusLine().command_line;
    ASSERT_NE(field, 0u);
    EXPECT_EQ(InputFieldFont(field), -1);
    const int32_t height = InputFieldHeight(field);
    FontKey key = DefaultFontKey(kCommandLineFontNumber);
    EXPECT_STREQ(key.face, "System");
    std::strcpy(key.face, kFace);
    key.size = 28;
    g_field_font = FindOrAddFont(key);
    ASSERT_GE(g_field_font, 0);
    SetInputFieldFontSource(&TestFieldFont);
    // The host's command-line font callback: the field re-reads its font.
    ResetCommandLineFont();
    EXPECT_EQ(InputFieldFont(field), g_field_font);
    EXPECT_GT(InputFieldHeight(field), height);
}

}  // namespace

}  // namespace desktop
