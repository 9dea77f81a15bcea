// The difference engine on buffers of a small editor behind the API library: pairing, the
// verification against the text, the options, start lines, the listing and the byte comparison.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/difference_engine.h"
#include "ext/nxvcs/difference/line_fingerprint.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/testing/editor_text_testing.h"
#include "ext/nxvcs/line_normalizer.h"
#include "vcs_stand_in.h"

namespace nxvcs {
namespace {

constexpr int kListingVariable = 77;
constexpr int kGauge = 500;

// What one run produced. `match` is indexed by A's line number from 1 and holds B's line, or 0 for
// a line without a partner. Entry 0 is 0, and one entry past A's last line holds B's line count
// plus 1, so n lines give n + 2 entries.
struct Outcome {
    int result = 0;
    std::vector<int32_t> match;
    int files_matched = 0;
};

class DifferenceEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetVcsEditor(8);
        StartDifferenceLibrary();
    }
    void TearDown() override { StopDifferenceLibrary(); }

    stand_in::Editor& editor() { return stand_in::Editor::Get(); }

    // Runs the engine and gathers what it leaves behind. Each call also checks that the current
    // view is the same as before and that the engine reports itself done, so these two rules hold
    // for error results and early answers too.
    Outcome Run(int view_a, int view_b, uint32_t options, int start_a = 0, int start_b = 0,
                int size_limit_kb = 0) {
        Outcome outcome;
        DifferenceRequest request;
        // The request points into `outcome`, which must therefore outlive the run.
        request.match_out = &outcome.match;
        request.start_a = start_a;
        request.start_b = start_b;
        request.size_limit_kb = size_limit_kb;
        request.listing_name = "diff.lst";
        request.listing_variable = kListingVariable;
        DifferenceEngine& engine = *TheDifferenceEngine();
        const int before = editor().current_;
        outcome.result = engine.Run(view_a, view_b, options, request);
        outcome.files_matched = engine.files_matched();
        EXPECT_EQ(editor().current_, before) << "the current view is restored";
        EXPECT_EQ(engine.done(), 1);
        return outcome;
    }

    // Finds the listing through the number left in the listing variable, so it needs a run with
    // kWriteListing before it. Without a listing the test fails and gets an empty list, not a null
    // pointer to follow.
    std::vector<std::string> ListingLines() {
        const stand_in::Buffer* listing =
            editor().FindBuffer(editor().cells[kListingVariable].number);
        EXPECT_NE(listing, nullptr);
        return listing ? listing->lines : std::vector<std::string>{};
    }
};

// The match table's pairings of A's lines 1..n as (a, b) pairs.
std::vector<std::pair<int, int>> Pairs(const std::vector<int32_t>& match) {
    std::vector<std::pair<int, int>> pairs;
    // Entry 0 and the closing entry are not pairings and are passed over. Writing a + 1 < size,
    // not a < size - 1, keeps an empty table from wrapping around.
    for (size_t a = 1; a + 1 < match.size(); ++a)
        if (match[a] != 0) pairs.emplace_back(static_cast<int>(a), match[a]);
    return pairs;
}

TEST_F(DifferenceEngineTest, IdenticalBuffersPairEveryLine) {
    const int a = editor().AddView("a", "one\ntwo\n\nthree\n");
    const int b = editor().AddView("b", "one\ntwo\n\nthree\n");
    const Outcome o = Run(a, b, 0);
    EXPECT_EQ(o.result, 0);
    // Four lines on each side, so the closing entry is 4 + 1 = 5. The empty third line pairs like
    // the others.
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(o.files_matched, 1);
    EXPECT_EQ(Run(a, b, kOnlySameOrNot).result, 0);
    // With this option a match comes back as kFilesMatch. The plain run and the same-or-not run
    // both return 0 for the same buffers.
    EXPECT_EQ(Run(a, b, kReportMatchAsError).result, kFilesMatch);
}

TEST_F(DifferenceEngineTest, EmptyBuffers) {
    const int empty = editor().AddView("e", "");
    const int other = editor().AddView("o", "x\ny\n");
    Outcome o = Run(empty, other, 0);
    // An empty buffer has no lines at all, not one empty line. The table is then entry 0 and the
    // closing entry, 2 + 1 = 3.
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(o.files_matched, 0);
    o = Run(other, empty, 0);
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(Run(other, empty, kOnlySameOrNot).result, 1);
    const int empty2 = editor().AddView("e2", "");
    o = Run(empty, empty2, 0);
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1}));
    // Two empty buffers count as matching, although not a single line was paired.
    EXPECT_EQ(o.files_matched, 1);
}

TEST_F(DifferenceEngineTest, ALineInsertedInTheMiddle) {
    const int a = editor().AddView("a", "1\n2\n3\n4\n5\n");
    const int b = editor().AddView("b", "1\n2\nnew\n3\n4\n5\n");
    const Outcome o = Run(a, b, 0);
    // From the insertion on, each partner is one line further down: A's 3, 4 and 5 pair with 4, 5
    // and 6, and the closing entry is 7.
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(o.files_matched, 0);
}

TEST_F(DifferenceEngineTest, AFinalLineWithoutLineEnd) {
    const int a = editor().AddView("a", "x\ny");
    const int b = editor().AddView("b", "x\ny\n");
    // Read in place, the line end is part of the line.
    Outcome o = Run(a, b, 0);
    // "y" and "y\n" are different bytes, so the last lines stay apart, and the files don't match
    // even though their visible text is equal.
    EXPECT_EQ(Pairs(o.match), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(o.files_matched, 0);
    EXPECT_EQ(Run(a, b, kOnlySameOrNot).result, 1);
    // Compared as text, it is not.
    o = Run(a, b, kCompareText);
    EXPECT_EQ(Pairs(o.match), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    EXPECT_EQ(o.files_matched, 1);
}

// Two-byte line ends read in place, split across blocks of every small size.
TEST_F(DifferenceEngineTest, TwoByteLineEndsReadInPieces) {
    // At a block size of 1 each CR is parted from its LF, and the larger sizes move the break to
    // other places. The pairing must come out the same for all of them.
    for (size_t block_bytes = 1; block_bytes <= 8; ++block_bytes) {
        ResetVcsEditor(block_bytes);
        const int a = editor().AddView("a", "ab\r\n\r\ncd\r\nef\r\n", "\r\n");
        const int b = editor().AddView("b", "ab\r\nXX\r\n\r\ncd\r\nef", "\r\n");
        const Outcome o = Run(a, b, 0);
        // The last lines differ by their line end when read in place.
        EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1, 3, 4, 0, 6})) << block_bytes;
        EXPECT_EQ(Run(a, a, kOnlySameOrNot).result, 0);
    }
}

TEST_F(DifferenceEngineTest, DifferentLineEndsAreComparedAsText) {
    const int a = editor().AddView("a", "p\nq\nr\n");
    const int b = editor().AddView("b", "p\r\nq\r\nr\r\n", "\r\n");
    const Outcome o = Run(a, b, 0);
    // No option asks for text here. Comparing the bytes in place would leave each line unpaired,
    // because LF and CR LF are part of them, so the engine has to compare without the line ends.
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(o.files_matched, 1);
}

// A line unlike "alpha" whose bytes with `suffix` have the fingerprint of "alpha" + suffix.
std::string FingerprintTwinOfAlpha(const std::string& suffix) {
    auto hash = [](const std::string& s) {
        return HashLine(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    const uint16_t target = hash("alpha" + suffix);
    for (int i = 0;; ++i) {
        const std::string candidate = "k" + std::to_string(i);
        if (hash(candidate + suffix) == target) return candidate;
    }
}

// Two different lines with one fingerprint: found by the fingerprints, refused by the text, on
// each path (read in place; as text with kept copies; as text without copies).
TEST_F(DifferenceEngineTest, EqualFingerprintsOfDifferentLinesDoNotPair) {
    const std::string in_place_twin = FingerprintTwinOfAlpha("\n");
    // Compared as text, a line is hashed with a zero byte behind it, where the path in place
    // hashes the line feed, so each path needs a twin of its own.
    const std::string text_twin = FingerprintTwinOfAlpha(std::string(1, '\0'));
    // At 3000 bytes this line takes both buffers over the 1 KB limit of the third case, which is
    // then the one that works without copies. It also gives each case a line that does pair.
    const std::string long_line(3000, 'z');
    struct Case {
        std::string twin;
        uint32_t options;
        int size_limit_kb;
    };
    const Case cases[] = {{in_place_twin, 0, 0}, {text_twin, kCompareText, 0},
                          {text_twin, kCompareText, 1}};
    for (const Case& c : cases) {
        ResetVcsEditor(8);
        const int a = editor().AddView("a", "alpha\n" + long_line + "\n");
        const int b = editor().AddView("b", c.twin + "\n" + long_line + "\n");
        const Outcome o = Run(a, b, c.options, 0, 0, c.size_limit_kb);
        EXPECT_EQ(o.match, (std::vector<int32_t>{0, 0, 2, 3})) << c.options << " " << c.size_limit_kb;
        EXPECT_EQ(o.files_matched, 0);
    }
    // Asked only whether they are the same, the answer holds for the text too.
    ResetVcsEditor(8);
    const int a = editor().AddView("a", "alpha\nsame\n");
    const int b = editor().AddView("b", in_place_twin + "\nsame\n");
    // Fingerprints alone would call these buffers the same, since both lines agree in them. The
    // result of 1 shows that the text was looked at before the answer.
    EXPECT_EQ(Run(a, b, kOnlySameOrNot).result, 1);
}

TEST_F(DifferenceEngineTest, EachOptionDecidesWhichLinesAreEqual) {
    struct Case {
        uint32_t options;
        std::string a, b;
        bool equal;
    };
    // Where an option is off or does not reach a character, the lines must differ: tabs survive
    // both blank-stripping and blank-dropping. Tab stops are 8 columns apart, so "ab\tx" fills
    // columns 3 to 8 with six blanks. With kDropAllBlanks added, the tab becomes blanks first and
    // these are then dropped, which leaves "x".
    const Case cases[] = {
        {0, "Same", "same", false},
        {kFoldCase, "Same Line", "sAME lINE", true},
        {kFoldCase, "caf\xe9", "CAF\xc9", false},  // a-z only
        {kStripLeadingBlanks, "   x = 1", "x = 1", true},
        {kStripLeadingBlanks, "x = 1  ", "x = 1", false},
        {kStripTrailingBlanks, "x = 1  ", "x = 1", true},
        {kStripTrailingBlanks, "x = 1\t", "x = 1", false},  // tabs are not blanks
        {kDropAllBlanks, " x  =  1 ", "x=1", true},
        {kDropAllBlanks, "x\t=1", "x=1", false},
        {kExpandTabs, "\tx", "        x", true},
        {kExpandTabs, "ab\tx", "ab      x", true},
        {kExpandTabs | kDropAllBlanks, "\tx", "x", true},
        {kCompareText, "y", "y", true},
    };
    for (const Case& c : cases) {
        // Each case runs with and without kept copies, because the two ways must agree on which
        // lines are equal.
        for (int too_large = 0; too_large < 2; ++too_large) {
            ResetVcsEditor(8);
            const int a = editor().AddView("a", "head\n" + c.a + "\ntail\n");
            const int b = editor().AddView("b", "head\n" + c.b + "\ntail\n");
            // A size limit of 1 KB below the buffers' size keeps no copies.
            const std::string pad(1200, '#');
            if (too_large) {
                editor().BufferOfView(a).lines.push_back(pad);
                editor().BufferOfView(b).lines.push_back(pad);
                editor().BufferOfView(a).flags.push_back(0);
                editor().BufferOfView(b).flags.push_back(0);
            }
            const Outcome o = Run(a, b, c.options, 0, 0, too_large ? 1 : 0);
            EXPECT_EQ(o.match[2] == 2, c.equal) << c.a << " | " << c.b << " options " << c.options
                                                 << " too large " << too_large;
            EXPECT_EQ(o.files_matched, c.equal ? 1 : 0);
        }
    }
}

TEST_F(DifferenceEngineTest, StartLinesCompareTheRestOfEachBuffer) {
    const int a = editor().AddView("a", "a1\na2\na3\na4\nx\ny\nz\n");
    const int b = editor().AddView("b", "b1\nb2\nx\nQ\nz\n");
    Outcome o = Run(a, b, 0, 5, 3);
    // Line numbers stay those of the whole buffer. A's 5, 6 and 7 are compared with B's 3, 4 and
    // 5: x pairs with 3, y has no partner, z pairs with 5. A's lines before the start hold 0.
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 0, 0, 0, 0, 3, 0, 5, 6}));
    // Building rows, the lines before both start lines count as paired with themselves.
    o = Run(a, b, kColorBuffers, 5, 3);
    EXPECT_EQ(o.match, (std::vector<int32_t>{0, 1, 2, 0, 0, 3, 0, 5, 6}));
    EXPECT_EQ(o.files_matched, 0);
    // Equal after the start lines and before them: the whole buffers match.
    const int c = editor().AddView("c", "h\nx\n");
    const int d = editor().AddView("d", "h\nx\n");
    o = Run(c, d, kColorBuffers, 2, 2);
    EXPECT_EQ(o.files_matched, 1);
}

TEST_F(DifferenceEngineTest, TheListingOfASmallPair) {
    const int a = editor().AddView("a", "one\ntwo\nthree\nfour\n");
    const int b = editor().AddView("b", "one\n2\nthree\nfour\nfive\n");
    // Flags as an earlier difference could have left them, to show that the listing clears them on
    // the source line.
    editor().BufferOfView(a).flags[0] = 0x800 | 0x400;
    // The listing is written through the hidden view -9, which is given another buffer for that
    // time. Its own buffer is noted here to be compared after the run.
    const int hidden_buffer = editor().views_[-9].buffer;
    EXPECT_EQ(DIFF(a, b, kWriteListing, 0, 0, 0, const_cast<char*>("diff.lst"), kGauge,
                   kListingVariable, 0, 0, 0),
              0);
    // In a changed place B's line comes before A's: "+2", then "-two". Lines in both buffers
    // appear once, without a mark.
    EXPECT_EQ(ListingLines(),
              (std::vector<std::string>{"one", "+2", "-two", "three", "four", "+five"}));
    const stand_in::Buffer* listing =
        editor().FindBuffer(editor().cells[kListingVariable].number);
    // Lines only in B carry 0x800 and lines only in A carry 0x400, in the same rows as the + and -
    // marks.
    EXPECT_EQ(listing->flags, (std::vector<int>{0, 0x800, 0x400, 0, 0, 0x800}));
    EXPECT_EQ(listing->name, "diff.lst");
    EXPECT_EQ(editor().BufferOfView(a).flags[0], 0) << "listed lines lose their difference flags";
    EXPECT_EQ(editor().views_[-9].buffer, hidden_buffer) << "the hidden view gets its buffer back";
    EXPECT_EQ(editor().captions, (std::vector<std::string>{"Output Progress"}));
    EXPECT_EQ((editor().object_values[{kGauge, 42}]), 100);
    EXPECT_EQ(DIFFFILESMATCHED(), 0);
}

TEST_F(DifferenceEngineTest, AListingOfMatchingFilesReportedAsAMatchStillReturnsTheHiddenView) {
    const int a = editor().AddView("a", "same\n");
    const int b = editor().AddView("b", "same\n");
    const int hidden_buffer = editor().views_[-9].buffer;
    // A match reported as an error ends the run with a result other than 0. The hidden view must
    // get its buffer back on this way out as well.
    EXPECT_EQ(Run(a, b, kWriteListing | kReportMatchAsError).result, kFilesMatch);
    EXPECT_EQ(editor().views_[-9].buffer, hidden_buffer);
}

// Random pairs of small texts, read in pieces of a few bytes: the match table is a longest
// common subsequence of the normal forms, and the listing turns back into both texts.
TEST_F(DifferenceEngineTest, RandomPairsRoundTripThroughTheListing) {
    // " a", "a " and "B" equal "a" or "b" under some of the option sets only, so the same texts
    // pair differently from round to round. No word starts with + or -, which keeps the marks in
    // the listing unambiguous.
    const std::vector<std::string> words = {"a", "b", "c", "", " a", "a ", "B", "long line here"};
    const uint32_t option_sets[] = {0, kCompareText, kFoldCase | kStripLeadingBlanks,
                                    kDropAllBlanks | kFoldCase};
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        const uint32_t options = option_sets[round % 4];
        ResetVcsEditor(1 + random() % 12);
        std::vector<std::string> lines_a(random() % 10), lines_b(random() % 10);
        for (auto& l : lines_a) l = words[random() % words.size()];
        for (auto& l : lines_b) l = words[random() % words.size()];
        auto join = [&](const std::vector<std::string>& lines) {
            std::string text;
            for (const auto& l : lines) text += l + "\n";
            // About one text in three loses its final line end. If the last word was empty, this
            // removes a whole line: "a\n\n" becomes "a\n", which is one line. The checks below
            // therefore count the buffer's lines, not those of lines_a and lines_b.
            if (!text.empty() && random() % 3 == 0) text.pop_back();  // no final line end
            return text;
        };
        const std::string text_a = join(lines_a), text_b = join(lines_b);
        const int a = editor().AddView("a", text_a);
        const int b = editor().AddView("b", text_b);
        const Outcome o = Run(a, b, options | kWriteListing);
        ASSERT_EQ(o.result, 0);

        // The model: lines compared as the engine's path sees them.
        const bool text_path = (options & kNormalizingMask) != 0;
        // Gives the form in which the engine compares a line. In place, that is the bytes with the
        // line end, which only an unended last line lacks. As text, it is the normalized line
        // without any line end.
        auto key = [&](const stand_in::Buffer& buffer, size_t i) {
            std::string s = buffer.lines[i];
            if (!text_path) {
                if (i + 1 < buffer.lines.size() || buffer.last_line_ended) s += "\n";
                return s;
            }
            Bytes bytes(s.begin(), s.end());
            NormalizeExpandedText(bytes, options);
            return std::string(bytes.begin(), bytes.end());
        };
        const stand_in::Buffer& ba = editor().BufferOfView(a);
        const stand_in::Buffer& bb = editor().BufferOfView(b);
        const size_t n = ba.lines.size(), m = bb.lines.size();
        // lcs[i][j] is the length of the longest common subsequence of A's first i and B's first j
        // lines. Row 0 and column 0 stay 0 for an empty side.
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        for (size_t i = 1; i <= n; ++i)
            for (size_t j = 1; j <= m; ++j)
                lcs[i][j] = key(ba, i - 1) == key(bb, j - 1) ? lcs[i - 1][j - 1] + 1
                                                              : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        ASSERT_EQ(o.match.size(), n + 2);
        EXPECT_EQ(o.match[n + 1], static_cast<int32_t>(m + 1));
        int pairs = 0, last = 0;
        for (size_t i = 1; i <= n; ++i) {
            if (o.match[i] == 0) continue;
            // Partners must rise strictly, so no two lines of A share a line of B and no two pairs
            // cross.
            ASSERT_GT(o.match[i], last);
            ASSERT_LE(o.match[i], static_cast<int32_t>(m));
            EXPECT_EQ(key(ba, i - 1), key(bb, o.match[i] - 1));
            last = o.match[i];
            ++pairs;
        }
        // Only the number of pairs is compared with the model. With repeated lines there can be
        // several longest pairings, and the engine may choose any of them.
        EXPECT_EQ(pairs, lcs[n][m]) << "round " << round;
        EXPECT_EQ(o.files_matched, pairs == static_cast<int>(n) && n == m ? 1 : 0);

        // Unmarked and "+" lines give B, unmarked and "-" lines give A.
        std::vector<std::string> rebuilt_a, rebuilt_b;
        for (const std::string& line : ListingLines()) {
            if (!line.empty() && line[0] == '+') {
                rebuilt_b.push_back(line.substr(1));
            } else if (!line.empty() && line[0] == '-') {
                rebuilt_a.push_back(line.substr(1));
            } else {
                rebuilt_a.push_back(line);
                // The listing shows A's text for a pair, and under folding B's line may read
                // differently, "b" against "B" for example. B's own line is taken from the next
                // place in its buffer, so the check here is on order and count.
                rebuilt_b.push_back(bb.lines[rebuilt_b.size()]);  // its partner, maybe unlike
            }
        }
        EXPECT_EQ(rebuilt_a, ba.lines) << "round " << round;
        EXPECT_EQ(rebuilt_b, bb.lines) << "round " << round;
    }
}

TEST_F(DifferenceEngineTest, FastCompareFromOffsets) {
    const int a = editor().AddView("a", "header\nsame tail\nmore text that spans blocks\n");
    const int b = editor().AddView("b", "hdr\nsame tail\nmore text that spans blocks\n");
    const int c = editor().AddView("c", "hdr\nsame tail\nmore text that spans blockz\n");
    const int d = editor().AddView("d", "x\nsame tail\nmore text that spans blocks\nand more\n");
    struct Case {
        int view_a, offset_a, view_b, offset_b, result;
    };
    // The offsets are bytes from the buffer's start: 7 passes "header\n", 4 passes "hdr\n" and 2
    // passes "x\n". Buffer a is 7 + 10 + 28 = 45 bytes long, so 60 lies past its end. That and a
    // negative offset give 1, the same answer as for different bytes.
    const Case cases[] = {
        {a, 7, b, 4, 0},   // the same bytes from the second lines on
        {a, 0, b, 0, 1},
        {a, 7, c, 4, 1},   // the last byte differs
        {a, 7, d, 2, 1},   // one goes on
        {a, 8, b, 5, 0},   // from inside a line
        {a, 60, b, 4, 1},  // an offset past the end
        {a, -1, b, 4, 1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FASTCOMPARE(k.view_a, k.offset_a, k.view_b, k.offset_b), k.result)
            << k.offset_a << " " << k.offset_b;
    }
}

TEST_F(DifferenceEngineTest, ALineCopyWithATerminatorKeepsThePosition) {
    const int a = editor().AddView("a", "first\nsecond\n");
    const int b = editor().AddView("b", "other\n");
    MakeViewCurrent(b);
    MakeViewCurrent(a);
    GoToLine(1);
    MakeViewCurrent(b);
    char* copy = nullptr;
    // The length counts the added terminator: 6 characters and the \x01 make 7.
    EXPECT_EQ(ReadLineCopy(&copy, a, 2, 1, '\x01'), 7);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 7), "second\x01");
    NXFREE(copy);
    // With the fourth argument 0 the given character is not added, so the length is the bare 5.
    // Each copy belongs to the caller, who releases it with NXFREE.
    EXPECT_EQ(ReadLineCopy(&copy, a, 1, 0, 'x'), 5);
    EXPECT_STREQ(copy, "first");
    NXFREE(copy);
    EXPECT_EQ(editor().current_, b);
    EXPECT_EQ(editor().cursor_line(a), 1);
}

// The line goes to "say" as it stands: quotes, backslashes and blanks are the line's own.
TEST_F(DifferenceEngineTest, TheDiagnosticShowsALine) {
    const int a = editor().AddView("a", "first\na \"b\" c\\d\n");
    MakeViewCurrent(a);
    EXPECT_EQ(DLLTEST(2, 0, 0), 0);
    // Exactly one command is expected. Escaping or doubling a quote or the backslash on the way
    // would change its text.
    EXPECT_EQ(editor().commands, (std::vector<std::string>{"say szTemp=a \"b\" c\\d"}));
}

}  // namespace
}  // namespace nxvcs
