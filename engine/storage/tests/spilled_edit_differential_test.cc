// Random jumps and edits on a file of a few megabytes loaded lazily through a cache of a few
// dozen nodes (or of half the file's blocks, where evictions write runs of blocks at once),
// against a vector of lines: blocks are read from the file, split, spilled,
// merged and read back from the spill file all the time. Every result code is checked, the
// line jumped to is compared at once and after each edit, and the whole text, the line count
// and the cache's invariants every few hundred jumps and at the end.
//
// As an editor does, a run of edits works on the line it jumped to through the one position
// the jump gave: an edit keeps the position it was given naming its line, but no other one
// (only the buffer's position hooks move those, and there are none here). So after a line
// inserted below is deleted again, which may merge the line's block into the one before, the
// position is taken back from the one the delete returns.
//
// With undo on, each run of edits is one undo step; now and then the newest few steps are
// undone, and sometimes redone, and the model is put back to match (the undo log's own blocks
// go through the same small cache).
#include <random>

#include "engine/storage/line_edit.h"
#include "engine/storage/testing/undo_log_testing.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "line_test_fixture.h"
#include "undo_line_fixture.h"
#include "undo_step_probe.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;
// About 22 nodes of 8192-byte blocks: a tenth of the file at most is resident.
constexpr int kCacheNodes = 22;
constexpr int64_t kFileBytes = int64_t(2) << 20;

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string RandomText(std::mt19937& rng, size_t length) {
    std::string s;
    s.reserve(length);
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

// Lines like source text, now and then one longer than a block.
std::string SourceText(std::mt19937& rng, int64_t size, const std::string& eol) {
    std::string text;
    while (int64_t(text.size()) < size) {
        const size_t length = rng() % 500 == 0 ? S + rng() % (2 * S) : 20 + rng() % 80;
        text += RandomText(rng, length) + eol;
    }
    return text;
}

// The buffer's lines as they should be: line 0 (one line-end byte) first, each later line with
// its line end.
struct TextModel {
    std::string eol;
    std::vector<std::string> lines;

    int32_t last() const { return int32_t(lines.size()) - 1; }
    bool HasEol(size_t i) const {
        return lines[i].size() >= eol.size() &&
               lines[i].compare(lines[i].size() - eol.size(), eol.size(), eol) == 0;
    }
    size_t BareLength(size_t i) const { return lines[i].size() - (HasEol(i) ? eol.size() : 0); }
    std::string Joined() const {
        std::string all;
        for (size_t i = 1; i < lines.size(); ++i) all += lines[i];
        return all;
    }
};

// One undo step: the lines from `first` on as they were before it and after it.
struct ModelStep {
    size_t first;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

// Replaces `from` (the lines at `first`) with `to` in the model.
void Swap(TextModel& m, size_t first, const std::vector<std::string>& from,
          const std::vector<std::string>& to) {
    const auto at = m.lines.begin() + ptrdiff_t(first);
    m.lines.erase(at, at + ptrdiff_t(from.size()));
    m.lines.insert(m.lines.begin() + ptrdiff_t(first), to.begin(), to.end());
}

struct RunCase {
    uint32_t seed;
    const char* eol;
    bool undo;
    // With kSpillRunMinNodes, half the file's blocks are resident and evictions write runs of
    // blocks (block_cache.h).
    int nodes = kCacheNodes;
};

class SpilledEditTest : public LineTest, public ::testing::WithParamInterface<RunCase> {
  protected:
    void SetUp() override {
        Init(GetParam().nodes);
        InitUndoLog(&log_, &cache_, &store_);
    }
    void TearDown() override {
        FreeUndoChain(log_);
        LineTest::TearDown();
    }

    TextModel Start(const std::string& text, const std::string& eol) {
        EXPECT_EQ(Load(text), 0);
        TextModel m;
        m.eol = eol;
        m.lines.push_back(std::string(1, eol.back()));
        for (const std::string& line : ExpectedLines(text, eol.back())) m.lines.push_back(line);
        return m;
    }

    // The whole text byte for byte, the line count and the cache's bookkeeping.
    void CheckWhole(const TextModel& m, const std::string& step) {
        SCOPED_TRACE(step);
        const std::string want = m.Joined();
        ASSERT_EQ(store_.size, int64_t(want.size()));
        std::string got(want.size(), '\0');
        LinePosition top = Line(0);
        ASSERT_EQ(ReadBytesAtOffset(cache_, reinterpret_cast<uint8_t*>(got.data()),
                                    int64_t(got.size()), 0, top, store_),
                  int64_t(want.size()));
        if (got != want) {
            size_t at = 0;
            while (got[at] == want[at]) ++at;
            FAIL() << "text differs from offset " << at << ": \"" << got.substr(at, 40)
                   << "\", expected \"" << want.substr(at, 40) << "\"";
        }
        int32_t count = 0;
        LinePosition p = Line(1);
        ASSERT_EQ(CountLines(cache_, &p, store_, &count), 0);
        ASSERT_EQ(count, m.last());
        ExpectConsistent(cache_);
    }

    void ExpectLine(const TextModel& m, const LinePosition& p, size_t i, const std::string& step) {
        ASSERT_EQ(p.line_number, int32_t(i)) << step;
        const std::string got = Text(p, true);
        if (got != m.lines[i]) {
            FAIL() << step << ": line " << i << " reads " << got.size() << " bytes \""
                   << got.substr(0, 40) << "\", expected " << m.lines[i].size() << " \""
                   << m.lines[i].substr(0, 40) << "\"";
        }
    }

    // One edit of line i through `p`, which names line i afterwards unless the edit removed
    // the line (then false).
    bool EditLine(std::mt19937& rng, TextModel& m, EditBuffer& b, LinePosition& p, size_t i,
                  const std::string& step) {
        const bool long_text = rng() % 40 == 0;
        switch (rng() % 8) {
            case 0: {  // typing: characters at a column of the text
                const int64_t column = int64_t(rng() % (m.BareLength(i) + 1));
                const std::string t =
                    long_text ? RandomText(rng, S + rng() % S) : std::string(1 + rng() % 3, 'T');
                EXPECT_EQ(hInsertLineText(b, p, column, Bytes(t), int64_t(t.size()), nullptr), 0)
                    << step;
                m.lines[i].insert(size_t(column), t);
                return true;
            }
            case 1: {  // deleting characters of the text
                const size_t bare = m.BareLength(i);
                if (bare == 0) return true;
                const int64_t column = int64_t(rng() % bare);
                const int64_t count = 1 + int64_t(rng() % (bare - size_t(column)));
                EXPECT_EQ(hDeleteLineText(b, p, column, count), 0) << step;
                m.lines[i].erase(size_t(column), size_t(count));
                return true;
            }
            case 2: {  // replacing the line
                const std::string t = RandomText(rng, long_text ? S + rng() % S : rng() % 90);
                EXPECT_EQ(hreplaceline(b, p, Bytes(t), int64_t(t.size())), 0) << step;
                m.lines[i] = t + (m.HasEol(i) ? m.eol : "");
                return true;
            }
            case 3: {  // a line inserted after it, and sometimes deleted again at once
                LinePosition added = p;
                const std::string t = RandomText(rng, long_text ? S + rng() % S : rng() % 90);
                EXPECT_EQ(hinsertline(b, &added, Bytes(t), int64_t(t.size())), 0) << step;
                if (!m.HasEol(i)) m.lines[i] += m.eol;
                m.lines.insert(m.lines.begin() + ptrdiff_t(i) + 1, t + m.eol);
                EXPECT_EQ(added.line_number, int32_t(i + 1)) << step;
                if (rng() % 2 == 0) return true;
                const bool was_last = i + 2 == m.lines.size();
                EXPECT_EQ(hdeleteline(b, &added), was_last ? kErrBottomOfFile : 0) << step;
                m.lines.erase(m.lines.begin() + ptrdiff_t(i) + 1);
                // The delete may have merged this line's block into the one before, so `p` may
                // name a freed block now. The delete's own position is kept right: it names the
                // line after this one (this one when none follows).
                p = added;
                if (!was_last) EXPECT_EQ(PrevLine(cache_, &p, store_), 0) << step;
                EXPECT_EQ(p.line_number, int32_t(i)) << step;
                return true;
            }
            case 4: {  // splitting it, adding a line end
                const size_t bare = m.BareLength(i);
                const int64_t column = int64_t(rng() % (bare + 1));
                EXPECT_EQ(hSplitLine(b, p, column, 0), 0) << step;
                const std::string rest = m.lines[i].substr(size_t(column));
                m.lines[i] = m.lines[i].substr(0, size_t(column)) + m.eol;
                m.lines.insert(m.lines.begin() + ptrdiff_t(i) + 1, rest);
                return true;
            }
            case 5: {  // joining the next line onto it
                const int rc = hJoinLine(b, p, false);
                if (i == m.lines.size() - 1) {
                    EXPECT_EQ(rc, kErrBottomOfFile) << step;
                    return true;
                }
                EXPECT_EQ(rc, 0) << step;
                m.lines[i] = m.lines[i].substr(0, m.BareLength(i)) + m.lines[i + 1];
                m.lines.erase(m.lines.begin() + ptrdiff_t(i) + 1);
                return true;
            }
            case 6: {  // deleting it
                const bool was_last = i == m.lines.size() - 1;
                EXPECT_EQ(hdeleteline(b, &p), was_last ? kErrBottomOfFile : 0) << step;
                m.lines.erase(m.lines.begin() + ptrdiff_t(i));
                return false;
            }
            default: {  // typing a run of one character, as a held key does
                const int64_t column = int64_t(rng() % (m.BareLength(i) + 1));
                const int64_t count = 1 + int64_t(rng() % 20);
                EXPECT_EQ(InsertLineChars(b, p, column, 'K', count), 0) << step;
                m.lines[i].insert(size_t(column), size_t(count), 'K');
                return true;
            }
        }
    }

    // `count` lines of the model from `first` on.
    static std::vector<std::string> Lines(const TextModel& m, size_t first, size_t count) {
        return {m.lines.begin() + ptrdiff_t(first), m.lines.begin() + ptrdiff_t(first + count)};
    }

    // Undoes the newest steps (one to three), putting the model back, and sometimes redoes
    // them all. Undo and redo are edits of their own: each appends the inverse of the step it
    // replayed to the log, so `history` (the model of the log's steps, oldest first) grows by
    // the same steps.
    void UndoSome(std::mt19937& rng, TextModel& m, std::vector<ModelStep>& history,
                  const std::string& step) {
        const size_t count = std::min<size_t>(history.size(), 1 + rng() % 3);
        std::vector<ModelStep> undone;
        for (size_t k = 0; k < count; ++k) {
            const ModelStep s = history[history.size() - 1 - k];
            ASSERT_GE(UndoRedo('U', replayer_, view_), 0) << step << " undo " << k;
            Swap(m, s.first, s.after, s.before);
            ExpectLines(m, s.first, s.before.size(), step + " after undo");
            if (HasFatalFailure()) return;
            undone.push_back(s);
        }
        for (const ModelStep& s : undone) history.push_back({s.first, s.after, s.before});
        if (rng() % 2 == 0) return;
        // Redo walks back through the inverses: the step undone last is redone first.
        for (size_t k = undone.size(); k-- > 0;) {
            const ModelStep& s = undone[k];
            ASSERT_GE(UndoRedo('R', replayer_, view_), 0) << step << " redo " << k;
            Swap(m, s.first, s.before, s.after);
            ExpectLines(m, s.first, s.after.size(), step + " after redo");
            if (HasFatalFailure()) return;
            history.push_back(s);
        }
    }

    void ExpectLines(const TextModel& m, size_t first, size_t count, const std::string& step) {
        for (size_t i = first; i < first + count; ++i) {
            ExpectLine(m, Line(int32_t(i)), i, step);
            if (HasFatalFailure()) return;
        }
    }

    void Run(const RunCase& run, int jumps) {
        std::mt19937 rng(run.seed);
        TextModel m = Start(SourceText(rng, kFileBytes, run.eol), run.eol);
        EditBuffer b{cache_, store_, &hooks_, run.undo ? &recorder_ : nullptr};
        if (run.undo) SetUndoSteps(replayer_, view_, 100000);
        std::vector<ModelStep> history;
        for (int jump = 0; jump < jumps; ++jump) {
            const std::string step = "seed " + std::to_string(run.seed) + " jump " +
                                     std::to_string(jump);
            const size_t i = 1 + rng() % size_t(m.last());
            LinePosition p = Line(int32_t(i));
            ExpectLine(m, p, i, step);
            if (HasFatalFailure()) return;
            const int edits = 1 + int(rng() % 8);
            // Each edit changes line i and removes at most the line after it.
            const size_t reach = std::min<size_t>(size_t(edits) + 1, m.lines.size() - i);
            ModelStep done{i, Lines(m, i, reach), {}};
            const size_t lines_before = m.lines.size();
            const auto newest = NewestUndoRecord(log_);
            for (int k = 0; k < edits; ++k) {
                if (!EditLine(rng, m, b, p, i, step)) break;
                if (HasFailure()) return;
                ExpectLine(m, p, i, step + " after an edit");
                if (HasFatalFailure()) return;
            }
            if (HasFailure()) return;
            if (run.undo) {
                CloseUndoStep(replayer_, view_);
                // A run whose edits all changed nothing records no step. One that records a
                // step ends the run of undos and redos before it: the next undo starts anew
                // from the newest step.
                if (NewestUndoRecord(log_) != newest) {
                    done.after = Lines(m, i, reach + m.lines.size() - lines_before);
                    history.push_back(std::move(done));
                    if (rng() % 5 == 0) UndoSome(rng, m, history, step);
                    if (HasFatalFailure()) return;
                }
            }
            if (m.last() < 2) break;
            if (jump % 400 == 399) {
                CheckWhole(m, step);
                if (HasFatalFailure()) return;
            }
        }
        CheckWhole(m, "at the end");
        if (HasFatalFailure()) return;
        EXPECT_GT(cache_.stats().spill_reads, 0);
        if (run.nodes >= kSpillRunMinNodes) {
            EXPECT_LT(cache_.stats().spill_write_calls, cache_.stats().spill_writes);
        }
        const std::vector<std::string> lines = AllLines(cache_, store_);
        ASSERT_EQ(lines.size(), m.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], m.lines[i]) << "line " << i;
        if (run.undo) {
            const char* why = "";
            EXPECT_TRUE(CheckUndoLog(log_, &why)) << why;
        }
    }

    UndoLog log_;
    ModifiedHooks hooks_;
    UndoLineRecorder recorder_{log_, cache_, store_};
    EditBuffer edit_{cache_, store_, &hooks_, &recorder_};
    Replayer replayer_{edit_, log_, hooks_};
    PointView view_{cache_, store_};
};

TEST_P(SpilledEditTest, RandomJumpsAndEditsAgreeWithTheModel) {
    Run(GetParam(), 1500);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpilledEditTest,
                         ::testing::Values(RunCase{1, "\n", false}, RunCase{2, "\r\n", false},
                                           RunCase{3, "\n", true}, RunCase{4, "\r\n", true},
                                           RunCase{5, "\n", true, kSpillRunMinNodes},
                                           RunCase{6, "\r\n", false, kSpillRunMinNodes}));

}  // namespace

}  // namespace engine
