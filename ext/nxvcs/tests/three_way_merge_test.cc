// Merging two revisions of a common base: one-sided changes are taken over, changes on both
// sides become conflicts written in the style the caller asks for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/difference/three_way_merge.h"
#include "vcs_stand_in.h"

namespace nxvcs {
namespace {

// The flags expected on a padding line of the aligned view; merged lines there have 0.
constexpr int P = 0x200000;
const std::string kPad = "Imaginary Buffer Line";

using Lines = std::vector<std::string>;

// Each line ends in a newline, the last too, so no lines at all give an empty text while one empty
// line gives a single newline; the random test can produce both.
std::string Text(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The editor is reset before the library starts. Tests that merge in a loop reset the editor again
// for each case while the library goes on running, so a merge must not depend on the views of the
// one before.
class ThreeWayMergeTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetVcsEditor(16);
        StartDifferenceLibrary();
    }
    void TearDown() override { StopDifferenceLibrary(); }
    stand_in::Editor& editor() { return stand_in::Editor::Get(); }

    // Merges and returns the output view.
    int Merge(const Lines& base, const Lines& first, const Lines& second, int options,
              int* aligned = nullptr) {
        // The names r1 and r2 matter: they reappear in the marker lines, as in "******* File 1
        // r1".
        const int b = editor().AddView("base", Text(base));
        const int r1 = editor().AddView("r1", Text(first));
        const int r2 = editor().AddView("r2", Text(second));
        const int out = editor().AddView("out", "");
        // Starts with a line of its own so that a test can tell a view that was emptied from one
        // left alone.
        const int second_view = editor().AddView("aligned", "old\n");
        if (aligned) *aligned = second_view;
        // EXPECT and not ASSERT, because gtest's fatal macros return without a value and so cannot
        // be used in a function that returns int.
        EXPECT_EQ(MERGEFILES(b, r1, r2, out, second_view, options), 0);
        return out;
    }
};

TEST_F(ThreeWayMergeTest, MergeCases) {
    struct Case {
        const char* what;
        Lines base, first, second;
        int options;
        Lines output;
        // One entry per output line: 0x800 marks a conflict line from the first revision, 0x400
        // one from the second, and 0 a merged line or a marker line.
        std::vector<int> flags;
        // Counts the conflicts written to the output. One that is left out counts 0: B1 against B2
        // with options 0 gives a, c and no conflict.
        int conflicts;
    };
    const Lines abc = {"a", "b", "c"};
    // Refinement narrows a conflict to the lines that differ. Where X and "int x = 1;" meet X and
    // "int y = 1;", the common X is taken once with flag 0, and just the two differing lines are
    // flagged, as one conflict.
    const Case cases[] = {
        {"an insertion on side 2", abc, abc, {"a", "b", "new", "c"}, 0,
         {"a", "b", "new", "c"}, {0, 0, 0, 0}, 0},
        {"a change on side 1", abc, {"a", "B", "c"}, abc, 0, {"a", "B", "c"}, {0, 0, 0}, 0},
        {"changes of different lines", abc, {"A", "b", "c"}, {"a", "b", "C"}, 0,
         {"A", "b", "C"}, {0, 0, 0}, 0},
        {"a deletion on side 1", abc, {"a", "c"}, abc, 0, {"a", "c"}, {0, 0}, 0},
        {"a deletion on side 2", abc, abc, {"b", "c"}, 0, {"b", "c"}, {0, 0}, 0},
        {"both sides delete the same line", abc, {"a", "c"}, {"a", "c"}, 0, {"a", "c"},
         {0, 0}, 0},
        {"a conflict between marker lines", abc, {"a", "B1", "c"}, {"a", "B2", "c"},
         kMergeMarkers,
         {"a", "******* Conflict 1", "******* File 1 r1", "B1", "******* File 2 r2", "B2",
          "******* End Conflict *******", "c"},
         {0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"a conflict as flagged lines", abc, {"a", "B1", "c"}, {"a", "B2", "c"},
         kMergeFlagConflicts, {"a", "B1", "B2", "c"}, {0, 0x800, 0x400, 0}, 1},
        {"a conflict left out", abc, {"a", "B1", "c"}, {"a", "B2", "c"}, 0, {"a", "c"},
         {0, 0}, 0},
        {"more against fewer is written even without a style", abc, {"a", "X", "Y", "c"},
         {"a", "c"}, 0, {"a", "X", "Y", "c"}, {0, 0x800, 0x800, 0}, 1},
        {"the same change on both sides is a conflict", abc, {"a", "X", "c"},
         {"a", "X", "c"}, kMergeFlagConflicts, {"a", "X", "X", "c"}, {0, 0x800, 0x400, 0}, 1},
        // Refinement compares the two versions of a conflict.
        {"the same change on both sides is taken once", abc, {"a", "X", "c"}, {"a", "X", "c"},
         kMergeRefine, {"a", "X", "c"}, {0, 0, 0}, 0},
        {"a version that only adds lines to the other is taken", abc, {"a", "X", "Y", "c"},
         {"a", "X", "c"}, kMergeRefine, {"a", "X", "Y", "c"}, {0, 0, 0, 0}, 0},
        {"similar changed lines are a flagged conflict", abc, {"a", "X", "int x = 1;", "c"},
         {"a", "X", "int y = 1;", "c"}, kMergeRefine,
         {"a", "X", "int x = 1;", "int y = 1;", "c"}, {0, 0, 0x800, 0x400, 0}, 1},
        {"different lines of both versions", abc, {"a", "f(a, b)", "c"},
         {"a", "g(c, d)", "c"}, kMergeRefine, {"a", "f(a, b)", "g(c, d)", "c"},
         {0, 0x800, 0x400, 0}, 1},
        {"an empty base and side 1 take side 2", {}, {}, {"x"}, 0, {"x"}, {0}, 0},
        {"a conflict at the end", {"a"}, {"a", "p"}, {"a", "q"}, kMergeMarkers,
         {"a", "******* Conflict 1", "******* File 1 r1", "p", "******* File 2 r2", "q",
          "******* End Conflict *******"},
         {0, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        ResetVcsEditor(16);
        const int out = Merge(c.base, c.first, c.second, c.options);
        EXPECT_EQ(editor().BufferOfView(out).lines, c.output) << c.what;
        EXPECT_EQ(editor().BufferOfView(out).flags, c.flags) << c.what;
        EXPECT_EQ(MERGENUMCONFLICTS(), c.conflicts) << c.what;
    }
}

// Every pair of what the two revisions did between two sync lines (unchanged U, same count S,
// fewer F, more M), merged without a conflict style: a plain conflict is left out, while more
// against fewer (and two different removals) is written flagged all the same.
TEST_F(ThreeWayMergeTest, EveryPairOfRegionChanges) {
    struct Case {
        const char* pair;
        Lines base, first, second, output;
        std::vector<int> flags;
        int conflicts;
    };
    const Lines abc = {"a", "b", "c"};
    // Equal counts are merged line by line: A, b against a, B takes A from the first revision and
    // B from the second, without a conflict. In the last case the first revision drops b and the
    // second drops c, so what each still has is written, c with 0x800 and b with 0x400, as one
    // conflict. In S F and F S the changed line X is left out, and the result looks like the plain
    // deletion.
    const Case cases[] = {
        {"U U", abc, abc, abc, abc, {0, 0, 0}, 0},
        {"U S", abc, abc, {"a", "X", "c"}, {"a", "X", "c"}, {0, 0, 0}, 0},
        {"U F", abc, abc, {"a", "c"}, {"a", "c"}, {0, 0}, 0},
        {"U M", abc, abc, {"a", "b", "X", "c"}, {"a", "b", "X", "c"}, {0, 0, 0, 0}, 0},
        {"S U", abc, {"a", "X", "c"}, abc, {"a", "X", "c"}, {0, 0, 0}, 0},
        {"S S, different lines", abc, {"A", "b", "c"}, {"a", "B", "c"}, {"A", "B", "c"},
         {0, 0, 0}, 0},
        {"S S, different lines the other way", abc, {"a", "B", "c"}, {"A", "b", "c"},
         {"A", "B", "c"}, {0, 0, 0}, 0},
        {"S S, the same line", abc, {"a", "X", "c"}, {"a", "Y", "c"}, {"a", "c"}, {0, 0}, 0},
        {"S F", abc, {"a", "X", "c"}, {"a", "c"}, {"a", "c"}, {0, 0}, 0},
        {"S M", abc, {"a", "X", "c"}, {"a", "Y", "Z", "c"}, {"a", "c"}, {0, 0}, 0},
        {"M U", abc, {"a", "X", "b", "c"}, abc, {"a", "X", "b", "c"}, {0, 0, 0, 0}, 0},
        {"M S", abc, {"a", "X", "Y", "c"}, {"a", "Z", "c"}, {"a", "c"}, {0, 0}, 0},
        {"M F", abc, {"a", "X", "Y", "c"}, {"a", "c"}, {"a", "X", "Y", "c"},
         {0, 0x800, 0x800, 0}, 1},
        {"M M", abc, {"a", "b", "X", "c"}, {"a", "b", "Y", "c"}, {"a", "b", "c"}, {0, 0, 0},
         0},
        {"F U", abc, {"a", "c"}, abc, {"a", "c"}, {0, 0}, 0},
        {"F S", abc, {"a", "c"}, {"a", "X", "c"}, {"a", "c"}, {0, 0}, 0},
        {"F M", abc, {"a", "c"}, {"a", "X", "Y", "c"}, {"a", "X", "Y", "c"},
         {0, 0x400, 0x400, 0}, 1},
        {"F F, the same line", abc, {"a", "c"}, {"a", "c"}, {"a", "c"}, {0, 0}, 0},
        {"F F, different lines", {"a", "b", "c", "d"}, {"a", "c", "d"}, {"a", "b", "d"},
         {"a", "c", "b", "d"}, {0, 0x800, 0x400, 0}, 1},
    };
    for (const Case& c : cases) {
        ResetVcsEditor(16);
        const int out = Merge(c.base, c.first, c.second, 0);
        EXPECT_EQ(editor().BufferOfView(out).lines, c.output) << c.pair;
        EXPECT_EQ(editor().BufferOfView(out).flags, c.flags) << c.pair;
        // A count of 0 does not mean that the changes of both revisions are in the output: S M
        // leaves out X as well as Y and Z and still gives 0.
        EXPECT_EQ(MERGENUMCONFLICTS(), c.conflicts) << c.pair;
    }
}

// With flagged conflicts the second view shows the merged text with a padding line for every
// conflict line, aligned with the output; it is emptied first by the macro "delete-all".
TEST_F(ThreeWayMergeTest, TheAlignedViewShowsPaddingAtConflicts) {
    int aligned = 0;
    // The output here is a, B1, B2, c: two conflict lines, hence two padding lines in the aligned
    // view.
    Merge({"a", "b", "c"}, {"a", "B1", "c"}, {"a", "B2", "c"}, kMergeFlagConflicts, &aligned);
    EXPECT_EQ(editor().BufferOfView(aligned).lines, (Lines{"a", kPad, kPad, "c"}));
    EXPECT_EQ(editor().BufferOfView(aligned).flags, (std::vector<int>{0, P, P, 0}));

    // No conflicts: the second view is left alone.
    ResetVcsEditor(16);
    // Just the first revision adds a line, so nothing conflicts although the option asks for
    // flagged conflicts.
    Merge({"a"}, {"a", "x"}, {"a"}, kMergeFlagConflicts, &aligned);
    EXPECT_EQ(editor().BufferOfView(aligned).lines, (Lines{"old"}));
}

// Merging the base with itself and a revision gives that revision, whichever side it is on.
TEST_F(ThreeWayMergeTest, BaseWithItselfAndARevisionGivesTheRevision) {
    // Few distinct words, an empty one among them, so that lines repeat and one line can match at
    // several places.
    const Lines words = {"a", "b", "c", "d", ""};
    // The seed is fixed and the C++ standard defines the generator's sequence, so a failing round
    // comes back on the next run. Adding or removing a draw changes the rounds after it.
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        Lines base(random() % 8);
        for (auto& line : base) line = words[random() % words.size()];
        Lines revision = base;
        for (int edits = random() % 4; edits > 0; --edits) {
            // Ranges from 0 to the size inclusive, because an insertion may go at the end: with
            // three lines, 3 appends. The other two edits skip that position, where there is no
            // line to erase or replace.
            const size_t at = revision.empty() ? 0 : random() % (revision.size() + 1);
            switch (random() % 3) {
                case 0: revision.insert(revision.begin() + at, words[random() % words.size()]); break;
                case 1: if (at < revision.size()) revision.erase(revision.begin() + at); break;
                // Text such as x17 is not among the words, so a replaced line matches nothing in
                // the base.
                default: if (at < revision.size()) revision[at] = "x" + std::to_string(round); break;
            }
        }
        for (int side = 1; side <= 2; ++side) {
            // The argument varies from 1 to 12, where the other tests pass 16; the merged text has
            // to come out the same whatever it is.
            ResetVcsEditor(1 + random() % 12);
            // With the marker style, a wrongly found conflict would also put marker lines into the
            // output and fail the comparison of lines.
            const int out = side == 1 ? Merge(base, revision, base, kMergeMarkers)
                                      : Merge(base, base, revision, kMergeMarkers);
            EXPECT_EQ(editor().BufferOfView(out).lines, revision)
                << "round " << round << " side " << side;
            EXPECT_EQ(MERGENUMCONFLICTS(), 0);
        }
    }
}

}  // namespace
}  // namespace nxvcs
