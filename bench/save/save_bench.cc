// Saving a 1 GiB buffer with one edit near its start, against copying the same file with `cp`
// in the same run (same file system, page cache warm):
//   save/ours   the file loaded lazily ("+d"), one character typed on line 2, saved over
//               itself without a backup ("+o"): a temporary file written, synced, renamed
//   save/cp     `cp` of the same file to another name of the same directory
//   save/cp_sync  the same `cp`, then the copy synced to the disk: what a save must also wait
//               for before it may rename the new file over the old one
// The pairs are timed by the wall clock (the Time column; cp runs in a child process).
// Goal: ours at most 1.0x cp. A save that is to survive a crash waits for the disk, which `cp`
// never does: where the disk writes slower than the page cache copies, that wait sets the ratio
// to cp, and cp_sync shows what the same copy costs when it is made to last. The counter
// peak_mib is the largest growth of the resident set during a save; goal: at most the block
// cache (cache_mib) plus 64 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_editor.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

extern char** environ;

namespace {

constexpr int32_t kCacheKilobytes = 256 * 1024;

// The resident set's high-water mark ("VmHWM") in bytes; 0 when unknown.
int64_t PeakResidentBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    int64_t kib = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atoll(line + 6);
    }
    std::fclose(f);
    return kib * 1024;
}

// Starts the high-water mark again from the resident set now.
void ResetPeakResident() {
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "5", 1) != 1) std::fputs("the peak memory is not reset\n", stderr);
    close(fd);
}

struct Editor {
    bench_editor::ScratchEditor editor{kCacheKilobytes};
    std::string big = bench_editor::WriteLines("save_1g", int64_t(1) << 30);
    std::string copy = big + ".cp";

    ~Editor() {
        unlink(big.c_str());
        unlink(copy.c_str());
    }

    // Loads the file, types one character on line 2 and saves (only the save is timed); the
    // growth of the resident set during the save, in bytes. A save that did not leave the file
    // one byte longer, with the character at the start of line 2, fails the case.
    int64_t EditAndSave(benchmark::State& state) {
        state.PauseTiming();
        const int64_t size_before = FileSize(big);
        BufferRecord* loaded = editor.Edit(big);
        LinePosition line;
        if (GotoLine(TextCache(), 2, &line, *loaded->text) != 0) std::abort();
        {
            BufferEdit edit(loaded);
            const uint8_t x = 'x';
            if (hInsertLineText(edit.edit(), line, 0, &x, 1, nullptr) != 0) std::abort();
        }
        const int64_t before = bench_text::ResidentBytes();
        ResetPeakResident();
        state.ResumeTiming();
        if (SaveCurrentBuffer("+o") != 0) std::abort();
        state.PauseTiming();
        const int64_t grown = PeakResidentBytes() - before;
        editor.Drop(loaded);
        if (FileSize(big) != size_before + 1 || !SecondLineStartsWithX(big)) {
            state.SkipWithError("the saved file is not the edited text");
        }
        state.ResumeTiming();
        return grown;
    }

    static int64_t FileSize(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
    }
    // Whether the file's second line starts with the character typed.
    static bool SecondLineStartsWithX(const std::string& path) {
        char head[4096];
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? read(fd, head, sizeof head) : -1;
        if (fd >= 0) close(fd);
        const void* end = n > 0 ? std::memchr(head, '\n', size_t(n)) : nullptr;
        const char* second = end != nullptr ? static_cast<const char*>(end) + 1 : nullptr;
        return second != nullptr && second < head + n && *second == 'x';
    }
};

Editor& TheEditor() {
    static Editor editor;
    return editor;
}

void SaveOurs(benchmark::State& state) {
    Editor& e = TheEditor();
    int64_t peak = 0;
    for (auto _ : state) peak = std::max(peak, e.EditAndSave(state));
    state.counters["peak_mib"] = double(peak) / (1 << 20);
    state.counters["cache_mib"] = double(kCacheKilobytes) / 1024;
}

// Runs `cp` of the big file to the copy's name and waits for it.
void CopyWithCp(const Editor& e) {
    const char* argv[] = {"cp", e.big.c_str(), e.copy.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::abort();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void SaveCp(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) CopyWithCp(e);
}

void SaveCpSync(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        CopyWithCp(e);
        const int fd = open(e.copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0) std::abort();
        close(fd);
    }
}

BENCHMARK(SaveOurs)->Name("save/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveCp)->Name("save/cp")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveCpSync)->Name("save/cp_sync")->Unit(benchmark::kMillisecond);

}  // namespace
