// Opening files lazily, and going to the last line.
//
//   open_1mib/ours             open + load (line 1 shown) of generated text files of 1 MiB
//   open_1gib/ours             and 1 GiB; counters: resident memory gained by the open, as a
//                              fraction of the file, measured in a child process on a fresh
//                              cache (see ResidentGainOfOpen)
//   open_size_ratio/ours       open time of the 1 GiB file over that of the 1 MiB file (goal
//                              at most 1.5)
//   open_goto_bottom/ours      open the 1 GiB file and go to its last line with its line number
//                              (every chunk read and split; the file is in the page cache)
//   open_goto_bottom/read      the peer: read() the whole file into one reused 1 MiB buffer
//                              (goal: ours at most 3x)
//   goto_bottom_cached/ours    go to the last line again once every block's line count is
//                              known and the last block is resident
//
// The files are generated in $TMPDIR (else /tmp) and deleted when the program ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/storage/bench_text.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace bench_text;

constexpr int64_t kSmall = int64_t(1) << 20;
constexpr int64_t kLarge = int64_t(1) << 30;

// Generated files, removed at exit.
class BenchFiles {
  public:
    ~BenchFiles() {
        for (const std::string& name : names_) unlink(name.c_str());
    }
    const std::string& Get(int64_t size) {
        for (size_t i = 0; i < sizes_.size(); ++i) {
            if (sizes_[i] == size) return names_[i];
        }
        // Lines of 20 to 100 characters, like source text.
        static const std::string pattern = SourceLikeLines(1, 1 << 20);
        names_.push_back(WriteTempFile("storage_" + std::to_string(size), pattern, size));
        sizes_.push_back(size);
        return names_.back();
    }

  private:
    std::vector<std::string> names_;
    std::vector<int64_t> sizes_;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

BlockCache& Cache() {
    static bool started = [] { return InitTextStorage(-1, nullptr, 0) == 0; }();
    if (!started) std::abort();
    return GlobalBlockCache();
}

// Opens and loads `name`; the store is the caller's to free.
void OpenFile(const std::string& name, TextStore* store, LinePosition* position) {
    *store = TextStore{};
    LoadIntoStore(Cache(), *store, name, position);
}

void WarmPageCache(const std::string& name) {
    std::vector<char> buffer(1 << 20);
    int fd = open(name.c_str(), O_RDONLY);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
}

double SecondsPerOpen(const std::string& name, int rounds) {
    TextStore store;
    LinePosition position;
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        OpenFile(name, &store, &position);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FreeBufferText(Cache(), store);
    }
    return total / rounds;
}

// The resident memory one open of `name` adds. Measured in a child process, so that nothing
// the benchmark keeps is disturbed: there the cache of earlier opens (whose free nodes a new
// open would reuse without growing) is shut down, the freed heap given back to the system,
// and a fresh cache started before the open. -1 when the child fails.
int64_t ResidentGainOfOpen(const std::string& name) {
    int report[2];
    if (pipe(report) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        ShutdownTextStorage();
        malloc_trim(0);
        int64_t gained = -1;
        if (InitTextStorage(-1, nullptr, 0) == 0) {
            const int64_t before = ResidentBytes();
            TextStore store;
            LinePosition position;
            OpenFile(name, &store, &position);
            gained = ResidentBytes() - before;
        }
        _exit(write(report[1], &gained, sizeof gained) == sizeof gained ? 0 : 1);
    }
    close(report[1]);
    int64_t gained = -1;
    if (child < 0 || read(report[0], &gained, sizeof gained) != sizeof gained) gained = -1;
    close(report[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return gained;
}

void BM_Open(benchmark::State& state, int64_t size) {
    const std::string& name = Files().Get(size);
    WarmPageCache(name);
    TextStore store;
    LinePosition position;
    const int64_t gained = ResidentGainOfOpen(name);
    if (gained < 0) state.SkipWithError("the resident memory of an open could not be measured");
    for (auto _ : state) {
        OpenFile(name, &store, &position);
        state.PauseTiming();
        FreeBufferText(Cache(), store);
        state.ResumeTiming();
    }
    state.counters["resident_bytes"] = double(gained);
    state.counters["resident_fraction"] = double(gained) / double(size);
}
BENCHMARK_CAPTURE(BM_Open, 1MiB, kSmall)->Name("open_1mib/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, 1GiB, kLarge)->Name("open_1gib/ours")->Unit(benchmark::kMicrosecond);

void BM_OpenSizeRatio(benchmark::State& state) {
    const std::string& small = Files().Get(kSmall);
    const std::string& large = Files().Get(kLarge);
    double ratio = 0;
    for (auto _ : state) ratio = SecondsPerOpen(large, 200) / SecondsPerOpen(small, 200);
    state.counters["ratio"] = ratio;
}
// No fixed iteration count: it would add to the name.
BENCHMARK(BM_OpenSizeRatio)->Name("open_size_ratio/ours")->Unit(benchmark::kMillisecond);

void BM_OpenGotoBottomOurs(benchmark::State& state) {
    const std::string& name = Files().Get(kLarge);
    WarmPageCache(name);
    TextStore store;
    LinePosition position;
    for (auto _ : state) {
        OpenFile(name, &store, &position);
        if (GotoBottom(Cache(), &position, store) != 0) std::abort();
        benchmark::DoNotOptimize(position.line_number);
        state.PauseTiming();
        FreeBufferText(Cache(), store);
        state.ResumeTiming();
    }
    state.counters["last_line"] = position.line_number;
    state.SetBytesProcessed(int64_t(state.iterations()) * kLarge);
}
BENCHMARK(BM_OpenGotoBottomOurs)->Name("open_goto_bottom/ours")->Unit(benchmark::kMillisecond);

void BM_OpenGotoBottomRead(benchmark::State& state) {
    const std::string& name = Files().Get(kLarge);
    WarmPageCache(name);
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t n;
        while ((n = read(fd, buffer.data(), buffer.size())) > 0) benchmark::DoNotOptimize(n);
        close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLarge);
}
BENCHMARK(BM_OpenGotoBottomRead)->Name("open_goto_bottom/read")->Unit(benchmark::kMillisecond);

void BM_GotoBottomCached(benchmark::State& state) {
    const std::string& name = Files().Get(kLarge);
    TextStore store;
    LinePosition position;
    OpenFile(name, &store, &position);
    if (GotoBottom(Cache(), &position, store) != 0) std::abort();
    for (auto _ : state) {
        if (GotoBottom(Cache(), &position, store) != 0) std::abort();
        benchmark::DoNotOptimize(position.line_number);
    }
    FreeBufferText(Cache(), store);
}
BENCHMARK(BM_GotoBottomCached)->Name("goto_bottom_cached/ours")->Unit(benchmark::kMicrosecond);

}  // namespace
