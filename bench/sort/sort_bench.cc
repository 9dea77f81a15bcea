// Sorting a million lines by text, paired with the system's sort program on the same file in
// the same run.
//
// sort_text/ours: the editor's sort of a selection: the file is loaded into a buffer shown in a
// window and all its lines are selected (not timed: the user has the file open already), then
// the selection is sorted exactly, ascending, which reads the lines, sorts them and writes the
// sorted copies into the buffer after the selection, with their undo record.
// sort_text/gnusort: "sort" with LC_ALL=C on the same file, run as a child process writing its
// output to /dev/null; the time includes starting it and reading the file, which it cannot do
// without.
//
// The lines are generated like prose or code: 4 to 13 words from a small vocabulary, with
// numbers among them, so that many lines share their first words and the sort has to look
// past them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "bench/storage/bench_text.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections.h"
#include "engine/editing/sort_selection.h"
#include "engine/editing/window_record.h"
#include "engine/macro/sort_builtins.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

extern char** environ;

namespace {

constexpr int32_t kLines = 1000000;

std::string GeneratedLines() {
    static const char* const kWords[] = {
        "the",   "of",    "and",    "to",     "in",    "buffer", "line", "search", "text",
        "macro", "view",  "window", "cursor", "block", "file",   "word", "mode",   "key",
        "sort",  "paste", "undo",   "redo",   "tab",   "column", "mark", "region", "print"};
    std::mt19937 rng(2718);
    std::string text;
    text.reserve(size_t(kLines) * 48);
    for (int32_t i = 0; i < kLines; ++i) {
        const int words = 4 + int(rng() % 10);
        for (int w = 0; w < words; ++w) {
            if (w) text += ' ';
            if (rng() % 6 == 0) {
                text += std::to_string(rng() % 100000);
            } else {
                text += kWords[rng() % std::size(kWords)];
            }
        }
        text += '\n';
    }
    return text;
}

const std::string& LinesFile() {
    static const std::string path = bench_text::WriteTempFile("sort_lines", GeneratedLines());
    return path;
}

// A buffer in an editor window, as the editing commands find it.
class SortScene {
  public:
    SortScene() {
        if (InitTextStorage(-1, nullptr, 0) != 0) std::abort();
        buffer_ = CreateBufferRecord();
        window_ = AllocWindowRecord();
        window_->object_type = kObjectEditorWindow;
        window_->text_rows = 40;
        window_->text_columns = 100;
        view_ = AllocPositionRecord();
        view_->buffer = buffer_;
        LinkPosition(view_);
        LinkViewIntoWindow(window_, view_);
        SetCurrentWindow(window_);
        if (InitSelections() != 0) std::abort();
    }
    ~SortScene() {
        EndSelections();
        SetCurrentWindow(nullptr);
        RemoveWindowCurrentView(window_);
        FreeWindowRecord(window_);
        FreeBufferRecordText(buffer_);
        FreeBufferRecord(buffer_);
        ShutdownTextStorage();
    }

    // Loads the file and selects every line of it.
    void LoadAndSelect(const std::string& path) {
        Deselect(SelectionBegin(ActiveSelection()));
        FreeBufferRecordText(buffer_);
        TextStore* store = new TextStore;
        store->source_handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        LinePosition line;
        if (LoadBufferFile(TextCache(), &line, *store, {}) != 0) std::abort();
        AttachBufferText(buffer_, store);
        LinePosition p;
        InitPositionAtBufferStart(&p, *store);
        if (GotoLine(TextCache(), 1, &p, *store) != 0) std::abort();
        SetLine(view_, p);
        view_->column = 0;
        PositionRecord* begin = SelectionBegin(ActiveSelection());
        SetSelectionToCursor(begin, kSelectionLine, view_);
        if (GotoLine(TextCache(), kLines, &p, *store) != 0) std::abort();
        SetLine(view_, p);
        if (ExtendSelection(begin, kSelectionLine) != 0) std::abort();
    }

    int Sort() { return SortSelectedLines(SelectionBegin(ActiveSelection()), 0, DecimalSortRules()); }

  private:
    BufferRecord* buffer_ = nullptr;
    WindowRecord* window_ = nullptr;
    PositionRecord* view_ = nullptr;
};

void SortTextOurs(benchmark::State& state) {
    const std::string& path = LinesFile();
    SortScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.LoadAndSelect(path);
        state.ResumeTiming();
        if (scene.Sort() != 0) {
            state.SkipWithError("sort failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void SortTextGnuSort(benchmark::State& state) {
    const std::string& path = LinesFile();
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    const char* argv[] = {"sort", "-o", "/dev/null", path.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sort", nullptr, nullptr, const_cast<char**>(argv), envp) != 0) {
            state.SkipWithError("sort could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sort failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

BENCHMARK(SortTextOurs)->Name("sort_text/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortTextGnuSort)->Name("sort_text/gnusort")->Unit(benchmark::kMillisecond)->UseRealTime();
