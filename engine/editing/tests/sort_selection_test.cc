#include "engine/editing/selections/sort_selection.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "engine/editing/selections/selections.h"
#include "engine/storage/tests/integer_sort_keys.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

using Lines = std::vector<std::string>;

using integer_sort_keys::kIntegers;

class SortSelection : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitSelections(), 0);
    }
    void TearDown() override {
        EndSelections();
        TextViewTest::TearDown();
    }
    PositionRecord* Active() { return SelectionBegin(ActiveSelection()); }

    void LoadLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        Load(text);
    }
    // Selects lines first..last with the type (columns for block and character selections).
    void Select(uint8_t type, int32_t first, int32_t last, int32_t first_column = 0,
                int32_t last_column = 0) {
        Deselect(Active());
        GoLine(first, 0, first_column);
        ASSERT_EQ(SelectAtCursor(ActiveSelection(), type, kSelectInclusive), 0);
        GoLine(last, 0, last_column);
        ASSERT_EQ(SelectAtCursor(ActiveSelection(), type, kSelectInclusive), 0);
    }
    int Sort(const char* options) {
        const int32_t bits = SortOptionBits(options);
        EXPECT_GE(bits, 0) << options;
        return SortSelectedLines(Active(), bits, kIntegers);
    }
    std::vector<std::string> AllLines() {
        std::vector<std::string> out;
        LinePosition p = Line(1);
        if (p.line_number == 0) return out;
        for (;;) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, false, p, store_);
            out.emplace_back(reinterpret_cast<const char*>(text), size_t(n));
            if (NextLine(TextCache(), &p, store_) < 0) break;
        }
        return out;
    }
    std::vector<std::string> LinesFrom(int32_t first) {
        std::vector<std::string> all = AllLines();
        return std::vector<std::string>(all.begin() + (first - 1), all.end());
    }
    int32_t SelectedLine(const PositionRecord* p) {
        LinePosition line = LineOf(*p);
        line.line_number = -1;
        ComputeLineNumber(TextCache(), &line, store_, LineNumberMode::kRead, nullptr);
        return line.line_number;
    }
};

TEST(SortOptions, LettersBecomeBits) {
    struct Case {
        const char* text;
        int32_t bits;
    } cases[] = {
        {"", 0},
        {"a", 0},
        {"D", kSortDescending},
        {"d a", 0},
        {"I", kSortFoldLower},
        {"1", kSortFoldUpper},
        {"I1", kSortFoldUpper},
        {"1 e", 0},
        {"-n", kSortNumbers},
        {"-N-F", kSortPaths},
        {"D -f i", kSortDescending | kSortPaths | kSortFoldLower},
        {"x", kErrInvalidOption},
        {"-x", kErrInvalidOption},
        {"-", kErrInvalidArgument},
        {"D -", kErrInvalidArgument},
    };
    for (const Case& c : cases) EXPECT_EQ(SortOptionBits(c.text), c.bits) << c.text;
}

// Sorted copies go after the selection; the unsorted lines stay and stay selected; ties keep
// their buffer order ascending and come in reverse buffer order descending.
TEST_F(SortSelection, CopiesFollowTheSelectionAndTiesFollowBufferOrder) {
    LoadLines({"top", "b", "a1", "a2", "end"});
    // Keys "a1" and "a2" differ; make them tie on a block key of their first column.
    Select(kSelectionBlock, 2, 4, 0, 0);
    ASSERT_EQ(Sort("A"), 0);
    EXPECT_EQ(AllLines(), (Lines{"top", "b", "a1", "a2", "a1", "a2", "b", "end"}));
    EXPECT_EQ(SelectedLine(Active()), 2);
    EXPECT_EQ(SelectedLine(Active()->buffer_next), 4);

    LoadLines({"top", "b", "a1", "a2", "end"});
    Select(kSelectionBlock, 2, 4, 0, 0);
    ASSERT_EQ(Sort("D"), 0);
    EXPECT_EQ(AllLines(), (Lines{"top", "b", "a1", "a2", "b", "a2", "a1", "end"}));
}

TEST_F(SortSelection, CaseFoldingOrdersUnderscoreByTheFold) {
    const Lines source = {"a", "B", "_"};
    struct Case {
        const char* options;
        Lines sorted;
    } cases[] = {
        {"E", {"B", "_", "a"}},  // bytes: 'B' 0x42 < '_' 0x5F < 'a' 0x61
        {"I", {"_", "a", "B"}},  // to lower: '_' 0x5F < 'a' < 'b'
        {"1", {"a", "B", "_"}},  // to upper: 'A' < 'B' < '_'
    };
    for (const Case& c : cases) {
        LoadLines(source);
        Select(kSelectionLine, 1, 3);
        ASSERT_EQ(Sort(c.options), 0) << c.options;
        EXPECT_EQ(LinesFrom(4), c.sorted) << c.options;
    }
}

// A block key: lines that end before the key's column come first, by buffer order; a line
// with a tab is keyed by display columns.
TEST_F(SortSelection, BlockKeysUseDisplayColumns) {
    ASSERT_EQ(ParseTabSettings(&buffer_->tab_stops, "+4"), 0);
    LoadLines({"xxxxc", "x", "\tb", "yyyya", ""});
    Select(kSelectionBlock, 1, 5, 4, 4);
    ASSERT_EQ(Sort(""), 0);
    EXPECT_EQ(LinesFrom(6), (Lines{"x", "", "yyyya", "\tb", "xxxxc"}));
}

TEST_F(SortSelection, BadNumberKeyFailsAndChangesNothing) {
    LoadLines({"10", "9", "x1", "2"});
    Select(kSelectionLine, 1, 4);
    EXPECT_EQ(Sort("-N"), kErrInvalidSortData);
    EXPECT_EQ(AllLines(), (Lines{"10", "9", "x1", "2"}));

    LoadLines({"10", " 9", "-3", "2", "9"});
    Select(kSelectionLine, 1, 5);
    ASSERT_EQ(Sort("-N"), 0);
    EXPECT_EQ(LinesFrom(6), (Lines{"-3", "2", " 9", "9", "10"}));
}

TEST_F(SortSelection, PathKeysOrderDirectoriesFirst) {
    LoadLines({"src/b.c", "src/a/z.c", "Makefile", "src/A.c"});
    Select(kSelectionLine, 1, 4);
    ASSERT_EQ(Sort("-F"), 0);
    std::vector<std::string> expected = {"src/b.c", "src/a/z.c", "Makefile", "src/A.c"};
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return ComparePaths(a + "\n", b + "\n") < 0;
    });
    EXPECT_EQ(LinesFrom(5), expected);
}

// The buffer's last line has no line end: its copy gets one, and so does the line the copies
// follow, so no two lines run together.
TEST_F(SortSelection, ALastLineWithoutLineEndIsNotGluedToItsNeighbours) {
    Load("c\nb\na");
    Select(kSelectionLine, 1, 3);
    ASSERT_EQ(Sort(""), 0);
    EXPECT_EQ(AllLines(), (Lines{"c", "b", "a", "a", "b", "c"}));
    const uint8_t* text = nullptr;
    EXPECT_EQ(GetLineText(TextCache(), &text, true, Line(3), store_), 2);
    EXPECT_EQ(GetLineText(TextCache(), &text, true, Line(4), store_), 2);
}

TEST_F(SortSelection, UndoTakesTheCopiesAway) {
    LoadLines({"c", "b", "a"});
    BufferEdit edit(buffer_);
    BufferReplay replay(edit.edit(), buffer_->undo);
    StubUndoView undo_view;
    SetUndoSteps(replay, undo_view, 50);
    Select(kSelectionLine, 1, 3);
    CloseUndoStep(replay, undo_view);
    ASSERT_EQ(Sort(""), 0);
    CloseUndoStep(replay, undo_view);
    EXPECT_EQ(AllLines(), (Lines{"c", "b", "a", "a", "b", "c"}));
    ASSERT_GE(UndoRedo('U', replay, undo_view), 0);
    EXPECT_EQ(AllLines(), (Lines{"c", "b", "a"}));
}

// Differential test against a plain stable sort of strings, over lines that run across blocks,
// long shared prefixes, empty lines and bytes above 0x7F.
TEST_F(SortSelection, MatchesAStableSortOfTheLineTexts) {
    std::mt19937 rng(99);
    const char* const stems[] = {"", "a", "ab", "abcdefgh", "abcdefghij", "ABCDEFGHIJKLMNOP",
                                 "_x", "\xE4pfel", "zz"};
    // The last round holds more text than the cache: blocks are evicted while the lines are
    // read, and keys must be read back through the cache.
    for (int round = 0; round < 7; ++round) {
        const bool big = round == 6;
        Lines source;
        const int n = big ? 1500 : 50 + int(rng() % 400);
        for (int i = 0; i < n; ++i) {
            std::string line = stems[rng() % std::size(stems)];
            const int extra = big               ? int(rng() % 900)
                              : rng() % 5 == 0 ? int(rng() % 3000)
                                               : int(rng() % 12);
            for (int k = 0; k < extra; ++k) line += char('a' + rng() % 3);
            source.push_back(line);
        }
        const char* options = round % 3 == 0 ? "" : round % 3 == 1 ? "D I" : "1";
        LoadLines(source);
        Select(kSelectionLine, 1, n);
        ASSERT_EQ(Sort(options), 0);
        const bool fold_lower = round % 3 == 1, fold_upper = round % 3 == 2;
        auto key = [&](const std::string& s) {
            std::string k = s + "\n";
            for (char& c : k) {
                if (fold_lower) c = char(LowerByte(uint8_t(c)));
                if (fold_upper) c = char(UpperByte(uint8_t(c)));
            }
            return k;
        };
        std::vector<int> index(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) index[size_t(i)] = i;
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
            const std::string ka = key(source[size_t(a)]), kb = key(source[size_t(b)]);
            return std::lexicographical_compare(
                ka.begin(), ka.end(), kb.begin(), kb.end(),
                [](char x, char y) { return uint8_t(x) < uint8_t(y); });
        });
        if (round % 3 == 1) std::reverse(index.begin(), index.end());
        Lines expected;
        for (int i : index) expected.push_back(source[size_t(i)]);
        EXPECT_EQ(LinesFrom(n + 1), expected) << "round " << round;
    }
}

}  // namespace

}  // namespace engine
