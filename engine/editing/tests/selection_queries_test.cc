/*
 * Exercises the calls that report on a selection, change its type or style, move the cursor to its
 * ends, or make one from a search match. Each test starts from the same three short lines and
 * builds its selection through the cursor. Results are read back through the exported queries,
 * from the selection's begin and end records, or from the view. Two tests also write to state
 * shared beyond the fixture, the undo replay's hook and the search state, so they set the values
 * they rely on themselves.
 */
#include "engine/editing/selections/selection_queries.h"

#include "common/error_codes.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/storage/undo_state.h"
#include "selection_fixture.h"

namespace engine {

namespace {

class SelectionQueries : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // The first two lines are 8 characters long and the third is 10; the expected columns
        // below depend on this.
        Load("line one\nline two\nline three\n");
    }
    // Gives both ends as "line:column-line:column", with the line numbers worked out from the
    // buffer and the columns as stored in the records.
    std::string Ends() {
        PositionRecord* b = Active();
        PositionRecord* e = SelectionEndRecord(b);
        return std::to_string(LineNumberOf(buffer_, LineOf(*b))) + ":" + std::to_string(b->column) +
               "-" + std::to_string(LineNumberOf(buffer_, LineOf(*e))) + ":" +
               std::to_string(e->column);
    }
};

TEST_F(SelectionQueries, TypeChanges) {
    // A non-inclusive character selection from column 5 to 9 (anchor at 5) becomes the block
    // 5 to 8.
    Select(kSelectionChar, 1, 5, 2, 9);
    ASSERT_EQ(NXSETSELECTTYPE(0, -1, 8, 'T'), 0);
    EXPECT_EQ(Active()->selection_type, kSelectionBlock);
    EXPECT_EQ(Ends(), "1:5-2:8");
    // Made a line selection with "L", a character selection ending in column 0 of a later line
    // leaves that line out.
    Select(kSelectionChar, 1, 3, 3, 0);
    ASSERT_EQ(NXSETSELECTTYPE(0, -1, 1, 'L'), 0);
    EXPECT_EQ(Active()->selection_type, kSelectionLine);
    EXPECT_EQ(Ends(), "1:3-2:8");
    // Style letters.
    ASSERT_EQ(NXSETSELECTTYPE(0, -1, 16, 'U'), 0);
    EXPECT_EQ(NXQSELECTTYPE(0, -1, 'U'), 16);
    ASSERT_EQ(NXSETSELECTTYPE(0, -1, 4, 'S'), 0);
    EXPECT_EQ(NXQSELECTTYPE(0, -1, 'S'), 4);
    EXPECT_EQ(NXSETSELECTTYPE(0, -1, 3, 'S'), kErrInvalidArgument);
    // 'W' answers with the id of the buffer that holds the selection, and with 0 once it is
    // hidden.
    EXPECT_EQ(NXQSELECTTYPE(0, -1, 'W'), buffer_->id);
    EXPECT_EQ(NXQSELECTTYPE(0, -1, 'T'), kSelectionLine);
    Deselect(Active());
    EXPECT_EQ(NXQSELECTTYPE(0, -1, 'W'), 0);
    // A hidden selection has no type to change, so even a valid type value is refused.
    EXPECT_EQ(NXSETSELECTTYPE(0, -1, 1, 'T'), kErrInvalidArgument);
    EXPECT_EQ(NXQSELECTTYPE(77, -1, 'T'), kErrInvalidObjectHandle);
}

int g_noted_reason = 0;

TEST_F(SelectionQueries, OnlyChangesOfTheActiveSelectionNoteTheUpdateReason) {
    UndoReplay().note_update_reason = [](int reason) { g_noted_reason = reason; };
    // Clears the reason before the action runs, so a result of 0 means that the action noted none.
    const auto noted = [](auto action) {
        g_noted_reason = 0;
        action();
        return g_noted_reason;
    };
    // Leaves out the Deselect that Select does first, so each call moves the free end and the
    // anchor stays at 1:2, where the first call put it.
    const auto select_at = [&](int32_t line, int32_t column) {
        GoLine(line, 0, column);
        EXPECT_EQ(SelectAtCursor(0, kSelectionChar, 0), 0);
    };
    EXPECT_EQ(noted([&] { select_at(1, 2); }), 4);  // appears
    EXPECT_EQ(noted([&] { select_at(1, 5); }), 4);  // was empty
    EXPECT_EQ(noted([&] { select_at(2, 5); }), 0);  // stays not empty
    EXPECT_EQ(noted([&] { select_at(2, 2); }), 0);
    // Back on the anchor, a non-inclusive character selection covers nothing.
    EXPECT_EQ(noted([&] { select_at(1, 2); }), 4);  // becomes empty
    // Gives the next checks a selection with text in it; this change is not measured.
    select_at(2, 5);
    EXPECT_EQ(noted([&] { NXSETSELECTTYPE(0, -1, 16, 'U'); }), 0);
    EXPECT_EQ(noted([&] { NXSETSELECTTYPE(0, -1, 8, 'T'); }), 4);
    const int32_t clone = CloneSelection(ActiveSelection());
    ASSERT_GT(clone, 0);
    // The same kind of change notes a reason on the active selection, but not on this clone.
    EXPECT_EQ(noted([&] { ChangeSelectionType(SelectionBegin(clone), 1, 'T'); }), 0);
    EXPECT_EQ(noted([&] { Deselect(SelectionBegin(clone)); }), 0);
    ReleaseSelection(clone);
    EXPECT_EQ(noted([&] { Deselect(Active()); }), 4);
    EXPECT_EQ(noted([&] { Deselect(Active()); }), 0);  // already hidden
    // The hook belongs to a shared object that outlives this test, so it is taken out again.
    UndoReplay().note_update_reason = nullptr;
}

TEST_F(SelectionQueries, InfoHaveAndCompare) {
    Select(kSelectionChar, 2, 4, 2, 9);
    int32_t first = 0, last = 0, id = 0, size = 0;
    char name[4];
    ASSERT_EQ(NXGETSELINFO(0, -1, &first, &last, &id, name, 4, &size), 0);
    // Reported columns count from 1, so the stored 4 and 9 come back as 5 and 10.
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(id, buffer_->id);
    // The size is the length of the whole name plus one, not the 4 bytes offered for it.
    EXPECT_EQ(size, int32_t(buffer_->file_name.view().size()) + 1);
    EXPECT_EQ(NXHAVESELECTION(0, 0), 2);
    GoLine(1);
    // The sign tells where the cursor lies: negative before the selection's begin, positive after
    // its end.
    EXPECT_LT(NXBEGINSELECTCOMPARE(0, -1), 0);
    GoLine(3);
    EXPECT_GT(NXENDSELECTCOMPARE(0, -1), 0);
    // An empty non-inclusive character selection at the cursor is no selection; an inclusive
    // one is.
    Select(kSelectionChar, 2, 4, 2, 4);
    EXPECT_EQ(NXHAVESELECTION(0, 0), 0);
    Select(kSelectionChar, 2, 4, 2, 4, kSelectInclusive);
    EXPECT_EQ(NXHAVESELECTION(0, 0), 2);
    Deselect(Active());
    EXPECT_EQ(NXGETSELINFO(0, -1, &first, &last, &id, nullptr, 0, nullptr), kErrTextNotSelected);
    EXPECT_EQ(NXHAVESELECTION(0, 0), 0);
}

TEST_F(SelectionQueries, GoingToTheEnds) {
    Select(kSelectionChar, 1, 2, 3, 6);
    // Puts the cursor away from both ends, so that each move shows in line and column.
    GoLine(2, 0, 0);
    ASSERT_EQ(NXENDSELECT(0, -1, 1), 0);
    EXPECT_EQ(ViewLine(), 3);
    EXPECT_EQ(view_->column, 6);
    ASSERT_EQ(NXBEGINSELECT(0, -1, 0), 0);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->column, 2);
    // A single-position mark has a begin but no end.
    const int32_t mark = AllocSelection(true);
    ASSERT_GT(mark, 0);
    GoLine(2, 0, 3);
    ASSERT_EQ(SelectAtCursor(mark, kSelectionChar, 0), 0);
    GoLine(1);
    EXPECT_EQ(NXBEGINSELECT(0, mark, 0), 0);
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(NXENDSELECT(0, mark, 0), kErrInvalidSelectionHandle);
    ReleaseSelection(mark);
}

TEST_F(SelectionQueries, TheLastPlainMatchBecomesACharacterSelection) {
    // Filling in the state by hand stands for a search that has just found something.
    SearchState& search = TheSearchState();
    search.flags = 0;
    search.match_offset = 14;  // "two" on line 2 ("line one\n" is 9 bytes)
    search.match_length = 3;
    GoLine(3, 0, 2);
    ASSERT_EQ(NXSELECTMATCH(0, -1), 0);
    EXPECT_EQ(Active()->selection_type, kSelectionChar);
    EXPECT_EQ(Ends(), "2:5-2:8");
    EXPECT_EQ(ViewLine(), 3);
    EXPECT_EQ(view_->column, 2);
    // With an empty match the call still succeeds, but it removes the selection that was there.
    search.match_length = 0;
    ASSERT_EQ(NXSELECTMATCH(0, -1), 0);
    EXPECT_EQ(Active()->selection_type, 0);
}

}  // namespace

}  // namespace engine
