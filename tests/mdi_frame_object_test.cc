// The MDI frame object of the running program: window record 3 made at start, tied to the main
// frame, is the parent of every editor window; stepping between editor windows goes through the
// MDI client and its child procedure; the object refuses to be hidden.
#include "tests/default_macros_fixture.h"

#include <string>

#include "common/error_codes.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/windows/control_layout.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class MdiFrameObjectTest : public DefaultMacros {
  protected:
    WindowRecord* Frame() { return MdiFrameObject(); }
    winsys::Hwnd MdiClient() { return GetMdiClient(MainFrame().client); }
    // The frame of the MDI client's active child.
    winsys::Hwnd ActiveChildFrame() {
        return winsys::Hwnd(GetWindowWord32(MdiClient(), kMdiActiveWord));
    }
    int32_t ChildCount() {
        WindowRecord* first = Frame()->first_child;
        if (first == nullptr) return 0;
        int32_t n = 0;
        WindowRecord* w = first;
        do {
            ++n;
            w = w->sibling_next;
        } while (w != first && n < 100);
        return n;
    }
    // Opens a second file in a window of its own; that window.
    WindowRecord* OpenSecondWindow() {
        const std::string second = dir.File("second.c");
        std::ofstream(second, std::ios::binary) << "int second;\n";
        EXPECT_EQ(Command("edit " + second), 0);
        return CurrentWindow();
    }
};

TEST_F(MdiFrameObjectTest, RecordThreeIsTheFrameObjectAndParentOfTheEditorWindows) {
    WindowRecord* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, GetWindowRecord(kMdiFrameRecordId));
    EXPECT_EQ(frame->object_type, kTypeMdiEditor);
    EXPECT_EQ(winsys::Hwnd(frame->frame_handle), MainFrame().frame);
    EXPECT_EQ(winsys::Hwnd(frame->client_handle), MainFrame().client);

    WindowRecord* first = CurrentWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->current_view, nullptr);
    EXPECT_EQ(first->parent, frame);
    EXPECT_EQ(first->host_mdi_frame, frame);
    EXPECT_EQ(frame->first_child, first);

    WindowRecord* second = OpenSecondWindow();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->parent, frame);
    EXPECT_EQ(ChildCount(), 2);
    // Each editor window has an MDI child frame in the main frame's MDI client.
    EXPECT_EQ(winsys::GetParent(winsys::Hwnd(first->frame_handle)), MdiClient());
    EXPECT_EQ(winsys::GetParent(winsys::Hwnd(second->frame_handle)), MdiClient());
    EXPECT_EQ(ActiveChildFrame(), winsys::Hwnd(second->frame_handle));

    // Editing an already shown file again finds its window among the frame's children.
    EXPECT_EQ(Command("edit " + file), 0);
    EXPECT_EQ(CurrentWindow(), first);
    EXPECT_EQ(ChildCount(), 2);
}

TEST_F(MdiFrameObjectTest, SwitchingStepsThroughTheChildrenInTheMdiClient) {
    WindowRecord* first = CurrentWindow();
    WindowRecord* second = OpenSecondWindow();
    ASSERT_NE(first, second);
    ASSERT_EQ(CurrentWindow(), second);

    // Through the MDI host: the MDI client activates the next child, whose child procedure
    // tells the engine (it becomes the frame's active child and the current window).
    EXPECT_EQ(SwitchWindow(true, kWindowMdiHost), first->id);
    Pump();
    EXPECT_EQ(ActiveChildFrame(), winsys::Hwnd(first->frame_handle));
    EXPECT_EQ(Frame()->active_child, first);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(first->client_handle));

    EXPECT_EQ(SwitchWindow(false, kWindowMdiHost), second->id);
    Pump();
    EXPECT_EQ(ActiveChildFrame(), winsys::Hwnd(second->frame_handle));
    EXPECT_EQ(Frame()->active_child, second);
    SetCurrentWindow(second);

    // The engine's own step follows the frame's ring of children.
    EXPECT_EQ(SwitchWindow(true, 0), 0);
    EXPECT_EQ(CurrentWindow(), first);
    EXPECT_EQ(SwitchWindow(true, 0), 0);
    EXPECT_EQ(CurrentWindow(), second);

    // The focus given to a child of the frame object activates it in the MDI client first.
    EXPECT_EQ(NXSETFOCUS(first->id), 0);
    Pump();
    EXPECT_EQ(ActiveChildFrame(), winsys::Hwnd(first->frame_handle));
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(first->client_handle));
}

TEST_F(MdiFrameObjectTest, ClosingWindowsLeavesTheFrameAndItsOtherChildren) {
    WindowRecord* first = CurrentWindow();
    WindowRecord* second = OpenSecondWindow();
    const int32_t second_id = second->id;
    // Closing the view closes its window: the MDI child frame goes, the other child stays.
    EXPECT_EQ(NXQUITVIEW(), 0);
    Pump();
    EXPECT_FALSE(IsWindowIdValid(second_id));
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_EQ(Frame()->first_child, first);

    // The last editor window closes too; the frame object is never closed (it stands for the
    // main window), and the next file opens in a new child of it.
    const int32_t first_id = first->id;
    SetCurrentWindow(first);
    EXPECT_EQ(NXQUITVIEW(), 0);
    Pump();
    EXPECT_FALSE(IsWindowIdValid(first_id));
    EXPECT_EQ(ChildCount(), 0);
    WindowRecord* after_close = CurrentWindow();
    SetCurrentWindow(Frame());
    EXPECT_EQ(CloseCurrentWindow(), 0);
    SetCurrentWindow(after_close);
    EXPECT_EQ(Command("edit " + file), 0);
    EXPECT_EQ(GetWindowRecord(kMdiFrameRecordId), Frame());
    EXPECT_TRUE(winsys::IsWindow(MainFrame().frame));
    ASSERT_EQ(ChildCount(), 1);
    EXPECT_EQ(CurrentWindow(), Frame()->first_child);
    EXPECT_NE(CurrentWindow()->frame_handle, 0u);
}

TEST_F(MdiFrameObjectTest, HidingTheFrameObjectIsRefused) {
    EXPECT_EQ(SetPropertyByHandle(*session.in, kMdiFrameRecordId, kPropVisible, nullptr, 0),
              kErrNotAllowedOnObject);
    EXPECT_TRUE(winsys::IsWindowVisible(MainFrame().frame));
}

}  // namespace
