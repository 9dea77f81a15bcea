// The parts of a search that reach beyond the text itself: the selection of 'M', color
// searches, the scroll style while searching, the break key, the buffer's word characters,
// and saving and restoring the search state.
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/search/search_colors.h"
#include "engine/editing/search/search_exports.h"
#include "engine/editing/search/search_save.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class SearchFrontEnd : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        TheSearchState() = SearchState{};
        ASSERT_EQ(InitSelections(), 0);
    }
    void TearDown() override {
        InstallSearchColors(nullptr);
        EndSelections();
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        TextViewTest::TearDown();
    }
    // Every match offset of a new search from the cursor and its repeats; the last status.
    std::vector<int64_t> AllMatches(const std::string& pattern, const std::string& options,
                                    int* last = nullptr) {
        std::vector<int64_t> found;
        int rc = NewBufferSearch(window_, pattern, options);
        while (rc == 0 && found.size() < 1000) {
            found.push_back(TheSearchState().match_offset);
            rc = RepeatBufferSearch(window_, "", 0);
        }
        if (last) *last = rc;
        return found;
    }
};

// Five lines "key.key.key": the keys of line n start at 12(n-1), 12(n-1)+4 and 12(n-1)+8.
constexpr const char* kKeys = "key.key.key\nkey.key.key\nkey.key.key\nkey.key.key\nkey.key.key\n";

TEST_F(SearchFrontEnd, OptionMStaysInsideTheActiveSelection) {
    struct Case {
        const char* name;
        int (*select)(int32_t, int32_t);
        int32_t begin_line, begin_column, end_line, end_column;
        const char* options;
        int32_t start_line, start_column;
        std::vector<int64_t> want;
    };
    const std::vector<Case> cases = {
        {"lines", NXSELECTLINE, 2, 0, 3, 0, "M", 1, 0, {12, 16, 20, 24, 28, 32}},
        {"lines backward", NXSELECTLINE, 2, 0, 3, 0, "M-", 5, 11, {32, 28, 24, 20, 16, 12}},
        // Non-inclusive: line 2 from byte 4, line 3 up to byte 4 (byte 5 is out).
        {"characters", NXSELECTCHAR, 2, 4, 3, 5, "M", 1, 0, {16, 20, 24, 28}},
        // Columns 4 to 11: the keys at bytes 4 and 8 of lines 2 to 4, never the one at 0.
        {"block", NXSELECTBLOCK, 2, 3, 4, 10, "M", 1, 0, {16, 20, 28, 32, 40, 44}},
        // The cursor inside the selection: the search starts there.
        {"from inside", NXSELECTLINE, 2, 0, 4, 0, "M", 3, 5, {32, 36, 40, 44}},
    };
    for (const Case& c : cases) {
        Load(kKeys);
        GoLine(c.begin_line, 0, c.begin_column);
        ASSERT_EQ(c.select(0, 0), 0) << c.name;
        GoLine(c.end_line, 0, c.end_column);
        ASSERT_EQ(c.select(0, 0), 0) << c.name;
        GoLine(c.start_line, 0, c.start_column);
        int last = 0;
        EXPECT_EQ(AllMatches("key", c.options, &last), c.want) << c.name;
        EXPECT_EQ(last, kErrStringNotFound) << c.name;
        NXDESELECT(0, ActiveSelection());
    }
    // Without a shown selection 'M' is dropped and the whole buffer is searched.
    Load(kKeys);
    EXPECT_EQ(AllMatches("key", "M").size(), 15u);
    EXPECT_EQ(TheSearchState().flags & kSearchInSelection, 0u);
}

TEST_F(SearchFrontEnd, OptionMWithARegularExpressionAndAWholeBufferOfText) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "alpha beta gamma\n";
    Load(text);
    GoLine(1000, 0, 0);
    ASSERT_EQ(NXSELECTLINE(0, 0), 0);
    GoLine(1001, 0, 0);
    ASSERT_EQ(NXSELECTLINE(0, 0), 0);
    GoLine(1);
    int last = 0;
    const std::vector<int64_t> found = AllMatches("b[a-z]+", "MR", &last);
    EXPECT_EQ(found, (std::vector<int64_t>{999 * 17 + 6, 1000 * 17 + 6}));
    EXPECT_EQ(last, kErrStringNotFound);
    // A plain search stops at the selection's end, far before the buffer's.
    GoLine(1);
    EXPECT_EQ(AllMatches("gamma", "M").size(), 2u);
}

// Accepts only the columns in `accepted`; remembers what the search marked.
class ColumnColors : public SearchColors {
  public:
    void Begin(WindowRecord*, uint32_t set) override { begun.push_back(set); }
    bool Accepts(BufferRecord*, const LinePosition&, int32_t column) override {
        for (int32_t c : accepted) {
            if (c == column) return true;
        }
        return false;
    }
    void End(uint32_t set) override { ended.push_back(set); }
    std::vector<int32_t> accepted;
    std::vector<uint32_t> begun, ended;
};

TEST_F(SearchFrontEnd, ColorSearchesTestTheColorOfTheFirstColumn) {
    Load("key.key.\tkey\n");
    // Without color coding all text is plain: O finds it, K (keywords) does not.
    EXPECT_EQ(AllMatches("key", "CO").size(), 3u);
    GoLine(1);
    EXPECT_EQ(NewBufferSearch(window_, "key", "CK"), kErrStringNotFound);

    ColumnColors colors;
    colors.accepted = {5, 17};   // the second key, and the third behind its tab
    InstallSearchColors(&colors);
    GoLine(1);
    EXPECT_EQ(AllMatches("key", "CKN"), (std::vector<int64_t>{4, 9}));
    // K and N are letters 2 and 3; X removes from all fifteen.
    EXPECT_EQ(colors.begun.front(), 0xCu);
    EXPECT_EQ(colors.begun.size(), colors.ended.size());
    GoLine(1);
    ASSERT_EQ(NewBufferSearch(window_, "key", "XOE"), 0);
    EXPECT_EQ(colors.begun.back(), 0x7FFCu);
}

TEST_F(SearchFrontEnd, AFindCentresItsLineUnlessSKeepsTheScrollStyle) {
    LoadLines(300);
    ASSERT_EQ(NewBufferSearch(window_, "line 200", ""), 0);
    EXPECT_EQ(ViewLine(), 200);
    const int32_t centred = view_->cursor_row;
    EXPECT_EQ(Scrolling().style, 'S');  // put back after the search
    GoLine(1);
    ASSERT_EQ(NewBufferSearch(window_, "line 200", "S"), 0);
    EXPECT_EQ(ViewLine(), 200);
    EXPECT_EQ(view_->cursor_row, window_->text_rows - 1);  // scrolled: the bottom row
    EXPECT_GT(centred, 2);
    EXPECT_LT(centred, window_->text_rows - 3);
}

TEST_F(SearchFrontEnd, TheBreakKeyCancelsAScanAndHaltsRepeats) {
    LoadLines(50);
    macros_.break_key_status = kErrBreakKeyPressed;
    EXPECT_EQ(NewBufferSearch(window_, "line 40", ""), kErrCommandCancelled);
    EXPECT_EQ(ViewLine(), 1);
    // Repeats poll on their own every fifth call.
    std::vector<int> results;
    for (int i = 0; i < 5; ++i) results.push_back(RepeatBufferSearch(window_, "", 0));
    EXPECT_EQ(std::count(results.begin(), results.end(), kErrBreakKeyPressed), 1);
    macros_.break_key_status = 0;
    GoLine(1);
    EXPECT_EQ(NewBufferSearch(window_, "line 40", ""), 0);
}

TEST_F(SearchFrontEnd, WholeWordsUseTheBuffersWordCharacters) {
    ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
    Load("ab_ ab$ ab\n");
    EXPECT_EQ(AllMatches("ab", "W"), (std::vector<int64_t>{8}));  // '_' and '$' are letters
    ASSERT_EQ(SetBufferWordChars(buffer_, "a-z"), 0);
    GoLine(1);
    EXPECT_EQ(AllMatches("ab", "W"), (std::vector<int64_t>{0, 4, 8}));
    EXPECT_EQ(TheSearchState().word_set, "[a-z]");
    GoLine(1);
    EXPECT_EQ(AllMatches("ab", "W=[a-z_]"), (std::vector<int64_t>{4, 8}));
}

TEST_F(SearchFrontEnd, ASavedRecordPutsBackPatternFlagsWordSetAndMatch) {
    Load("one Key=value two\nKEY=x\n");
    ASSERT_EQ(NXSEARCH(0, "(K[a-z]+)=([a-z]+)", -1, "IUW=[a-z]", nullptr, 0, nullptr), 0);
    const int32_t size = NXSAVESEARCH(nullptr);
    EXPECT_EQ(size_t(size), sizeof(SavedSearchRecord) + TheSearchState().pattern.size() + 5);
    std::vector<uint64_t> storage(size_t(size) / 8 + 1);
    auto* record = reinterpret_cast<SavedSearchRecord*>(storage.data());
    ASSERT_EQ(NXSAVESEARCH(record), size);
    // Ignoring case keeps the pattern lower-cased.
    EXPECT_EQ(std::string(record->pattern, size_t(record->pattern_length)), "(k[a-z]+)=([a-z]+)");
    EXPECT_EQ(std::string(record->word_set, size_t(record->word_set_length)), "[a-z]");
    const SearchState saved = TheSearchState();

    GoLine(2, 0, 5);
    ASSERT_EQ(NXSEARCH(0, "x", -1, "-", nullptr, 0, nullptr), 0);
    ASSERT_EQ(NXRESTORESEARCH(record), 0);
    EXPECT_EQ(TheSearchState().pattern, saved.pattern);
    EXPECT_EQ(TheSearchState().flags, saved.flags);
    EXPECT_EQ(TheSearchState().direction, 1);
    EXPECT_EQ(TheSearchState().word_set, "[a-z]");
    EXPECT_EQ(NXMATCHSTART(-1), 4);
    EXPECT_EQ(NXMATCHLENGTH(1), 3);  // the groups came back too
    EXPECT_EQ(NXMATCHLENGTH(2), 5);
    // The restored search goes on from the cursor with its own pattern.
    GoLine(1, 0, 5);
    ASSERT_EQ(NXREPEATSEARCH(0, "", 0), 0);
    EXPECT_EQ(NXMATCHSTART(-1), 18);
    EXPECT_EQ(NXRESTORESEARCH(nullptr), kErrInvalidArgument);
}

TEST_F(SearchFrontEnd, TheBuiltInsStringFormCarriesTheMatchFields) {
    Load("abc abc\n");
    ASSERT_EQ(NewBufferSearch(window_, "b(c)", "-U>"), kErrStringNotFound);
    GoLine(1, 0, 8);
    ASSERT_EQ(NewBufferSearch(window_, "b(c)", "-U>"), 0);
    SearchSaveParts parts;
    SaveSearchParts(&parts);
    EXPECT_EQ(parts.pattern, "b(c)");
    EXPECT_EQ(parts.flags, kSearchSyntaxU | kSearchCursorAfter | kSearchBackwardSaved);
    EXPECT_EQ(parts.state.size(), size_t(kSearchStateStringLength));
    const SearchState saved = TheSearchState();
    EXPECT_EQ(saved.match_offset, 5);

    TheSearchState() = SearchState{};
    const std::string_view short_state = std::string_view(parts.state).substr(0, 131);
    EXPECT_EQ(RestoreSearchParts(parts.pattern, parts.flags, "", &short_state),
              kErrInvalidArgument);
    EXPECT_EQ(RestoreSearchParts("x", 0, std::string(81, 'a'), nullptr), kErrInvalidArgument);
    EXPECT_FALSE(TheSearchState().has_pattern);  // nothing changed

    const std::string_view state = std::string_view(parts.state).substr(0, 132);
    ASSERT_EQ(RestoreSearchParts(parts.pattern, parts.flags, "", &state), 0);
    EXPECT_EQ(TheSearchState().direction, -1);
    EXPECT_EQ(TheSearchState().flags & kSearchBackwardSaved, 0u);
    EXPECT_EQ(TheSearchState().match_offset, saved.match_offset);
    EXPECT_EQ(TheSearchState().cursor_offset, saved.cursor_offset);
    EXPECT_EQ(NXMATCHSTART(1), 6);  // the group, "c", came back

    // Without a state string the cursor offset becomes 0; an empty pattern is none.
    ASSERT_EQ(RestoreSearchParts("", 0, "", nullptr), 0);
    EXPECT_EQ(TheSearchState().cursor_offset, 0);
    EXPECT_EQ(RepeatBufferSearch(window_, "", 0), kErrStringNotFound);
}

TEST_F(SearchFrontEnd, AStateStringKeepsAMatchOffsetPast2GiB) {
    TheSearchState().has_pattern = true;
    TheSearchState().pattern = "x";
    TheSearchState().match_offset = (int64_t(5) << 30) + 7;
    SearchSaveParts parts;
    SaveSearchParts(&parts);
    TheSearchState().match_offset = 0;
    const std::string_view state = parts.state;
    ASSERT_EQ(RestoreSearchParts(parts.pattern, parts.flags, parts.word_set, &state), 0);
    EXPECT_EQ(TheSearchState().match_offset, (int64_t(5) << 30) + 7);
}

}  // namespace

}  // namespace engine
