// Walking every line of a loaded 200 MiB file, every block resident and split, against a memchr
// scan of the same bytes held in one array (same run, same data):
//
//   line_api/ours          NextLine + GetLineText for each line
//   line_walker/ours       the block walker (LineWalkText, stepping inside a block)
//   read_cursor/ours       NXPOSNEXTBOL(1) + NXPOSGETLINEPOINTERS for each line
//   <case>/memchr          memchr for each line end over the array
//
// Each case folds every line's length and first byte into a checksum, so the text is touched
// the same way on both sides. Goal: ours at least half the memchr throughput.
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
#include "engine/storage/text_store.h"

namespace {

using namespace bench_text;

constexpr int64_t kFileSize = int64_t(200) << 20;

// The loaded buffer and the same bytes in one array.
struct WalkData {
    BlockCache cache;
    TextStore store;
    std::string bytes;  // lines of 20 to 100 characters, like source text
    int64_t lines = 0;

    WalkData() {
        bytes = SourceLikeLines(1, kFileSize);
        bytes.resize(size_t(kFileSize));
        const std::string path = WriteTempFile("line_walk", bytes);
        // A cache big enough for the whole file: nothing is evicted while walking.
        InitWholeFileCache(cache, kFileSize, 64);
        LinePosition position;
        LoadIntoStore(cache, store, path, &position, ReadAndSplitAll());
        unlink(path.c_str());
        for (char c : bytes) lines += c == '\n';
    }
    ~WalkData() { FreeBufferText(cache, store); }
};

WalkData& Data() {
    static WalkData data;
    return data;
}

void Finish(benchmark::State& state, int64_t lines, uint64_t sum) {
    if (lines != Data().lines + 1 && lines != Data().lines) {
        state.SkipWithError("wrong line count");
    }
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

void BM_LineApi(benchmark::State& state) {
    WalkData& d = Data();
    int64_t lines = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        lines = 0;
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
        LinePosition p;
        if (PositionAtFirstLine(d.cache, &p, d.store) != 0) std::abort();
        if (PosGotoLineByte(d.cache, 0, p, d.store) != 0) std::abort();
        do {
            const uint8_t *cur, *start, *end;
            int32_t number;
            NXPOSGETLINEPOINTERS(&cur, &start, &end, &number);
            sum += uint64_t(end - start) + *start;
            ++lines;
        } while (NXPOSNEXTBOL(1) == 1);
    }
    Finish(state, lines, sum);
}

BENCHMARK(BM_LineApi)->Name("line_api/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("line_api/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineWalker)->Name("line_walker/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("line_walker/memchr")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCursor)->Name("read_cursor/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memchr)->Name("read_cursor/memchr")->Unit(benchmark::kMillisecond);

}  // namespace
