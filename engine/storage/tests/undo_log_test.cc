// The undo log against a model buffer: recording, blocks in the cache and spill file, step
// boundaries, the step limit, runs of undo and redo, and the error codes.
#include "engine/storage/testing/block_cache_testing.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/testing/undo_log_testing.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/block_cache.h"
#include "engine/storage/undo_record.h"
#include "engine/storage/undo_recorders.h"
#include "engine/storage/testing/undo_recorders_testing.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"
#include "engine/storage/undo_step.h"
#include "gtest/gtest.h"
#include "undo_model.h"
#include "undo_step_probe.h"

namespace engine {

namespace {

class UndoLogTest : public ::testing::Test {
  protected:
    // A cache of three nodes: any log of more than a few blocks lives mostly in the spill file.
    void SetUp() override {
        BlockSizes sizes = ChooseBlockSizes(0);
        ASSERT_EQ(cache_.Init(sizes, int64_t(3) * sizes.node_size), 0);
        cache_.callbacks().report_error = [this](int code) { reported_.push_back(code); };
        ResetGlobals();
    }
    // The replay state and the selection model are globals: no test leaves them set.
    static void ResetGlobals() {
        UndoReplay().one_line_run = false;
        SetUndoSelectionModel(nullptr);
    }
    void TearDown() override {
        ResetGlobals();
        std::string why;
        EXPECT_TRUE(cache_.CheckInvariants(&why)) << why;
        EXPECT_EQ(UndoReplay().replaying, false);
    }

    static void ExpectLogConsistent(UndoLog& log) {
        const char* why = "";
        EXPECT_TRUE(CheckUndoLog(log, &why)) << why;
    }

    static int32_t ChainBlocks(UndoLog& log) {
        int32_t n = 0;
        for (int32_t b = log.undoOldest; b >= 0; b = log.cache->Entry(b).next) ++n;
        return n;
    }

    BlockCache cache_;
    std::vector<int> reported_;
};

struct State {
    uint8_t first_line_end;
    int32_t hex_top;
    uint8_t hex_digit;
    std::vector<std::string> lines;
    std::vector<uint32_t> flags;
    UndoModel::Cursor cursor;
    uint64_t checksum;
};

uint64_t Checksum(const std::vector<std::string>& lines) {
    uint64_t h = 1469598103934665603ull;
    for (const std::string& line : lines) {
        for (unsigned char c : line) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0x1FF) * 1099511628211ull;
    }
    return h;
}

// Line flags as undo restores them: the color-coding state (bits 0-7) and bit 0x200 stay what
// the line has now, so they are left out.
std::vector<uint32_t> RestorableFlags(const std::vector<uint32_t>& flags) {
    std::vector<uint32_t> out;
    for (uint32_t f : flags) out.push_back(f & ~uint32_t(0x2FF));
    return out;
}

State Capture(UndoModel& m) {
    return {m.FirstLineEnd(),           m.HexTop(), m.HexDigit(),       m.lines(),
            RestorableFlags(m.flags()), m.cursor(), Checksum(m.lines())};
}

void ExpectState(UndoModel& m, const State& want, const std::string& where) {
    EXPECT_EQ(Checksum(m.lines()), want.checksum) << where;
    if (m.lines() != want.lines) {
        ADD_FAILURE() << where << ": text differs (" << m.lines().size() << " lines, wanted "
                      << want.lines.size() << ")";
    }
    EXPECT_EQ(RestorableFlags(m.flags()), want.flags) << where;
    EXPECT_EQ(m.FirstLineEnd(), want.first_line_end) << where;
    EXPECT_EQ(m.HexTop(), want.hex_top) << where;
    EXPECT_EQ(m.HexDigit(), want.hex_digit) << where;
    EXPECT_EQ(m.cursor().line, want.cursor.line) << where;
    EXPECT_EQ(m.cursor().column, want.cursor.column) << where;
    EXPECT_EQ(m.cursor().row, want.cursor.row) << where;
    EXPECT_EQ(m.cursor().left_edge, want.cursor.left_edge) << where;
}

std::string RandomText(std::mt19937& rng, int max_length) {
    std::uniform_int_distribution<int> length(0, max_length);
    std::string s(size_t(length(rng)), 'a');
    for (char& c : s) c = char('a' + rng() % 26);
    return s;
}

// One command of a random script: a few primitive edits and cursor moves.
void RandomCommand(UndoModel& m, std::mt19937& rng, int long_line_every) {
    int edits = int(rng() % 3);
    for (int e = 0; e < edits; ++e) {
        int32_t line = 1 + int32_t(rng() % uint32_t(m.last()));
        int32_t length = int32_t(m.lines()[line].size());
        switch (rng() % 10) {
            case 0:
            case 1: {
                int max = long_line_every > 0 && rng() % long_line_every == 0 ? 30000 : 40;
                m.InsertLine(int32_t(rng() % uint32_t(m.last() + 1)), RandomText(rng, max));
                break;
            }
            case 2:
                if (m.last() > 1) {
                    int32_t count = 1 + int32_t(rng() % 3);
                    if (line + count - 1 > m.last()) count = m.last() - line + 1;
                    if (count >= m.last()) count = m.last() - 1;
                    if (count > 0) m.DeleteLines(line, count);
                }
                break;
            case 3:
                m.InsertText(line, int32_t(rng() % uint32_t(length + 1)), RandomText(rng, 12));
                break;
            case 4:
                if (length > 0) {
                    int32_t column = int32_t(rng() % uint32_t(length));
                    int32_t count = 1 + int32_t(rng() % uint32_t(length - column));
                    m.DeleteText(line, column, count);
                }
                break;
            case 5:
                m.ReplaceLine(line, RandomText(rng, 30));
                break;
            case 6:
                if (length > 0) {  // split: a line end at the column, the rest a new line
                    int32_t column = int32_t(rng() % uint32_t(length));
                    if (m.InsertText(line, column, "\n") == 0) m.SplitAt(line, column + 1, 0x800);
                }
                break;
            case 7:
                if (line < m.last()) {  // join: the line end goes, the next line follows
                    const std::string& s = m.lines()[line];
                    if (!s.empty() && s.back() == '\n') {
                        m.DeleteText(line, int32_t(s.size()) - 1, 1);
                    }
                    m.JoinNext(line);
                }
                break;
            case 8:
                m.SetFlags(line, uint32_t(rng() & 0x7FFFFF));
                break;
            case 9:
                m.SetOldNumber(line, int32_t(rng() % 100000));
                break;
        }
    }
    if (rng() % 2 == 0) m.cursor().line = 1 + int32_t(rng() % uint32_t(m.last()));
    if (rng() % 2 == 0) m.cursor().column = int32_t(rng() % 80);
    if (rng() % 3 == 0) m.cursor().row = int32_t(rng() % 30);
    if (rng() % 8 == 0) m.cursor().left_edge = int32_t(rng() % 5) * 8;
    if (rng() % 10 == 0) m.Save();
    if (rng() % 12 == 0) m.hex_top_ = int32_t(rng() % 4096);
    if (rng() % 12 == 0) m.hex_digit_ = uint8_t(rng() % 2);
    if (rng() % 40 == 0) {  // the save path changes the line ends
        uint8_t first = rng() % 2 ? 13 : 10;
        ASSERT_EQ(RecordLineEnds(m.Log(), m.FirstLineEnd(), m.LastLineEnd()), 0);
        m.SetLineEnds(first, 10);
    }
    if (m.cursor().line > m.last()) m.cursor().line = m.last();
}

std::vector<std::string> InitialLines(std::mt19937& rng, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(RandomText(rng, 50) + "\n");
    lines.back().pop_back();  // a last line without a line end
    return lines;
}

// Record a random script, then undo every step and redo every step, comparing text and cursor
// with what they were at each step close.
TEST_F(UndoLogTest, RandomScriptUndoesAndRedoesEveryStep) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        UndoModel m(&cache_, InitialLines(rng, 30));
        SetUndoSteps(m, m, 100000);
        std::vector<State> states{Capture(m)};
        while (states.size() <= 250) {
            auto newest = NewestUndoRecord(m.Log());
            RandomCommand(m, rng, 8);
            CloseUndoStep(m, m);
            if (NewestUndoRecord(m.Log()) == newest) continue;
            // A step that only turned the modified flag off (a save) is undone and redone
            // together with the step before it.
            if (StepHoldsOnlyTheModifiedFlag(m.Log(), newest) && states.size() > 1) {
                states.back() = Capture(m);
            } else {
                states.push_back(Capture(m));
            }
        }
        const int kSteps = int(states.size()) - 1;
        ExpectLogConsistent(m.Log());
        EXPECT_GT(cache_.stats().spill_writes, 0) << "the log should have spilled";

        for (int step = kSteps; step > 0; --step) {
            ASSERT_GE(UndoRedo('U', m, m), 0) << "seed " << seed << " undo of step " << step;
            ExpectState(
                m, states[size_t(step - 1)],
                "seed " + std::to_string(seed) + " after undoing step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
        EXPECT_EQ(QueryUndoStatus(m, 'U'), kErrNothingToUndo);
        for (int step = 1; step <= kSteps; ++step) {
            ASSERT_GE(UndoRedo('R', m, m), 0) << "seed " << seed << " redo of step " << step;
            ExpectState(
                m, states[size_t(step)],
                "seed " + std::to_string(seed) + " after redoing step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);
        EXPECT_EQ(m.restore_errors, 0);
        ExpectLogConsistent(m.Log());
    }
    EXPECT_TRUE(reported_.empty());
}

// Undo part way, redo part way, undo again: every run ends where it should.
TEST_F(UndoLogTest, MixedRunsFollowTheHistory) {
    std::mt19937 rng(77);
    UndoModel m(&cache_, InitialLines(rng, 10));
    SetUndoSteps(m, m, 1000);
    std::vector<State> states{Capture(m)};
    while (states.size() <= 40) {
        auto newest = NewestUndoRecord(m.Log());
        RandomCommand(m, rng, 0);
        CloseUndoStep(m, m);
        if (NewestUndoRecord(m.Log()) != newest) states.push_back(Capture(m));
    }
    size_t at = states.size() - 1;
    for (int i = 0; i < 10; ++i, --at) ASSERT_GE(UndoRedo('U', m, m), 0);
    ExpectState(m, states[at], "after 10 undos");
    for (int i = 0; i < 4; ++i, ++at) ASSERT_GE(UndoRedo('R', m, m), 0);
    ExpectState(m, states[at], "after 4 redos");
    // Undo after a redo run takes back the last redo.
    ASSERT_GE(UndoRedo('U', m, m), 0);
    --at;
    ExpectState(m, states[at], "undo after redo");
    // A new change ends the run: nothing is left to redo.
    m.InsertLine(0, "new");
    CloseUndoStep(m, m);
    EXPECT_EQ(QueryUndoStatus(m, 'R'), kErrNothingToRedo);
    EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);
    State changed = Capture(m);
    ASSERT_GE(UndoRedo('U', m, m), 0);
    ExpectState(m, states[at], "undo of the new change");
    ASSERT_GE(UndoRedo('R', m, m), 0);
    ExpectState(m, changed, "redo of the new change");
}

// A run of undos, then a run of redos, then an undo, with the cursor moved and the text saved
// at random in between: a run goes on past them (only a change of the text ends it), so each
// undo takes back the next older change and each redo brings back the next undone one. Whenever
// the text differs from the one last saved, the buffer says it is modified.
TEST_F(UndoLogTest, CursorMovesAndSavesLeaveAnUndoOrRedoRunGoing) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        UndoModel m(&cache_, {"one\n", "two\n", "three"});
        SetUndoSteps(m, m, 1000);
        std::vector<std::vector<std::string>> history{m.lines()};
        std::vector<std::string> saved = m.lines();
        std::string script;  // e edit, s save, m move, u undo, r redo
        const auto check = [&](size_t at) {
            ASSERT_EQ(m.lines(), history[at]) << "seed " << seed << ": " << script;
            if (m.lines() != saved) EXPECT_TRUE(m.Modified()) << "seed " << seed << ": " << script;
        };
        // Saves and cursor moves, none, one or two of them. (Before the first undo only saves:
        // an undo that starts a run takes back a cursor move made after the last change first.)
        const auto between = [&](bool moves) {
            for (uint32_t n = rng() % 3; n > 0; --n) {
                if (!moves || rng() % 2 == 0) {
                    m.Save();
                    saved = m.lines();
                    script += 's';
                } else {
                    m.cursor().line = 1 + int32_t(rng() % uint32_t(m.last()));
                    m.cursor().column = int32_t(rng() % 4);
                    script += 'm';
                }
                CloseUndoStep(m, m);
            }
        };
        for (int edit = 0; edit < 10; ++edit) {
            const int32_t line = 1 + int32_t(rng() % uint32_t(m.last()));
            ASSERT_EQ(m.InsertText(line, 0, std::string(1, char('a' + rng() % 26))), 0);
            CloseUndoStep(m, m);
            history.push_back(m.lines());
            script += 'e';
            if (rng() % 4 == 0) {
                m.Save();
                CloseUndoStep(m, m);
                saved = m.lines();
                script += 's';
            }
        }
        size_t at = history.size() - 1;
        between(false);
        const size_t undos = 1 + rng() % at;
        for (size_t i = 0; i < undos; ++i) {
            script += 'u';
            ASSERT_GE(UndoRedo('U', m, m), 0) << script;
            check(--at);
            between(true);
        }
        const size_t redos = 1 + rng() % undos;
        for (size_t i = 0; i < redos; ++i) {
            script += 'r';
            ASSERT_GE(UndoRedo('R', m, m), 0) << script;
            check(++at);
            between(i + 1 < redos || redos < undos);  // (all redone: as before the first undo)
        }
        script += 'u';  // takes back the last redo
        ASSERT_GE(UndoRedo('U', m, m), 0) << script;
        check(--at);
        ExpectLogConsistent(m.Log());
    }
}

TEST_F(UndoLogTest, NothingToUndoOrRedo) {
    UndoModel m(&cache_, {"one\n", "two"});
    // Undo off: nothing is recorded, and both directions report nothing.
    m.InsertLine(1, "x");
    CloseUndoStep(m, m);
    EXPECT_EQ(m.Log().undoNewest, kNoUndoBlock);
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
    EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);
    EXPECT_EQ(QueryUndoStatus(m, 'U'), kErrNothingToUndo);
    EXPECT_EQ(QueryUndoStatus(m, 'R'), kErrNothingToRedo);

    SetUndoSteps(m, m, 10);
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
    EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);
    m.InsertText(1, 0, "abc");
    CloseUndoStep(m, m);
    EXPECT_EQ(QueryUndoStatus(m, 'U'), 0);
    EXPECT_EQ(QueryUndoStatus(m, 'R'), kErrNothingToRedo);
    EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);
    int mask = UndoRedo('U', m, m);
    ASSERT_GE(mask, 0);
    EXPECT_TRUE(mask & kUndoTextChanged);
    EXPECT_EQ(m.lines()[1], "one\n");
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
    EXPECT_EQ(QueryUndoStatus(m, 'R'), 0);
    ASSERT_GE(UndoRedo('R', m, m), 0);
    EXPECT_EQ(m.lines()[1], "abcone\n");
    EXPECT_EQ(UndoRedo('R', m, m), kErrNothingToRedo);

    // Switching undo off frees the log.
    SetUndoSteps(m, m, 0);
    EXPECT_EQ(m.Log().undoNewest, kNoUndoBlock);
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
}

// A line longer than a whole undo block is recorded in pieces across blocks and comes back
// whole; so does a run of long lines deleted at once.
TEST_F(UndoLogTest, LongLinesRoundTrip) {
    UndoModel m(&cache_, {"first\n", "last"});
    SetUndoSteps(m, m, 100);
    int32_t room = UndoRecordRoom(cache_);
    std::string long_line(size_t(room) * 3 + 17, 'x');
    for (size_t i = 0; i < long_line.size(); ++i) long_line[i] = char('a' + i * 7 % 26);
    std::vector<State> states{Capture(m)};
    ASSERT_EQ(m.InsertLine(1, long_line), 0);
    CloseUndoStep(m, m);
    states.push_back(Capture(m));
    ASSERT_EQ(m.InsertLine(2, long_line.substr(5)), 0);
    ASSERT_EQ(m.InsertLine(3, "short"), 0);
    CloseUndoStep(m, m);
    states.push_back(Capture(m));
    ASSERT_EQ(m.DeleteLines(2, 3), 0);  // both long lines and the short one in one record
    CloseUndoStep(m, m);
    states.push_back(Capture(m));
    ASSERT_EQ(m.ReplaceLine(1, "tiny"), 0);  // the old text runs over several blocks
    CloseUndoStep(m, m);
    states.push_back(Capture(m));
    ExpectLogConsistent(m.Log());
    EXPECT_GT(ChainBlocks(m.Log()), 6);

    for (size_t s = states.size() - 1; s > 0; --s) {
        ASSERT_GE(UndoRedo('U', m, m), 0);
        ExpectState(m, states[s - 1], "undo " + std::to_string(s));
    }
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', m, m), 0);
        ExpectState(m, states[s], "redo " + std::to_string(s));
    }
    EXPECT_GT(cache_.stats().spill_reads, 0);
}

// With a limit of N the log keeps at least N whole steps and drops older blocks; undo then
// stops at the oldest kept step.
TEST_F(UndoLogTest, StepLimitTrimsTheOldestSteps) {
    std::mt19937 rng(5);
    UndoModel m(&cache_, {"a\n", "b"});
    const int32_t kLimit = 4;
    SetUndoSteps(m, m, kLimit);
    std::vector<State> states{Capture(m)};
    for (int step = 0; step < 60; ++step) {
        // The old text of the line goes into the log: about four steps to a block.
        m.ReplaceLine(1, std::string(2500, char('a' + step % 26)));
        m.cursor().column = step;
        CloseUndoStep(m, m);
        states.push_back(Capture(m));
        ExpectLogConsistent(m.Log());
    }
    // Bounded: the limit plus what one block and one partial step hold.
    EXPECT_LE(m.Log().undoStepsKept, kLimit + 8);
    EXPECT_LE(ChainBlocks(m.Log()), 4);

    int undone = 0;
    int rc;
    while ((rc = UndoRedo('U', m, m)) >= 0) {
        ++undone;
        ExpectState(m, states[states.size() - 1 - size_t(undone)],
                    "undo " + std::to_string(undone));
        ASSERT_LE(undone, 60);
    }
    EXPECT_EQ(rc, kErrNothingToUndo);
    EXPECT_GE(undone, kLimit);
    EXPECT_LT(undone, 60);
    for (int i = 0; i < undone; ++i) ASSERT_GE(UndoRedo('R', m, m), 0);
    ExpectState(m, states.back(), "after redoing everything");
}

// Cursor-only steps are steps of their own but do not count towards the limit; mode 'C' takes
// back a whole run of them at once.
TEST_F(UndoLogTest, CursorOnlyStepsAndModeC) {
    UndoModel m(&cache_, {"a\n", "b\n", "c\n", "d"});
    SetUndoSteps(m, m, 10);
    m.InsertText(1, 0, "x");
    CloseUndoStep(m, m);
    State edited = Capture(m);
    int32_t kept = m.Log().undoStepsKept;
    for (int32_t line = 2; line <= 4; ++line) {
        m.cursor().line = line;
        m.cursor().column = line * 3;
        CloseUndoStep(m, m);
    }
    EXPECT_EQ(m.Log().undoStepsKept, kept);
    int mask = UndoRedo('C', m, m);
    ASSERT_GE(mask, 0);
    EXPECT_EQ(mask & kUndoTextChanged, 0);
    ExpectState(m, edited, "after undoing the cursor run");
    ASSERT_GE(UndoRedo('U', m, m), 0);
    EXPECT_EQ(m.lines()[1], "a\n");
}

// A selection operation that deletes lines one at a time, bottom up, writes one record per line
// and ends the run; undo puts the whole run back in order in one step.
TEST_F(UndoLogTest, OneLineDeletionRunIsReplayedAsOneRun) {
    UndoModel m(&cache_, {"1\n", "2\n", "3\n", "4\n", "5"});
    SetUndoSteps(m, m, 10);
    State before = Capture(m);
    UndoReplay().one_line_run = true;
    for (int32_t line = 4; line >= 2; --line) ASSERT_EQ(m.DeleteLines(line, 1), 0);
    UndoReplay().one_line_run = false;
    ASSERT_EQ(RecordStepMarker(m.Log()), 0);
    CloseUndoStep(m, m);
    EXPECT_EQ(m.lines(), (std::vector<std::string>{"\n", "1\n", "5"}));
    int mask = UndoRedo('U', m, m);
    ASSERT_GE(mask, 0);
    EXPECT_TRUE(mask & kUndoLinesReinserted);
    ExpectState(m, before, "after undoing the run");
    ASSERT_GE(UndoRedo('R', m, m), 0);
    EXPECT_EQ(m.lines(), (std::vector<std::string>{"\n", "1\n", "5"}));
}

// The modified flag comes back with the step that changed it: undoing the first change after a
// save makes the buffer unmodified again.
TEST_F(UndoLogTest, ModifiedFlagFollowsUndo) {
    UndoModel m(&cache_, {"a\n", "b"});
    SetUndoSteps(m, m, 10);
    m.InsertText(1, 0, "x");
    CloseUndoStep(m, m);
    m.Save();
    CloseUndoStep(m, m);
    m.InsertText(2, 0, "y");
    CloseUndoStep(m, m);
    ASSERT_TRUE(m.Modified());
    int mask = UndoRedo('U', m, m);
    ASSERT_GE(mask, 0);
    EXPECT_TRUE(mask & kUndoNoLongerModified);
    EXPECT_FALSE(m.Modified());
    ASSERT_GE(UndoRedo('R', m, m), 0);
    EXPECT_TRUE(m.Modified());
}

// Records of many kinds written directly; the blocks go to the spill file and come back, and
// freeing the log releases every block and slot.
TEST_F(UndoLogTest, BlocksSpillAndAreFreed) {
    TextStore store;
    UndoLog log;
    InitUndoLog(&log, &cache_, &store);
    log.undoMaxSteps = 1000;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(RecordInsertedLines(log, {i * 10, i % 3}), 0);
        ASSERT_EQ(RecordLineFlags(log, {i, 0}, uint32_t(i)), 0);
        if (i % 7 == 0) {
            ASSERT_EQ(RecordStepMarker(log), 0);
        }
        if (i % 10 == 0) {
            ASSERT_EQ(MarkUndoStep(log, false, false), 0);
        }
    }
    ExpectLogConsistent(log);
    EXPECT_GT(ChainBlocks(log), 5);
    EXPECT_GT(cache_.stats().spill_writes, 0);
    EXPECT_EQ(log.undoStepsKept, 500);

    // Newest first, the records read back as written.
    ResetUndoReplay(log);
    UndoCursor cursor{log.undoReplayBlock, log.undoReplayOffset};
    for (int i = 4999; i >= 4990; --i) {
        uint8_t record[undo::kMaxRecordSize];
        ASSERT_EQ(ReadUndoBytes(log, &cursor, record, undo::kRecordSize[undo::kLineFlags]), 0);
        undo::RecordReader flags(record);
        EXPECT_EQ(record[0] & undo::kKindMask, undo::kLineFlags);
        EXPECT_EQ(flags.I64(), i);
        EXPECT_EQ(flags.I32(), 1);
        EXPECT_EQ(flags.U32(), uint32_t(i));
        ASSERT_EQ(ReadUndoBytes(log, &cursor, record, undo::kRecordSize[undo::kInsertedLine]), 0);
        undo::RecordReader inserted(record);
        EXPECT_EQ(inserted.I64(), i * 10);
        EXPECT_EQ(inserted.I32(), i % 3);
        if ((i - 1) % 7 == 0) {
            ASSERT_EQ(ReadUndoBytes(log, &cursor, record, 1), 0);
            EXPECT_EQ(record[0] & undo::kKindMask, undo::kRunEnd);
        }
    }
    FreeUndoChain(log);
    EXPECT_EQ(log.undoOldest, kNoUndoBlock);
    EXPECT_EQ(ResidentCount(cache_), 0);
    EXPECT_EQ(int64_t(cache_.spill().free_slots().size()) * cache_.sizes().image_size,
              cache_.spill().end());
}

// The spill file stops growing (a full disk): a record whose text has begun to fill a block
// when the next block cannot be had fails with -2031 and leaves no half record behind; every step
// recorded before it still undoes.
TEST_F(UndoLogTest, SpillFailureLeavesTheLogWhole) {
    UndoModel m(&cache_, {std::string(200000, 'a') + "\n", "b"});
    SetUndoSteps(m, m, 100000);
    std::vector<State> states{Capture(m)};
    rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = rlim_t(cache_.sizes().image_size) * 4;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int rc = 0;
    for (int step = 0; step < 400 && rc == 0; ++step) {
        std::string piece(450, char('a' + step % 26));
        // Each step's record carries 450 bytes of old text: a record seldom ends a block exactly.
        rc = m.ReplaceLine(1, piece + m.lines()[1].substr(900, 200000 - 900 - step * 450));
        CloseUndoStep(m, m);
        if (rc == 0) states.push_back(Capture(m));
    }
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(rc, kErrSpillFileIo);
    EXPECT_FALSE(reported_.empty());
    ExpectLogConsistent(m.Log());
    for (size_t s = states.size() - 1; s > 0; --s) {
        ASSERT_GE(UndoRedo('U', m, m), 0);
        ExpectState(m, states[s - 1], "undo " + std::to_string(s));
        if (HasFailure()) return;
    }
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
}

// A stand-in selection model: one active selection whose ends are named by points.
class FakeSelections : public UndoSelectionModel {
  public:
    explicit FakeSelections(UndoLog* log) : log_(log) {}
    void Current(UndoSelectionSnapshot* out) override { *out = now; }
    void Deselect() override {
        now.shown = false;
        now.type = 0;
        ++deselects;
    }
    int Restore(UndoView&, const UndoSelectionTarget& t) override {
        Show(t.type, t.begin, t.begin_column, t.end, t.end_column);
        now.flags = t.flags;
        now.mark_kind = t.mark_kind;
        ++restores;
        return 0;
    }
    void Show(uint8_t type, TextPoint begin, int32_t begin_column, TextPoint end,
              int32_t end_column) {
        now.shown = true;
        now.log = log_;
        now.type = type;
        now.flags = 7;
        now.mark_kind = 2;
        Set(&now.begin, begin, begin_column);
        Set(&now.end, end, end_column);
    }
    static void Set(UndoSelectionEnd* end, TextPoint point, int32_t column) {
        end->point = point;
        end->line.block = int32_t(point.offset);  // stands in for the line the end is on
        end->line.line_index = -point.down;
        end->column = column;
    }

    UndoSelectionSnapshot now;
    int deselects = 0;
    int restores = 0;

  private:
    UndoLog* log_;
};

bool SameShown(const UndoSelectionSnapshot& a, const UndoSelectionSnapshot& b) {
    return a.shown == b.shown &&
           (!a.shown ||
            (a.type == b.type && a.begin.point == b.begin.point && a.end.point == b.end.point &&
             a.begin.column == b.begin.column && a.end.column == b.end.column));
}

// Selection changes are steps of their own: undo shows the earlier selection again or removes
// one that was made, and redo puts each change back.
TEST_F(UndoLogTest, SelectionChangesUndoAndRedo) {
    UndoModel m(&cache_, {"one\n", "two\n", "three\n", "four"});
    FakeSelections selections(&m.Log());
    SetUndoSelectionModel(&selections);
    SetUndoSteps(m, m, 100);
    std::vector<UndoSelectionSnapshot> states{selections.now};
    selections.Show(1, m.PointOf(1), 0, m.PointOf(2), 0);
    CloseUndoStep(m, m);
    states.push_back(selections.now);
    selections.Show(1, m.PointOf(1), 0, m.PointOf(3), 0);
    CloseUndoStep(m, m);
    states.push_back(selections.now);
    selections.Show(2, m.PointOf(2), 1, m.PointOf(2), 3);
    CloseUndoStep(m, m);
    states.push_back(selections.now);
    selections.Deselect();
    CloseUndoStep(m, m);
    states.push_back(selections.now);

    for (size_t s = states.size() - 1; s > 0; --s) {
        int mask = UndoRedo('U', m, m);
        ASSERT_GE(mask, 0);
        EXPECT_TRUE(mask & kUndoSelectionChanged);
        EXPECT_TRUE(SameShown(selections.now, states[s - 1])) << "undo " << s;
    }
    EXPECT_EQ(UndoRedo('U', m, m), kErrNothingToUndo);
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', m, m), 0);
        EXPECT_TRUE(SameShown(selections.now, states[s])) << "redo " << s;
    }
    EXPECT_GT(selections.restores, 0);
    EXPECT_GT(selections.deselects, 1);
}

}  // namespace

}  // namespace engine
