// Coloring and alignment after a difference: padding lines keep both buffers line for line,
// flags mark what differs, and the color entries follow edits of the buffers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "aligned_pair_check.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/color_info_store.h"
#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/testing/difference_coloring_testing.h"
#include "vcs_stand_in.h"

namespace nxvcs {
namespace {

constexpr int P = 0x200000;  // padding
constexpr int S = 0x800;     // one side only, or a changed block
// The text put into each padding line. The tests compare whole buffers, so it must match the
// library's text exactly.
const std::string kPad = "Imaginary Buffer Line";

class DifferenceColoringTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetVcsEditor(16);
        StartDifferenceLibrary();
    }
    void TearDown() override { StopDifferenceLibrary(); }
    stand_in::Editor& editor() { return stand_in::Editor::Get(); }

    // Colors the two views in place: padding lines and flags go straight into their buffers, so a
    // test reads its outcome from the editor, not from the return value. The gauge is the object
    // that receives the progress, with 0 for tests that don't look at it.
    int Color(int a, int b, int gauge = 0) {
        DifferenceRequest request;
        request.gauge = gauge;
        return TheDifferenceEngine()->Run(a, b, kColorBuffers, request);
    }
};

TEST_F(DifferenceColoringTest, ALineOnlyInBGetsAPaddingLineInA) {
    const int a = editor().AddView("a", "1\n2\n3\n");
    const int b = editor().AddView("b", "1\n2\nnew\n3\n");
    EXPECT_EQ(Color(a, b, 500), 0);
    EXPECT_EQ(editor().captions, (std::vector<std::string>{"Color Progress"}));
    EXPECT_EQ((editor().object_values[{500, 42}]), 100);
    EXPECT_EQ(editor().BufferOfView(a).lines, (std::vector<std::string>{"1", "2", kPad, "3"}));
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{0, 0, P, 0}));
    EXPECT_EQ(editor().BufferOfView(b).lines, (std::vector<std::string>{"1", "2", "new", "3"}));
    EXPECT_EQ(editor().BufferOfView(b).flags, (std::vector<int>{0, 0, S, 0}));
    EXPECT_EQ(DIFFFILESMATCHED(), 0);
}

TEST_F(DifferenceColoringTest, ChangedPairsTooDifferentShowAsTwoBlocks) {
    const int a = editor().AddView("a", "top\nf(a, b)\nh(e, i)\np(q, r)\nend\nonly a\n");
    const int b = editor().AddView("b", "top\ng(c, d)\nj(k, l)\ns(t, u)\nend\n");
    // The three changed lines are not set side by side. A's block comes first against three
    // padding lines in B, then B's block against three in A. Both buffers end with 1 + 3 + 3 + 1 +
    // 1 = 9 rows, the last being "only a" against padding.
    EXPECT_EQ(Color(a, b), 0);
    EXPECT_EQ(editor().BufferOfView(a).lines,
              (std::vector<std::string>{"top", "f(a, b)", "h(e, i)", "p(q, r)", kPad, kPad, kPad, "end",
                                        "only a"}));
    EXPECT_EQ(editor().BufferOfView(a).flags, (std::vector<int>{0, S, S, S, P, P, P, 0, S}));
    EXPECT_EQ(editor().BufferOfView(b).lines,
              (std::vector<std::string>{"top", kPad, kPad, kPad, "g(c, d)", "j(k, l)", "s(t, u)",
                                        "end", kPad}));
    EXPECT_EQ(editor().BufferOfView(b).flags, (std::vector<int>{0, P, P, P, S, S, S, 0, P}));
}

// Random pairs: afterwards both buffers have the same number of lines, taking the padding out
// gives each buffer's text back, and an unflagged row holds two equal lines.
TEST_F(DifferenceColoringTest, RandomPairsAlignLineForLine) {
    // So few words make repeated and equal lines common, and the empty word brings in blank lines,
    // which must not be confused with padding.
    const std::vector<std::string> words = {"a", "b", "c", "d", ""};
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // The editor hands out text in blocks of 1 to 10 bytes, so lines are often split between
        // blocks. The fixed seed gives the same pairs on every run, and a failing round can be
        // repeated.
        ResetVcsEditor(1 + random() % 10);
        std::vector<std::string> la, lb;
        RandomLinePair(random, words, 9, &la, &lb);
        const int a = editor().AddView("a", AsText(la));
        const int b = editor().AddView("b", AsText(lb));
        ASSERT_EQ(Color(a, b), 0);
        ExpectAlignedLineForLine(editor().BufferOfView(a), editor().BufferOfView(b), la, lb,
                                 round);
    }
}

TEST_F(DifferenceColoringTest, ColorEntriesFollowInsertedAndDeletedLines) {
    const int a = editor().AddView("a", "1\n2\n3\n4\n");
    const int buffer = editor().BufferOfView(a).id;
    DifferenceColoring& coloring = *TheDifferenceColoring();
    // Element 0 of the list is not a column's color. With a count of 3, elements 1 to 3 color the
    // first three columns as 13, 0, 13, and a fourth column asked for reads 0.
    coloring.SetLineColorInfo(buffer, 2, {0, 13, 0, 13}, 3);
    coloring.SetLineColorInfo(buffer, 3, {0, 0, 13}, 2);
    EXPECT_EQ(editor().LineColors(buffer, 2, 4), (std::vector<uint8_t>{13, 0, 13, 0}));
    EXPECT_EQ(editor().LineColors(buffer, 1, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(editor().LineColors(buffer, 9, 2), (std::vector<uint8_t>{0, 0}));

    // Two lines inserted after line 1: the colors of lines 2 and 3 move to 4 and 5.
    MakeViewCurrent(a);
    GoToLine(1);
    // The entries are kept by line number, so each insertion above them must raise their numbers
    // by one, or the colors would stay on the wrong text.
    NXINSERTLINE(0, "x", -1);
    NXINSERTLINE(0, "y", -1);
    EXPECT_EQ(editor().LineColors(buffer, 4, 3), (std::vector<uint8_t>{13, 0, 13}));
    EXPECT_EQ(editor().LineColors(buffer, 5, 2), (std::vector<uint8_t>{0, 13}));
    EXPECT_EQ(editor().LineColors(buffer, 2, 2), (std::vector<uint8_t>{0, 0}));
    // Line 2 deleted: they move back up by one.
    GoToLine(2);
    NXDELETELINE(0);
    // The deleted line had no colors of its own, so both entries survive and only their numbers
    // drop, from 4 and 5 to 3 and 4.
    EXPECT_EQ(editor().LineColors(buffer, 3, 3), (std::vector<uint8_t>{13, 0, 13}));
    EXPECT_EQ(editor().LineColors(buffer, 4, 2), (std::vector<uint8_t>{0, 13}));

    // Clearing removes the colors, turning the coloring off or on takes away or gives back the
    // buffer's line_colors, and freeing drops the store's entry as well as the callbacks in lists
    // 0, 1 and 3.
    DIFFCLEARALLCOLORINFO(buffer);
    EXPECT_EQ(editor().LineColors(buffer, 3, 2), (std::vector<uint8_t>{0, 0}));
    DIFFINTRALINECOLORING(0, buffer);
    EXPECT_EQ(editor().BufferOfView(a).line_colors, nullptr);
    DIFFINTRALINECOLORING(1, buffer);
    EXPECT_NE(editor().BufferOfView(a).line_colors, nullptr);
    DIFFFREEALLCOLORINFO(buffer);
    EXPECT_EQ(coloring.store().Find(buffer), nullptr) << "nothing kept";
    EXPECT_EQ(editor().BufferOfView(a).line_colors, nullptr);
    for (int type : {0, 1, 3}) EXPECT_TRUE(editor().BufferOfView(a).lists[type].empty()) << type;
}

TEST_F(DifferenceColoringTest, PairedBuffersKnowTheirPartnersWindows) {
    const int a = editor().AddView("a", "1\n");
    const int b = editor().AddView("b", "2\n");
    EXPECT_EQ(Color(a, b), 0);
    DifferenceColoring& coloring = *TheDifferenceColoring();
    // The lookup goes from a buffer's id to the other side's view, not to its buffer, and works in
    // both directions after one run.
    EXPECT_EQ(PartnerOf(coloring, editor().BufferOfView(a).id), b);
    EXPECT_EQ(PartnerOf(coloring, editor().BufferOfView(b).id), a);
    // The text-change callback is added once however often it is asked for, and removed.
    const int buffer = editor().BufferOfView(a).id;
    const size_t registered = editor().BufferOfView(a).lists[3].size();
    // The coloring run itself has added the callback, so the explicit request below is already the
    // second one.
    EXPECT_EQ(registered, 1u);
    DIFFTEXTCHANGECALLBACK(1, buffer);
    EXPECT_EQ(editor().BufferOfView(a).lists[3].size(), registered);
    // Requests are not counted: one removal is enough, even after two requests to add.
    DIFFTEXTCHANGECALLBACK(0, buffer);
    EXPECT_TRUE(editor().BufferOfView(a).lists[3].empty());
}

}  // namespace
}  // namespace nxvcs
