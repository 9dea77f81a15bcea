// Window operations over the headless window system: the window state letters going round,
// and scroll-bar ranges that are not sent again when unchanged.
#include "desktop/objects/windows/object_window_ops_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/base/constants.h"
#include "winsys/controls/frame.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Runs window operations on records whose handles name windows of the headless window system. A
// test makes the record, creates the window and stores its handles in the record, and only then
// calls the operations, which reach the window through those handles. The results are read back
// through the state letter or from the scroll bar. made_ holds ids instead of pointers, so
// TearDown can tell which records still exist before it frees them and then ends the base fixture.
class ObjectWindowGeometry : public WinsysTest {
  protected:
    std::vector<int32_t> made_;

    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ASSERT_TRUE(winsys::RegisterClass("geometry_stand_in", winsys::DefWindowProc, 0, 0));
    }
    void TearDown() override {
        for (int32_t id : made_) {
            // A record that is already gone fails this check and is not freed a second time.
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        WinsysTest::TearDown();
    }
    WindowRecord* Make(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }
};

TEST_F(ObjectWindowGeometry, WindowStateLettersGoRound) {
    WindowRecord* form = Make(kTypeForm, nullptr);
    winsys::Hwnd client = 0;
    // The call returns the frame and hands out the client window inside it through its last
    // argument; the record needs both handles.
    form->frame_handle = winsys::CreateStdFrame(
        0, winsys::WS_VISIBLE, winsys::FCF_TITLEBAR | winsys::FCF_SIZEBORDER | winsys::FCF_MINMAX,
        "geometry_stand_in", "form", 0, 0, &client);
    ASSERT_NE(form->frame_handle, 0u);
    winsys::SetWindowPos(form->frame_handle, 0, 30, 30, 200, 150,
                         winsys::SWP_MOVE | winsys::SWP_SIZE);
    form->client_handle = client;
    EXPECT_EQ(GetWindowStateLetter(form), 'N');
    struct Step {
        // The two differ only for 'R', which names an action and not a state, so it is set but
        // never read.
        char set, read;
    };
    // (Restoring a minimised window brings back the state it had before: normal here.)
    for (const Step& s : {Step{'M', 'M'}, Step{'N', 'N'}, Step{'I', 'I'}, Step{'R', 'N'},
                          Step{'M', 'M'}, Step{'N', 'N'}}) {
        SetWindowStateLetter(form, s.set);
        EXPECT_EQ(GetWindowStateLetter(form), s.read) << "after " << s.set;
    }

    // Hidden by its window flags: always 'N', and a set leaves the frame alone.
    SetWindowStateLetter(form, 'M');
    form->window_flags |= kWindowHidden;
    EXPECT_EQ(GetWindowStateLetter(form), 'N');
    SetWindowStateLetter(form, 'I');
    form->window_flags &= ~kWindowHidden;
    // With the flag cleared the frame still reads as maximised, which shows that the 'I' set while
    // hidden did not reach it.
    EXPECT_EQ(GetWindowStateLetter(form), 'M');

    // An editor control without parent has no state of its own; neither has a windowless one.
    WindowRecord* editor = Make(kTypeEditorControl, nullptr);
    // The borrowed frame is maximised at this point, so an answer taken from the window would be
    // 'M'.
    editor->frame_handle = form->frame_handle;
    EXPECT_EQ(GetWindowStateLetter(editor), 'N');
    WindowRecord* image = Make(kTypeImage, form);
    EXPECT_EQ(GetWindowStateLetter(image), 'N');
    // Gives the borrowed handle back: only the form's record names the frame when TearDown frees
    // the records.
    editor->frame_handle = 0;
}

TEST_F(ObjectWindowGeometry, ScrollBarRangeTakesTheMinimumForALowMaximumAndKeepsThePosition) {
    WindowRecord* bar = Make(kTypeHScroll, nullptr);
    // The window must be a real scroll bar, since it has to keep a range and answer the SBM_
    // messages sent below.
    bar->frame_handle = winsys::CreateWindow(winsys::kDesktop, "#8", "", winsys::WS_VISIBLE, 0, 0,
                                             100, 16, 0, winsys::HWND_TOP, 0, nullptr);
    ASSERT_NE(bar->frame_handle, 0u);
    EXPECT_EQ(SetScrollBarRange(bar, 0, 50, 'S', 0, false), 0);
    winsys::SendMsg(bar->frame_handle, winsys::SBM_SETPOS, 20, 0);
    // The maximum 5 lies below the minimum 10, so the range becomes 10 to 10 and the position 20
    // has nowhere to go but 10.
    EXPECT_EQ(SetScrollBarRange(bar, 10, 5, 'S', 0, false), 0);
    int32_t first = -1, last = -1;
    GetScrollBarRange(bar->frame_handle, &first, &last, 0);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(GetScrollBarPos(bar->frame_handle, 0), 10);  // the old position, clamped
    EXPECT_EQ(SetScrollBarRange(bar, 0, 50, 'S', 0, false), 0);
    // 30 is neither end of the range, so a reset of the position to either end would show.
    winsys::SendMsg(bar->frame_handle, winsys::SBM_SETPOS, 30, 0);
    EXPECT_EQ(SetScrollBarRange(bar, 0, 50, 'S', 0, false), 0);  // unchanged: not sent
    EXPECT_EQ(GetScrollBarPos(bar->frame_handle, 0), 30);
    WindowRecord* none = Make(kTypeForm, nullptr);
    // The answer is 0 as for a range that was set, so a caller cannot tell the two apart by it.
    EXPECT_EQ(SetScrollBarRange(none, 0, 9, 'V', 3, true), 0);  // no window: nothing
}

}  // namespace

}  // namespace desktop
