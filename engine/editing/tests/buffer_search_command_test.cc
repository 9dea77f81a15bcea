#include "engine/editing/search/buffer_search_command.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/text_storage.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class BufferSearch : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        TheSearchState() = SearchState{};
    }
    void TearDown() override {
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        TextViewTest::TearDown();
    }
    // Every match offset found by a new search from the top and its repeats.
    std::vector<int64_t> AllMatches(const std::string& pattern, const std::string& options) {
        std::vector<int64_t> found;
        int rc = NewBufferSearch(window_, pattern, options);
        while (rc == 0 && found.size() < 10000) {
            found.push_back(TheSearchState().match_offset);
            EXPECT_EQ(QueryOffset(view_), TheSearchState().match_offset +
                                              TheSearchState().cursor_offset);
            rc = RepeatBufferSearch(window_, "", 0);
        }
        EXPECT_EQ(rc, kErrStringNotFound) << pattern;
        return found;
    }
    int32_t LineCount() {
        int32_t n = 1;
        while (true) {
            LinePosition p;
            InitPositionAtBufferStart(&p, store_);
            if (GotoLine(TextCache(), n + 1, &p, store_) != 0) return n;
            ++n;
        }
    }
};

// Offsets of every (overlapping) occurrence, the reference the buffer search must agree with.
std::vector<int64_t> Occurrences(const std::string& text, const std::string& pattern) {
    std::vector<int64_t> at;
    for (size_t p = text.find(pattern); p != std::string::npos; p = text.find(pattern, p + 1)) {
        at.push_back(int64_t(p));
    }
    return at;
}

TEST_F(BufferSearch, ForwardRepeatsFindEveryOccurrenceAcrossBlocksAndLines) {
    std::mt19937 random(25);
    std::string text;
    for (int line = 0; line < 400; ++line) {
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) text += "ab \n"[random() % 3];
        text += '\n';
    }
    Load(text);
    for (const std::string pattern : {"ab", "aab", "b\na", "a a", "b", "bbbb"}) {
        GoLine(1);
        EXPECT_EQ(AllMatches(pattern, ""), Occurrences(text, pattern)) << pattern;
    }
    // The same through the matcher.
    GoLine(1);
    EXPECT_EQ(AllMatches("ab", "R"), Occurrences(text, "ab"));
}

// With a cache of three nodes nearly every block is read back from the spill file while the
// search walks on, and many matches straddle two blocks or more.
TEST_F(BufferSearch, MatchesAcrossSpilledBlocksAgreeWithAPlainFind) {
    SetCacheSize(0);
    std::mt19937 random(55);
    std::string text;
    while (text.size() < 60000) {
        const int length = int(random() % 30);
        for (int i = 0; i < length; ++i) text += "ab"[random() % 2];
        text += random() % 4 == 0 ? "\r\n" : "\n";
    }
    Load(text);
    for (const std::string pattern : {"abab", "b\na", "b\r\na", "aabba", "ab\nab", "babbabab"}) {
        GoLine(1);
        EXPECT_EQ(AllMatches(pattern, ""), Occurrences(text, pattern)) << pattern;
    }
    GoLine(1);
    EXPECT_EQ(AllMatches("aabba", "R"), Occurrences(text, "aabba"));
}

// Rare matches: most blocks hold none and are passed where they lie in the spill file without
// being read back; the matches found after them must have the offsets and line numbers a
// block-by-block walk gives, also where a match straddles a passed block's edge.
TEST_F(BufferSearch, SparseMatchesPastUnreadBlocksKeepOffsetsAndLines) {
    SetCacheSize(0);
    std::mt19937 random(56);
    std::string text;
    while (text.size() < 120000) {
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) text += random() % 3000 == 0 ? 'x' : "ab"[random() % 2];
        text += random() % 4 == 0 ? "\r\n" : "\n";
    }
    Load(text, 0, true);
    struct Case {
        const char* pattern;
        const char* options;
    };
    for (const Case c : {Case{"x", ""}, Case{"xa", ""}, Case{"bx", ""}, Case{"x\na", ""},
                         Case{"ab\nabab", ""}, Case{"xxxxx", ""}, Case{"x", "U"},
                         Case{"xa", "U"}, Case{"bx", "U"}}) {
        const std::string pattern = c.pattern;
        GoLine(1);
        int rc = NewBufferSearch(window_, pattern, c.options);
        std::vector<int64_t> found;
        while (rc == 0 && found.size() < 1000) {
            const int64_t at = TheSearchState().match_offset;
            found.push_back(at);
            EXPECT_EQ(view_->line_number,
                      1 + std::count(text.begin(), text.begin() + at, '\n'))
                << pattern << " " << c.options << " at " << at;
            rc = RepeatBufferSearch(window_, "", 0);
        }
        EXPECT_EQ(rc, kErrStringNotFound) << pattern;
        EXPECT_EQ(found, Occurrences(text, pattern)) << pattern << " " << c.options;
    }
    // An absent pattern reads back hardly any of the spilled blocks.
    for (const Case c : {Case{"xyz", ""}, Case{"z[0-9]+", "U"}}) {
        GoLine(1);
        const int64_t reads = TextCache().stats().spill_reads;
        EXPECT_EQ(NewBufferSearch(window_, c.pattern, c.options), kErrStringNotFound);
        EXPECT_LT(TextCache().stats().spill_reads - reads, 5) << c.pattern;
    }
}

TEST_F(BufferSearch, BackwardRepeatsFindThemInReverse) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "one two three\n";
    Load(text);
    for (const char* options : {"-", "-R"}) {
        GoLine(LineCount(), 0, 40);  // past the last line's text
        std::vector<int64_t> want = Occurrences(text, "two");
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(AllMatches("two", options), want) << options;
    }
}

TEST_F(BufferSearch, OptionsAndTheCursor) {
    Load("Alpha beta\nalphabet ALPHA\n  gamma alpha\n");
    struct Case {
        const char* pattern;
        const char* options;
        int32_t line;    // of the cursor after the search
        int32_t column;  // 0-based cursor column
        int32_t length;
    };
    const Case cases[] = {
        {"alpha", "", 2, 0, 5},
        {"alpha", "i", 1, 0, 5},
        {"alpha", "iw", 1, 0, 5},
        {"alpha", "w", 3, 8, 5},
        {"alpha", ">w", 3, 13, 5},
        {"a\\c[a-z]+t", "U", 2, 1, 8},
        {"g[a-z]#", "R", 3, 2, 5},
        {"ALPHA", "", 2, 9, 5},
        {"b[a-z]*\\nALPHA", "U", 0, 0, 0},  // not there: "bet ALPHA" has no line end inside
    };
    for (const Case& c : cases) {
        GoLine(1);
        const int rc = NewBufferSearch(window_, c.pattern, c.options);
        if (c.line == 0) {
            EXPECT_EQ(rc, kErrStringNotFound) << c.pattern;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.pattern << " " << c.options;
        EXPECT_EQ(ViewLine(), c.line) << c.pattern << " " << c.options;
        EXPECT_EQ(view_->column, c.column) << c.pattern << " " << c.options;
        EXPECT_EQ(TheSearchState().match_length, c.length) << c.pattern << " " << c.options;
    }
}

TEST_F(BufferSearch, HiddenLinesAreSkippedUnlessAsked) {
    Load("one\nkey hidden\nkey shown\n");
    SetFlags(2, kLineHidden);
    ASSERT_EQ(NewBufferSearch(window_, "key", ""), 0);
    EXPECT_EQ(ViewLine(), 3);
    GoLine(1);
    ASSERT_EQ(NewBufferSearch(window_, "key", "H"), 0);
    EXPECT_EQ(ViewLine(), 2);
}

TEST_F(BufferSearch, FailedRepeatKeepsThePreviousMatch) {
    Load("x needle y\nnothing\n");
    ASSERT_EQ(NewBufferSearch(window_, "needle", ""), 0);
    const SearchState found = TheSearchState();
    EXPECT_EQ(RepeatBufferSearch(window_, "", 0), kErrStringNotFound);
    EXPECT_EQ(TheSearchState().match_offset, found.match_offset);
    EXPECT_EQ(TheSearchState().match_column, 3);
    EXPECT_EQ(RepeatBufferSearch(window_, "Q", 0), kErrInvalidOption);
    EXPECT_EQ(TheSearchState().match_offset, found.match_offset);
}

TEST_F(BufferSearch, ChangingTheSyntaxLetterRecompiles) {
    Load("aaa a#\n");
    ASSERT_EQ(NewBufferSearch(window_, "a#", "R"), 0);  // R: one or more a
    EXPECT_EQ(TheSearchState().match_length, 3);
    ASSERT_EQ(RepeatBufferSearch(window_, "U", 1), 0);  // U: the literal text
    EXPECT_EQ(TheSearchState().match_offset, 4);
    EXPECT_EQ(TheSearchState().match_length, 2);
}

TEST_F(BufferSearch, IgnoringCaseKeepsTheMeaningOfEscapes) {
    Load("AB.x abw-\n");
    // The pattern is kept lower-cased, the escaped character as written.
    ASSERT_EQ(NewBufferSearch(window_, "AB\\W", "IU"), 0);
    EXPECT_EQ(TheSearchState().match_offset, 5);
    EXPECT_EQ(TheSearchState().pattern, "ab\\W");
    GoLine(1);
    ASSERT_EQ(NewBufferSearch(window_, "ABW", "I"), 0);
    EXPECT_EQ(TheSearchState().match_offset, 5);
    EXPECT_EQ(TheSearchState().pattern, "abw");
}

// A search whose backtracking stack grows very large asks the memory question; a refusal is the
// search's result, and the question is reset when the search ends.
TEST_F(BufferSearch, ARefusedMemoryQuestionEndsTheSearchWithItsAnswer) {
    struct Asked {
        int asks = 0;
        int resets = 0;
    };
    static Asked asked;
    asked = Asked{};
    SetSearchMemoryQuestion([](void*) { return ++asked.asks, int(kErrCommandCancelled); },
                            [] { ++asked.resets; }, nullptr);
    Load(std::string(6000, 'a') + "c\n");
    EXPECT_EQ(NewBufferSearch(window_, "(a|b)*c", "U"), kErrCommandCancelled);
    EXPECT_EQ(asked.asks, 1);
    EXPECT_EQ(asked.resets, 1);
    EXPECT_EQ(NewBufferSearch(window_, "aa", ""), 0) << "a plain search is not asked about";
    EXPECT_EQ(asked.asks, 1);
    SetSearchMemoryQuestion(nullptr, nullptr, nullptr);
}

TEST_F(BufferSearch, NoViewOrNoPattern) {
    Load("text\n");
    EXPECT_EQ(RepeatBufferSearch(window_, "", 0), kErrStringNotFound);
    EXPECT_EQ(NewBufferSearch(nullptr, "t", ""), kErrNotAllowedOnObject);
}

}  // namespace

}  // namespace engine
