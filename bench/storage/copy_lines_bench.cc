// Copying 100 MB of lines from one buffer into another, against copying the same bytes with
// memcpy:
//
//   copy_lines/ours     one iteration = CopyLineRun of every line of a 100 MB buffer (lines
//                       of 20 to 100 characters, read and split at load) after line 1 of a
//                       one-line buffer with the same line ends; the destination is made anew,
//                       untimed, before each iteration, and freed, untimed, after it. The
//                       cache holds both buffers. One untimed copy is made and freed first,
//                       and the C heap keeps what is freed; the cache maps the memory of its
//                       nodes itself, in chunks, and gives an empty chunk back to the system
//                       lazily while the chunks stay within its limit (the system takes their
//                       pages when it needs memory), so each copy writes into the memory the
//                       last one freed, as the editor does when it copies that much into a new
//                       buffer after freeing another; were the pages taken, the copy would fault
//                       them in afresh (see copy_lines_fresh/memcpy).
//   copy_lines/memcpy   the same 100 MB copied with one memcpy into one destination buffer,
//                       allocated and touched once before timing and reused by every
//                       iteration, so that no page fault or allocator state is timed.
//   copy_lines_fresh/memcpy  the same memcpy into memory mapped afresh for each iteration, as
//                       the cache maps its node memory, and given back after it (untimed), as
//                       ours' destination is: the same page faults on both sides, to read
//                       ours' copy against.
//
// Goal: ours at most 3x memcpy. The source file is generated in $TMPDIR (else /tmp) and
// deleted when the program ends.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/storage/bench_text.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_work_memory.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kCopyBytes = int64_t(100) << 20;

struct CopyFiles {
    CopyFiles()
        : text(SourceLikeLines(11, kCopyBytes)),
          source(WriteTempFile("copy_lines_src", text)),
          destination(WriteTempFile("copy_lines_dst", "x\n")) {}
    ~CopyFiles() {
        unlink(source.c_str());
        unlink(destination.c_str());
    }
    std::string text;
    std::string source;
    std::string destination;
};

CopyFiles& Files() {
    static CopyFiles files;
    return files;
}

// The glibc default trim threshold, which the heap goes back to after the copies.
constexpr int kDefaultTrimThreshold = 128 << 10;

// The destination buffer: made, its one line positioned on, or the program aborts.
void MakeDestination(BlockCache& cache, TextStore& destination, LinePosition* at) {
    LoadIntoStore(cache, destination, Files().destination, at, ReadAndSplitAll());
    if (PositionAtFirstLine(cache, at, destination) != 0) std::abort();
}

void BM_Ours(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    CopyFiles& files = Files();
    BlockCache cache;
    InitWholeFileCache(cache, 2 * int64_t(files.text.size()), 64);
    TextStore source;
    LinePosition position;
    LoadIntoStore(cache, source, files.source, &position, ReadAndSplitAll());
    LinePosition first, last;
    if (PositionAtFirstLine(cache, &first, source) != 0) std::abort();
    last = first;
    if (GotoBottom(cache, &last, source) != 0) std::abort();
    int32_t copied = 0;
    {
        TextStore destination;
        LinePosition at;
        MakeDestination(cache, destination, &at);
        EditBuffer edit{cache, destination, nullptr, nullptr};
        if (CopyLineRun(edit, &at, source, first, last, &copied) != 0) std::abort();
        FreeBufferText(cache, destination);
    }
    for (auto _ : state) {
        state.PauseTiming();
        TextStore destination;
        LinePosition at;
        MakeDestination(cache, destination, &at);
        EditBuffer edit{cache, destination, nullptr, nullptr};
        state.ResumeTiming();
        if (CopyLineRun(edit, &at, source, first, last, &copied) != 0) std::abort();
        state.PauseTiming();
        if (destination.size != int64_t(files.text.size()) + 2) std::abort();
        FreeBufferText(cache, destination);
        state.ResumeTiming();
    }
    state.counters["lines"] = double(copied);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.text.size()));
    FreeBufferText(cache, source);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}
BENCHMARK(BM_Ours)->Name("copy_lines/ours")->Unit(benchmark::kMillisecond);

// The destination is faulted in before timing: each iteration times the copy alone.
void BM_Memcpy(benchmark::State& state) {
    const std::string& text = Files().text;
    std::unique_ptr<char[]> destination(new char[text.size()]);
    std::memset(destination.get(), 0, text.size());
    for (auto _ : state) {
        std::memcpy(destination.get(), text.data(), text.size());
        benchmark::DoNotOptimize(destination.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Memcpy)->Name("copy_lines/memcpy")->Unit(benchmark::kMillisecond);

// Each iteration copies into memory mapped afresh as the cache maps its node memory (aligned,
// with huge pages where the system gives them) and given back after the copy (untimed), so
// every page the copy writes is faulted in, as in ours' destination.
void BM_MemcpyFresh(benchmark::State& state) {
    const std::string& text = Files().text;
    for (auto _ : state) {
        void* destination = OsMapWorkMemory(text.size());
        if (destination == nullptr) {
            state.SkipWithError("no memory for the copy");
            break;
        }
        std::memcpy(destination, text.data(), text.size());
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
        state.PauseTiming();
        OsUnmapWorkMemory(destination, text.size());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MemcpyFresh)->Name("copy_lines_fresh/memcpy")->Unit(benchmark::kMillisecond);

}  // namespace
