/*
 * Exercises the engine-wide tables of window, buffer and position records and the links between
 * them. A position belongs to its buffer's ring and, when a window shows it, to that window's ring
 * as well; a window reaches its buffer through its current view. Tests therefore build the buffer
 * first, then link a view into a window, and take down in reverse: the current view is removed
 * before the window and the buffer are freed. Scripted services answer what the records ask of the
 * user interface and the macro side.
 */
#include "engine/editing/record_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/block_heap.h"
#include "common/suballoc.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/records/engine_records_release.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/records/record_exports.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/windows/view_id.h"
#include "fresh_record_tables.h"

namespace engine {

namespace {

// Each test builds its own windows and buffers; the tables are engine-wide, so the fixture
// only resets the state that names records.
class Records : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    // Declared after the two services, so the scopes end before the objects they point to are
    // destroyed.
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};

    // Several tests free the window they made current, and the tables outlive the fixture; without
    // this a later CreateBufferRecord could look for its neighbour through a freed window.
    void TearDown() override {
        SetCurrentWindow(nullptr);
        SetMdiFrameObject(nullptr);
    }

    // A window showing a new view of `buffer`.
    WindowRecord* WindowShowing(BufferRecord* buffer) {
        WindowRecord* w = AllocWindowRecord();
        w->object_type = kTypeForm;
        PositionRecord* view = AllocPositionRecord();
        // LinkPosition finds the ring through the position's buffer, so this must be set first.
        view->buffer = buffer;
        LinkPosition(view);
        LinkViewIntoWindow(w, view);
        return w;
    }

    // Collects the ring from b back to b, checking at each step that the neighbour links back. The
    // limit of 100 ends the walk on a broken ring that never returns to b.
    static std::vector<BufferRecord*> RingFrom(BufferRecord* b) {
        std::vector<BufferRecord*> ring;
        BufferRecord* p = b;
        do {
            ring.push_back(p);
            EXPECT_EQ(p->ring_next->ring_prev, p);
            p = p->ring_next;
        } while (p != b && ring.size() < 100);
        return ring;
    }
};

TEST_F(Records, FreedWindowIdIsNotReusedWhileHeldAndIsReusedAfter) {
    WindowRecord* first = AllocWindowRecord();
    ASSERT_NE(first, nullptr);
    const int32_t freed = first->id;
    EXPECT_NE(freed, 0) << "window id 0 means the current window";
    FreeWindowRecord(first);

    // 0 takes a hold and 1 releases one, so ids become reusable only after as many releases as
    // holds.
    HoldWindowIdReuse(0);
    HoldWindowIdReuse(0);  // holds nest
    WindowRecord* during = AllocWindowRecord();
    EXPECT_NE(during->id, freed);
    HoldWindowIdReuse(1);
    WindowRecord* still = AllocWindowRecord();
    EXPECT_NE(still->id, freed);
    HoldWindowIdReuse(1);

    // With no hold left, the freed id is handed out again in preference to a new one.
    WindowRecord* after = AllocWindowRecord();
    EXPECT_EQ(after->id, freed);
    EXPECT_TRUE(IsWindowIdValid(during->id));
    for (WindowRecord* w : {during, still, after}) FreeWindowRecord(w);
}

TEST_F(Records, ErrorHandlerBlocksWindowIdReuseAndKeptObjectsAreNotFreed) {
    WindowRecord* w = AllocWindowRecord();
    const int32_t freed = w->id;
    FreeWindowRecord(w);
    // An active error handler has the effect of a hold, without any HoldWindowIdReuse call.
    macros.error_handler_active = true;
    WindowRecord* during = AllocWindowRecord();
    EXPECT_NE(during->id, freed);
    macros.error_handler_active = false;

    // While the interface keeps window objects, FreeWindowRecord leaves the id valid, and a second
    // call is needed later to free the record.
    ui.keeps_window_objects = true;
    FreeWindowRecord(during);
    EXPECT_TRUE(IsWindowIdValid(during->id));
    ui.keeps_window_objects = false;
    FreeWindowRecord(during);
    EXPECT_FALSE(IsWindowIdValid(during->id));
}

TEST_F(Records, NewBufferHasHomePositionAndDefaults) {
    macros.default_mode_table = 42;
    BufferRecord* b = CreateBufferRecord();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mode_event_table, 42);
    EXPECT_EQ(b->mode_name.view(), "Fundamental");
    EXPECT_EQ(b->refresh_flags, 4u);
    // home_view holds a handle, not a pointer, and has to be looked up in the position table.
    PositionRecord* home = PositionRecordByHandle(b->home_view);
    EXPECT_TRUE(IsHomePosition(home));
    EXPECT_EQ(home->window_id, -1);
    EXPECT_EQ(home->column_follows_text, 1);
    EXPECT_EQ(home->buffer, b);
    EXPECT_EQ(b->position_ring, home);
    // The view id of a position is the bitwise complement of its id, so position 3 would be view
    // -4. The home position is refused here even though its handle is valid.
    EXPECT_FALSE(IsViewIdValid(~home->id)) << "a home position is no view";
    EXPECT_EQ(std::vector<int32_t>(b->tab_stops.stops, b->tab_stops.stops + b->tab_stops.count),
              (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(b->left_margin, 1);
    EXPECT_EQ(b->right_margin, 254);
    EXPECT_EQ(b->paragraph_margin, 1);
    EXPECT_EQ(b->word_wrap_flags, 1);  // no wrapping while typing
    EXPECT_EQ(b->display_setting, 4);
    EXPECT_EQ(b->binary_edit, 0);
    // Freeing takes the home position out of the ring before the record goes.
    PositionRecord* other = AllocPositionRecord();
    // A second position stays behind in the ring and shows whether the home position was really
    // unlinked: left alone, it must link to itself.
    other->buffer = b;
    LinkPosition(other);
    FreeBufferRecord(b);
    EXPECT_EQ(other->buffer_next, other);
    EXPECT_EQ(b->position_ring, other);
    UnlinkViewFromBuffer(other);
    FreePositionRecord(other);
}

TEST_F(Records, LoneBufferStaysLinkedToItselfWhenFreed) {
    BufferRecord* b = CreateBufferRecord();
    // The ids are copied out first, because the checks after the free ask the tables about them.
    const int32_t id = b->id;
    const int32_t home = b->home_view;
    EXPECT_EQ(b->ring_next, b);
    FreeBufferRecord(b);
    EXPECT_EQ(b->ring_next, b);
    EXPECT_EQ(b->ring_prev, b);
    EXPECT_FALSE(IsBufferIdValid(id));
    EXPECT_FALSE(IsPositionHandleValid(home));
}

// The document name, display table and second text go with the record (the leak checker of
// the test build sees the name; the block heap answers no data for a freed handle).
TEST_F(Records, FreeingABufferFreesTheTextsItsPropertiesHold) {
    ASSERT_EQ(InitBlockHeap(20, 2), 0);
    BufferRecord* b = CreateBufferRecord();
    // The name is a length header followed by its three characters, without a terminator. The
    // record owns it once assigned, so the test does not free it.
    b->document_name = static_cast<lstr*>(PoolAlloc(int64_t(sizeof(lstr)) + 3));
    b->document_name->len = 3;
    std::memcpy(b->document_name->text(), "doc", 3);
    const char table[256] = {};
    b->display_table = AllocBlock(table, sizeof table, 0, 0);
    b->second_text_setting = AllocBlock("xy", 2, 0, 0);
    const int32_t display_table = b->display_table;
    const int32_t second_text = b->second_text_setting;
    // Establishes that the handle was live, so that the null answer after the free means the block
    // was released.
    ASSERT_NE(GetBlockData(display_table), nullptr);
    FreeBufferRecord(b);
    EXPECT_EQ(GetBlockData(display_table), nullptr);
    EXPECT_EQ(GetBlockData(second_text), nullptr);
}

// The shut-down forgets the modal state with the records: the next start makes the block heap
// afresh, where a result handle kept from the last run names nothing, and the first form that
// closes with a result must still store it.
TEST(EngineRecordsRelease, TheNextStartStoresAModalResultAfresh) {
    // This test starts from fresh tables and has no Records fixture, because ReleaseEngineRecords
    // acts on the whole engine and not on the records of one test.
    StartWithFreshRecordTables();
    ASSERT_EQ(InitBlockHeap(20, 2), 0);
    ASSERT_EQ(SetModalResult("first run"), 0);
    SetCurrentModalFormId(9);
    ReleaseEngineRecords();
    EXPECT_EQ(CurrentModalFormId(), 0);
    ASSERT_EQ(InitBlockHeap(20, 2), 0);  // as the next start does
    EXPECT_EQ(SetModalResult("second run"), 0);
    EXPECT_EQ(ModalResult(), "second run");
    // The modal state is global, so the stored result is cleared for the tests that follow.
    ResetModalState();
}

TEST_F(Records, NewBufferFollowsTheCurrentBuffer) {
    BufferRecord* a = CreateBufferRecord();
    BufferRecord* c = CreateBufferRecord();  // no window shows a buffer: a ring of its own
    EXPECT_EQ(RingFrom(c).size(), 1u);
    UnlinkBufferFromRing(c);

    // Put c after a by hand, then make a window show a: the new buffer goes between them.
    c->ring_prev = a;
    c->ring_next = a;
    // In a ring of two, both links of each record point to the other.
    a->ring_next = a->ring_prev = c;
    WindowRecord* w = WindowShowing(a);
    SetCurrentWindow(w);
    // The place comes from the current window's view: directly after a, which gives a, n, c.
    BufferRecord* n = CreateBufferRecord();
    EXPECT_EQ(RingFrom(a), (std::vector<BufferRecord*>{a, n, c}));

    // Freeing unlinks it; the others close the gap.
    FreeBufferRecord(n);
    EXPECT_EQ(RingFrom(a), (std::vector<BufferRecord*>{a, c}));
    // The view goes first, since it sits in a's position ring and would otherwise outlive its
    // buffer.
    RemoveWindowCurrentView(w);
    FreeWindowRecord(w);
    FreeBufferRecord(c);
    FreeBufferRecord(a);
}

TEST_F(Records, WithoutAViewTheNewBufferFollowsThePreviousSiblingOrTheFirstShowingWindow) {
    BufferRecord* shown = CreateBufferRecord();
    WindowRecord* showing = WindowShowing(shown);
    WindowRecord* empty = AllocWindowRecord();

    // Current window without a view whose previous sibling shows `shown`.
    empty->sibling_prev = showing;
    // This window has no current view, so the search moves on to its previous sibling.
    SetCurrentWindow(empty);
    BufferRecord* n1 = CreateBufferRecord();
    EXPECT_EQ(shown->ring_next, n1);

    // No sibling: the first window in table order that shows a view.
    empty->sibling_prev = nullptr;
    // This relies on `showing` being the first window in the table with a view; one left behind by
    // an earlier test would draw the new buffer into its own ring.
    BufferRecord* n2 = CreateBufferRecord();
    EXPECT_EQ(shown->ring_next, n2);
    // The newest buffer goes directly after `shown` and pushes the earlier one back: shown, n2,
    // n1.
    EXPECT_EQ(n2->ring_next, n1);

    for (BufferRecord* b : {n2, n1}) FreeBufferRecord(b);
    RemoveWindowCurrentView(showing);
    FreeWindowRecord(showing);
    FreeWindowRecord(empty);
    FreeBufferRecord(shown);
}

TEST_F(Records, ViewIdsNameWindowsOrAttachedPositions) {
    BufferRecord* b = CreateBufferRecord();
    WindowRecord* bare = AllocWindowRecord();
    EXPECT_EQ(QueryWindowViewId(bare), bare->id) << "a window without a view is named by its id";
    EXPECT_TRUE(IsViewIdValid(bare->id));
    // A window without a view has a valid view id but no view record behind it, so a valid id does
    // not rule out null here.
    EXPECT_EQ(ViewRecordById(bare->id), nullptr);

    WindowRecord* w = WindowShowing(b);
    // Once a view is attached, the answer changes from the window id to the negative complement of
    // the position id. ViewRecordById accepts either form.
    const ViewId id = QueryWindowViewId(w);
    EXPECT_LT(id, 0);
    EXPECT_EQ(ViewRecordById(id), w->current_view);
    EXPECT_EQ(ViewRecordById(w->id), w->current_view);
    EXPECT_TRUE(IsViewIdValid(id));
    EXPECT_FALSE(IsViewIdValid(0));

    PositionRecord* detached = AllocPositionRecord();
    detached->buffer = b;
    // A detached view joins the buffer's ring but no window's, so its window_next points to itself
    // and its id does not count as a view.
    LinkDetachedView(detached);
    EXPECT_FALSE(IsViewIdValid(~detached->id));
    EXPECT_EQ(detached->window_next, detached);

    UnlinkViewFromBuffer(detached);
    FreePositionRecord(detached);
    EXPECT_FALSE(IsViewIdValid(~detached->id));
    RemoveWindowCurrentView(w);
    for (WindowRecord* x : {w, bare}) FreeWindowRecord(x);
    FreeBufferRecord(b);
}

TEST_F(Records, PositionRingInsertsBeforeTheHeadAndMovesTheHeadOnRemoval) {
    BufferRecord* b = CreateBufferRecord();
    PositionRecord* home = b->position_ring;
    PositionRecord* p = AllocPositionRecord();
    p->buffer = b;
    LinkPosition(p);
    EXPECT_EQ(b->position_ring, p);
    EXPECT_EQ(p->buffer_next, home);
    EXPECT_EQ(home->buffer_next, p);

    // Removing the head hands that role to the next position, and removing the last position
    // leaves null.
    UnlinkViewFromBuffer(p);
    EXPECT_EQ(b->position_ring, home);
    EXPECT_EQ(home->buffer_next, home);
    UnlinkViewFromBuffer(home);
    EXPECT_EQ(b->position_ring, nullptr);
    // FreeBufferRecord takes the home position out of the ring itself, so it is put back first.
    LinkPosition(home);
    FreePositionRecord(p);
    FreeBufferRecord(b);
}

TEST_F(Records, RemovingTheCurrentViewMakesThePreviousOneCurrent) {
    BufferRecord* b = CreateBufferRecord();
    WindowRecord* w = WindowShowing(b);
    PositionRecord* first = w->current_view;
    PositionRecord* second = AllocPositionRecord();
    second->buffer = b;
    LinkPosition(second);
    LinkViewIntoWindow(w, second);  // goes after the current view
    EXPECT_EQ(first->window_next, second);
    // Made current by hand so that the removal has `first` to fall back on.
    w->current_view = second;

    RemoveWindowCurrentView(w);
    EXPECT_EQ(w->current_view, first);
    EXPECT_EQ(first->window_next, first);
    // Removal frees the position as well as unlinking it, so the caller must not free a removed
    // view again.
    EXPECT_FALSE(IsPositionHandleValid(second->id));
    RemoveWindowCurrentView(w);
    EXPECT_EQ(w->current_view, nullptr);
    FreeWindowRecord(w);
    FreeBufferRecord(b);
}

TEST_F(Records, ViewWindowRingKeepsTheNewestAtTheHead) {
    ui.view_repaint_option = 0;
    WindowRecord* a = AllocWindowRecord();
    WindowRecord* b = AllocWindowRecord();
    // Other windows may already be in this engine-wide ring, so the final head is compared with
    // this one and not with null.
    WindowRecord* before = ViewWindowRingHead();
    LinkWindowToViewRing(a);
    LinkWindowToViewRing(b);
    LinkWindowToViewRing(b);  // already linked: nothing
    EXPECT_EQ(ViewWindowRingHead(), b);
    EXPECT_EQ(a->repaint_byte, 1) << "the repaint byte is at least 1";
    // One unlink is enough although b was linked twice, because the second link added no entry.
    UnlinkGlobalRingEntry(b);
    EXPECT_EQ(ViewWindowRingHead(), a);
    EXPECT_EQ(b->view_ring_next, nullptr);
    UnlinkGlobalRingEntry(a);
    EXPECT_EQ(ViewWindowRingHead(), before);
    FreeWindowRecord(a);
    FreeWindowRecord(b);
}

TEST_F(Records, CopiesKeepTheirOwnHandle) {
    PositionRecord* src = AllocPositionRecord();
    PositionRecord* dst = AllocPositionRecord();
    src->column = 7;
    src->line_number = 12;
    // The id is the record's key in the position table; copying it would give two records the same
    // handle.
    const int32_t id = dst->id;
    CopyPositionRecord(dst, src);
    EXPECT_EQ(dst->id, id);
    EXPECT_EQ(dst->column, 7);
    EXPECT_EQ(dst->line_number, 12);
    FreePositionRecord(src);
    FreePositionRecord(dst);
}

TEST_F(Records, NoteBufferSwitchMarksTheViewOfAnotherBufferUnlessSuppressed) {
    BufferRecord* a = CreateBufferRecord();
    BufferRecord* other = CreateBufferRecord();
    WindowRecord* w = WindowShowing(a);
    SetCurrentWindow(w);
    // The current view already shows a, so there is no switch to mark.
    NoteBufferSwitch(a);
    EXPECT_EQ(w->current_view->refresh_flags & 4, 0u);
    SuppressBufferSwitchMarks(true);
    // Switching to another buffer would set flag 4 on the current view, but the suppression drops
    // the mark.
    NoteBufferSwitch(other);
    EXPECT_EQ(w->current_view->refresh_flags & 4, 0u);
    SuppressBufferSwitchMarks(false);
    NoteBufferSwitch(other);
    EXPECT_EQ(w->current_view->refresh_flags & 4, 4u);
    RemoveWindowCurrentView(w);
    FreeWindowRecord(w);
    FreeBufferRecord(other);
    FreeBufferRecord(a);
}

TEST_F(Records, UserDataExportsCheckTheirIds) {
    BufferRecord* b = CreateBufferRecord();
    // Nonzero means success here and 0 a bad id, the reverse of calls such as StoreFileName, which
    // return 0 on success.
    EXPECT_NE(NXBUFSETDATA(b->id, 77), 0);
    EXPECT_EQ(NXBUFQDATA(b->id), 77);
    EXPECT_EQ(NXBUFSETDATA(-1, 1), 0);
    // An unknown id answers 0, which is also what stored data of 0 would give.
    EXPECT_EQ(NXBUFQDATA(100000), 0);

    WindowRecord* w = AllocWindowRecord();
    SetCurrentWindow(w);
    NXWINSETDATA(0, 5);  // 0: the current window
    EXPECT_EQ(NXWINQDATA(w->id), 5);
    NXWINSETDATA(100000, 9);  // nothing
    EXPECT_EQ(NXWINQDATA(100000), 0);
    EXPECT_EQ(NXGUIFILEWINDOWH2P(w->id), w);
    EXPECT_EQ(NXGUIFILEWINDOWP2H(w), w->id);
    FreeWindowRecord(w);
    FreeBufferRecord(b);
}

TEST_F(Records, ReadOnlyModeFollowsTheWindowOrTheGlobalDefault) {
    BufferRecord* b = CreateBufferRecord();
    WindowRecord* w = WindowShowing(b);
    EXPECT_FALSE(IsReadOnlyModeOn(w)) << "the buffer is not read-only";
    // With this flag set the window's mode decides, and option 17 matters only under
    // kReadOnlyFollowDefault: kReadOnlyOn stays on with 0, and kReadOnlyOff stays off with 1.
    b->read_only_flags = kBufferReadOnly;
    struct Case {
        uint8_t mode;
        int32_t global;
        bool on;
    } cases[] = {{kReadOnlyFollowDefault, 1, true},
                 {kReadOnlyFollowDefault, 0, false},
                 {kReadOnlyOn, 0, true},
                 {kReadOnlyOff, 1, false}};
    for (const Case& c : cases) {
        w->read_only_mode = c.mode;
        NXSETDEFAULTOPTION(17, c.global);
        EXPECT_EQ(IsReadOnlyModeOn(w), c.on) << int(c.mode) << " " << c.global;
    }
    // Option 17 is global and would carry over into later tests.
    ResetDefaultOptions();
    RemoveWindowCurrentView(w);
    FreeWindowRecord(w);
    FreeBufferRecord(b);
}

// The system window is made once, into fresh tables; the check runs in a child process so
// that the windows of other tests in this process do not occupy its id.
void CheckSystemWindow() {
    // The ASSERT macros leave the function with a plain return, which is why it returns void; the
    // caller learns of a failure through HasFailure.
    ASSERT_EQ(ProbeRecordTables(), 0);
    ASSERT_EQ(MakeSystemWindow(), 0);
    WindowRecord* sys = GetWindowRecord(kSystemWindowId);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(CurrentWindow(), sys);
    EXPECT_EQ(sys->window_flags & kWindowHidden, kWindowHidden);
    EXPECT_EQ(sys->object_type, kTypeForm);
    BufferRecord* cmd = CurrentBuffer();
    ASSERT_EQ(cmd, CommandBuffer());
    EXPECT_EQ(cmd->file_name.view(), ".command");
    EXPECT_EQ(cmd->buffer_flags, 7);
    EXPECT_EQ(cmd->binary_edit, 1);
    EXPECT_EQ(sys->current_view->window_id, kSystemWindowId);
    // Ids below 5 stay free for the front end's objects.
    WindowRecord* next = AllocWindowRecord();
    // This window is made after the system window and still gets a smaller id, from 1 to 4.
    EXPECT_LT(next->id, kSystemWindowId);
    EXPECT_GT(next->id, 0);
    FreeWindowRecord(next);
    EXPECT_EQ(MakeSystemWindow(), -2088);
}

TEST(FixedRecords, SystemWindowIsWindowFiveShowingTheCommandBuffer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the binary: fresh tables
    // Failures recorded in the child process do not reach the parent, so the child turns them into
    // exit code 1, which breaks the expected 0.
    EXPECT_EXIT(
        {
            CheckSystemWindow();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

TEST(BufferNames, LongestNameIsKeptWholeAndALongerOneIsRefused) {
    // A record built outside the tables is enough, since StoreFileName is given only the name
    // field.
    auto buffer = std::make_unique<BufferRecord>();
    const std::string longest(kFileNameMax, 'a');
    EXPECT_EQ(StoreFileName(&buffer->file_name, longest), 0);
    EXPECT_EQ(buffer->file_name.view(), longest);
    // One character over kFileNameMax gives an error; the name is not cut to fit.
    EXPECT_EQ(StoreFileName(&buffer->file_name, longest + "b"), -52);
    EXPECT_EQ(buffer->file_name.view(), longest) << "a refused name leaves the field as it was";
    EXPECT_EQ(StoreFileName(&buffer->source_name, "/tmp/x"), 0);
    EXPECT_EQ(buffer->source_name.view(), "/tmp/x");
}

}  // namespace

}  // namespace engine
