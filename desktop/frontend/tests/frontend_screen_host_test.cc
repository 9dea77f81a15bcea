/*
 * Checks when the front end's screen host counts a window as being painted, and what that does to
 * a text cursor created in the meantime. The fixture makes two visible windows of one class, so
 * that one window's paint can be nested in the other's. A WindowPaintScope marks the paint for as
 * long as it lives. The cursor test installs the host for the engine first, then reads visibility
 * back from the window system.
 */
#include "desktop/frontend/frontend_screen_host.h"

#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_cursor.h"
#include "engine/display/screen/text_geometry.h"
#include "frontend_fixture.h"
#include "winsys/core/input.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class FrontEndScreenHostTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // A fatal failure in the base SetUp only returns from that call, so it has to be checked
        // before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RegisterWindowClass("sh_client", Plain, g_window_words.object_offset + 8, 0));
        client = NewClient();
        other = NewClient();
    }
    winsys::Hwnd NewClient() {
        return CreateStdWindow(0, 0, "sh_client", "", winsys::WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                               nullptr, nullptr);
    }
    static bool CursorVisible() {
        winsys::CursorInfo info;
        return winsys::QueryCursorInfo(&info) && info.visible;
    }
    FrontEndScreenHost host;
    winsys::Hwnd client = 0;
    winsys::Hwnd other = 0;
};

TEST_F(FrontEndScreenHostTest, APaintIsInProgressOnlyForItsWindowAndOnlyWhileItRuns) {
    EXPECT_FALSE(host.PaintInProgress(client));
    {
        const WindowPaintScope painting(client);
        EXPECT_TRUE(host.PaintInProgress(client));
        EXPECT_FALSE(host.PaintInProgress(other));
        EXPECT_FALSE(host.PaintInProgress(0));
        {
            // Another window's paint handled inside this one.
            const WindowPaintScope nested(other);
            EXPECT_TRUE(host.PaintInProgress(other));
            EXPECT_FALSE(host.PaintInProgress(client));
        }
        // The end of the nested scope makes the outer window current again.
        EXPECT_TRUE(host.PaintInProgress(client));
    }
    EXPECT_FALSE(host.PaintInProgress(client));
}

TEST_F(FrontEndScreenHostTest, ACursorMadeDuringThePaintWaitsForThePaintToShowIt) {
    const ScopedScreenHost installed(&host);
    EditScreen screen;
    ASSERT_EQ(InitEditScreen(&screen, client, GeometryInputs{}), kGeometryOk);
    {
        const WindowPaintScope painting(client);
        screen.cursor_hide_count = 1;
        CreateTextCursor(&screen, 0, false);
        EXPECT_FALSE(CursorVisible());
        EXPECT_EQ(screen.cursor_hide_count, 2) << "the paint's end shows the cursor";
    }
    // The paint left the count at 2; from 0 no earlier hide can keep the second cursor invisible.
    screen.cursor_hide_count = 0;
    CreateTextCursor(&screen, 0, false);
    EXPECT_TRUE(CursorVisible()) << "outside a paint the cursor shows at once";
    DestroyTextCursor(&screen);
    FreeEditScreen(&screen);
}

}  // namespace

}  // namespace desktop
