// Keys in very large files, with the editor's own cache (8 KiB blocks, the default limit):
//
//   goto_bottom_short_lines/ours   open a file of 10,000,000 short lines ("line 1234567\n") and go
//                                  to its last line with its number; every chunk holds more lines
//                                  than one block's table, so the counting must divide them
//                                  without reading them into blocks. Counter: blocks resident
//                                  afterwards.
//   long_line_length/ours          the length of the one 200 MiB line of a file, once the file
//                                  has been opened and its lines counted
//   long_line_start/ours           the first 200 columns of that line, as a screen row shows them
//
// The files are generated in $TMPDIR (else /tmp) and deleted when the program ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/storage/bench_text.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/testing/block_cache_testing.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kShortLines = 10'000'000;
constexpr int64_t kLongLine = int64_t(200) << 20;

class LargeFiles {
  public:
    ~LargeFiles() {
        if (!short_lines_.empty()) unlink(short_lines_.c_str());
        if (!long_line_.empty()) unlink(long_line_.c_str());
    }
    const std::string& ShortLines() {
        if (short_lines_.empty()) {
            std::string text;
            for (int64_t i = 0; i < kShortLines; ++i) text += "line " + std::to_string(i) + "\n";
            short_lines_ = WriteTempFile("short_lines", text);
        }
        return short_lines_;
    }
    const std::string& LongLine() {
        if (long_line_.empty()) {
            std::string pattern;
            while (pattern.size() < (1 << 16)) pattern += "abcdefghij klmnopqrst uvwxyz0123 ";
            long_line_ = WriteTempFile("long_line", pattern.substr(0, 1 << 16), kLongLine - 1);
            // The last byte ends the line.
            FILE* f = fopen(long_line_.c_str(), "a");
            if (f == nullptr || fputc('\n', f) == EOF || fclose(f) != 0) std::abort();
        }
        return long_line_;
    }

  private:
    std::string short_lines_;
    std::string long_line_;
};

LargeFiles& Files() {
    static LargeFiles files;
    return files;
}

// A cache sized as the editor's is by default.
BlockCache& EditorCache() {
    static BlockCache* cache = [] {
        auto* c = new BlockCache;
        if (c->Init(ChooseBlockSizes(0), kDefaultCacheBytes) != 0) std::abort();
        return c;
    }();
    return *cache;
}

void BM_GotoBottomShortLines(benchmark::State& state) {
    const std::string& name = Files().ShortLines();
    BlockCache& cache = EditorCache();
    TextStore store;
    LinePosition position;
    for (auto _ : state) {
        store = TextStore{};
        LoadIntoStore(cache, store, name, &position);
        if (GotoBottom(cache, &position, store) != 0) std::abort();
        benchmark::DoNotOptimize(position.line_number);
        state.PauseTiming();
        state.counters["resident_blocks"] = ResidentCount(cache);
        FreeBufferText(cache, store);
        state.ResumeTiming();
    }
    state.counters["last_line"] = position.line_number;
}
BENCHMARK(BM_GotoBottomShortLines)
    ->Name("goto_bottom_short_lines/ours")
    ->Unit(benchmark::kMillisecond);

// The long line's file opened, its lines counted, and line 1 (the long line) in `line`.
void OpenLongLine(TextStore* store, LinePosition* line) {
    BlockCache& cache = EditorCache();
    *store = TextStore{};
    LoadIntoStore(cache, *store, Files().LongLine(), line);
    LinePosition bottom;
    if (GotoBottom(cache, &bottom, *store) != 0) std::abort();
}

void BM_LongLineLength(benchmark::State& state) {
    TextStore store;
    LinePosition line;
    OpenLongLine(&store, &line);
    for (auto _ : state) {
        const int64_t n = QueryLineLength(EditorCache(), false, line, store);
        if (n != kLongLine - 1) std::abort();
        benchmark::DoNotOptimize(n);
    }
    FreeBufferText(EditorCache(), store);
}
BENCHMARK(BM_LongLineLength)->Name("long_line_length/ours")->Unit(benchmark::kMicrosecond);

void BM_LongLineStart(benchmark::State& state) {
    TextStore store;
    LinePosition line;
    OpenLongLine(&store, &line);
    std::vector<uint8_t> row(256);
    for (auto _ : state) {
        const int64_t n = GetLineColumns(EditorCache(), store, nullptr, line, row.data(), 1, 200,
                                         'E', false, nullptr, nullptr);
        if (n != 200) std::abort();
        benchmark::DoNotOptimize(row.data());
    }
    FreeBufferText(EditorCache(), store);
}
BENCHMARK(BM_LongLineStart)->Name("long_line_start/ours")->Unit(benchmark::kMicrosecond);

}  // namespace
