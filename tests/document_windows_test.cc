// Documents as a user handles them in the whole program (headless, the default macros): a press
// on a document behind another makes it the active one, by its text or by its title bar, and
// the status line then shows that document's line; the documents keep their place from the top
// of the main window when it changes height.
#include <sstream>
#include <string>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "tests/default_macros_fixture.h"
#include "winsys/testing/png_io.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using default_macros::DefaultMacros;

class DocumentWindows : public DefaultMacros {
  protected:
    // A press and release of the first button at a desktop point, and the screen brought up to
    // date as after any input.
    void Click(winsys::Point p) {
        winsys::InjectButton(1, true, p);
        winsys::InjectButton(1, false, p);
        Pump();
        RefreshScreen();
    }
    // A desktop point inside `window` that no other window covers, searched from its top-left
    // corner row by row.
    static winsys::Point VisiblePointOf(winsys::Hwnd window) {
        winsys::Rect r;
        winsys::QueryWindowRect(window, &r);
        for (int32_t y = r.top - 2; y > r.bottom; y -= 2)
            for (int32_t x = r.left + 2; x < r.right; x += 2) {
                winsys::Point p{x, y};
                winsys::MapWindowPoints(window, winsys::kDesktop, &p, 1);
                if (winsys::WindowFromPoint(winsys::kDesktop, p, true) == window) return p;
            }
        ADD_FAILURE() << "no visible point";
        return {0, 0};
    }
    static winsys::Hwnd ActiveDocument() {
        return winsys::Hwnd(GetWindowWord32(MainFrame().mdi_client, kMdiActiveWord));
    }
    static int32_t StatusLineNumber() { return StatusLine().values.pending_line; }
};

TEST_F(DocumentWindows, APressActivatesADocumentAndTheStatusLineFollowsIt) {
    const std::string second = dir.File("second.txt");
    {
        std::ofstream out(second, std::ios::binary);
        for (int i = 1; i <= 12; ++i) out << "line " << i << "\n";
    }
    Pump();  // what the start left for later is done: the first document maximized, the menus
    const winsys::Hwnd first_frame = ActiveDocument();
    ASSERT_NE(first_frame, 0u);
    ASSERT_EQ(Command("edit +i " + second), 0);
    const winsys::Hwnd second_frame = ActiveDocument();
    ASSERT_NE(second_frame, first_frame);
    // Both as ordinary windows (a maximised one hides its title bar), the second active.
    SetWindowState(first_frame, 'N');
    SetWindowState(second_frame, 'N');
    // Side by side: the main window's menu bar leaves too little room for one to show past the
    // other.
    TileMdiClient(MainFrame().mdi_client, 0);
    ActivateMdiChild(MainFrame().mdi_client, second_frame, 1);
    winsys::SetFocus(winsys::WindowFromId(second_frame, winsys::FID_CLIENT));
    Pump();
    for (int i = 0; i < 6; ++i) Key(winsys::VK_DOWN, 80);
    RefreshScreen();
    ASSERT_EQ(StatusLineNumber(), 7);

    // A press on the title bar of the document behind: it is the active one and its line
    // shows.
    Click(VisiblePointOf(winsys::WindowFromId(first_frame, winsys::FID_TITLEBAR)));
    EXPECT_EQ(ActiveDocument(), first_frame);
    EXPECT_EQ(StatusLineNumber(), 1);
    // A press on the text of the other, now behind: it becomes the active one and, as the
    // default macros answer a click into a document that was not active, the cursor goes to
    // the line pressed (not line 7, where it was), where the keys then go.
    Click(VisiblePointOf(winsys::WindowFromId(second_frame, winsys::FID_CLIENT)));
    EXPECT_EQ(ActiveDocument(), second_frame);
    const int32_t pressed = StatusLineNumber();
    EXPECT_NE(pressed, 7);
    ASSERT_GE(pressed, 1);
    Type("x");
    std::string line;
    std::istringstream lines(Text());
    for (int32_t n = 0; n < pressed && std::getline(lines, line);) ++n;
    EXPECT_NE(line.find('x'), std::string::npos) << Text();
    winsys::DumpDesktopPng(::testing::TempDir() + "document_windows_pressed.png");
}

TEST_F(DocumentWindows, DocumentsKeepTheirPlaceFromTheTopWhenTheMainWindowIsResized) {
    const winsys::Hwnd document = ActiveDocument();
    ASSERT_NE(document, 0u);
    SetWindowState(document, 'N');
    Pump();
    auto top_left = [&] {
        winsys::WindowPos pos;
        winsys::QueryWindowPos(document, &pos);
        winsys::Point p{0, pos.cy};
        winsys::MapWindowPoints(document, winsys::kDesktop, &p, 1);
        return p;
    };
    winsys::WindowPos main;
    winsys::QueryWindowPos(MainFrame().frame, &main);
    const winsys::Point before = top_left();
    // As a window manager sizes the main window from its bottom edge: its top stays.
    for (const int32_t dy : {-80, 60, 20}) {
        SCOPED_TRACE("height changed by " + std::to_string(dy));
        winsys::SetWindowPos(MainFrame().frame, 0, main.x, main.y - dy, main.cx, main.cy + dy,
                             winsys::SWP_MOVE | winsys::SWP_SIZE);
        Pump();
        RefreshScreen();
        EXPECT_EQ(top_left().x, before.x);
        EXPECT_EQ(top_left().y, before.y);
        winsys::QueryWindowPos(MainFrame().frame, &main);
    }
    winsys::DumpDesktopPng(::testing::TempDir() + "document_windows_resized.png");
}

}  // namespace
