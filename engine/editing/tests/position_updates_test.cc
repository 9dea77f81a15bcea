/*
 * Checks that position records (views and selection ends) keep naming the right line and column
 * while lines are inserted, deleted, split and joined. The fixture links records into a ring by
 * hand; RingPositionHooks wraps that ring and reaches the edit functions through EditBuffer, so an
 * edit of the store also moves the records. Each result is compared with a fresh lookup of the
 * line or with a worked-out column. One test runs random edits against a vector of strings, and
 * the others pin down single rules, down to block bases beyond 32 bits.
 */
#include "engine/editing/position_updates.h"

#include <random>
#include <vector>

#include "engine/storage/line_numbers.h"
#include "engine/storage/tests/line_test_fixture.h"

namespace engine {

namespace {

// Used to make texts that do not fit into one block: with S + 3000 bytes loaded, the last line
// lies outside the first block.
constexpr int32_t S = 8192;

class PositionTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        // Sized once and never grown, because the ring holds pointers into this vector and a
        // reallocation would leave them dangling.
        records_.resize(64);
    }
    enum Role { kView, kBegin, kEnd, kSingle };
    // Links record i into the ring on line n at a column: a detached view, the begin or end of a
    // shown character selection, or a single-position mark.
    PositionRecord* Add(size_t i, int32_t n, int32_t column, Role role = kView) {
        PositionRecord* p = &records_[i];
        *p = PositionRecord{};
        SetLine(p, Line(n));
        p->column = column;
        p->column_follows_text = 1;
        // A view that is alone in its window ring points to itself.
        if (role == kView) p->window_next = p->window_prev = p;
        // An end gets neither a mark kind nor a selection type. Its place right after its begin in
        // the ring is all that ties the two together, so a test must add them one after the other.
        p->mark_kind = role == kBegin ? kMarkTwoPosition : role == kSingle ? kMarkSingle : 0;
        p->selection_type = role == kBegin || role == kSingle ? kSelectionChar : 0;
        if (head_ == nullptr) {
            p->buffer_next = p->buffer_prev = p;
        } else {
            // Goes in between the last record and the head, so ring order is the order of the Add
            // calls: after A, B and C, C's next is A and A's previous is C.
            p->buffer_next = head_;
            p->buffer_prev = head_->buffer_prev;
            head_->buffer_prev->buffer_next = p;
            head_->buffer_prev = p;
        }
        if (head_ == nullptr) head_ = p;
        return p;
    }
    // Even a lone record points to itself, so a null link means that it was taken out of the ring.
    bool InRing(const PositionRecord* p) const { return p->buffer_next != nullptr; }
    // Passes the address of head_, so hooks built while the ring is still empty see the records
    // added later.
    PositionRing Ring() { return PositionRing{cache_, store_, &head_}; }
    // The record names line n exactly (block, offsets and number).
    void ExpectOnLine(const PositionRecord* p, int32_t n, const std::string& why) {
        // Looked up afresh after the edit, so a record with stale offsets or a stale block base
        // fails even if its line number is right.
        LinePosition want = Line(n);
        EXPECT_TRUE(SameLine(LineOf(*p), want) && p->block_base == want.block_base)
            << why << ": on block " << p->block << " index " << p->line_index << " offset "
            << p->line_offset << ", line " << n << " is block " << want.block << " index "
            << want.line_index << " offset " << want.line_offset;
        EXPECT_EQ(p->line_number, n) << why;
    }

    std::vector<PositionRecord> records_;
    PositionRecord* head_ = nullptr;
};

// Never yields a newline, so inserted text cannot add lines that the model does not know of.
std::string Letters(std::mt19937& rng, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('a' + rng() % 26);
    return s;
}

// Random edits with views all over the buffer, through a cache of 3 nodes: after every edit
// each view still names the same line (as a vector-of-strings model moves it).
TEST_F(PositionTest, ViewsFollowTheirLinesThroughRandomEdits) {
    // The fixed seed repeats the same edits on each run, so a step named in a failure can be
    // reproduced.
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 400; ++i) text += Letters(rng, rng() % 50) + "\n";
    ASSERT_EQ(Load(text), 0);
    std::vector<std::string> lines = LineModel(text).lines;
    std::vector<int32_t> at;
    for (size_t i = 0; i < 24; ++i) {
        at.push_back(int32_t(rng() % lines.size()));
        Add(i, at.back(), 0);
    }
    RingPositionHooks hooks(Ring());
    EditBuffer b{cache_, store_, &hooks, nullptr};
    for (int step = 0; step < 600; ++step) {
        const int32_t n = int32_t(lines.size());
        const int32_t i = 1 + int32_t(rng() % std::max(n - 1, 1));
        const int op = int(rng() % 6);
        if (n < 3 && op != 0) continue;
        const std::string name = "step " + std::to_string(step) + " op " + std::to_string(op) +
                                 " line " + std::to_string(i);
        LinePosition p = Line(i);
        auto shift = [&](int32_t from, int32_t by) {
            for (int32_t& v : at)
                if (v >= from) v += by;
        };
        switch (op) {
            case 0: {
                // One insert in eight is S letters or longer, up to 3 * S - 1; the others have 0
                // to 59.
                std::string t = Letters(rng, rng() % 8 == 0 ? S + rng() % (2 * S) : rng() % 60);
                ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(t.data()),
                                      int64_t(t.size())),
                          0)
                    << name;
                // The last line may lack its newline; a line inserted after it makes the store add
                // one, and the model follows.
                if (lines[size_t(i)].empty() || lines[size_t(i)].back() != '\n')
                    lines[size_t(i)] += '\n';
                lines.insert(lines.begin() + i + 1, t + "\n");
                // The new line is i + 1, so a view on line i stays and those below move down by
                // one.
                shift(i + 1, 1);
                break;
            }
            case 1: {
                int64_t col = int64_t(rng() % (lines[size_t(i)].size() + 1));
                std::string t = Letters(rng, rng() % 10 == 0 ? S + rng() % S : 1 + rng() % 5);
                ASSERT_EQ(hInsertLineText(b, p, col, reinterpret_cast<const uint8_t*>(t.data()),
                                          int64_t(t.size()), nullptr),
                          0)
                    << name;
                lines[size_t(i)].insert(size_t(col), t);
                break;
            }
            case 2: {
                const std::string& l = lines[size_t(i)];
                // Length without the newline. Column and count stay within it: with 5 letters and
                // column 3 the count is 1 or 2, so the newline is never deleted.
                size_t bare = l.size() - (!l.empty() && l.back() == '\n' ? 1 : 0);
                if (bare == 0) break;
                int64_t col = int64_t(rng() % bare);
                int64_t count = 1 + int64_t(rng() % (bare - size_t(col)));
                ASSERT_EQ(hDeleteLineText(b, p, col, count), 0) << name;
                lines[size_t(i)].erase(size_t(col), size_t(count));
                break;
            }
            case 3: {
                const bool last = i == n - 1;
                // Deleting the last line does remove it; the error code only says that no line
                // follows to move on to.
                ASSERT_EQ(hdeleteline(b, &p), last ? kErrBottomOfFile : 0) << name;
                lines.erase(lines.begin() + i);
                for (int32_t& v : at) {
                    if (v == i && last)
                        v = i - 1;
                    else if (v > i)
                        v -= 1;
                }
                break;
            }
            case 4: {
                // The last line has nothing to join with.
                if (i == n - 1) break;
                ASSERT_EQ(hJoinLine(b, p, false), 0) << name;
                std::string first = lines[size_t(i)];
                if (!first.empty() && first.back() == '\n') first.pop_back();
                lines[size_t(i)] = first + lines[size_t(i) + 1];
                lines.erase(lines.begin() + i + 1);
                // Views on the joined line i + 1 land on line i, and those further down move up by
                // one.
                for (int32_t& v : at)
                    if (v > i) v -= 1;
                break;
            }
            case 5: {
                const std::string& l = lines[size_t(i)];
                size_t bare = l.size() - (!l.empty() && l.back() == '\n' ? 1 : 0);
                int64_t col = int64_t(rng() % (bare + 1));
                ASSERT_EQ(hSplitLine(b, p, col, 0), 0) << name;
                // The rest keeps the old line's ending, so if the last line had no newline the new
                // last line has none either. Views on line i stay with the first part.
                std::string rest = lines[size_t(i)].substr(size_t(col));
                lines[size_t(i)] = lines[size_t(i)].substr(0, size_t(col)) + "\n";
                lines.insert(lines.begin() + i + 1, rest);
                shift(i + 1, 1);
                break;
            }
        }
        for (size_t v = 0; v < at.size(); ++v) {
            ExpectOnLine(&records_[v], at[v], name + " view " + std::to_string(v));
        }
        // The text and the line numbers came through too.
        LinePosition w;
        InitPositionAtBufferStart(&w, store_);
        for (size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) {
                ASSERT_EQ(NextLine(cache_, &w, store_), 0) << name;
            }
            ASSERT_EQ(w.line_number, int32_t(k));
            if (Text(w, true) != lines[k]) FAIL() << name << ": line " << k << " differs";
        }
        // Running out exactly here proves that the store has no line beyond the model's.
        EXPECT_EQ(NextLine(cache_, &w, store_), kErrBottomOfFile) << name;
        // Once store and model disagree, each later step would fail too, so the first bad step
        // ends the test.
        if (HasFailure()) return;
    }
}

TEST_F(PositionTest, InsertsMoveTheCursorWithItsLine) {
    ASSERT_EQ(Load("one\ntwo\nthree\n"), 0);
    PositionRecord* cursor = Add(0, 2, 1);
    RingPositionHooks hooks(Ring());
    EditBuffer b{cache_, store_, &hooks, nullptr};
    LinePosition p = Line(1);
    ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>("new"), 3), 0);
    ExpectOnLine(cursor, 3, "after a line inserted in front");
    // Text put in at column 0 of the cursor's own line changes what the line holds but not where
    // it starts, so the offset must stay.
    const int32_t offset = cursor->line_offset;
    ASSERT_EQ(hInsertLineText(b, Line(3), 0, reinterpret_cast<const uint8_t*>("xx"), 2, nullptr),
              0);
    EXPECT_EQ(cursor->line_offset, offset);
    EXPECT_EQ(Text(Line(3), false), "xxtwo");
}

TEST_F(PositionTest, SelectionsLoseTheirLastLineOrVanish) {
    ASSERT_EQ(Load("zero\none\ntwo\nthree\nfour\n"), 0);
    RingPositionHooks hooks(Ring());
    EditBuffer b{cache_, store_, &hooks, nullptr};
    // A non-inclusive character selection from line 2 column 1 to line 3 column 2.
    PositionRecord* begin = Add(0, 2, 1, kBegin);
    PositionRecord* end = Add(1, 3, 2, kEnd);
    begin->selection_flags = kSelectionNonInclusive;
    PositionRecord* view = Add(2, 4, 0);
    LinePosition p = Line(3);
    // Only the end was on the removed line, so the selection survives with its end moved to the
    // line before, past that line's text.
    ASSERT_EQ(hdeleteline(b, &p), 0);
    ASSERT_TRUE(InRing(begin));
    ExpectOnLine(end, 2, "end moved up");
    EXPECT_EQ(end->column, 4);  // "one" has 3 columns, plus one
    ExpectOnLine(view, 3, "view below");

    // Both of its lines removed: the selection goes.
    PositionRecord* b2 = Add(3, 1, 0, kBegin);
    PositionRecord* e2 = Add(4, 2, 1, kEnd);
    // Keep begin directly before end in the ring.
    ASSERT_EQ(b2->buffer_next, e2);
    // Looked up again for each delete, since the call takes the position by address and the lines
    // have moved.
    p = Line(1);
    ASSERT_EQ(hdeleteline(b, &p), 0);  // begin's line: begin moves to the next line
    ASSERT_TRUE(InRing(b2));
    p = Line(1);
    ASSERT_EQ(hdeleteline(b, &p), 0);  // now both ends are on the removed line
    EXPECT_FALSE(InRing(b2));
    EXPECT_FALSE(InRing(e2));
    EXPECT_TRUE(InRing(view));
}

// The end of a selection moved to the line before a removed one takes that line's screen
// length: its tabs are expanded to the buffer's stops.
TEST_F(PositionTest, AMovedSelectionEndCountsTabsAsTheirColumns) {
    ASSERT_EQ(Load("zero\na\tb\ntwo\nthree\n"), 0);
    TabStops stops{};
    ASSERT_EQ(ParseTabSettings(&stops, "+8"), 0);
    PositionRing ring = Ring();
    ring.stops = &stops;
    RingPositionHooks hooks(ring);
    EditBuffer b{cache_, store_, &hooks, nullptr};
    Add(0, 1, 1, kBegin);
    PositionRecord* end = Add(1, 3, 2, kEnd);
    LinePosition p = Line(3);
    ASSERT_EQ(hdeleteline(b, &p), 0);
    ExpectOnLine(end, 2, "end moved up");
    // The tab runs from column 1 to 8 and "b" fills column 8, so the length is 9. This selection
    // lacks the non-inclusive flag, and no extra column is added as in the test before.
    EXPECT_EQ(end->column, 9);  // "a", a tab to column 9, "b"
    FreeTabStops(&stops);
}

TEST_F(PositionTest, ColumnsAfterThreeColumnsGoAtColumnTen) {
    ASSERT_EQ(Load("0123456789abcdefghij\nnext\n"), 0);
    PositionRecord* ends[3];
    // Columns 10 to 12 are removed. 12 lay among them and falls back to 10, not to 9; 15 lay
    // behind them and becomes 12; 10 is where the cut starts and stays.
    const int32_t before[] = {12, 15, 10};
    const int32_t after[] = {10, 12, 10};
    for (size_t i = 0; i < 3; ++i) {
        Add(2 * i, 1, 0, kBegin);
        ends[i] = Add(2 * i + 1, 1, before[i], kEnd);
    }
    PositionRing ring = Ring();
    ASSERT_EQ(AdjustColumnsOnLine(ring, 10, -3, 0, Line(1)), 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ends[i]->column, after[i]) << before[i];
}

TEST_F(PositionTest, MergedBlocksRebasePositionsOntoTheSurvivor) {
    std::string text;
    while (text.size() < size_t(S + 3000)) text += "a line of some length here\n";
    ASSERT_EQ(Load(text), 0);
    const LineModel model(text);
    RingPositionHooks hooks(Ring());
    EditBuffer b{cache_, store_, &hooks, nullptr};
    const int32_t last = model.count();
    PositionRecord* tail = Add(0, last, 0);
    const int32_t second_block = tail->block;
    ASSERT_NE(second_block, store_.first_block);
    // Delete from the top until the two blocks fit into one.
    int32_t deleted = 0;
    // The limit of 300 ends the loop if the blocks never merge, and the check after it then fails.
    // The text has 415 lines of 27 bytes, so lines remain even at the limit.
    for (; deleted < 300 && tail->block == second_block; ++deleted) {
        LinePosition p = Line(1);
        ASSERT_EQ(hdeleteline(b, &p), 0);
    }
    EXPECT_EQ(tail->block, store_.first_block);
    EXPECT_EQ(Text(LineOf(*tail), true), "a line of some length here\n");
    // The delete that merged the blocks is counted too, so the tail has moved up by exactly that
    // many lines.
    ExpectOnLine(tail, last - deleted, "merged");
}

TEST_F(PositionTest, BlockBasesPast2GiBMoveWithTheEdit) {
    ASSERT_EQ(Load("one\ntwo\n"), 0);
    // No buffer of this size is built: the bases are written into the record by hand and only the
    // arithmetic is tested. Cut to 32 bits, 8 GiB + 5000 would be 5000 and look like a block
    // before the edit.
    constexpr int64_t k2GiB = int64_t(1) << 31;
    struct Case {
        int64_t base;  // of the position's block
        int64_t edit_base;
        int64_t bytes;
        int64_t want;
    } const cases[] = {
        {k2GiB + 5000, k2GiB + 100, 10, k2GiB + 5010},         // a later block gains the bytes
        {k2GiB + 5000, k2GiB + 100, -10, k2GiB + 4990},        // and loses them
        {4 * k2GiB + 5000, k2GiB + 100, 7, 4 * k2GiB + 5007},  // past 4 GiB
        {k2GiB - 4000, k2GiB + 100, 10, k2GiB - 4000},         // an earlier block stays
    };
    for (const Case& c : cases) {
        // Starts a new ring for each case, since record 0 is reused and must not be linked to
        // itself as an old head.
        head_ = nullptr;
        PositionRecord* p = Add(0, 1, 0);
        LinePosition at = LineOf(*p);
        at.block_base = c.base;
        SetLine(p, at);
        // The edit is in another block: the bases alone say which comes first.
        const LinePosition edit{p->block + 1, 0, 0, c.edit_base, kNoRenumber};
        PositionRing ring = Ring();
        AdjustBufferPositions(ring, 0, c.bytes, -1, edit, 0);
        EXPECT_EQ(LineOf(*p).block_base, c.want) << c.base << " after " << c.bytes;
    }
}

}  // namespace

}  // namespace engine
