/*
 * Runs the front end's window-system host against real windows and compares its answers with the
 * state of winsys. The fixture makes two overlapping frames, each with a window record that holds
 * its frame and client handles, and the tests hand those records to the host. The font tests
 * follow a face and style from the dialog through the default-font table to the realised font.
 * Fonts, translations and the idle hook are shared state, so they are reset after use.
 */
#include "desktop/frontend/window_system_host.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/modules/default_fonts.h"
#include "frontend_fixture.h"
#include "winsys/controls/frame.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/testing/message_loop_testing.h"

namespace desktop {

namespace {

bool MachineHasFace(const std::string& face) {
    if (!winsys::QueryFonts(face).empty()) return true;  // a built-in face
    const std::vector<std::string> outline = winsys::QueryOutlineFaces();
    return std::find(outline.begin(), outline.end(), face) != outline.end();
}

class WindowSystemHostTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before windows are made.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RegisterWindowClass("nx_client", DefaultWindowProc,
                                        g_window_words.object_offset + 4, 4));
        // The frames start at x 20 and 120 and are 200 wide, so they overlap by 100.
        for (int i = 0; i < 2; ++i) {
            frames[i] = CreateStdWindow(kCreateFrame, 0x3B, "nx_client",
                                        i == 0 ? "First" : "Second", winsys::WS_VISIBLE,
                                        20 + 100 * i, 30, 200, 150, 0, 7, nullptr, nullptr);
            ASSERT_NE(frames[i], 0u);
            objects[i] = AllocWindowRecord();
            objects[i]->frame_handle = uint32_t(frames[i]);
            objects[i]->client_handle =
                uint32_t(winsys::WindowFromId(frames[i], winsys::FID_CLIENT));
        }
    }
    void TearDown() override {
        for (WindowRecord* w : objects) FreeWindowRecord(w);
        // Done here rather than in the test that adds a translation, so it also happens when that
        // test stops early.
        ResetFontTranslations();
        FrontendTest::TearDown();
    }

    // The place of a desktop child in the z-order, 0 the top.
    static int ZIndex(winsys::Hwnd window) {
        // Walks from the top window downwards, so a smaller index is nearer the top. A window that
        // is not a desktop child gives -1, which would compare as above the top one.
        int n = 0;
        for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w;
             w = winsys::QueryWindow(w, winsys::Relation::kNext), ++n) {
            if (w == window) return n;
        }
        return -1;
    }

    FrontEndWindowSystem host;
    winsys::Hwnd frames[2] = {};
    WindowRecord* objects[2] = {};
};

// Every face the default-font table starts with, and a face the ini file translates, is
// realised in a face this machine has.
TEST_F(WindowSystemHostTest, DefaultFacesBecomeFacesThisMachineHas) {
    // Starts from the initial table, whatever fonts an earlier test has set.
    ResetDefaultFonts();
    for (int number : {2, 5, 6, 7, 15}) {
        int32_t size = FindDefaultFont(number)->size;
        const std::string face = RealisedDefaultFace(FindDefaultFont(number)->face, &size);
        EXPECT_TRUE(MachineHasFace(face)) << number << " " << face;
        EXPECT_EQ(size, FindDefaultFont(number)->size) << "the system names keep their size";
    }
    const std::vector<std::string> outline = winsys::QueryOutlineFaces();
    if (outline.empty()) GTEST_SKIP() << "no outline fonts on this machine";
    // The target size is in tenths: 120 becomes 12 below. The entry has source size 0 and still
    // applies to the request for size 10.
    ASSERT_EQ(AddFontTranslation(0, "Tms Rmn", 0, outline.front().c_str(), 120), 0);
    int32_t size = 10;
    // A realised face holds at most kFaceNameBytes - 1 characters, so the expected name is cut the
    // same way.
    EXPECT_EQ(RealisedDefaultFace("Tms Rmn", &size), outline.front().substr(0, kFaceNameBytes - 1));
    EXPECT_EQ(size, 12);
}

// The font dialog of the macros offers the style: Alt and a letter toggles bold, italic,
// underline and strike-out; the choice comes back in the font the macros get, is kept where the
// font is stored (a default font) and is realised with it. Cancelled, the style stays.
class FontDialogStyles : public WindowSystemHostTest {
  protected:
    void SetUp() override {
        desktopWidth = 480;  // the whole dialog in the picture
        desktopHeight = 320;
        WindowSystemHostTest::SetUp();
    }
};

TEST_F(FontDialogStyles, TheFontDialogKeepsTheStyleChosen) {
    const std::vector<std::string> outline = winsys::QueryOutlineFaces();
    if (outline.empty()) GTEST_SKIP() << "no outline fonts on this machine";
    // ShowFontDialog returns only once the dialog is closed, so the keys come from an idle hook
    // that sends one per call. The picture path also picks the ending: with a path the dialog is
    // drawn to it and accepted, with an empty one it is cancelled.
    auto type_alt = [](std::string letters, std::string png) {
        // The hook outlives this call and may be copied, so the position lives in shared storage.
        auto next = std::make_shared<size_t>(0);
        winsys::SetIdleHook([letters, next, png] {
            // For "biuk" calls 0 to 3 send the letters, call 4 the closing key, and later calls
            // report nothing to do.
            if (*next > letters.size()) return false;
            winsys::KeyEvent k;
            if (*next == letters.size()) {  // the dialog as the user sees it, then Enter or Esc
                if (!png.empty()) winsys::DumpDesktopPng(png);
                k.virtualKey = png.empty() ? winsys::VK_ESC : winsys::VK_ENTER;
            } else {
                k.character = uint16_t(letters[*next]);
                k.extraFlags = winsys::KC_ALT;
            }
            // Advanced before the key goes in, so an idle call made during the injection would not
            // send the same key again.
            ++*next;
            winsys::InjectKey(k);
            return true;
        });
    };
    FontChoice font;
    font.face = outline.front();
    font.size = 18;
    // Italic is set beforehand so that the test sees a toggle switch a style off as well as on.
    font.style = int32_t(kFontStyleItalic);
    // Bold on, italic off, underline and strike-out on.
    type_alt("biuk", ::testing::TempDir() + "font_dialog_styles.png");
    ASSERT_EQ(host.ShowFontDialog(1, &font), 0);
    const int32_t chosen =
        int32_t(kFontStyleBold | kFontStyleUnderline | kFontStyleStrikeOut);
    EXPECT_EQ(font.style, chosen);
    EXPECT_EQ(font.face, outline.front());
    EXPECT_EQ(font.size, 18);
    EXPECT_EQ(FormatFontString(font, false), outline.front() + ",18," + std::to_string(chosen) + ",1,");
    // Kept as a default font and realised with the style.
    ASSERT_EQ(NXSETDEFAULTFONT(kStatusLineFontNumber, font.face.c_str(), font.size * 10, font.style,
                               font.third),
              0);
    int style = 0;
    ASSERT_EQ(NXGETDEFAULTFONT(kStatusLineFontNumber, nullptr, 0, nullptr, &style, nullptr), 0);
    EXPECT_EQ(style, chosen);
    const winsys::FontAttrs* attrs =
        GetFontAttrs(FindOrAddFont(DefaultFontKey(kStatusLineFontNumber)));
    ASSERT_NE(attrs, nullptr);
    // Masked to the four style bits, so other selection bits don't matter; italic is included to
    // prove it is off.
    EXPECT_EQ(attrs->selection & (winsys::FATTR_SEL_BOLD | winsys::FATTR_SEL_ITALIC |
                                  winsys::FATTR_SEL_UNDERSCORE | winsys::FATTR_SEL_STRIKEOUT),
              winsys::FATTR_SEL_BOLD | winsys::FATTR_SEL_UNDERSCORE | winsys::FATTR_SEL_STRIKEOUT);
    // Toggled and then cancelled: nothing changes.
    type_alt("bu", "");
    // A non-zero answer means cancelled. Accepted, "bu" would have cleared bold and underline.
    EXPECT_NE(host.ShowFontDialog(1, &font), 0);
    EXPECT_EQ(font.style, chosen);
    // The hook would otherwise stay installed for the tests that follow.
    winsys::SetIdleHook(nullptr);
    ResetDefaultFonts();
}

TEST_F(WindowSystemHostTest, WindowsAreFoundOrderedSizedAndMapped) {
    EXPECT_EQ(host.ActivateWindowByTitle("Second", ""), 0);
    EXPECT_EQ(host.ActivateWindowByTitle("Third", ""), kErrStringNotFound);

    ScreenRect r;
    ASSERT_TRUE(host.TopWindowRect(objects[1], &r));
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 150);

    // A point of the first client, on the screen and in the second client.
    int32_t x = 10, y = 10;
    // A null object stands for the screen, as source or as target.
    host.MapPoint(objects[0], nullptr, &x, &y);
    TopDownRect client;
    GetWindowScreenRect(winsys::Hwnd(objects[0]->client_handle), &client);
    EXPECT_EQ(x, client.left + 10);
    EXPECT_EQ(y, client.top + 10);
    // Goes from the screen through the second client back to the first, which must give the
    // starting point 10, 10 again.
    host.MapPoint(nullptr, objects[1], &x, &y);
    host.MapPoint(objects[1], objects[0], &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);

    // True sends the frame to the back, so its index becomes the larger one.
    host.SetFrameZOrder(objects[0], true);
    EXPECT_GT(ZIndex(frames[0]), ZIndex(frames[1]));
    host.PlaceWindowBehind(objects[1], objects[0], false);
    EXPECT_LT(ZIndex(frames[0]), ZIndex(frames[1]));
    // With no window to go behind, the second frame comes back above the first.
    host.PlaceWindowBehind(objects[1], nullptr, false);
    EXPECT_GT(ZIndex(frames[0]), ZIndex(frames[1]));

    host.SetWindowState(objects[0], 3);
    EXPECT_EQ(host.WindowState(objects[0]), 3);
    host.SetWindowState(objects[0], 1);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateRestored);
    // Hiding first makes the next step show that state 4 brings a hidden window back; like state 1
    // it reads back as restored.
    host.SetWindowState(objects[0], 0);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateHidden);
    host.SetWindowState(objects[0], 4);
    EXPECT_EQ(host.WindowState(objects[0]), kWindowStateRestored);
}

TEST_F(WindowSystemHostTest, KeysAndTheMessageLoop) {
    winsys::KeyEvent ctrl;
    ctrl.virtualKey = winsys::VK_CTRL;
    ctrl.scanCode = 29;  // the left Ctrl key
    winsys::InjectKey(ctrl);
    // The key state is read before any message is processed, so it follows the injection itself.
    EXPECT_TRUE(host.IsKeyDown(HeldKey::kCtrl));
    EXPECT_FALSE(host.IsKeyDown(HeldKey::kShift));
    ctrl.release = true;
    winsys::InjectKey(ctrl);
    EXPECT_FALSE(host.IsKeyDown(HeldKey::kCtrl));
    // Clears the key messages out of the queue, so that the next step handles the posted WM_USER.
    Drain();

    ASSERT_TRUE(winsys::PostMsg(frames[0], winsys::WM_USER, 0, 0));
    EXPECT_TRUE(host.RunMessageLoopStep());
    ASSERT_TRUE(winsys::PostMsg(0, winsys::WM_QUIT, 0, 0));
    EXPECT_FALSE(host.RunMessageLoopStep());
    winsys::QueueMessage m;
    // Removing the message both proves that the step left it queued and keeps it from ending a
    // later loop.
    ASSERT_TRUE(winsys::PeekMsg(&m, 0, 0, 0, true));
    EXPECT_EQ(m.msg, winsys::WM_QUIT) << "the quit stays for the main loop";
}

}  // namespace

}  // namespace desktop
