// Editing a 1 GiB buffer: jumps to random lines, each followed by 100 single-character inserts
// at the cursor and 10 line inserts and deletes, against the same sequence on a piece table
// over the same file:
//
//   jump_edit/ours     one iteration = one jump (GotoLine) and its 120 edits, in a buffer
//                      loaded lazily from a generated 1 GiB file through a 64 MiB cache
//                      (over 1,000 iterations run). Counters: the jumps' median time, the
//                      anonymous resident memory the buffer costs against the cache limit
//                      (pages of the spill file read through its mapping are page cache),
//                      and per iteration the chunks read from the file and the block images
//                      written to and read back from the spill file.
//   jump_edit/piece_table  the same iteration on a piece table (piece_table.h): the file
//                      mapped, its line ends indexed, pieces in a balanced tree; the jump
//                      finds where the line starts, the characters go in at the line's start
//                      plus their column, the line inserted after it goes in where the next
//                      line starts and is deleted again.
//
// Goal: ours at most 1.0x the piece table's time per iteration; resident_mb at most the cache
// limit plus 4 MB (the block table's entries count against the limit; beyond it lie only the
// last chunk of node memory, 2 MB on huge pages, the buffer's line index and this benchmark's
// own records of the jumps). Both run the same steps on the same file; the counters split each
// side's time into the jump, the character inserts and the line edits. The jumps go to new
// random lines from run to run (StepSequence), and after each run the line last edited is read
// back on each side and must start with the characters typed there.
// The file is generated in $TMPDIR (else /tmp) and deleted when the program ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/storage/bench_text.h"
#include "bench/storage/piece_table.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kFileSize = int64_t(1) << 30;
constexpr int64_t kCacheBytes = int64_t(64) << 20;
constexpr int kCharInserts = 100;
constexpr int kLineEdits = 10;

// Lines of 20 to 100 characters.
std::string Pattern() {
    return SourceLikeLines(5, 1 << 20);
}

class EditFile {
  public:
    EditFile() : name_(WriteTempFile("line_edit", Pattern(), kFileSize)) {}
    ~EditFile() { unlink(name_.c_str()); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

EditFile& File() {
    static EditFile file;
    return file;
}

// One jump and its edits: the line jumped to and the character typed there.
struct Step {
    int32_t line;
    char c;
};

// The sequence of steps of one side: the same sequence on both sides, and one that goes on
// from run to run. The benchmark runs a case several times (to find its iteration count, then
// once per repetition) with the same iteration count; were each run to start the sequence
// again, every jump after the first run would land on lines whose blocks the last run left in
// the cache, which no user's jumps to new places find.
class StepSequence {
  public:
    explicit StepSequence(int32_t lines) : lines_(lines) {}
    Step Next() {
        const int32_t line = 1 + int32_t(rng_() % uint32_t(lines_ - 1));
        return {line, char('A' + rng_() % 26)};
    }

  private:
    int32_t lines_;
    std::mt19937 rng_{99};
};

// True when `line` starts with the characters a step types (each at the column after the
// last, so they stand at the line's start in the order typed): the check that each side made
// the edits it was timed on.
bool StartsWithTyped(std::string_view line, char c) {
    return line.size() >= size_t(kCharInserts) &&
           line.substr(0, size_t(kCharInserts)) == std::string(size_t(kCharInserts), c);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The buffer, made once: loaded lazily, then every line counted (which reads every chunk once).
struct OurBuffer {
    BlockCache cache;
    TextStore store;
    LinePosition cursor;
    int32_t lines = 0;
    int64_t resident_start = 0;

    OurBuffer() {
        resident_start = ResidentAnonymousBytes();
        if (cache.Init(ChooseBlockSizes(0), kCacheBytes) != 0) std::abort();
        LoadIntoStore(cache, store, File().name(), &cursor);
        if (CountLines(cache, &cursor, store, &lines) != 0) std::abort();
    }
    ~OurBuffer() { FreeBufferText(cache, store); }
};

OurBuffer& Ours() {
    static OurBuffer buffer;
    return buffer;
}

PieceTable& Peer() {
    static PieceTable table(File().name());
    return table;
}

void BM_Ours(benchmark::State& state) {
    OurBuffer& o = Ours();
    static StepSequence steps(o.lines);
    EditBuffer b{o.cache, o.store, nullptr, nullptr};
    const uint8_t line_text[] = "an inserted line of text";
    std::vector<double> jumps;
    double chars = 0, line_edits = 0;
    size_t i = 0;
    const CacheStats stats_before = o.cache.stats();
    Step s{};
    for (auto _ : state) {
        s = steps.Next();
        ++i;
        auto start = std::chrono::steady_clock::now();
        int rc = GotoLine(o.cache, s.line, &o.cursor, o.store);
        jumps.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        auto chars_start = std::chrono::steady_clock::now();
        for (int k = 0; rc == 0 && k < kCharInserts; ++k) {
            rc = InsertLineChars(b, o.cursor, k, uint8_t(s.c), 1);
        }
        auto lines_start = std::chrono::steady_clock::now();
        for (int k = 0; rc == 0 && k < kLineEdits; ++k) {
            LinePosition added = o.cursor;
            rc = hinsertline(b, &added, line_text, sizeof line_text - 1);
            if (rc == 0) rc = hdeleteline(b, &added);
            // An edit keeps only the position it is given right; others move through the
            // buffer's position hooks, and there are none here. The delete may have merged
            // the cursor's block into the one before, so the cursor is taken back from the
            // delete's position: the line after the cursor's.
            if (rc == 0) {
                o.cursor = added;
                rc = PrevLine(o.cache, &o.cursor, o.store);
            }
        }
        if (rc != 0) {
            // Shown in the report rather than ending the program, with the step it failed in.
            state.SkipWithError(("an edit failed with " + std::to_string(rc) + " after " +
                                 std::to_string(i) + " steps")
                                    .c_str());
            break;
        }
        auto end = std::chrono::steady_clock::now();
        chars += std::chrono::duration<double>(lines_start - chars_start).count();
        line_edits += std::chrono::duration<double>(end - lines_start).count();
    }
    if (!jumps.empty()) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(o.cache, &text, false, o.cursor, o.store);
        if (!StartsWithTyped(std::string_view(reinterpret_cast<const char*>(text),
                                              size_t(std::max<int64_t>(length, 0))),
                             s.c)) {
            state.SkipWithError("the last line edited does not start with what was typed");
        }
    }
    const double n = double(std::max<int64_t>(int64_t(state.iterations()), 1));
    state.counters["chars_us"] = chars / n * 1e6;
    state.counters["line_edits_us"] = line_edits / n * 1e6;
    state.counters["jumps"] = double(jumps.size());
    state.counters["jump_median_us"] = Median(jumps) * 1e6;
    state.counters["resident_mb"] = double(ResidentAnonymousBytes() - o.resident_start) / (1 << 20);
    // File traffic per iteration: chunks read from the file, images written to and read back
    // from the spill file.
    const CacheStats& stats = o.cache.stats();
    state.counters["source_reads"] = double(stats.source_reads - stats_before.source_reads) / n;
    state.counters["spill_writes"] = double(stats.spill_writes - stats_before.spill_writes) / n;
    state.counters["spill_reads"] = double(stats.spill_reads - stats_before.spill_reads) / n;
    state.counters["cache_limit_mb"] = double(kCacheBytes) / (1 << 20);
}
BENCHMARK(BM_Ours)->Name("jump_edit/ours")->Unit(benchmark::kMicrosecond);

void BM_PieceTable(benchmark::State& state) {
    PieceTable& table = Peer();
    static StepSequence steps(int32_t(table.line_count()));
    const std::string line_text = "an inserted line of text\n";
    std::vector<double> jumps;
    double chars = 0, line_edits = 0;
    Step s{};
    int64_t line_start = 0;
    for (auto _ : state) {
        s = steps.Next();
        auto start = std::chrono::steady_clock::now();
        line_start = table.LineStart(s.line);
        auto chars_start = std::chrono::steady_clock::now();
        jumps.push_back(std::chrono::duration<double>(chars_start - start).count());
        const std::string_view typed(&s.c, 1);
        for (int k = 0; k < kCharInserts; ++k) table.Insert(line_start + k, typed);
        auto lines_start = std::chrono::steady_clock::now();
        const int64_t next_line = table.LineStart(int64_t(s.line) + 1);
        for (int k = 0; k < kLineEdits; ++k) {
            table.Insert(next_line, line_text);
            table.Delete(next_line, int64_t(line_text.size()));
        }
        auto end = std::chrono::steady_clock::now();
        chars += std::chrono::duration<double>(lines_start - chars_start).count();
        line_edits += std::chrono::duration<double>(end - lines_start).count();
    }
    if (!jumps.empty() && !StartsWithTyped(table.Read(line_start, kCharInserts), s.c)) {
        state.SkipWithError("the last line edited does not start with what was typed");
    }
    const double n = double(std::max<int64_t>(int64_t(state.iterations()), 1));
    state.counters["chars_us"] = chars / n * 1e6;
    state.counters["line_edits_us"] = line_edits / n * 1e6;
    state.counters["jumps"] = double(jumps.size());
    state.counters["jump_median_us"] = Median(jumps) * 1e6;
}
BENCHMARK(BM_PieceTable)->Name("jump_edit/piece_table")->Unit(benchmark::kMicrosecond);

}  // namespace
