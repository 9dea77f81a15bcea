// The undo and redo keys against a line of states: whatever mix of edits, cursor moves, saves,
// undo keys and redo keys, the text after each key is the state the line says, each key moves
// one state, and at either end a key says so and changes nothing.
#include "engine/storage/testing/undo_log_testing.h"
#include "engine/storage/undo_keys.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"
#include "engine/storage/undo_step.h"
#include "gtest/gtest.h"
#include "undo_model.h"

namespace engine {

namespace {

class UndoKeysTest : public ::testing::Test {
  protected:
    // A cache of three nodes: a log of more than a few blocks lives mostly in the spill file.
    void SetUp() override {
        BlockSizes sizes = ChooseBlockSizes(0);
        ASSERT_EQ(cache_.Init(sizes, int64_t(3) * sizes.node_size), 0);
        UndoReplay().one_line_run = false;
        SetUndoSelectionModel(nullptr);
    }
    void TearDown() override {
        std::string why;
        EXPECT_TRUE(cache_.CheckInvariants(&why)) << why;
        EXPECT_FALSE(UndoReplay().replaying);
    }

    BlockCache cache_;
};

// What a state is: the lines and the flags undo gives back (the color-coding bits 0-7 and bit
// 0x200 stay what the line has now).
struct KeyState {
    std::vector<std::string> lines;
    std::vector<uint32_t> flags;
    bool operator==(const KeyState&) const = default;
};

KeyState StateOf(const UndoModel& m) {
    KeyState s{m.lines(), {}};
    for (uint32_t f : m.flags()) s.flags.push_back(f & ~uint32_t(0x2FF));
    return s;
}

std::string Letters(std::mt19937& rng, int min_length, int max_length) {
    std::string s(size_t(min_length + int(rng() % uint32_t(max_length - min_length + 1))), 'a');
    for (char& c : s) c = char('a' + rng() % 26);
    return s;
}

// One command that changes the text for sure: one or two primitive edits, then maybe a move.
void EditCommand(UndoModel& m, std::mt19937& rng, int long_line_every) {
    for (int edits = 1 + int(rng() % 2); edits > 0; --edits) {
        const int32_t line = 1 + int32_t(rng() % uint32_t(m.last()));
        const int32_t length = int32_t(m.lines()[line].size());
        switch (rng() % 6) {
            case 0: {
                // Never after the last line: the model would give it its line end as text of
                // its own, and a replay of that text makes no new line in the model.
                const int32_t after = int32_t(rng() % uint32_t(m.last()));
                const int max = long_line_every > 0 && rng() % long_line_every == 0 ? 9000 : 30;
                ASSERT_EQ(m.InsertLine(after, Letters(rng, 0, max)), 0);
                break;
            }
            case 1:
                if (m.last() > 2) {
                    ASSERT_EQ(m.DeleteLines(line < m.last() ? line : line - 1, 1), 0);
                    break;
                }
                [[fallthrough]];
            case 2:
            case 3:
                ASSERT_EQ(m.InsertText(line, int32_t(rng() % uint32_t(length + 1)),
                                       Letters(rng, 1, 6)),
                          0);
                break;
            case 4:
                if (length > 1) {
                    const int32_t column = int32_t(rng() % uint32_t(length - 1));
                    ASSERT_EQ(m.DeleteText(line, column, 1), 0);
                    break;
                }
                ASSERT_EQ(m.InsertText(line, 0, "q"), 0);
                break;
            case 5:
                ASSERT_EQ(m.SetFlags(line, (m.flags()[line] ^ 0x10000) & 0x7FFFFF), 0);
                break;
        }
    }
    if (rng() % 2 == 0) m.cursor().line = 1 + int32_t(rng() % uint32_t(m.last()));
    if (rng() % 2 == 0) m.cursor().column = int32_t(rng() % 20);
}

void CursorMove(UndoModel& m, std::mt19937& rng) {
    m.cursor().line = 1 + int32_t(rng() % uint32_t(m.last()));
    m.cursor().column = int32_t(rng() % 20);
    if (rng() % 3 == 0) m.cursor().row = int32_t(rng() % 20);
}

struct MixCase {
    int32_t step_limit;
    int long_line_every;  // 0: short lines only
    int actions;
    uint32_t seeds;
};

// Runs a random mix against a stack of states. A key may answer "Invalid point" once it has
// moved: the cursor moved between keys is not logged, and a replay that brings back lines
// without a cursor record of its own puts the cursor back on the line it stood on before the
// replay, which the text of the new state may not have. With a step limit the oldest steps may be
// trimmed: an undo key may then stop before the original, but it still changes nothing when it
// stops and never shows a text off the line.
void RunMix(BlockCache* cache, const MixCase& c) {
    for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
        std::mt19937 rng(seed);
        UndoModel m(cache, {"line1\n", "line2\n", "line3"});
        SetUndoSteps(m, m, c.step_limit);
        std::vector<KeyState> states{StateOf(m)};
        size_t at = 0;
        size_t floor = 0;  // below it the steps were trimmed away
        std::string script;
        for (int action = 0; action < c.actions; ++action) {
            const std::string where = "seed " + std::to_string(seed) + ": " + script;
            const uint32_t what = rng() % 16;
            if (what < 5) {
                EditCommand(m, rng, c.long_line_every);
                if (::testing::Test::HasFatalFailure()) return;
                CloseUndoStep(m, m);
                states.resize(at + 1);
                states.push_back(StateOf(m));
                ++at;
                script += 'e';
            } else if (what < 7) {
                CursorMove(m, rng);
                CloseUndoStep(m, m);
                script += 'm';
            } else if (what < 8) {
                m.Save();
                CloseUndoStep(m, m);
                script += 's';
            } else if (what < 12) {
                script += 'z';
                if (at > floor && c.step_limit >= 1000) {
                    EXPECT_EQ(QueryUndoKeyStatus(m, 'Z'), 0) << where;
                }
                const UndoModel::Cursor cursor = m.cursor();
                const int rc = UndoKey(m, m);
                script += "(" + std::to_string(rc) + ")";
                if (at == floor || (rc == kErrNothingToUndo && c.step_limit < 1000)) {
                    ASSERT_EQ(rc, kErrNothingToUndo) << where;
                    floor = at;
                    EXPECT_EQ(m.cursor(), cursor) << where;
                } else {
                    ASSERT_TRUE(rc >= 0 || rc == kErrInvalidPoint) << where << ": " << rc;
                    --at;
                }
            } else {
                script += 'y';
                if (at + 1 < states.size()) {
                    EXPECT_EQ(QueryUndoKeyStatus(m, 'Y'), 0) << where;
                }
                const UndoModel::Cursor cursor = m.cursor();
                const int rc = RedoKey(m, m);
                script += "(" + std::to_string(rc) + ")";
                if (at + 1 == states.size()) {
                    ASSERT_EQ(rc, kErrNothingToRedo) << where;
                    EXPECT_EQ(m.cursor(), cursor) << where;
                    EXPECT_EQ(QueryUndoKeyStatus(m, 'Y'), kErrNothingToRedo) << where;
                } else {
                    ASSERT_TRUE(rc >= 0 || rc == kErrInvalidPoint) << where << ": " << rc;
                    ++at;
                }
            }
            if (!(StateOf(m) == states[at])) {
                std::string dump;
                for (size_t i = 0; i < states.size(); ++i) {
                    dump += "state " + std::to_string(i) + ":";
                    for (auto& l : states[i].lines) dump += " [" + l + "]";
                    dump += "\n";
                }
                dump += "now:";
                for (auto& l : m.lines()) dump += " [" + l + "]";
                ADD_FAILURE() << dump;
            }
            ASSERT_TRUE(StateOf(m) == states[at]) << where << " (state " << at << " of "
                                                  << states.size() - 1 << ")";
        }
        const char* why = "";
        EXPECT_TRUE(CheckUndoLog(m.Log(), &why)) << why;
    }
}

TEST_F(UndoKeysTest, RandomMixOfEditsUndosAndRedosFollowsAStackOfStates) {
    RunMix(&cache_, {1000, 0, 400, 40});
}

TEST_F(UndoKeysTest, LongLinesSpilledBlocksAndTrimmedStepsNeverShowAnotherText) {
    RunMix(&cache_, {1000, 4, 150, 6});
    RunMix(&cache_, {6, 3, 300, 8});
}

// The case users meet first: two edits with a cursor move between, undone past the start,
// redone past the end and undone again: only the three texts ever show, and each end says so.
TEST_F(UndoKeysTest, UndoAndRedoStopAtTheEndsAndTurnBack) {
    UndoModel m(&cache_, {"line1\n", "line2\n", "line3"});
    SetUndoSteps(m, m, 1000);
    m.cursor().line = 3;
    CloseUndoStep(m, m);
    ASSERT_EQ(m.InsertText(3, 0, "zz2"), 0);
    m.cursor().column = 3;
    CloseUndoStep(m, m);
    m.cursor().column = 4;
    CloseUndoStep(m, m);
    ASSERT_EQ(m.InsertText(3, 4, "abc"), 0);
    m.cursor().column = 7;
    CloseUndoStep(m, m);
    const std::string texts[] = {"line3", "zz2line3", "zz2labcine3"};
    const auto line3 = [&] { return m.lines()[3]; };
    for (int round = 0; round < 3; ++round) {
        EXPECT_GE(UndoKey(m, m), 0);
        EXPECT_EQ(line3(), texts[1]);
        EXPECT_GE(UndoKey(m, m), 0);
        EXPECT_EQ(line3(), texts[0]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(UndoKey(m, m), kErrNothingToUndo);
            EXPECT_EQ(line3(), texts[0]);
        }
        EXPECT_EQ(QueryUndoKeyStatus(m, 'Y'), 0);
        EXPECT_GE(RedoKey(m, m), 0);
        EXPECT_EQ(line3(), texts[1]);
        EXPECT_GE(RedoKey(m, m), 0);
        EXPECT_EQ(line3(), texts[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(RedoKey(m, m), kErrNothingToRedo);
            EXPECT_EQ(line3(), texts[2]);
        }
        EXPECT_EQ(QueryUndoKeyStatus(m, 'Y'), kErrNothingToRedo);
    }
}

}  // namespace

}  // namespace engine
