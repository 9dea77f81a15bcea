// Walking every line of a loaded 200 MiB file, every block resident and split, against two peers
// that hold the same bytes in one array (same run, same data):
//
//   line_api/ours          NextLine + GetLineText for each line
//   line_walker/ours       the block walker (LineWalkText, stepping inside a block)
//   read_cursor/ours       NXPOSNEXTBOL(1) + NXPOSGETLINEPOINTERS + PosLineLength for each line
//   <case>/memchr          memchr for each line end over the array, on every pass
//   <case>/indexed         the line starts found once (as ours finds its line lengths at load),
//                          then each line read through that index
//
// Each case folds every line's length (line end included) and first byte into a checksum, so the
// text is touched the same way on both sides; a side whose checksum or line count differs from
// the array's fails. Goals: ours at least half the memchr throughput, and at most twice the
// indexed walk's time.
//
// The file is generated in $TMPDIR (else /tmp) and deleted once loaded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/storage/bench_text.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/testing/read_cursor_testing.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kFileSize = int64_t(200) << 20;

// The loaded buffer and the same bytes in one array.
struct WalkData {
    BlockCache cache;
    TextStore store;
    std::string bytes;  // lines of 20 to 100 characters, like source text
    int64_t lines = 0;
    uint64_t checksum = 0;              // every line's length and first byte, summed
    std::vector<int64_t> line_starts;   // the indexed peer's index: each line's first byte, then
                                        // the end of the text

    WalkData() {
        bytes = SourceLikeLines(1, kFileSize);
        bytes.resize(size_t(kFileSize));
        const std::string path = WriteTempFile("line_walk", bytes);
        // A cache big enough for the whole file: nothing is evicted while walking.
        InitWholeFileCache(cache, kFileSize, 64);
        LinePosition position;
        LoadIntoStore(cache, store, path, &position, ReadAndSplitAll());
        unlink(path.c_str());
        line_starts.push_back(0);
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\n') continue;
            checksum += uint64_t(i + 1 - size_t(line_starts.back())) +
                        uint8_t(bytes[size_t(line_starts.back())]);
            line_starts.push_back(int64_t(i + 1));
        }
        lines = int64_t(line_starts.size()) - 1;
        if (line_starts.back() != int64_t(bytes.size())) {  // a last line without a line end
            checksum += uint64_t(int64_t(bytes.size()) - line_starts.back()) +
                        uint8_t(bytes[size_t(line_starts.back())]);
            line_starts.push_back(int64_t(bytes.size()));
            ++lines;
        }
    }
    ~WalkData() { FreeBufferText(cache, store); }
};

WalkData& Data() {
    static WalkData data;
    return data;
}

// `sum` is the checksum of the last pass.
void Finish(benchmark::State& state, int64_t lines, uint64_t sum) {
    if (lines != Data().lines) state.SkipWithError("wrong line count");
    if (sum != Data().checksum) state.SkipWithError("wrong checksum");
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
    state.counters["lines"] = double(lines);
}

void BM_Memchr(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
        sum = 0;
        const char* p = d.bytes.data();
        const char* end = p + d.bytes.size();
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* next = eol != nullptr ? eol + 1 : end;
            sum += uint64_t(next - p) + uint8_t(*p);
            ++lines;
            p = next;
        }
    }
    Finish(state, lines, sum);
}

void BM_Indexed(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
        sum = 0;
        const char* text = d.bytes.data();
        const int64_t* start = d.line_starts.data();
        const int64_t* last = start + d.line_starts.size() - 1;
        for (; start < last; ++start) {
            sum += uint64_t(start[1] - start[0]) + uint8_t(text[start[0]]);
            ++lines;
        }
    }
    Finish(state, lines, sum);
}

void BM_LineApi(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
        sum = 0;
        LinePosition p;
        if (PositionAtFirstLine(d.cache, &p, d.store) != 0) std::abort();
        do {
            const uint8_t* text;
            int64_t n = GetLineText(d.cache, &text, true, p, d.store);
            sum += uint64_t(n) + text[0];
            ++lines;
        } while (NextLine(d.cache, &p, d.store) == 0);
    }
    Finish(state, lines, sum);
}

void BM_LineWalker(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
        sum = 0;
        LinePosition p;
        if (PositionAtFirstLine(d.cache, &p, d.store) != 0) std::abort();
        LineWalker w;
        if (LineWalkStart(d.cache, &w, WalkDirection::kForward, p, d.store) != 0) std::abort();
        for (;;) {
            const uint8_t* text;
            int64_t n = LineWalkText(d.cache, &w, &text, true, &p, d.store);
            sum += uint64_t(n) + text[0];
            ++lines;
            if (w.entry != w.stop) {
                LineWalkStep(d.cache, &w, WalkDirection::kForward);
            } else if (LineWalkNextBlock(d.cache, &w, WalkDirection::kForward, &p, d.store) != 0) {
                break;
            }
        }
    }
    Finish(state, lines, sum);
}

void BM_ReadCursor(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
        sum = 0;
        LinePosition p;
        if (PositionAtFirstLine(d.cache, &p, d.store) != 0) std::abort();
        if (PosGotoLineByte(d.cache, 0, p, d.store) != 0) std::abort();
        do {
            const uint8_t *cur, *start, *end;
            int32_t number;
            NXPOSGETLINEPOINTERS(&cur, &start, &end, &number);
            // The pointers cover the line's part in the cursor's block, without its line end;
            // the whole line's length is asked for, as a caller that needs it would.
            sum += uint64_t(PosLineLength(true)) + *start;
            ++lines;
        } while (NXPOSNEXTBOL(1) == 1);
    }
    Finish(state, lines, sum);
}

BENCHMARK(BM_LineApi)->Name("line_api/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("line_api/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed)->Name("line_api/indexed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineWalker)->Name("line_walker/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("line_walker/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed)->Name("line_walker/indexed")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCursor)->Name("read_cursor/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("read_cursor/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed)->Name("read_cursor/indexed")->Unit(benchmark::kMillisecond);

}  // namespace
