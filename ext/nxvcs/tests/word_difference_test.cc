// The colors of changed line pairs inside the editor, kept up to date while the user edits,
// and the word-by-word comparison of two whole buffers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "aligned_pair_check.h"
#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/difference/word_tokens.h"
#include "ext/nxvcs/editor_text.h"
#include "vcs_stand_in.h"

namespace nxvcs {
namespace {

constexpr int P = 0x200000;  // padding
constexpr int S = 0x800;     // one side only, or a changed block
constexpr int C = 0x400;     // changed pair shown side by side
const std::string kPad = "Imaginary Buffer Line";

class WordDifferenceTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetVcsEditor(16);
        StartDifferenceLibrary();
    }
    void TearDown() override { StopDifferenceLibrary(); }
    stand_in::Editor& editor() { return stand_in::Editor::Get(); }
    int BufferId(int view) { return editor().BufferOfView(view).id; }
    // '^' for a character colored as differing, '.' for the others.
    std::string Marks(int view, int line) {
        const stand_in::Buffer& b = editor().BufferOfView(view);
        const int length = static_cast<int>(b.lines[line - 1].size());
        std::string marks;
        for (uint8_t c : editor().LineColors(b.id, line, length)) marks += c == 13 ? '^' : '.';
        return marks;
    }
    int Smart(int a, int b, int options = 0, int start_a = 0, int start_b = 0) {
        char unused[] = "";
        return SMARTDIFF(a, b, options, 0, unused, 0, 0, start_a, start_b);
    }
};

TEST_F(WordDifferenceTest, UpdateColorInfoResults) {
    const int a = editor().AddView("a", "int x = 1;\n\nf(a, b)\n");
    const int b = editor().AddView("b", "int y = 1;\nabc\ng(c, d)\n");
    TheDifferenceColoring()->PairBuffers(a, b);
    editor().refreshes = 0;

    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 1, b, 1, 1), 0);
    EXPECT_EQ(Marks(a, 1), "....^.....");
    EXPECT_EQ(Marks(b, 1), "....^.....");
    // An empty line against a non-empty one: every character of it differs.
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 2, b, 2, 1), 0);
    EXPECT_EQ(Marks(b, 2), "^^^");
    // Too different with judge: nothing stored; without judge the colors are stored.
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 3, b, 3, 1), 2);
    EXPECT_EQ(Marks(a, 3), ".......");
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 3, b, 3, 0), 0);
    EXPECT_EQ(Marks(a, 3), "^.^..^.");
    // A line that does not exist, or a window that does not.
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 9, b, 1, 1), -1);
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 1, 777, 1, 1), -1);
    const int refreshed = editor().refreshes;
    // A padding line drops the colors of both lines and refreshes nothing.
    MakeViewCurrent(b);
    GoToLine(1);
    NXSETLINEFLAGS(0, P, 0);
    EXPECT_EQ(DIFFUPDATECOLORINFO(a, 1, b, 1, 1), 1);
    EXPECT_EQ(Marks(a, 1), "..........");
    EXPECT_EQ(editor().refreshes, refreshed);
}

TEST_F(WordDifferenceTest, ChangedPairIsRecoloredWhenEdited) {
    const int a = editor().AddView("a", "top\nint x = 1;\nend\n");
    const int b = editor().AddView("b", "top\nint y = 1;\nend\n");
    EXPECT_EQ(TheDifferenceEngine()->Run(a, b, kColorBuffers, DifferenceRequest{}), 0);
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{0, C, 0}));
    EXPECT_EQ(editor().BufferOfView(b).flags, (std::vector<int>{0, C, 0}));
    EXPECT_EQ(Marks(a, 2), "....^.....");

    MakeViewCurrent(a);
    GoToLine(2);
    NXREPLACELINE(0, "int xyz = 2;", -1);
    EXPECT_EQ(Marks(a, 2), "....^^^...^.");
    EXPECT_EQ(Marks(b, 2), "....^...^.");
    // The partner's edit back to the same text leaves no differing character.
    MakeViewCurrent(b);
    GoToLine(2);
    NXREPLACELINE(0, "int xyz = 2;", -1);
    EXPECT_EQ(Marks(a, 2), "............");
    EXPECT_EQ(Marks(b, 2), "............");
}

TEST(WordTokens, SplitAtWordBoundariesAndLineEnds) {
    struct Case {
        const char* text;
        const char* line_end;
        std::vector<std::string> words;  // word@line
    };
    const Case cases[] = {
        {"ab+= c_1\nx\n", "\n", {"ab@1", "+= @1", "c_1@1", "x@2"}},
        {"#if a\n\nb", "\n", {"#if@1", " @1", "a@1", "@2", "b@3"}},
        {"a;\r\n\r\nb\r\n", "\r\n", {"a@1", ";@1", "@2", "b@3", "@3"}},
        {"", "\n", {}},
    };
    for (const Case& c : cases) {
        const std::vector<WordToken> tokens = SplitWordTokens(c.text, c.line_end, 1);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens[0].length, 0);
        std::vector<std::string> words;
        for (size_t k = 1; k < tokens.size(); ++k)
            words.push_back(std::string(c.text + tokens[k].start, tokens[k].length) + "@" +
                            std::to_string(tokens[k].line));
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST_F(WordDifferenceTest, IdenticalBuffersMatchWithoutRows) {
    const int a = editor().AddView("a", "one two\nthree\n");
    const int b = editor().AddView("b", "one two\nthree\n");
    EXPECT_EQ(Smart(a, b), 0);
    EXPECT_EQ(DIFFFILESMATCHED(), 1);
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(TheDifferenceColoring()->store().Find(BufferId(a)), nullptr) << "not paired";
}

// A line split in two: A's line pairs with the B line that got most of its words and is shown
// beside it with colors; the rest of B shows as its own line.
TEST_F(WordDifferenceTest, ASplitLinePairsWithTheLineThatGotMostOfItsWords) {
    const int a = editor().AddView("a", "alpha beta gamma delta\nend\n");
    const int b = editor().AddView("b", "alpha beta gamma\ndelta\nend\n");
    EXPECT_EQ(Smart(a, b), 1);
    EXPECT_EQ(DIFFFILESMATCHED(), 0);
    EXPECT_EQ(editor().BufferOfView(a).lines,
              (std::vector<std::string>{"alpha beta gamma delta", kPad, "end"}));
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{C, P, 0}));
    EXPECT_EQ(editor().BufferOfView(b).flags, (std::vector<int>{C, S, 0}));
    EXPECT_EQ(Marks(a, 1), "................^^^^^^");
    EXPECT_EQ(Marks(b, 1), "................");
}

// Words moved to two lines, neither getting more than half: the line stays unpaired, and its
// row is examined as a changed pair by the coloring.
TEST_F(WordDifferenceTest, ALineSpreadEvenlyPairsWithNoLine) {
    const int a = editor().AddView("a", "x\none two three four\ny\n");
    const int b = editor().AddView("b", "x\nthree four\none two\ny\n");
    EXPECT_EQ(Smart(a, b), 1);
    const stand_in::Buffer& ba = editor().BufferOfView(a);
    const stand_in::Buffer& bb = editor().BufferOfView(b);
    ASSERT_EQ(ba.lines.size(), bb.lines.size());
    EXPECT_EQ(ba.lines.front(), "x");
    EXPECT_EQ(ba.flags.front(), 0);
    EXPECT_EQ(ba.lines.back(), "y");
    EXPECT_EQ(ba.flags.back(), 0);
    EXPECT_NE(ba.flags[1], 0);
    EXPECT_NE(bb.flags[1], 0);
}

// Option bits of comparison: paired lines that differ only by case are not marked. (Words are
// matched by their bytes, so the lines must still share most of their words to be paired.)
TEST_F(WordDifferenceTest, LinesEqualUnderTheOptionsStayUnmarked) {
    const int a = editor().AddView("a", "Hello big World\nsame\n");
    const int b = editor().AddView("b", "hello big World\nsame\n");
    EXPECT_EQ(Smart(a, b, kFoldCase), 0);
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(editor().BufferOfView(b).flags, (std::vector<int>{0, 0}));
    EXPECT_EQ(DIFFFILESMATCHED(), 1);
}

// Random buffers of words: afterwards both have the same number of lines, taking the padding
// out gives each text back, and two unflagged lines opposite each other are equal.
TEST_F(WordDifferenceTest, RandomBuffersAlignLineForLine) {
    const std::vector<std::string> words = {"a", "b c", "c;", "", "a b", "d(e)"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        ResetVcsEditor(1 + random() % 12);
        std::vector<std::string> la, lb;
        RandomLinePair(random, words, 8, &la, &lb);
        const int a = editor().AddView("a", AsText(la));
        const int b = editor().AddView("b", AsText(lb));
        const int result = Smart(a, b);
        EXPECT_EQ(result, la == lb ? 0 : 1) << "round " << round;
        ExpectAlignedLineForLine(editor().BufferOfView(a), editor().BufferOfView(b), la, lb,
                                 round);
    }
}

TEST_F(WordDifferenceTest, AListingIsRejected) {
    const int a = editor().AddView("a", "one\n");
    const int b = editor().AddView("b", "two\n");
    EXPECT_LT(Smart(a, b, kWriteListing), 0);
    EXPECT_EQ(editor().BufferOfView(a).lines, (std::vector<std::string>{"one"}));
}

}  // namespace
}  // namespace nxvcs
