/*
 * Drives selections through the exported calls and checks the pair of position records behind
 * them: which end holds the anchor, how the records sit in the buffer's ring, and what line edits
 * and undo do to them. A selection starts with one call at the cursor; a further call of the same
 * type moves the free end, and the begin record is kept ahead of the end record. Handle 0 passed
 * to the select calls means the active selection, while marks and copies have handles of their own
 * that must be released.
 */
#include "engine/editing/selections/selections.h"
#include "engine/editing/testing/selections_testing.h"

#include "common/error_codes.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class Selections : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitSelections(), 0);
        LoadLines(30);
    }
    // The undo selection is reset while the selections still exist, and they end before the base
    // fixture takes the buffer and view down.
    void TearDown() override {
        SetUndoSelection(-1);
        EndSelections();
        TextViewTest::TearDown();
    }
    PositionRecord* Active() { return SelectionBegin(ActiveSelection()); }
    // Relies on the end record following its begin directly in the ring, which also holds while
    // the selection is hidden.
    PositionRecord* EndOfActive() { return Active()->buffer_next; }
    int32_t LineOfRecord(const PositionRecord* p) {
        LinePosition line = LineOf(*p);
        // Drops the number in the copy so that it is computed afresh; edits may have moved the
        // line since the record was set.
        line.line_number = -1;
        ComputeLineNumber(TextCache(), &line, store_, LineNumberMode::kRead, nullptr);
        return line.line_number;
    }
    // Begin line and column, end line and column, and the anchor bits.
    std::vector<int32_t> Ends() {
        PositionRecord* b = Active();
        PositionRecord* e = EndOfActive();
        return {LineOfRecord(b), b->column, LineOfRecord(e), e->column,
                b->selection_flags & (kAnchorLineInBegin | kAnchorColumnInBegin)};
    }
};

TEST_F(Selections, ABlockDraggedUpAndLeftKeepsItsBeginFirst) {
    GoLine(10, 5, 20);
    ASSERT_EQ(NXSELECTBLOCK(0, 0), 0);
    EXPECT_EQ(Active()->selection_type, kSelectionBlock);
    EXPECT_EQ(Active()->buffer_next, EndOfActive());
    EXPECT_EQ(EndOfActive()->buffer_prev, Active());
    GoLine(6, 1, 4);
    ASSERT_EQ(NXSELECTBLOCK(0, 0), 0);
    // The anchor (line 10, column 20) now sits in the end record for line and column.
    EXPECT_EQ(Ends(), (std::vector<int32_t>{6, 4, 10, 20, 0}));
    GoLine(14, 9, 2);
    ASSERT_EQ(NXSELECTBLOCK(0, 0), 0);
    EXPECT_EQ(Ends(), (std::vector<int32_t>{10, 2, 14, 20, kAnchorLineInBegin}));
    // Another type, or the top-of-file line, is refused and changes nothing.
    EXPECT_EQ(NXSELECTCHAR(0, 0), kErrTextAlreadySelected);
    // The refusal must come before either record is touched, which the unchanged ends show.
    SetLine(view_, Line(0));
    EXPECT_EQ(NXSELECTBLOCK(0, 0), kErrTextNotSelected);
    EXPECT_EQ(Ends(), (std::vector<int32_t>{10, 2, 14, 20, kAnchorLineInBegin}));
}

TEST_F(Selections, CharacterSelectionsOrderColumnsOnOneLineAndFollowTheirLinesOtherwise) {
    GoLine(5, 0, 9);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    EXPECT_EQ(Active()->column_follows_text, 1);
    EXPECT_NE(Active()->selection_flags & kSelectionNonInclusive, 0);
    GoLine(5, 0, 3);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    EXPECT_EQ(Ends(), (std::vector<int32_t>{5, 3, 5, 9, 0}));
    GoLine(3, 0, 12);
    ASSERT_EQ(NXSELECTCHAR(0, kSelectInclusive), 0);
    // Across lines each column stays with its own line: the begin keeps column 12 although the end
    // has the smaller 9.
    EXPECT_EQ(Ends(), (std::vector<int32_t>{3, 12, 5, 9, 0}));
    // The options of the latest call decide for the whole selection, which was started as
    // non-inclusive.
    EXPECT_EQ(Active()->selection_flags & kSelectionNonInclusive, 0);
}

TEST_F(Selections, EditsMoveAndDropShownSelections) {
    GoLine(4, 0, 1);
    ASSERT_EQ(NXSELECTLINE(0, 0), 0);
    GoLine(5, 0, 1);
    ASSERT_EQ(NXSELECTLINE(0, 0), 0);
    BufferEdit edit(buffer_);
    LinePosition p = Line(2);
    ASSERT_EQ(hdeleteline(edit.edit(), &p), 0);  // above: both ends move up
    EXPECT_EQ(LineOfRecord(Active()), 3);
    EXPECT_EQ(LineOfRecord(EndOfActive()), 4);
    p = Line(3);
    ASSERT_EQ(hdeleteline(edit.edit(), &p), 0);
    p = Line(3);
    ASSERT_EQ(hdeleteline(edit.edit(), &p), 0);  // both of its lines gone: dropped
    EXPECT_EQ(Active()->selection_type, 0);
    EXPECT_EQ(Active()->buffer_next, EndOfActive());  // the end is parked on the begin again
    // The ring still holds the view, and the selection can be made again.
    EXPECT_EQ(buffer_->position_ring != nullptr, true);
    GoLine(7);
    EXPECT_EQ(NXSELECTLINE(0, 0), 0);
    // Hides the selections in this buffer but must leave the view's own record linked in the ring.
    DropBufferSelections(buffer_);
    EXPECT_EQ(Active()->selection_type, 0);
    EXPECT_EQ(view_->buffer_next != nullptr, true);
}

TEST_F(Selections, HandlesMarksCopiesAndTheActiveSelection) {
    // A mark with a single position takes a position as a selection does, but it has no second
    // end, so duplicating and showing it are refused.
    const int32_t mark = NXALLOCSELECTION(1);
    ASSERT_GE(mark, 0);
    GoLine(8, 2, 3);
    EXPECT_EQ(NXSELECTCHAR(mark, 0), 0);
    EXPECT_EQ(SelectionBegin(mark)->selection_type, kSelectionChar);
    EXPECT_EQ(LineOfRecord(SelectionBegin(mark)), 8);
    EXPECT_EQ(NXDUPLICATESELECTION(0, mark), kErrInvalidSelectionHandle);
    EXPECT_EQ(NXSHOWSELECTION(0, mark), kErrInvalidSelectionHandle);
    EXPECT_EQ(NXFREESELECTION(mark), 0);

    GoLine(2);
    ASSERT_EQ(NXSELECTLINE(0, kSelectKeepExtending), 0);
    const int32_t copy = NXDUPLICATESELECTION(0, ActiveSelection());
    ASSERT_GE(copy, 0);
    EXPECT_EQ(SelectionBegin(copy)->selection_type, kSelectionLine);
    // The copy needs a begin and an end linked to each other; sharing the source's end record
    // would let a change to one selection move the other.
    EXPECT_EQ(SelectionBegin(copy)->buffer_next->buffer_prev, SelectionBegin(copy));
    EXPECT_NE(SelectionBegin(copy)->buffer_next, EndOfActive());  // records of its own
    EXPECT_EQ(LineOfRecord(SelectionBegin(copy)->buffer_next), 2);
    // With -1 nothing is copied: the answer is the handle of the active selection itself.
    EXPECT_EQ(NXDUPLICATESELECTION(0, -1), ActiveSelection());
    // The copy becomes the active selection; the old one stays shown.
    const int32_t old_active = ActiveSelection();
    EXPECT_EQ(NXSHOWSELECTION(0, copy), 0);
    EXPECT_EQ(ActiveSelection(), copy);
    EXPECT_EQ(NXFREESELECTION(0), 0);  // only hides the active selection
    EXPECT_EQ(SelectionBegin(copy)->selection_type, 0);
    // Hiding leaves the handle allocated, so it can still be used.
    EXPECT_EQ(CheckSelectionHandle(copy, false), 0);
    // Makes the earlier selection active again before the copy is released, so that the active
    // handle is not the one given up.
    EXPECT_EQ(NXSHOWSELECTION(0, old_active), 0);
    ReleaseSelection(copy);

    // An unshown selection copies unshown; the scratch selection is refused.
    const int32_t plain = NXALLOCSELECTION(0);
    const int32_t plain_copy = NXDUPLICATESELECTION(0, plain);
    EXPECT_EQ(SelectionBegin(plain_copy)->selection_type, 0);
    ReleaseSelection(plain);
    ReleaseSelection(plain_copy);
    EXPECT_EQ(CheckSelectionHandle(ScratchSelection(), false), kErrInvalidSelectionHandle);
    // A view has an id too, but that is no selection handle.
    EXPECT_EQ(CheckSelectionHandle(view_->id, true), kErrInvalidSelectionHandle);
    EXPECT_EQ(NXDESELECT(99, -1), kErrInvalidObjectHandle);
}

TEST_F(Selections, AnExtendingSelectionFollowsTheCursorUntilAnOperationStopsIt) {
    GoLine(3, 0, 2);
    ASSERT_EQ(NXSELECTCHAR(0, kSelectKeepExtending), 0);
    EXPECT_EQ(Active()->mark_kind & kMarkExtending, kMarkExtending);
    GoLine(6, 3, 4);
    // Moving the cursor changes nothing by itself; this call carries the free end to it. The
    // anchor 3:2 lies before 6:4, so both anchor bits are set.
    TrackSelectionToCursor();
    EXPECT_EQ(Ends(),
              (std::vector<int32_t>{3, 2, 6, 4, kAnchorLineInBegin | kAnchorColumnInBegin}));
    GoLine(7, 4, 1);
    // Before an operation the end is brought to the cursor, here 7:1, published in SelectionOp()
    // and then fixed by clearing the extending bit. The cursor therefore compares as 0 with the
    // end.
    EXPECT_EQ(PrepareSelectionOp(Active(), kAllowLine | kAllowChar), 0);
    EXPECT_EQ(SelectionOp().end, EndOfActive());
    EXPECT_EQ(LineOfRecord(SelectionOp().end), 7);  // extended one last time
    EXPECT_EQ(Active()->mark_kind & kMarkKinds, kMarkTwoPosition);
    EXPECT_EQ(SelectionOp().cursor_vs_end, 0);
    GoLine(9);
    TrackSelectionToCursor();  // no longer extending
    EXPECT_EQ(LineOfRecord(EndOfActive()), 7);
    // The refusal names what would have been accepted, so the same character selection gets a
    // different error for each set of allowed types.
    EXPECT_EQ(PrepareSelectionOp(Active(), kAllowLine), kErrLineSelectionRequired);
    EXPECT_EQ(PrepareSelectionOp(Active(), kAllowLine | kAllowMessageLineOrBlock),
              kErrLineOrBlockSelectionRequired);
    EXPECT_EQ(PrepareSelectionOp(Active(), 0), kErrBlockSelectionRequired);
    NXFREESELECTION(0);
    // A hidden selection fails for having no text selected, whatever types are allowed.
    EXPECT_EQ(PrepareSelectionOp(Active(), 7), kErrTextNotSelected);
}

// Undo puts the active selection back as it was before the step.
TEST_F(Selections, UndoRestoresTheActiveSelection) {
    BufferEdit edit(buffer_);
    BufferReplay replay(edit.edit(), buffer_->undo);
    StubUndoView undo_view;
    SetUndoSteps(replay, undo_view, 50);
    GoLine(4, 0, 3);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    GoLine(6, 0, 5);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    // Closing the step here makes the deletion a step of its own, with this selection as the state
    // before it.
    CloseUndoStep(replay, undo_view);
    const std::vector<int32_t> before = Ends();
    NXFREESELECTION(0);
    LinePosition p = Line(10);
    ASSERT_EQ(hdeleteline(edit.edit(), &p), 0);
    CloseUndoStep(replay, undo_view);
    EXPECT_EQ(Active()->selection_type, 0);
    ASSERT_GE(UndoRedo('U', replay, undo_view), 0);
    EXPECT_EQ(Active()->selection_type, kSelectionChar);
    EXPECT_EQ(Ends(), before);
    // The restored records must be neighbours in the ring again, not just hold the right
    // positions.
    EXPECT_EQ(EndOfActive()->buffer_prev, Active());
}

}  // namespace

}  // namespace engine
