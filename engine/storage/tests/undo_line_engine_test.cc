// Undo and redo of the line engine's own edits: a random script of edits on a loaded buffer
// through a tiny cache (text blocks and undo blocks both spilled), then every step undone and
// every step redone, comparing the text (checksums), the line flags and the cursor with what they
// were at each step close.
#include "engine/storage/testing/undo_log_testing.h"
#include "engine/storage/undo_line_engine.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_state.h"
#include "engine/storage/undo_step.h"
#include "gtest/gtest.h"
#include "storage_fixture.h"
#include "undo_line_fixture.h"
#include "undo_step_probe.h"

namespace engine {

namespace {

struct Snapshot {
    std::vector<std::string> lines;
    std::vector<uint32_t> flags;  // without the color state and bit 0x200, which undo keeps
    std::vector<std::string> attributes;  // per line, zeros where a block carries none
    uint64_t checksum;
    TextPoint point;
    int32_t column, row, left_edge;
};

class UndoLineEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BlockSizes sizes = ChooseBlockSizes(0);
        ASSERT_EQ(cache_.Init(sizes, int64_t(4) * sizes.node_size), 0);
        cache_.callbacks().report_error = [](int) {};
        cache_.spill().SetDirectory(dir_.path());
        InitUndoLog(&log_, &cache_, &store_);
    }
    void TearDown() override {
        FreeUndoChain(log_);
        FreeBufferText(cache_, store_);
        FreeBufferText(cache_, other_);
        GetLineText(cache_, nullptr, false, LinePosition{}, store_);
        std::string why;
        EXPECT_TRUE(cache_.CheckInvariants(&why)) << why;
    }

    void Load(const std::string& text, int32_t record_length = 0) {
        WriteFile(dir_.File("file"), text);
        store_.source_handle = OpenForReading(dir_.File("file"));
        store_.record_length = record_length;
        LinePosition first;
        ASSERT_EQ(LoadBufferFile(cache_, &first, store_, {}), 0);
        hooks_.modified = false;
        // A second buffer that runs of lines are copied from.
        WriteFile(dir_.File("other"), "copied one\ncopied two\r\ncopied three\nlast");
        other_.source_handle = OpenForReading(dir_.File("other"));
        ASSERT_EQ(LoadBufferFile(cache_, &first, other_, {}), 0);
    }

    LinePosition Line(int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        EXPECT_EQ(GotoLine(cache_, n, &p, store_), 0) << n;
        return p;
    }
    int32_t LineCount() {
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        int32_t count = 0;
        EXPECT_EQ(CountLines(cache_, &p, store_, &count), 0);
        return count;
    }

    Snapshot Take() {
        Snapshot s{};
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        uint64_t h = 1469598103934665603ull;
        while (NextLine(cache_, &p, store_) == 0) {
            const uint8_t* text = nullptr;
            int64_t n = GetLineText(cache_, &text, true, p, store_);
            EXPECT_GE(n, 0);
            s.lines.emplace_back(reinterpret_cast<const char*>(text), size_t(n));
            for (int64_t i = 0; i < n; ++i) h = (h ^ text[i]) * 1099511628211ull;
            h = (h ^ 0x1FF) * 1099511628211ull;
            s.flags.push_back(uint32_t(QueryLineFlags(cache_, p, store_)) & ~uint32_t(0x2FF));
            std::string attributes(size_t(n), '\0');
            EXPECT_GE(GetCharAttributes(cache_, store_, p,
                                        reinterpret_cast<uint8_t*>(attributes.data()), n, 0),
                      0);
            s.attributes.push_back(attributes);
        }
        s.checksum = h;
        s.point = view_.point;
        s.column = view_.column;
        s.row = view_.row;
        s.left_edge = view_.left_edge;
        return s;
    }

    void Expect(const Snapshot& want, const std::string& where) {
        Snapshot have = Take();
        EXPECT_EQ(have.checksum, want.checksum) << where;
        if (have.lines != want.lines) {
            ADD_FAILURE() << where << ": text differs (" << have.lines.size() << " lines, wanted "
                          << want.lines.size() << ")";
            for (size_t i = 0; i < have.lines.size() && i < want.lines.size(); ++i) {
                if (have.lines[i] != want.lines[i]) {
                    ADD_FAILURE() << "line " << i + 1 << ": [" << have.lines[i].substr(0, 80)
                                  << "] " << have.lines[i].size() << " wanted ["
                                  << want.lines[i].substr(0, 80) << "] " << want.lines[i].size();
                }
            }
        }
        EXPECT_EQ(have.flags, want.flags) << where;
        EXPECT_EQ(have.attributes.size(), want.attributes.size()) << where;
        for (size_t i = 0; i < have.attributes.size() && i < want.attributes.size(); ++i) {
            if (have.attributes[i] != want.attributes[i]) {
                std::string h, w;
                for (char c : have.attributes[i]) h += c ? c : '.';
                for (char c : want.attributes[i]) w += c ? c : '.';
                ADD_FAILURE() << where << ": attributes of line " << i + 1 << " [" << h
                              << "] wanted [" << w << "] text [" << have.lines[i] << "]";
            }
        }
        EXPECT_TRUE(have.point == want.point)
            << where << ": cursor point " << have.point.offset << "/" << have.point.down
            << ", wanted " << want.point.offset << "/" << want.point.down;
        EXPECT_EQ(have.column, want.column) << where;
        EXPECT_EQ(have.row, want.row) << where;
        EXPECT_EQ(have.left_edge, want.left_edge) << where;
    }

    static std::string Text(std::mt19937& rng, int max_length) {
        std::string s(size_t(rng() % uint32_t(max_length + 1)), 'a');
        for (char& c : s) c = char('a' + rng() % 26);
        return s;
    }

    // One command: up to three primitive edits, then cursor moves.
    void Command(std::mt19937& rng) {
        int edits = int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            int32_t count = LineCount();
            int32_t n = 1 + int32_t(rng() % uint32_t(count));
            LinePosition line = Line(n);
            int64_t full = QueryLineLength(cache_, true, line, store_);
            ASSERT_GE(full, 0);
            int rc = 0;
            switch (rng() % 11) {
                case 0:
                case 1: {
                    std::string text = Text(rng, rng() % 30 == 0 ? 30000 : 60);
                    // In front of line n, or now and then after the last line.
                    LinePosition at = Line(rng() % 8 == 0 ? count : n - 1);
                    rc = hinsertline(edit_, &at, reinterpret_cast<const uint8_t*>(text.data()),
                                     int64_t(text.size()));
                    break;
                }
                case 2:
                    if (count > 1) {
                        rc = hdeleteline(edit_, &line);
                        if (rc == kErrBottomOfFile) rc = 0;
                    }
                    break;
                case 3: {
                    std::string text = Text(rng, 15);
                    rc = hInsertLineText(edit_, line, int64_t(rng() % uint64_t(full + 1)),
                                         reinterpret_cast<const uint8_t*>(text.data()),
                                         int64_t(text.size()), nullptr);
                    break;
                }
                case 4:
                    if (full > 0) {
                        int64_t column = int64_t(rng() % uint64_t(full));
                        int64_t bytes = 1 + int64_t(rng() % uint64_t(full - column));
                        rc = hDeleteLineText(edit_, line, column, bytes);
                    }
                    break;
                case 5: {
                    std::string text = Text(rng, 50);
                    rc = hreplaceline(edit_, line, reinterpret_cast<const uint8_t*>(text.data()),
                                      int64_t(text.size()));
                    break;
                }
                case 6:
                    rc = hSplitLine(edit_, line, int64_t(rng() % uint64_t(full + 1)), 0);
                    break;
                case 7:
                    if (n < count) rc = hJoinLine(edit_, line, false);
                    break;
                case 8:
                    rc = SetLineFlagBits(edit_, line, uint32_t(rng() & 0x1FFFFF), 0, 0);
                    break;
                case 9:
                    SetOldLineNumber(edit_, line, uint32_t(rng() % 100000));
                    break;
                case 10: {  // a run of lines copied in from the other buffer
                    int32_t first = 1 + int32_t(rng() % 4);
                    int32_t last = first + int32_t(rng() % uint32_t(5 - first));
                    LinePosition from, to;
                    InitPositionAtBufferStart(&from, other_);
                    InitPositionAtBufferStart(&to, other_);
                    ASSERT_EQ(GotoLine(cache_, first, &from, other_), 0);
                    ASSERT_EQ(GotoLine(cache_, last, &to, other_), 0);
                    LinePosition at = Line(n - 1);
                    int32_t copied = 0;
                    rc = CopyLineRun(edit_, &at, other_, from, to, &copied);
                    break;
                }
            }
            ASSERT_EQ(rc, 0);
        }
        if (rng() % 2 == 0) {
            LinePosition at = Line(1 + int32_t(rng() % uint32_t(LineCount())));
            ASSERT_EQ(QueryPoint(cache_, &view_.point.offset, &view_.point.down, at, store_), 0);
        }
        if (rng() % 2 == 0) view_.column = int32_t(rng() % 80);
        if (rng() % 3 == 0) view_.row = int32_t(rng() % 30);
        if (rng() % 8 == 0) view_.left_edge = int32_t(rng() % 4) * 8;
        if (rng() % 10 == 0) hooks_.modified = false;  // a save
    }

    // A random script until `steps` undo steps were recorded, then every step undone and
    // every step redone, each compared with the state it must give. The text as loaded, line
    // ends included, goes to `*loaded` (may be null).
    void RunScript(int steps_wanted, uint32_t seed, std::string* loaded) {
        SetUndoSteps(replayer_, view_, 100000);
        std::mt19937 rng(seed);
        std::vector<Snapshot> states{Take()};
        if (loaded != nullptr) {
            loaded->clear();
            for (const std::string& line : states[0].lines) *loaded += line;
        }
        while (states.size() <= size_t(steps_wanted)) {
            auto newest = NewestRecord();
            Command(rng);
            if (HasFatalFailure()) return;
            CloseUndoStep(replayer_, view_);
            if (NewestRecord() == newest) continue;
            // A step that only turned the modified flag off (a save) is undone and redone
            // together with the step before it.
            if (StepHoldsOnlyTheModifiedFlag(log_, newest) && states.size() > 1) {
                states.back() = Take();
            } else {
                states.push_back(Take());
            }
        }
        const char* why = "";
        EXPECT_TRUE(CheckUndoLog(log_, &why)) << why;
        EXPECT_GT(cache_.stats().spill_writes, 0);

        // Half the replay searches from the middle of the buffer, as a view there would.
        replayer_.search_from_line = LineCount() / 2;
        int steps = int(states.size()) - 1;
        for (int step = steps; step > 0; --step) {
            if (step == steps / 2) replayer_.search_from_line = 0;
            ASSERT_GE(UndoRedo('U', replayer_, view_), 0) << "undo of step " << step;
            Expect(states[size_t(step - 1)], "after undoing step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_EQ(UndoRedo('U', replayer_, view_), kErrNothingToUndo);
        if (loaded != nullptr) {
            std::string text;
            for (const std::string& line : Take().lines) text += line;
            EXPECT_EQ(text, *loaded) << "the text after undoing everything";
        }
        for (int step = 1; step <= steps; ++step) {
            if (step == steps / 2) replayer_.search_from_line = LineCount() / 3;
            ASSERT_GE(UndoRedo('R', replayer_, view_), 0) << "redo of step " << step;
            Expect(states[size_t(step)], "after redoing step " + std::to_string(step));
            if (HasFailure()) return;
        }
        EXPECT_EQ(UndoRedo('R', replayer_, view_), kErrNothingToRedo);
        EXPECT_TRUE(CheckUndoLog(log_, &why)) << why;
    }

    std::pair<int32_t, int32_t> NewestRecord() {
        if (log_.undoNewest < 0) return {-1, 0};
        BlockNode* node;
        EXPECT_EQ(GetUndoBlock(log_, log_.undoNewest, &node), 0);
        return {log_.undoNewest, UndoFreeOffset(node)};
    }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
    TextStore other_;
    UndoLog log_;
    ModifiedHooks hooks_;
    UndoLineRecorder recorder_{log_, cache_, store_};
    EditBuffer edit_{cache_, store_, &hooks_, &recorder_};
    Replayer replayer_{edit_, log_, hooks_};
    PointView view_{cache_, store_};
};

std::string SourceText(int lines) {
    std::string text;
    uint32_t seed = 7;
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245 + 12345;
        int length = int(seed >> 16) % 70;
        for (int k = 0; k < length; ++k) text.push_back(char('a' + (seed + uint32_t(k) * 7) % 26));
        text.push_back('\n');
    }
    text += "no line end";
    return text;
}

TEST_F(UndoLineEngineTest, RandomEditScriptUndoesAndRedoesEveryStep) {
    Load(SourceText(1500));  // several text blocks through a four-node cache
    RunScript(300, 2026, nullptr);
}

// The same script over buffers loaded from other kinds of files: after undoing everything
// the buffer holds the bytes it was loaded with.
struct LoadCase {
    const char* name;
    std::string text;
    int32_t record_length;
    bool keep_final_ctrl_z;
    std::string loaded;  // the text the buffer holds after the load
};

std::string WithLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<LoadCase> LoadCases() {
    const std::string lf = SourceText(1500);  // ends without a line end
    std::string nul = lf;
    for (size_t i = 5; i < nul.size(); i += 37) {
        if (nul[i] != '\n') nul[i] = '\0';
    }
    std::string records = lf;
    for (char& c : records) {
        if (c == '\n') c = '.';
    }
    return {
        {"lf_final_line_end", lf + "\n", 0, false, lf + "\n"},
        {"lf_no_final_line_end", lf, 0, false, lf},
        {"cr_lf", WithLineEnds(lf, "\r\n") + "\r\n", 0, false, WithLineEnds(lf, "\r\n") + "\r\n"},
        {"cr_only", WithLineEnds(lf, "\r"), 0, false, WithLineEnds(lf, "\r")},
        {"nul_bytes", nul + "\n", 0, false, nul + "\n"},
        {"fixed_records", records, 40, false, records},
        // A final Ctrl-Z is dropped at load unless asked to keep it.
        {"ctrl_z_at_the_end", lf + "\n\x1a", 0, false, lf + "\n"},
        {"ctrl_z_kept", lf + "\n\x1a", 0, true, lf + "\n\x1a"},
    };
}

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class UndoOverLoads : public UndoLineEngineTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(UndoOverLoads, RandomEditScriptGivesBackTheLoadedBytes) {
    store_.keep_final_ctrl_z = GetParam().keep_final_ctrl_z ? 1 : 0;
    Load(GetParam().text, GetParam().record_length);
    std::string loaded;
    RunScript(50, 77, &loaded);
    EXPECT_EQ(loaded, GetParam().loaded) << "the text as loaded";
}

INSTANTIATE_TEST_SUITE_P(Loads, UndoOverLoads, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

// A line running through several blocks is deleted and replaced; undo brings it back whole.
TEST_F(UndoLineEngineTest, LongLineRoundTrips) {
    Load("first\nsecond\nthird");
    SetUndoSteps(replayer_, view_, 100);
    std::string long_line(60000, 'q');
    for (size_t i = 0; i < long_line.size(); ++i) long_line[i] = char('a' + i * 11 % 26);
    std::vector<Snapshot> states{Take()};
    LinePosition at = Line(1);
    ASSERT_EQ(hinsertline(edit_, &at, reinterpret_cast<const uint8_t*>(long_line.data()),
                          int64_t(long_line.size())),
              0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    LinePosition line = Line(2);
    ASSERT_EQ(hreplaceline(edit_, line, reinterpret_cast<const uint8_t*>("short"), 5), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    ASSERT_EQ(hdeleteline(edit_, &line), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    ASSERT_EQ(states[1].lines[1], long_line + "\n");

    for (size_t s = states.size() - 1; s > 0; --s) {
        ASSERT_GE(UndoRedo('U', replayer_, view_), 0);
        Expect(states[s - 1], "undo " + std::to_string(s));
    }
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', replayer_, view_), 0);
        Expect(states[s], "redo " + std::to_string(s));
    }
}

// Attribute bytes come back with the text they belong to: set on a line, partly deleted, then
// the line deleted; each undo restores what the step before had, each redo what it made.
TEST_F(UndoLineEngineTest, AttributesRoundTrip) {
    Load("alpha beta gamma\nsecond line\nthird");
    SetUndoSteps(replayer_, view_, 100);
    std::vector<Snapshot> states{Take()};
    const uint8_t colors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(SetCharAttributes(edit_, Line(1), colors, 10, 3, nullptr), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    ASSERT_EQ(hDeleteLineText(edit_, Line(1), 5, 4), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    ASSERT_EQ(SetCharAttributes(edit_, Line(2), colors + 4, 3, 0, nullptr), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    LinePosition first = Line(1);
    ASSERT_EQ(hdeleteline(edit_, &first), 0);
    CloseUndoStep(replayer_, view_);
    states.push_back(Take());
    for (size_t s = states.size() - 1; s > 0; --s) {
        ASSERT_GE(UndoRedo('U', replayer_, view_), 0);
        Expect(states[s - 1], "undo " + std::to_string(s));
    }
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', replayer_, view_), 0);
        Expect(states[s], "redo " + std::to_string(s));
    }
}

// A run of lines copied in from another buffer is one record; undo takes the whole run out and
// redo copies it in again.
TEST_F(UndoLineEngineTest, CopiedRunRoundTrips) {
    Load("one\ntwo\nthree\n");
    SetUndoSteps(replayer_, view_, 100);
    std::vector<Snapshot> states{Take()};
    for (int32_t after : {1, 5, 0}) {
        LinePosition from, to;
        InitPositionAtBufferStart(&from, other_);
        InitPositionAtBufferStart(&to, other_);
        ASSERT_EQ(GotoLine(cache_, 2, &from, other_), 0);
        ASSERT_EQ(GotoLine(cache_, 4, &to, other_), 0);
        LinePosition at = Line(after);
        int32_t copied = 0;
        ASSERT_EQ(CopyLineRun(edit_, &at, other_, from, to, &copied), 0);
        EXPECT_EQ(copied, 3);
        CloseUndoStep(replayer_, view_);
        states.push_back(Take());
    }
    for (size_t s = states.size() - 1; s > 0; --s) {
        int mask = UndoRedo('U', replayer_, view_);
        ASSERT_GE(mask, 0);
        EXPECT_TRUE(mask & kUndoLinesDeleted);
        Expect(states[s - 1], "undo " + std::to_string(s));
    }
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', replayer_, view_), 0);
        Expect(states[s], "redo " + std::to_string(s));
    }
}

// Saving turns the modified flag off and changes nothing else; the next undo takes back the
// last edit (and the buffer is modified again, its text now differs from the file), and redo
// puts the edit back with the flag off, as saved.
TEST_F(UndoLineEngineTest, AnUndoAfterASaveTakesBackTheLastEdit) {
    Load("one\ntwo\n");
    SetUndoSteps(replayer_, view_, 100);
    const Snapshot loaded = Take();
    LinePosition first = Line(1);
    ASSERT_EQ(
        hInsertLineText(edit_, first, 0, reinterpret_cast<const uint8_t*>("new "), 4, nullptr), 0);
    view_.column = 4;
    CloseUndoStep(replayer_, view_);
    const Snapshot edited = Take();
    hooks_.modified = false;  // saved
    CloseUndoStep(replayer_, view_);

    ASSERT_GE(UndoRedo('U', replayer_, view_), 0);
    Expect(loaded, "after the undo");
    EXPECT_TRUE(hooks_.modified);
    EXPECT_EQ(UndoRedo('U', replayer_, view_), kErrNothingToUndo);
    const int redone = UndoRedo('R', replayer_, view_);
    ASSERT_GE(redone, 0);
    EXPECT_NE(redone & kUndoNoLongerModified, 0);
    Expect(edited, "after the redo");
    EXPECT_FALSE(hooks_.modified);
    EXPECT_EQ(UndoRedo('R', replayer_, view_), kErrNothingToRedo);
}

// Copies of line ranges through blocks of a few hundred bytes and a cache of a dozen of them,
// against a model: runs reaching over many blocks (whole blocks copied with their line tables,
// the first and last in part), lines longer than a block, within one buffer (the destination
// anywhere, even inside the range) and from others (one with CR LF line ends, converted line by
// line), with the copied flags both with and without the imaginary mark. Each copy is one undo
// step; every step is undone and redone against the state it must give.
class LineCopyTest : public UndoLineEngineTest {
  protected:
    void SetUp() override {
        const BlockSizes sizes = BlockSizesFor(512, 256);
        ASSERT_EQ(cache_.Init(sizes, int64_t(12) * sizes.node_size), 0);
        cache_.callbacks().report_error = [](int) {};
        cache_.spill().SetDirectory(dir_.path());
        InitUndoLog(&log_, &cache_, &store_);
    }
    void TearDown() override {
        FreeBufferText(cache_, crlf_);
        UndoLineEngineTest::TearDown();
    }

    static std::string RandomLines(std::mt19937& rng, int count, const std::string& eol) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const size_t length = rng() % 25 == 0 ? 700 + rng() % 1500 : rng() % 90;
            for (size_t k = 0; k < length; ++k) text += char('a' + rng() % 26);
            if (i + 1 < count) text += eol;
        }
        return text;  // the last line without a line end
    }
    void LoadInto(TextStore& store, const std::string& name, const std::string& text) {
        WriteFile(dir_.File(name), text);
        store.source_handle = OpenForReading(dir_.File(name));
        LinePosition first;
        ASSERT_EQ(LoadBufferFile(cache_, &first, store, {}), 0);
    }
    LinePosition LineIn(TextStore& store, int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store);
        EXPECT_EQ(GotoLine(cache_, n, &p, store), 0) << n;
        return p;
    }
    // Every line of a buffer, line ends included (line 0 left out).
    std::vector<std::string> LinesOf(TextStore& store) {
        std::vector<std::string> lines = AllLines(cache_, store);
        lines.erase(lines.begin());
        return lines;
    }
    // Gives every `step`-th line of a buffer (not through the undo log) flags a copy keeps or
    // drops: hidden, a margin mark, imaginary.
    void MarkLines(TextStore& store, std::vector<uint32_t>* flags, int step) {
        EditBuffer plain{cache_, store};
        for (size_t i = 0; i < flags->size(); i += size_t(step)) {
            const uint32_t set = (i / size_t(step)) % 3 == 0   ? kLineHidden
                                 : (i / size_t(step)) % 3 == 1 ? kLineMarginMark
                                                               : kLineImaginary;
            ASSERT_EQ(SetLineFlagBits(plain, LineIn(store, int32_t(i + 1)), set, 0, 0), 0);
            (*flags)[i] = set;
        }
    }
    // The blocks of the destination keep the layout rules: entries in every block, counts
    // that match the table, no overflow, no continuation past the end; the counters of marked
    // lines match the model.
    void ExpectLayout(const std::vector<uint32_t>& flags, const std::string& where) {
        SCOPED_TRACE(where);
        int64_t bytes = 0;
        for (int32_t block = store_.first_block; block >= 0; block = cache_.Entry(block).next) {
            BlockNode* node;
            ASSERT_EQ(GetBlock(cache_, block, store_, &node), 0);
            BlockImage image = cache_.View(node);
            const BlockEntry& e = cache_.Entry(block);
            ASSERT_GT(image.entry_count(), 0);
            EXPECT_EQ(int32_t(e.line_count()), image.entry_count() - (image.continues() ? 1 : 0));
            EXPECT_LE(int64_t(image.entry_count()) * kLineEntrySize +
                          (int64_t(e.byte_count) << image.attribute_shift()),
                      cache_.sizes().area_size);
            uint32_t sum = 0, imaginary = 0;
            for (int32_t k = 0; k < image.entry_count(); ++k) {
                sum += image.entry_length(k);
                if (image.entry(k).flags & kLineImaginary) imaginary += image.entry_length(k);
            }
            EXPECT_EQ(sum, e.byte_count);
            EXPECT_EQ(imaginary, e.imaginary_bytes);
            if (e.next < 0) EXPECT_FALSE(image.continues());
            bytes += e.byte_count;
        }
        EXPECT_EQ(bytes - 1, store_.size);
        int32_t hidden = 0, marked = 0, imaginary = 0;
        for (uint32_t f : flags) {
            hidden += (f & kLineHidden) != 0;
            marked += (f & kLineMarginMark) != 0;
            imaginary += (f & kLineImaginary) != 0;
        }
        EXPECT_EQ(store_.hidden_lines, hidden);
        EXPECT_EQ(store_.margin_mark_lines, marked);
        EXPECT_EQ(store_.imaginary_lines, imaginary);
        std::string why;
        EXPECT_TRUE(cache_.CheckInvariants(&why)) << why;
    }

    TextStore crlf_;
};

TEST_F(LineCopyTest, RandomRangesCopyAsTheModelSaysAndUndoAsOneStepEach) {
    std::mt19937 rng(4242);
    LoadInto(store_, "file", RandomLines(rng, 150, "\n"));
    LoadInto(other_, "other", RandomLines(rng, 250, "\n"));
    LoadInto(crlf_, "crlf", RandomLines(rng, 100, "\r\n"));
    std::vector<std::string> lines = LinesOf(store_);
    std::vector<uint32_t> flags(lines.size(), 0);
    MarkLines(store_, &flags, 7);
    std::vector<uint32_t> other_flags(LinesOf(other_).size(), 0);
    MarkLines(other_, &other_flags, 5);
    std::vector<uint32_t> crlf_flags(LinesOf(crlf_).size(), 0);
    SetUndoSteps(replayer_, view_, 1000);
    std::vector<Snapshot> states{Take()};
    for (int step = 0; step < 30; ++step) {
        const uint32_t pick = rng() % 10;
        TextStore& source = pick < 5 ? other_ : pick < 8 ? store_ : crlf_;
        const std::vector<std::string> source_lines =
            &source == &store_ ? lines : LinesOf(source);
        const std::vector<uint32_t> source_flags = &source == &store_   ? flags
                                                   : &source == &other_ ? other_flags
                                                                        : crlf_flags;
        const int32_t count = int32_t(source_lines.size());
        const int32_t first = 1 + int32_t(rng() % uint32_t(count));
        const int32_t longest = rng() % 5 == 0 ? count : 30;
        const int32_t last = first + int32_t(rng() % uint32_t(std::min(count - first, longest) + 1));
        // Within one buffer, half the time after a line of the range itself.
        const int32_t after = &source == &store_ && last > first && rng() % 2
                                  ? first + int32_t(rng() % uint32_t(last - first))
                                  : int32_t(rng() % (lines.size() + 1));
        edit_.copied_flags_mask = rng() % 2 ? 0x1FF800 : 0x3FF800;
        std::string where = "step " + std::to_string(step) + ": lines " + std::to_string(first) +
                            ".." + std::to_string(last) + " after " + std::to_string(after);
        // The model: the range as it was, after line `after`.
        std::vector<std::string> copies(source_lines.begin() + first - 1,
                                        source_lines.begin() + last);
        std::vector<uint32_t> copy_flags;
        for (int32_t n = first; n <= last; ++n) {
            copy_flags.push_back(
                ((source_flags[size_t(n - 1)] & edit_.copied_flags_mask) | kLineInserted) &
                kLineFlagsMask);
        }
        if (&source == &crlf_) {
            for (std::string& line : copies) {
                if (!line.empty() && line.back() == '\n') line.pop_back();
                if (!line.empty() && line.back() == '\r') line.pop_back();
                line += '\n';
            }
        }
        lines.insert(lines.begin() + after, copies.begin(), copies.end());
        flags.insert(flags.begin() + after, copy_flags.begin(), copy_flags.end());

        LinePosition at = Line(after);
        hooks_.inserted.clear();
        int32_t copied = 0;
        ASSERT_EQ(CopyLineRun(edit_, &at, source, LineIn(source, first), LineIn(source, last),
                              &copied),
                  0)
            << where;
        CloseUndoStep(replayer_, view_);
        EXPECT_EQ(copied, last - first + 1) << where;
        EXPECT_EQ(at.line_number, after + copied) << where;
        EXPECT_EQ(LineText(cache_, at, store_), lines[size_t(after + copied - 1)]) << where;
        ASSERT_EQ(hooks_.inserted.size(), 1u) << where;
        EXPECT_EQ(hooks_.inserted[0], std::make_pair(after + 1, copied)) << where;
        states.push_back(Take());
        ASSERT_EQ(states.back().lines, lines) << where;
        std::vector<uint32_t> shown;
        for (uint32_t f : flags) shown.push_back(f & ~uint32_t(0x2FF));
        ASSERT_EQ(states.back().flags, shown) << where;
        ExpectLayout(flags, where);
        if (HasFatalFailure()) break;
    }
    EXPECT_GT(cache_.stats().spill_writes, 0);
    for (size_t s = states.size() - 1; s > 0; --s) {
        ASSERT_GE(UndoRedo('U', replayer_, view_), 0);
        Expect(states[s - 1], "undo " + std::to_string(s));
        if (HasFailure()) return;
    }
    EXPECT_EQ(UndoRedo('U', replayer_, view_), kErrNothingToUndo);
    for (size_t s = 1; s < states.size(); ++s) {
        ASSERT_GE(UndoRedo('R', replayer_, view_), 0);
        Expect(states[s], "redo " + std::to_string(s));
        if (HasFailure()) return;
    }
}

}  // namespace

}  // namespace engine
