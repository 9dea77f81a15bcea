// The edit command on a 1 GiB file, from the command to the first line readable, against the
// same command on a 1 MiB file in the same run:
//   edit_load/ours      "+d" and the 1 GiB file's name: a new buffer, the file loaded lazily,
//                       shown in the current window, line 1 read
//   edit_load/one_mib   the same for a 1 MiB file of the same lines
// Goal: ours at most 1.5x one_mib (a load reads only what the first lines need).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/bench_editor.h"
#include "engine/editing/buffer_text.h"
#include "engine/storage/line_reading.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

struct Editor {
    bench_editor::ScratchEditor editor{256 * 1024};
    std::string big = bench_editor::WriteLines("load_1g", int64_t(1) << 30);
    std::string small = bench_editor::WriteLines("load_1m", int64_t(1) << 20);

    ~Editor() {
        unlink(big.c_str());
        unlink(small.c_str());
    }

    // The edit command for the file, line 1 read, then the buffer shown before comes back
    // and the loaded one is freed. The length of line 1.
    int64_t EditAndRead(const std::string& path) {
        BufferRecord* loaded = editor.Edit(path);
        PositionRecord* view = editor.window()->current_view;
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, LineOf(*view), StoreOf(view));
        if (length <= 0) std::abort();
        editor.Drop(loaded);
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

BENCHMARK_CAPTURE(EditLoad, edit_load, true)->Name("edit_load/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EditLoad, edit_load, false)
    ->Name("edit_load/one_mib")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
