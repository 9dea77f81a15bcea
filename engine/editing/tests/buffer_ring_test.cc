// Switching buffers and windows, closing views and windows, deleting buffers, and what a failing
// window host leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/testing/selections_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "fresh_record_tables.h"

namespace engine {

namespace {

// Builds the rings of buffers, windows and views that the tests switch, close and delete. Buffer
// and Window create records and note their ids, Show connects the two through the real attach
// code, and the scripted host logs what the engine asks of the window system.
class BufferRing : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    ScriptedWindowHost host;
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};
    ScopedWindowHost host_scope{&host};
    // Ids are kept instead of pointers because a test may free a record itself; TearDown can ask
    // whether an id is still valid, but not whether a pointer is.
    std::vector<int32_t> windows;
    std::vector<int32_t> buffers;

    void SetUp() override { StartWithFreshRecordTables(); }
    void TearDown() override {
        // Windows go before buffers, since their views point at buffers. Within a window, the
        // views are removed first, then the window leaves the ring, and its record is freed last.
        for (int32_t id : windows) {
            if (WindowRecord* w = GetWindowRecord(id)) {
                while (w->current_view) RemoveWindowCurrentView(w);
                UnlinkGlobalRingEntry(w);
                FreeWindowRecord(w);
            }
        }
        for (int32_t id : buffers) {
            if (IsBufferIdValid(id)) FreeBufferRecord(BufferRecordByHandle(id));
        }
        // Both globals would otherwise still point at freed window records when the next test
        // starts.
        SetCurrentWindow(nullptr);
        SetMdiFrameObject(nullptr);
    }

    // A buffer after the current one in the ring.
    BufferRecord* Buffer(const char* name, uint8_t flags = 0) {
        // The ring position depends on the current window's buffer: while a is shown there,
        // creating b and then c gives the ring a, c, b.
        BufferRecord* b = CreateBufferRecord();
        b->file_name.assign(name);
        b->buffer_flags = flags;
        buffers.push_back(b->id);
        return b;
    }

    // A visible top-level window, alone in its sibling ring unless `after` is given.
    WindowRecord* Window(WindowRecord* after = nullptr) {
        WindowRecord* w = AllocWindowRecord();
        w->object_type = kTypeForm;
        if (after) {
            // Both old neighbours are read before after->sibling_next is overwritten in the last
            // step. If `after` was alone, its sibling_next is itself, so the same four assignments
            // yield a ring of two.
            w->sibling_prev = after;
            w->sibling_next = after->sibling_next;
            after->sibling_next->sibling_prev = w;
            after->sibling_next = w;
        } else {
            w->sibling_next = w->sibling_prev = w;
        }
        windows.push_back(w->id);
        return w;
    }

    // Shows the buffer in the window through the attach (a new view when asked).
    PositionRecord* Show(WindowRecord* w, BufferRecord* b, int32_t mode = 0) {
        // The attach works on the current window, so w is made current for the call and the
        // earlier one is put back. If there was none, w stays current.
        WindowRecord* before = CurrentWindow();
        SetCurrentWindow(w);
        PositionRecord* view = nullptr;
        EXPECT_EQ(AttachBufferToWindow(HomePosition(b), b, &view, mode, false), 0);
        if (before) SetCurrentWindow(before);
        return view;
    }

    // Counts the home position along with the views, so a buffer shown nowhere gives 1. The limit
    // of 1000 turns a ring that does not close into a failed count instead of an endless loop.
    static int RingCount(const BufferRecord* b) {
        int n = 0;
        const PositionRecord* p = b->position_ring;
        if (!p) return 0;
        do {
            ++n;
            p = p->buffer_next;
        } while (p != b->position_ring && n < 1000);
        return n;
    }
};

TEST_F(BufferRing, DeletingABufferShownInTwoWindowsSwitchesBothToThePreviousBuffer) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w1 = Window();
    Show(w1, a);
    SetCurrentWindow(w1);
    BufferRecord* b = Buffer("b");  // a, b
    BufferRecord* c = Buffer("c");  // a, c, b
    WindowRecord* w2 = Window(w1);
    Show(w2, c);
    Show(w1, c);
    // The previous buffer is the one the windows should fall back to, so the test first makes sure
    // that it is a and not b.
    ASSERT_EQ(c->ring_prev, a);
    const int32_t c_id = c->id;
    host.log.clear();
    // With w2 current, the deletion also has to reach w1's view and then come back, which the
    // check on CurrentWindow relies on.
    SetCurrentWindow(w2);

    DeleteBufferRecord(c);

    EXPECT_FALSE(IsBufferIdValid(c_id));
    EXPECT_EQ(w1->current_view->buffer, a);
    EXPECT_EQ(w2->current_view->buffer, a);
    EXPECT_EQ(CurrentWindow(), w2) << "the current window is restored";
    EXPECT_EQ(a->ring_next, b);
    EXPECT_EQ(b->ring_next, a);
    // The comparison covers the whole log, so it also shows that switching the two windows raised
    // no focus events.
    EXPECT_EQ(host.log, (std::vector<std::string>{"delete-hooks " + std::to_string(c_id)}));
    EXPECT_EQ(RingCount(a), 3) << "home and the two views";
    EXPECT_NE(w2->current_view->refresh_flags & 0xBE, 0u);
}

TEST_F(BufferRing, DeletingTheOnlyShownBufferSwitchesToAHiddenOneAndDeletesEveryViewOfIt) {
    BufferRecord* hidden = Buffer("hidden", kBufferHidden);
    WindowRecord* w = Window();
    Show(w, hidden);
    SetCurrentWindow(w);
    BufferRecord* shown = Buffer("shown");
    // Without kAttachNewView the window's existing view changes its buffer; the next call adds a
    // second view beside it.
    Show(w, shown);
    Show(w, shown, kAttachNewView);  // two views of it in one window
    DeleteBufferRecord(shown);
    ASSERT_NE(w->current_view, nullptr);
    EXPECT_EQ(w->current_view->buffer, hidden);
    // The neighbour in the window's view ring is checked too, because switching just the current
    // view would leave the other pointing at a deleted buffer.
    EXPECT_EQ(w->current_view->window_next->buffer, hidden);

    // A buffer alone in the ring has nothing to switch to: its views go with it.
    BufferRecord* lone = CreateBufferRecord();
    // The neighbours are joined while lone's own links still lead to them, and lone is closed on
    // itself afterwards. It is not noted in `buffers`, as this test deletes it itself.
    lone->ring_prev->ring_next = lone->ring_next;  // take it out by hand
    lone->ring_next->ring_prev = lone->ring_prev;
    lone->ring_next = lone->ring_prev = lone;
    WindowRecord* w2 = Window();
    Show(w2, lone);
    DeleteBufferRecord(lone);
    EXPECT_EQ(w2->current_view, nullptr);
}

TEST_F(BufferRing, NextBufferSkipsHiddenBuffersUnlessAskedAndKeepsRefreshWithR) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w = Window();
    Show(w, a);
    SetCurrentWindow(w);
    BufferRecord* h = Buffer("h", kBufferHidden);  // a, h
    // The one other buffer is hidden, so the call succeeds without switching; finding no candidate
    // is not an error.
    EXPECT_EQ(SwitchBuffer(true, 0), 0);
    EXPECT_EQ(w->current_view->buffer, a) << "no other shown buffer: the window keeps it";
    EXPECT_EQ(SwitchBuffer(true, kSwitchHidden), 0);
    EXPECT_EQ(w->current_view->buffer, h);

    // Distinct bits in the view and in h show where each goes. After the switch from h to a, the
    // view still has 0x8000, and h's 0x4000 has arrived in a, whose own flags were cleared here.
    a->refresh_flags = h->refresh_flags = 0;
    w->current_view->refresh_flags = 0x8000;
    h->refresh_flags = 0x4000;
    EXPECT_EQ(NXPREVBUFFER(w->id, kSwitchHidden | kSwitchKeepRefresh), 0);
    EXPECT_EQ(w->current_view->buffer, a);
    EXPECT_EQ(w->current_view->refresh_flags, 0x8000u);
    EXPECT_EQ(a->refresh_flags, 0x4000u) << "the flags of the buffer left go to the one shown";

    WindowRecord* empty = Window();
    // A window without a view answers -2073 and an unknown id -2088. Neither call may leave
    // another window current.
    EXPECT_EQ(NXNEXTBUFFER(empty->id, 0), -2073);
    EXPECT_EQ(NXNEXTBUFFER(9999, 0), -2088);
    EXPECT_EQ(CurrentWindow(), w);
}

TEST_F(BufferRing, SwitchingBackRemembersThePlaceUnlessN) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w = Window();
    Show(w, a);
    SetCurrentWindow(w);
    Buffer("b");
    // Leaving a copies the view's column 17 to a's home position, and coming back restores it from
    // there. With two buffers in the ring, one step either way reaches the other.
    w->current_view->column = 17;
    EXPECT_EQ(SwitchBuffer(true, 0), 0);
    EXPECT_EQ(HomePosition(a)->column, 17);
    EXPECT_EQ(SwitchBuffer(false, 0), 0);
    EXPECT_EQ(w->current_view->column, 17);
    // Column 3 is given up on purpose: with kSwitchDoNotRemember the home position keeps the 17
    // from the earlier switch.
    w->current_view->column = 3;
    EXPECT_EQ(SwitchBuffer(true, kSwitchDoNotRemember), 0);
    EXPECT_EQ(HomePosition(a)->column, 17);
}

TEST_F(BufferRing, ActivateViewByIdRefusesHomePositionsAndUnknownIds) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w1 = Window();
    WindowRecord* w2 = Window(w1);
    PositionRecord* v1 = Show(w1, a);
    Show(w2, a);
    SetCurrentWindow(w2);
    // The call takes window ids as they are and view ids complemented, so view 5 is passed as -6.
    // View 0 becomes -1, which keeps it apart from a plain 0. A home position has a valid id but
    // belongs to no window, so it is refused like an unknown one.
    EXPECT_EQ(NXACTIVATEVIEW(~a->home_view), -3015);
    EXPECT_EQ(NXACTIVATEVIEW(0), -3015);
    EXPECT_EQ(NXACTIVATEVIEW(9999), -3015);
    EXPECT_EQ(CurrentWindow(), w2);
    EXPECT_EQ(NXACTIVATEVIEW(~v1->id), 0);
    EXPECT_EQ(CurrentWindow(), w1);
    EXPECT_EQ(NXACTIVATEVIEW(w2->id), 0);
    EXPECT_EQ(CurrentWindow(), w2);
}

TEST_F(BufferRing, AFocusedWindowBecomesCurrentOnlyWhileNoMacroRuns) {
    BufferRecord* b = Buffer("a.c");
    WindowRecord* first = Window();
    WindowRecord* second = Window(first);
    WindowRecord* bare = Window(second);
    Show(first, b);
    Show(second, b);
    SetCurrentWindow(first);

    // Both refused cases run while `first` is current, so the last call is the one that can make
    // `second` current.
    macros.at_base_level = false;
    ActivateWindowView(second);
    EXPECT_EQ(CurrentWindow(), first) << "a running macro keeps its current window";
    macros.at_base_level = true;
    ActivateWindowView(bare);
    EXPECT_EQ(CurrentWindow(), first) << "a window without a view is not made current";
    ActivateWindowView(second);
    EXPECT_EQ(CurrentWindow(), second);
}

TEST_F(BufferRing, QuitViewClosesTheCurrentViewThenTheWindow) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w = Window();
    PositionRecord* first = Show(w, a);
    SetCurrentWindow(w);
    BufferRecord* b = Buffer("b");
    Show(w, b, kAttachNewView);
    ASSERT_EQ(w->current_view->buffer, b);
    // The second quit frees the window record, so the id is copied while w can still be read.
    const int32_t id = w->id;
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(w->current_view, first);
    // Closing the last view of b does not delete the buffer; its home position remains in the
    // ring.
    EXPECT_EQ(RingCount(b), 1) << "only b's home is left";
    host.log.clear();
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"destroy " + std::to_string(id)}));
    EXPECT_FALSE(IsWindowIdValid(id));
    EXPECT_EQ(RingCount(a), 1);
    EXPECT_EQ(NXQUITVIEW(), -2073) << "no current window left to quit";
}

TEST_F(BufferRing, FailingWindowHostLeavesTheRecordsAsTheyWere) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w = Window();
    // An object type of 0 makes the attach ask the host for a window, which the scripted result
    // then refuses. The checks below cover each thing the attach could have left half done: the
    // view, the view ring, the type and the buffer's ring.
    w->object_type = 0;
    SetCurrentWindow(w);
    host.create_result = -1;
    PositionRecord* view = nullptr;
    EXPECT_EQ(AttachBufferToWindow(HomePosition(a), a, &view, 0, false), -2028);
    EXPECT_EQ(w->current_view, nullptr);
    EXPECT_EQ(w->view_ring_next, nullptr);
    EXPECT_EQ(w->object_type, 0);
    EXPECT_EQ(RingCount(a), 1);

    host.create_result = 0;
    ASSERT_EQ(AttachBufferToWindow(HomePosition(a), a, &view, 0, false), 0);
    // The child is linked by hand, with its parent, a sibling ring of its own and the parent's
    // first_child, so that closing w has to deal with it as well.
    WindowRecord* child = AllocWindowRecord();
    windows.push_back(child->id);
    child->parent = w;
    child->sibling_next = child->sibling_prev = child;
    w->first_child = child;
    host.destroy_result = -5;
    // This is w's one view, so quitting it means closing the window. The host's -5 comes back
    // unchanged, and the view, the child and the current window must all survive; the count of 2
    // is a's home and that view.
    EXPECT_EQ(NXQUITVIEW(), -5);
    EXPECT_EQ(CurrentWindow(), w);
    EXPECT_EQ(w->current_view, view);
    EXPECT_TRUE(IsWindowIdValid(child->id));
    EXPECT_EQ(RingCount(a), 2);

    host.destroy_result = 0;
    // The id is copied first, because the close below frees the child's record.
    const int32_t child_id = child->id;
    EXPECT_EQ(CloseCurrentWindow(), 0);
    EXPECT_FALSE(IsWindowIdValid(child_id)) << "children go with the window";
    EXPECT_EQ(RingCount(a), 1);
}

// A host whose window procedure releases the object's own record while its window goes, as
// a control's procedure does on its destroy message.
class ReleasingHost : public ScriptedWindowHost {
  public:
    int32_t DestroyObjectWindow(WindowRecord* window) override {
        // The base class is given the record, so it must run before the record is freed.
        const int32_t rc = ScriptedWindowHost::DestroyObjectWindow(window);
        FreeWindowRecord(window);
        return rc;
    }
};

TEST_F(BufferRing, ARecordReleasedWhileItsWindowGoesIsNotFreedAgain) {
    ReleasingHost releasing;
    ScopedWindowHost scope{&releasing};
    WindowRecord* w = Window();
    WindowRecord* child = AllocWindowRecord();
    // Both records are gone after the close, so their ids are taken beforehand.
    const int32_t ids[] = {w->id, child->id};
    child->parent = w;
    child->sibling_next = child->sibling_prev = child;
    w->first_child = child;
    SetCurrentWindow(w);
    EXPECT_EQ(CloseCurrentWindow(), 0);  // a second free of the window's record fails an assertion
    for (int32_t id : ids) EXPECT_FALSE(IsWindowIdValid(id)) << "the child goes all the same";
}

TEST_F(BufferRing, SwitchWindowStepsOverHiddenSiblingsAndRaisesFocusEvents) {
    BufferRecord* a = Buffer("a");
    WindowRecord* w1 = Window();
    WindowRecord* w2 = Window(w1);
    WindowRecord* w3 = Window(w2);
    for (WindowRecord* w : {w1, w2, w3}) Show(w, a);
    // The sibling ring is w1, w2, w3. Going forward from w1 passes the hidden w2 and lands on w3;
    // going back from w3 with kWindowHiddenToo stops at w2.
    w2->window_flags = kWindowHidden;
    SetCurrentWindow(w1);
    EXPECT_EQ(SwitchWindow(true, 0), 0);
    EXPECT_EQ(CurrentWindow(), w3);
    EXPECT_EQ(host.log.back(), "focus " + std::to_string(w1->id) + ">" + std::to_string(w3->id));
    host.log.clear();
    EXPECT_EQ(SwitchWindow(false, kWindowHiddenToo | kWindowNoFocusEvents), 0);
    EXPECT_EQ(CurrentWindow(), w2);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(SwitchWindow(true, 0), 0) << "a hidden current window stays";
    EXPECT_EQ(CurrentWindow(), w2);
}

TEST_F(BufferRing, MdiWindowsAreCreatedMovedAndNumbered) {
    WindowRecord* frame = Window();
    SetMdiFrameObject(frame);
    EXPECT_EQ(CreateChildWindowRecord(frame), 0) << "the MDI frame gets children otherwise";
    // Success is 0, not the new id. The created window becomes current, and the test picks it up
    // from there.
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    WindowRecord* m1 = CurrentWindow();
    windows.push_back(m1->id);
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    WindowRecord* m2 = CurrentWindow();
    windows.push_back(m2->id);
    EXPECT_EQ(frame->first_child, m1);
    EXPECT_EQ(m1->sibling_next, m2);
    EXPECT_EQ(m2->sibling_next, m1);
    // In a ring of two, m2 already follows m1, so this move changes nothing. Moving a window after
    // itself is accepted in the same way.
    EXPECT_EQ(MoveMdiWindowAfter(m2->id, m1->id), 0);
    EXPECT_EQ(MoveMdiWindowAfter(m2->id, m2->id), 0);
    EXPECT_EQ(m2->sibling_next, m1);
    // An unknown id gives -2088, while the frame, a valid window but no MDI child, gives -2073.
    EXPECT_EQ(MoveMdiWindowAfter(9999, 0), -2088);
    EXPECT_EQ(MoveMdiWindowAfter(frame->id, 0), -2073);

    // The window passed in counts too: m1 holds 1, so 2 is the lowest free number, and once m2
    // takes 2 the answer is 3. Hiding m2 releases its number again. With a null window no number
    // is taken, which gives 1.
    m1->window_number = 1;
    m2->window_number = -3;
    EXPECT_EQ(FindFreeWindowNumber(m1), 2);
    m2->window_number = 2;
    EXPECT_EQ(FindFreeWindowNumber(m1), 3);
    m2->window_flags = kWindowHidden;
    EXPECT_EQ(FindFreeWindowNumber(m1), 2) << "hidden windows do not hold their number";
    EXPECT_EQ(FindFreeWindowNumber(nullptr), 1);

    // Creation is refused while the frame itself is the current window.
    SetCurrentWindow(frame);
    EXPECT_EQ(CreateMdiEditWindowRecord(), -3030);
    m1->client_handle = 77;
    EXPECT_EQ(FindWindowByHandle(77), m1);
    EXPECT_EQ(FindWindowByHandle(0), nullptr);
    EXPECT_EQ(NXISWINDOWVALID(m1->id), 1);
    EXPECT_EQ(NXISWINDOWVALID(0), 0);
    EXPECT_GE(NXLASTWINDOWID(), m2->id);
}

// The engine's start-up records keep their numbers through everything the user can do with
// buffers, views and windows. Runs in a child process: the start needs fresh tables.
void CheckFixedStartRecords() {
    ScriptedWindowHost host;
    ScopedWindowHost scope{&host};
    // The order matters: selections are set up before other positions are allocated, so that the
    // scratch selection gets position 0. A failed ASSERT returns from this function, and the
    // caller turns it into the exit code.
    ASSERT_EQ(ProbeRecordTables(), 0);
    ASSERT_EQ(InitSelections(), 0);
    const int32_t scratch = ScratchSelection();
    const int32_t active = ActiveSelection();
    // The scratch selection holds position 0, so no selection a call can name is 0.
    EXPECT_EQ(scratch, 0);
    ASSERT_EQ(MakeSystemWindow(), 0);
    WindowRecord* sys = GetWindowRecord(kSystemWindowId);
    PositionRecord* sys_view = sys->current_view;
    BufferRecord* cmd = CommandBuffer();
    const int32_t cmd_id = cmd->id;

    BufferRecord* text = CreateBufferRecord();
    ASSERT_EQ(CreateMdiEditWindowRecord(), 0);
    WindowRecord* editor = CurrentWindow();
    ASSERT_EQ(AttachBufferToCurrentWindow(text, false), 0);
    // The view with handle 8 is one of the views the start-up makes.
    PositionRecord* filler = AllocPositionRecord();
    while (filler->id < kFixedStartViewHandle) filler = AllocPositionRecord();
    // The loop uses up handles until it gets the wanted one; from handle 5 it would go on through
    // 6 and 7 to 8. The earlier fillers stay allocated so their handles are not handed out, and
    // freeing the last makes it the next to be reused, which the check on fixed->id confirms.
    FreePositionRecord(filler);  // the next record is this one again
    ASSERT_EQ(AttachBufferToWindow(HomePosition(text), text, nullptr, kAttachNewView, false), 0);
    PositionRecord* fixed = editor->current_view;
    ASSERT_EQ(fixed->id, kFixedStartViewHandle);
    // The new view of `other` lies on top of the fixed one, so the first quit closes it and brings
    // the fixed view back.
    BufferRecord* other = CreateBufferRecord();
    ASSERT_EQ(AttachBufferToWindow(HomePosition(other), other, nullptr, kAttachNewView, false), 0);
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(editor->current_view, fixed) << "other views close";

    // Quitting the start view reports success but closes nothing, so the result alone does not
    // tell whether a view went.
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(editor->current_view, fixed) << "the start view is never closed";
    SetCurrentWindow(sys);
    EXPECT_EQ(NXQUITVIEW(), 0);
    EXPECT_EQ(sys->current_view, sys_view);
    DeleteBufferRecord(cmd);
    EXPECT_TRUE(IsBufferIdValid(cmd_id)) << "the command buffer is never deleted";
    EXPECT_EQ(sys->current_view->buffer, cmd);
    SetCurrentWindow(editor);
    // Once both ordinary buffers are deleted, the editor's surviving view has the command buffer
    // to fall back on.
    DeleteBufferRecord(other);
    DeleteBufferRecord(text);
    EXPECT_EQ(editor->current_view->buffer, cmd) << "the command buffer is always there";

    EXPECT_EQ(ScratchSelection(), scratch);
    EXPECT_EQ(ActiveSelection(), active);
    EXPECT_TRUE(IsPositionHandleValid(scratch));
    EXPECT_EQ(GetWindowRecord(kSystemWindowId), sys);
    EXPECT_EQ(CommandBuffer()->id, cmd_id);
    EXPECT_EQ(sys->current_view, sys_view);
}

TEST(FixedStartRecords, KeepTheirNumbers) {
    // In this style the child process runs the test binary anew, so its record tables start
    // untouched by the tests before it. Failed checks in the child reach the parent through exit
    // code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CheckFixedStartRecords();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace engine
