// The edit command on a 1 GiB file, from the command to the first line readable, against the
// same command on a 1 MiB file in the same run:
//   edit_load/ours      "+d" and the 1 GiB file's name: a new buffer, the file loaded lazily,
//                       shown in the current window, line 1 read
//   edit_load/one_mib   the same for a 1 MiB file of the same lines
// Goal: ours at most 1.5x one_mib (a load reads only what the first lines need).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/editing/buffer_attach.h"
#include "engine/editing/buffer_load.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/edit_command.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/text_storage.h"

namespace {

std::string TempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] ? tmp : "/tmp";
}

// Writes `size` bytes of source-like lines to a file of this process; its path.
std::string WriteLines(const std::string& tag, int64_t size) {
    std::string chunk;
    uint32_t seed = 5;
    while (chunk.size() < (size_t(1) << 20)) {
        seed = seed * 1103515245 + 12345;
        const size_t length = 20 + (seed >> 16) % 80;
        for (size_t i = 0; i < length; ++i) chunk.push_back(char('a' + (seed + i * 7) % 26));
        chunk.push_back('\n');
    }
    chunk.resize(size_t(1) << 20);
    chunk.back() = '\n';
    const std::string path =
        TempDirectory() + "/nx_bench_load_" + tag + "_" + std::to_string(getpid());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    for (int64_t done = 0; done < size; done += int64_t(chunk.size())) {
        if (write(fd, chunk.data(), chunk.size()) != ssize_t(chunk.size())) std::abort();
    }
    close(fd);
    return path;
}

// A scratch buffer shown in the current window, as the edit command expects.
struct Editor {
    BufferRecord* scratch = nullptr;
    WindowRecord* window = nullptr;
    std::string big = WriteLines("1g", int64_t(1) << 30);
    std::string small = WriteLines("1m", int64_t(1) << 20);

    Editor() {
        if (InitTextStorage(256 * 1024, TempDirectory().c_str(), 0) != 0) std::abort();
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
        unlink(small.c_str());
    }

    // The edit command for the file, line 1 read, then the buffer shown before comes back
    // and the loaded one is freed. The length of line 1.
    int64_t EditAndRead(const std::string& path) {
        if (EditFiles("+d " + path) != 0) std::abort();
        PositionRecord* view = window->current_view;
        BufferRecord* loaded = view->buffer;
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, LineOf(*view), StoreOf(view));
        if (length <= 0) std::abort();
        if (AttachBufferToWindow(HomePosition(scratch), scratch, nullptr, 0, false) != 0) {
            std::abort();
        }
        DestroyLoadedBuffer(loaded);
        return length;
    }
};

Editor& TheEditor() {
    static Editor editor;
    return editor;
}

void EditLoad(benchmark::State& state, bool big) {
    Editor& e = TheEditor();
    const std::string& path = big ? e.big : e.small;
    for (auto _ : state) benchmark::DoNotOptimize(e.EditAndRead(path));
}

BENCHMARK_CAPTURE(EditLoad, edit_load / ours, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EditLoad, edit_load / one_mib, false)->Unit(benchmark::kMicrosecond);

}  // namespace
