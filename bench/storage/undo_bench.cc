// Undo and redo of 100,000 recorded edits on a loaded 64 MiB buffer, one edit per step, each
// step closed as the command loop closes it. One run does, in order:
//
//   edits   the 100,000 edits themselves (line engine plus recording plus step close)
//   undo    every step undone, newest first
//   redo    every step redone
//
// and reports the time per step of each phase as counters (edit_us, undo_us, redo_us), so the
// cost of a replayed step can be read against the cost of the edit that made it. The edits walk
// about the middle of the buffer as typing does: characters typed and deleted, lines inserted,
// deleted, replaced, split and joined. Replay finds every line again by its point, through the
// line index from the top of the buffer (not by walking the block table). Goal: a step undone
// or redone within ten times the edit that made it. Between the phases, untimed, the whole
// text is read: the undo must give back the text as loaded and the redo the text as edited,
// else the case fails instead of giving a time.
//
// The file is generated in $TMPDIR (else /tmp) and deleted once loaded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/storage/bench_text.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_line_engine.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kFileSize = int64_t(64) << 20;
constexpr int kSteps = 100000;

class Hooks : public LineEditHooks {
  public:
    void MarkModified() override { modified = true; }
    bool modified = false;
};

class Replayer : public UndoLineBuffer {
  public:
    Replayer(EditBuffer& edit, UndoLog& log, Hooks& hooks)
        : UndoLineBuffer(edit, log), hooks_(hooks) {}
    bool Modified() override { return hooks_.modified; }
    void SetModified(bool modified) override { hooks_.modified = modified; }

  private:
    Hooks& hooks_;
};

// A view whose cursor is a point; moved by the script, put back by undo.
class View : public UndoView {
  public:
    void DisplayWords(int32_t words[kUndoDisplayWords]) override {
        words[0] = column;
        words[1] = words[2] = words[3] = words[4] = words[5] = 0;
    }
    TextPoint LinePoint() override { return point; }
    uint8_t HexDigit() override { return 0; }
    int32_t HexTop() override { return 0; }
    void SetHexDigit(uint8_t) override {}
    void SetHexTop(int32_t) override {}
    void MarkRefresh(uint32_t) override {}
    int RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) override {
        if ((target.bits & 2) || lines_reinserted) point = target.point;
        if (target.bits & 1) column = target.column;
        return 0;
    }
    void LeaveTopOfFileLine() override {}

    TextPoint point;
    int32_t column = 0;
};

struct Buffer {
    BlockCache cache;
    TextStore store;
    UndoLog log;
    Hooks hooks;
    UndoLineRecorder recorder{log, cache, store};
    EditBuffer edit{cache, store, &hooks, &recorder};
    Replayer replayer{edit, log, hooks};
    View view;
    int32_t lines = 0;

    Buffer() {
        const std::string bytes = SourceLikeLines(1, kFileSize);
        const std::string path = WriteTempFile("undo", bytes);
        InitWholeFileCache(cache, kFileSize, 256);
        LinePosition position;
        LoadIntoStore(cache, store, path, &position, ReadAndSplitAll());
        unlink(path.c_str());
        InitUndoLog(&log, &cache, &store);
        SetUndoSteps(replayer, view, kSteps * 2);
        for (char c : bytes) lines += c == '\n';
    }
    ~Buffer() {
        FreeUndoChain(log);
        FreeBufferText(cache, store);
        GetLineText(cache, nullptr, false, LinePosition{}, store);
    }

    // An FNV-1a hash of the whole text, line ends included.
    uint64_t TextHash() {
        uint64_t hash = 14695981039346656037ull;
        LinePosition p;
        if (PositionAtFirstLine(cache, &p, store) != 0) return 0;
        do {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(cache, &text, true, p, store);
            for (int64_t i = 0; i < n; ++i) hash = (hash ^ text[i]) * 1099511628211ull;
        } while (NextLine(cache, &p, store) == 0);
        return hash;
    }

    LinePosition Line(int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store);
        GotoLine(cache, n, &p, store);
        return p;
    }

    // One edit near line `*at`, which wanders as a cursor does.
    void Edit(std::mt19937& rng, int32_t* at) {
        *at += int32_t(rng() % 41) - 20;
        if (*at < 1) *at = 1;
        LinePosition line = Line(*at);
        int64_t full = QueryLineLength(cache, true, line, store);
        static const uint8_t kText[] = "the quick brown fox jumps over the lazy dog";
        switch (rng() % 8) {
            case 0:
            case 1:
            case 2:
                hInsertLineText(edit, line, int64_t(rng() % uint64_t(full)), kText,
                                1 + int64_t(rng() % 8), nullptr);
                break;
            case 3:
                if (full > 2) hDeleteLineText(edit, line, int64_t(rng() % uint64_t(full - 1)), 1);
                break;
            case 4:
                hinsertline(edit, &line, kText, int64_t(rng() % 40));
                break;
            case 5:
                hdeleteline(edit, &line);
                break;
            case 6:
                hreplaceline(edit, line, kText + rng() % 10, 30);
                break;
            case 7:
                if (rng() % 2 == 0) {
                    hSplitLine(edit, line, int64_t(rng() % uint64_t(full)), 0);
                } else {
                    hJoinLine(edit, line, false);
                }
                break;
        }
        QueryPoint(cache, &view.point.offset, &view.point.down, line, store);
        view.column = int32_t(rng() % 80);
        CloseUndoStep(replayer, view);
    }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_UndoRedo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Buffer* b = new Buffer;
        std::mt19937 rng(1);
        int32_t at = b->lines / 2;
        const uint64_t loaded = b->TextHash();
        b->Line(at);  // the line counts before the middle, once
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) b->Edit(rng, &at);
        double edit_s = Seconds(start);

        state.PauseTiming();
        const uint64_t edited = b->TextHash();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        int undone = 0;
        while (UndoRedo('U', b->replayer, b->view) >= 0) ++undone;
        double undo_s = Seconds(start);

        state.PauseTiming();
        if (b->TextHash() != loaded) state.SkipWithError("the undo did not give back the text");
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        int redone = 0;
        while (UndoRedo('R', b->replayer, b->view) >= 0) ++redone;
        double redo_s = Seconds(start);
        state.PauseTiming();
        if (b->TextHash() != edited) state.SkipWithError("the redo did not give back the edits");
        state.ResumeTiming();

        state.counters["steps"] = undone;
        state.counters["redone"] = redone;
        state.counters["edit_us"] = edit_s * 1e6 / kSteps;
        state.counters["undo_us"] = undo_s * 1e6 / (undone > 0 ? undone : 1);
        state.counters["redo_us"] = redo_s * 1e6 / (redone > 0 ? redone : 1);
        state.PauseTiming();
        delete b;
        state.ResumeTiming();
    }
}
// No fixed iteration count, which would add to the name: a run takes seconds of processor
// time, so the benchmark stops after one iteration.
BENCHMARK(BM_UndoRedo)->Name("undo_redo_100k_steps/ours")->Unit(benchmark::kMillisecond);

}  // namespace
