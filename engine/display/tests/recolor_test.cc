/*
 * Checks that re-coloring just the modified part of a buffer gives the same stored line start
 * states as coloring it all from the top, and that color search reads those colors. Edits go
 * through hooks that widen the modified range kept in the buffer; UpdateLineLexStates or
 * RelexModifiedRange then walks that range, stores new states and empties it. A color search does
 * this update itself before it looks. The remaining tests cover the arithmetic of the range and
 * the pool of color indexes, which the search fixture needs to be empty at its start.
 */
#include "engine/display/coloring/recolor.h"
#include "engine/display/testing/recolor_testing.h"

#include <random>
#include <string>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/testing/color_maps_testing.h"
#include "engine/display/coloring/color_search.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/display_hooks.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_walk.h"
#include "line_states.h"

namespace engine {

namespace {

const char* const kC =
    "[c]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=int return if\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH\n";

// The buffer's edit hooks with the color coding's range noted, as the editor wires them.
class RangeNotingHooks : public RingPositionHooks {
  public:
    RangeNotingHooks(BufferRecord* buffer) : RingPositionHooks(RingOf(buffer)), buffer_(buffer) {}
    void NoteModifiedRange(int64_t offset, int64_t bytes) override {
        // The qualifier is needed: inside this class the plain name finds the member, which hides
        // the free function and takes no buffer.
        engine::NoteModifiedRange(buffer_, offset, bytes);
    }

  private:
    BufferRecord* buffer_;
};

struct RangeCall {
    int32_t buffer, window, first, last;
};
// Global because the registered callback is a plain function with no context argument; SetUp
// clears it, as it outlives a test.
std::vector<RangeCall> g_calls;
void RecordRange(int32_t buffer, int32_t window, int32_t first, int32_t last) {
    g_calls.push_back({buffer, window, first, last});
}

class Recolor : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ResetLexerRegistryForTests();
        ASSERT_EQ(LoadLexerText(kC, "test.qlx"), 0);
        buffer_->lexer = FindLexerByName("c", false);
        ASSERT_NE(buffer_->lexer, nullptr);
        std::string text;
        for (int32_t i = 1; i <= 100; ++i) text += "int a" + std::to_string(i) + "; // c\n";
        Load(text);
        // Loading may leave a range of its own; it is dropped so that each test sees the range of
        // its own edits.
        ResetModifiedRange(buffer_);
        g_calls.clear();
    }
    void TearDown() override {
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        TextViewTest::TearDown();
    }
    int32_t Lines() {
        int32_t n = 0;
        LinePosition p = Line(1);
        // The first line is counted before the first step, so a one-line buffer gives 1.
        do ++n;
        while (NextLine(TextCache(), &p, store_) == 0);
        return n;
    }
    std::vector<int32_t> StoredStates() { return StoredLineStates(Line(1), store_); }
    // Every line's start state, colored from the top.
    std::vector<int32_t> StatesFromTop() {
        return LineStatesFromTop(Line(1), store_, buffer_->lexer);
    }
    void Insert(int32_t line, int32_t column, const std::string& text) {
        // The hooks live for one edit, but the range they note is kept in the buffer, so several
        // edits before an update add up there.
        RangeNotingHooks hooks(buffer_);
        EditBuffer edit{TextCache(), store_, &hooks, nullptr};
        ASSERT_EQ(hInsertLineText(edit, Line(line), column,
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  int64_t(text.size()), nullptr),
                  0);
    }
    void Delete(int32_t line, int32_t column, int32_t count) {
        RangeNotingHooks hooks(buffer_);
        EditBuffer edit{TextCache(), store_, &hooks, nullptr};
        ASSERT_EQ(hDeleteLineText(edit, Line(line), column, count), 0);
    }
    // Gives 0 when lines other than the current one changed state and need a repaint, and 1 when
    // the current line is enough.
    int Update(int32_t current) {
        const LinePosition line = Line(current);
        return UpdateLineLexStates(buffer_, &line);
    }
};

TEST_F(Recolor, OpeningACommentChangesTheLinesAfterItAndClosingItRestoresThem) {
    const std::vector<int32_t> before = StoredStates();
    Insert(10, 0, "/*");
    EXPECT_EQ(Update(10), 0);  // other lines changed: repaint all
    EXPECT_FALSE(HasModifiedRange(*buffer_));
    const std::vector<int32_t> open = StoredStates();
    for (int32_t n = 1; n <= 100; ++n) {
        if (n <= 10)
            EXPECT_EQ(open[size_t(n - 1)], 0) << n;
        else
            EXPECT_NE(open[size_t(n - 1)], 0) << n;
    }
    EXPECT_EQ(open, StatesFromTop());
    Delete(10, 0, 2);
    EXPECT_EQ(Update(10), 0);
    EXPECT_EQ(StoredStates(), before);
}

TEST_F(Recolor, AnEditThatChangesNoStateStopsRightAfterTheRange) {
    Insert(50, 0, "/*");  // lines 51.. are inside a comment
    Update(50);
    // Break the stored state of line 55 behind the walk's back: an edit on line 50 that
    // changes no state must stop at line 52 and never reach it.
    {
        // No hooks are passed here, so this change is not noted in the modified range.
        EditBuffer edit{TextCache(), store_, nullptr, nullptr};
        ASSERT_EQ(SetLineFlagBits(edit, Line(55), 0, 0, 0xFF), 0);
    }
    Insert(50, 4, "x");
    EXPECT_EQ(Update(50), 1);
    EXPECT_EQ(StoredStates()[54], 0);
}

TEST(ModifiedRange, WidensByTheChange) {
    BufferRecord b{};
    ResetModifiedRange(&b);
    NoteModifiedRange(&b, 7, 0);  // empty range: both become the offset
    EXPECT_EQ(b.modified_start, 7);
    EXPECT_EQ(b.modified_end, 7);
    // The calls below build on each other: 10..20 becomes 3..25 and then 3..30.
    b.modified_start = 10;
    b.modified_end = 20;
    NoteModifiedRange(&b, 3, 5);  // inserted before the end: it moves along
    EXPECT_EQ(b.modified_start, 3);
    EXPECT_EQ(b.modified_end, 25);
    NoteModifiedRange(&b, 30, -4);  // removal past the end: the end becomes its offset
    EXPECT_EQ(b.modified_end, 30);
    // Offsets past 2 GiB keep their place; sums past the largest offset stay there.
    const int64_t far = int64_t(5) << 30;
    ResetModifiedRange(&b);
    NoteModifiedRange(&b, far, 0);
    // The offset lies before the end, so the start moves down to it and the end moves up by the 4
    // bytes.
    NoteModifiedRange(&b, far - 10, 4);
    EXPECT_EQ(b.modified_start, far - 10);
    EXPECT_EQ(b.modified_end, far + 4);
    NoteModifiedRange(&b, 0, kWholeTextCount);
    EXPECT_EQ(b.modified_start, 0);
    EXPECT_EQ(b.modified_end, INT64_MAX);
    NoteModifiedRange(&b, 1, 1);
    EXPECT_EQ(b.modified_end, INT64_MAX);
}

TEST_F(Recolor, StoredStatesEqualAColoringFromTheTopAfterRandomEdits) {
    // The fixed seed, with plain remainders instead of library distributions, gives the same edits
    // on every run, so a reported step can be reached again.
    std::mt19937 rng(37);
    const std::vector<std::string> pieces = {"/*", "*/", "//", "\"", "x", " ", "*", "/"};
    for (int step = 0; step < 400; ++step) {
        const int32_t lines = Lines();
        const int32_t line = 1 + int32_t(rng() % uint32_t(lines));
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(line), store_);
        // length + 1 lets the column be the end of the line as well; it also keeps the divisor
        // above 0 on an empty line.
        const int32_t column = int32_t(rng() % uint32_t(length + 1));
        // Two edits in three insert, and an empty line is always inserted into, as it has nothing
        // to delete.
        if (rng() % 3 != 0 || length == 0)
            Insert(line, column, pieces[rng() % pieces.size()]);
        else
            Delete(line, column, 1 + int32_t(rng() % 3));
        if (rng() % 4 == 0) continue;  // several edits per update too
        // The current line is picked at random, not taken from the edit: the stored states must
        // come out right whichever line is named.
        Update(1 + int32_t(rng() % uint32_t(lines)));
        ASSERT_EQ(StoredStates(), StatesFromTop()) << "step " << step;
    }
}

TEST_F(Recolor, RelexCallsTheRangeCallbacksWithTheRange) {
    ASSERT_EQ(RegisterModifiedRangeCallback(buffer_, RecordRange), 0);
    RelexModifiedRange(window_);
    EXPECT_TRUE(g_calls.empty());  // no range, no call
    Insert(3, 0, "/*");
    // Copied before the update, which empties the range in the buffer.
    const int64_t first = buffer_->modified_start;
    const int64_t last = buffer_->modified_end;
    // Cleared first, so that finding the bit set afterwards shows that this update set it.
    ClearGlobalRefreshBits(0x1);
    EXPECT_EQ(RelexModifiedRange(window_), 0);
    EXPECT_TRUE(GlobalRefreshFlags() & 0x1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].buffer, buffer_->id);
    EXPECT_EQ(g_calls[0].window, window_->id);
    EXPECT_EQ(g_calls[0].first, first);
    EXPECT_EQ(g_calls[0].last, last);
    Insert(3, 0, "x");
    FlushModifiedRange(window_);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_FALSE(HasModifiedRange(*buffer_));
}

// A color-coded buffer with the editor's 70 colors allocated.
class ColorSearchTest : public Recolor {
  protected:
    void SetUp() override {
        Recolor::SetUp();
        ResetColorMaps();
        // The pool must hand out 1 to 70 in order, because the tests name color indexes such as 21
        // directly. TearDown releases the pool so that the next test starts at 1 again.
        for (int32_t i = 1; i <= 70; ++i) ASSERT_EQ(AllocColorIndex(), i);
        buffer_->display_setting = 0x1;
        Load("int a;\nint /* note */ b;\n\nint c; // tail\nint d;\n");
        ResetModifiedRange(buffer_);
    }
    void TearDown() override {
        ReleaseColorPool();
        Recolor::TearDown();
    }
    // Returns the search's own code; the value it reads is handed out separately, for callers that
    // ask for it.
    int Search(int32_t set, int32_t options, int32_t* value = nullptr) {
        int32_t v = 0;
        const int rc = ColorSearch(view_, set, options, &v);
        if (value != nullptr) *value = v;
        return rc;
    }
    int32_t ViewLine() { return LineOf(*view_).line_number; }
};

TEST_F(ColorSearchTest, FindsCommentColorForwardAndBackward) {
    GoLine(1, 0, 0);
    ASSERT_EQ(Search(kSearchComment, kSearchFind), 0);
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 4);  // the "/*"
    // Not-comment from inside the comment: the blank after "*/".
    ASSERT_EQ(Search(kSearchComment, kSearchFindNot), 0);
    EXPECT_EQ(view_->column, 14);
    // Backward from the start of line 4 finds the comment's last character on line 2.
    GoLine(4, 0, 0);
    // Going backward the comment is met from its end, so the hit is the "/" at column 13 and not
    // the opening at column 4.
    ASSERT_EQ(Search(kSearchComment, kSearchFind | kSearchBackward), 0);
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 13);
    // Nothing after the line comment on line 4.
    GoLine(4, 0, 14);
    EXPECT_EQ(Search(kSearchComment, kSearchFind), kErrStringNotFound);
    // No kind, or two kinds, never match; the marks are cleared on every way out.
    GoLine(1, 0, 0);
    EXPECT_EQ(Search(kSearchComment, kSearchBackward), kErrStringNotFound);
    EXPECT_EQ(Search(kSearchComment, kSearchFind | kSearchTest), kErrStringNotFound);
    for (int32_t c = 1; c <= 70; ++c) EXPECT_EQ(GetColorSearchFlag(c), 0) << c;
}

TEST_F(ColorSearchTest, TestAndGetReadTheColorAtTheCursor) {
    int32_t value = 0;
    GoLine(2, 0, 6);
    EXPECT_EQ(Search(kSearchComment, kSearchTest, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, 21);
    GoLine(4, 0, 30);  // past the line comment
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, 21);
    GoLine(5, 0, 30);
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, -1);
    // Option 30 = 2 treats text outside embedded languages as comment.
    SetDefaultOption(30, 2);
    GoLine(1, 0, 0);
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, 21);
    SetDefaultOption(30, 0);
}

TEST_F(ColorSearchTest, TheSearchBringsChangedStatesUpToDateFirst) {
    Insert(3, 0, "/*");  // everything after is comment; no update yet
    GoLine(5, 0, 0);
    int32_t value = 0;
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, 21);
    EXPECT_FALSE(HasModifiedRange(*buffer_));
}

TEST_F(ColorSearchTest, GetColorAtColumnGivesTheColorsSearchFlag) {
    SetColorSearchFlags(kSearchComment, 1);
    EXPECT_EQ(GetColorAtColumn(buffer_, Line(2), 5), 1);
    EXPECT_EQ(GetColorAtColumn(buffer_, Line(2), 1), 0);
    EXPECT_EQ(GetColorAtColumn(buffer_, Line(4), 40), 1);  // past a line comment
    SetColorSearchFlags(kSearchComment, 0);
    EXPECT_EQ(GetColorAtColumn(buffer_, Line(2), 5), 0);
}

TEST(ColorPool, IndexZeroIsNeverGivenAndInvalidIndexesReadBlackOnWhite) {
    const int32_t a = AllocColorIndex();
    EXPECT_GT(a, 0);
    // Font 6 is binary 110; the lower two bits give the 2 read back below.
    SetColorEntry(a, 0x112233, 0x445566, 6);
    int32_t fg = 0, bg = 0, font = 9;
    GetColorEntry(a, &fg, &bg, &font);
    EXPECT_EQ(fg, 0x112233);
    EXPECT_EQ(bg, 0x445566);
    EXPECT_EQ(font, 2);  // two bits kept
    font = 9;
    // An invalid index sets both colors but leaves font untouched, which is why the 9 put there
    // must survive.
    GetColorEntry(0, &fg, &bg, &font);
    EXPECT_EQ(fg, 0);
    EXPECT_EQ(bg, 0xFFFFFF);
    EXPECT_EQ(font, 9);
    FreeColorIndex(a);
    EXPECT_FALSE(IsValidColorIndex(a));
    EXPECT_EQ(AllocColorIndex(), a);  // reused
    // Other tests expect numbering to start from an empty pool.
    ReleaseColorPool();
}

}  // namespace

TEST_F(ColorSearchTest, AHookColoredBufferIsSearchedByTheHooksColors) {
    // No lexer: the hook's colors alone; the hook marks the third raw character as comment.
    buffer_->lexer = nullptr;
    // Hooks sit in an array counted from kFirstDisplayHook. The plus sign turns the lambda, which
    // captures nothing, into a plain function pointer that can then be cast for the slot. The hook
    // checks the length before it writes colors[2], as lines can be shorter.
    buffer_->display_hooks[kLineColorHook - kFirstDisplayHook] =
        reinterpret_cast<void*>(+[](int32_t, int32_t, int32_t line, int32_t, uint32_t,
                                    uint8_t* colors, int32_t length, uint8_t*, int32_t) {
            if (line == 4 && length > 2) colors[2] = 21;
            return 0;
        });
    GoLine(1, 0, 0);
    ASSERT_EQ(Search(kSearchComment, kSearchFind), 0);
    EXPECT_EQ(ViewLine(), 4);
    EXPECT_EQ(view_->column, 2);
    int32_t value = 0;
    EXPECT_EQ(Search(0, kSearchGet, &value), 1);
    EXPECT_EQ(value, 21);
    // Without the hook and the lexer there is nothing to search.
    buffer_->display_hooks[kLineColorHook - kFirstDisplayHook] = nullptr;
    EXPECT_EQ(Search(kSearchComment, kSearchFind), kErrStringNotFound);
}

}  // namespace engine
