// Saving a 1 GiB buffer with one edit near its start, against copying the same file with `cp`
// in the same run (same file system, page cache warm):
//   save/ours   the file loaded lazily ("+d"), one character typed on line 2, saved over
//               itself without a backup ("+o"): a temporary file written, synced, renamed
//   save/cp     `cp` of the same file to another name of the same directory
// Goal: ours at most 1.5x cp. The counter peak_mib is the largest growth of the resident set
// during a save; goal: at most the block cache (cache_mib) plus 64 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/editing/buffer_attach.h"
#include "engine/editing/buffer_load.h"
#include "engine/editing/buffer_save.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/edit_command.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_storage.h"

extern char** environ;

namespace {

constexpr int32_t kCacheKilobytes = 256 * 1024;
constexpr int64_t kFileBytes = int64_t(1) << 30;

std::string TempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] ? tmp : "/tmp";
}

// Writes `size` bytes of source-like lines; the path.
std::string WriteLines(const std::string& path, int64_t size) {
    std::string chunk;
    uint32_t seed = 7;
    while (chunk.size() < (size_t(1) << 20)) {
        seed = seed * 1103515245 + 12345;
        const size_t length = 20 + (seed >> 16) % 80;
        for (size_t i = 0; i < length; ++i) chunk.push_back(char('a' + (seed + i * 7) % 26));
        chunk.push_back('\n');
    }
    chunk.resize(size_t(1) << 20);
    chunk.back() = '\n';
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    for (int64_t done = 0; done < size; done += int64_t(chunk.size())) {
        if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) std::abort();
    }
    close(fd);
    return path;
}

// A memory figure of /proc/self/status in KiB ("VmHWM:" the resident set's high-water mark,
// "VmRSS:" the resident set now); 0 when unknown.
int64_t StatusKib(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    int64_t kib = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, field, n) == 0) kib = std::atoll(line + n);
    }
    std::fclose(f);
    return kib;
}
// Starts the high-water mark again from the resident set now.
void ResetPeakResident() {
    const int fd = open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0) return;
    if (write(fd, "5", 1) != 1) {
    }
    close(fd);
}

struct Editor {
    BufferRecord* scratch = nullptr;
    WindowRecord* window = nullptr;
    std::string dir = TempDirectory();
    std::string big = WriteLines(dir + "/nx_bench_save_" + std::to_string(getpid()), kFileBytes);
    std::string copy = big + ".cp";

    Editor() {
        if (InitTextStorage(kCacheKilobytes, dir.c_str(), 0) != 0) std::abort();
        BufferLoadSettings s;
        s.name = "scratch";
        if (CreateAndLoadBuffer(s, &scratch) != 0) std::abort();
        window = AllocWindowRecord();
        window->object_type = kObjectEditorWindow;
        window->sibling_next = window->sibling_prev = window;
        window->text_rows = 40;
        SetCurrentWindow(window);
        if (AttachBufferToWindow(HomePosition(scratch), scratch, nullptr, 0, false) != 0) {
            std::abort();
        }
    }
    ~Editor() {
        unlink(big.c_str());
        unlink(copy.c_str());
    }

    // Loads the file, types one character on line 2 and saves; the growth of the resident
    // set during the save, in KiB.
    int64_t EditAndSave(benchmark::State& state) {
        state.PauseTiming();
        if (EditFiles("+d " + big) != 0) std::abort();
        BufferRecord* loaded = window->current_view->buffer;
        LinePosition line;
        if (GotoLine(TextCache(), 2, &line, *loaded->text) != 0) std::abort();
        {
            BufferEdit edit(loaded);
            const uint8_t x = 'x';
            if (hInsertLineText(edit.edit(), line, 0, &x, 1, nullptr) != 0) std::abort();
        }
        const int64_t before = StatusKib("VmRSS:");
        ResetPeakResident();
        state.ResumeTiming();
        if (SaveCurrentBuffer("+o") != 0) std::abort();
        state.PauseTiming();
        const int64_t grown = StatusKib("VmHWM:") - before;
        if (AttachBufferToWindow(HomePosition(scratch), scratch, nullptr, 0, false) != 0) {
            std::abort();
        }
        DestroyLoadedBuffer(loaded);
        state.ResumeTiming();
        return grown;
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
    state.counters["peak_mib"] = double(peak) / 1024.0;
    state.counters["cache_mib"] = double(kCacheKilobytes) / 1024.0;
}

void SaveCp(benchmark::State& state) {
    Editor& e = TheEditor();
    for (auto _ : state) {
        const char* argv[] = {"cp", e.big.c_str(), e.copy.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            std::abort();
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    }
}

BENCHMARK(SaveOurs)->Name("save/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveCp)->Name("save/cp")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
