// Sorting lines by text, paired with the system's sort program on the same file in the same
// run, at 250k, 500k, 1M, 2M and 4M lines:
//
//   sort_<n>/ours     the editor's sort of a selection, from the file to the sorted text: the
//                     file is loaded into a buffer shown in a window, all its lines are
//                     selected, and the selection is sorted exactly, ascending, which reads the
//                     lines, sorts them and writes the sorted copies into the buffer after the
//                     selection, with their undo record.
//   sort_<n>/gnusort  "sort" with LC_ALL=C on the same file, run as a child process writing its
//                     output to /dev/null; the time is the child's wall time from start to
//                     exit, which includes reading the file, as ours does. Counter
//                     child_cpu_ms: the child's user and system time per run, to hold against
//                     ours' processor time when other work shares the core.
//
// The first sort of each run is read back, untimed: the copies must be in ascending byte order
// (the order of LC_ALL=C) and hold the lines selected, else the case fails instead of giving a
// time. After its timed runs the peer sorts the file once more, untimed, into a file, which must
// hold exactly the lines ours sorted, in the same order (when ours ran at that size).
//
// Goal: ours at most 0.8x gnusort at every size, and ours' time per line (counter "us_per_line")
// growing no faster than log n from one size to the next.
//
// The lines are generated like prose or code: 4 to 13 words from a small vocabulary, with
// numbers among them, so that many lines share their first words and the sort has to look
// past them. The cache holds three times the file, so neither side spills. The files are
// generated in $TMPDIR (else /tmp) and deleted when the program ends. Compare the wall times
// (the peer's work is not this process's processor time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "bench/storage/bench_text.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/selections/sort_selection.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/selections/sort_builtins.h"
#include "engine/macro/testing/sort_builtins_testing.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

extern char** environ;

namespace {

// An order-keeping hash of lines: FNV-1a over each line's bytes and a line end.
constexpr uint64_t kTextHashStart = 14695981039346656037ull;
uint64_t HashLine(uint64_t hash, std::string_view line) {
    for (unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
    return (hash ^ uint8_t('\n')) * 1099511628211ull;
}


// n lines of the generated text; the same for every n up to the point where they stop.
std::string GeneratedLines(int32_t lines) {
    static const char* const kWords[] = {
        "the",   "of",    "and",    "to",     "in",    "buffer", "line", "search", "text",
        "macro", "view",  "window", "cursor", "block", "file",   "word", "mode",   "key",
        "sort",  "paste", "undo",   "redo",   "tab",   "column", "mark", "region", "print"};
    std::mt19937 rng(2718);
    std::string text;
    text.reserve(size_t(lines) * 48);
    for (int32_t i = 0; i < lines; ++i) {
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

// The generated file of each line count, written on first use and deleted at exit.
class LineFiles {
  public:
    ~LineFiles() {
        for (const auto& [lines, file] : files_) unlink(file.path.c_str());
    }
    struct File {
        std::string path;
        int64_t bytes = 0;
    };
    const File& Get(int32_t lines) {
        auto found = files_.find(lines);
        if (found != files_.end()) return found->second;
        const std::string text = GeneratedLines(lines);
        File file{bench_text::WriteTempFile("sort_lines_" + std::to_string(lines), text),
                  int64_t(text.size())};
        return files_.emplace(lines, file).first->second;
    }

  private:
    std::map<int32_t, File> files_;
};

LineFiles& Files() {
    static LineFiles files;
    return files;
}

// A buffer in an editor window, as the editing commands find it, with a cache of
// `cache_kilobytes`.
class SortScene {
  public:
    explicit SortScene(int32_t cache_kilobytes) {
        if (InitTextStorage(cache_kilobytes, nullptr, 0) != 0) std::abort();
        buffer_ = CreateBufferRecord();
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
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
        Clear();
        EndSelections();
        SetCurrentWindow(nullptr);
        RemoveWindowCurrentView(window_);
        FreeWindowRecord(window_);
        FreeBufferRecord(buffer_);
        ShutdownTextStorage();
    }

    // Loads the file of `lines` lines and selects every line of it.
    void LoadAndSelect(const std::string& path, int32_t lines) {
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
        if (GotoLine(TextCache(), lines, &p, *store) != 0) std::abort();
        SetLine(view_, p);
        if (ExtendSelection(begin, kSelectionLine) != 0) std::abort();
    }

    int Sort() {
        return SortSelectedLines(SelectionBegin(ActiveSelection()), 0, DecimalSortRules());
    }

    // True when lines lines + 1 to 2 * lines (the sorted copies of lines 1 to `lines`) are in
    // ascending byte order and hold the same lines as the selection: each line's hash, summed,
    // is the same over both.
    bool SortedCopyIsRight(int32_t lines, uint64_t* sorted_text_hash) {
        *sorted_text_hash = kTextHashStart;
        TextStore& store = *buffer_->text;
        uint64_t selected = 0, sorted = 0;
        std::string previous;
        LinePosition p;
        InitPositionAtBufferStart(&p, store);
        if (GotoLine(TextCache(), 1, &p, store) != 0) return false;
        for (int32_t n = 1; n <= 2 * lines; ++n) {
            const uint8_t* text = nullptr;
            const int64_t length = GetLineText(TextCache(), &text, false, p, store);
            if (length < 0) return false;
            const std::string_view line(reinterpret_cast<const char*>(text), size_t(length));
            uint64_t hash = 14695981039346656037ull;  // FNV-1a
            for (unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
            if (n <= lines) {
                selected += hash;
            } else {
                if (n > lines + 1 && line < std::string_view(previous)) return false;
                previous.assign(line);
                sorted += hash;
                *sorted_text_hash = HashLine(*sorted_text_hash, line);
            }
            if (n < 2 * lines && NextLine(TextCache(), &p, store) != 0) return false;
        }
        return selected == sorted;
    }

    // The selection dropped and the buffer's text freed.
    void Clear() {
        Deselect(SelectionBegin(ActiveSelection()));
        FreeBufferRecordText(buffer_);
    }

  private:
    BufferRecord* buffer_ = nullptr;
    WindowRecord* window_ = nullptr;
    PositionRecord* view_ = nullptr;
};

using Clock = std::chrono::steady_clock;

// Ours' sorted text of each size (its order-keeping hash), for the peer's output to match.
std::map<int32_t, uint64_t>& OursSorted() {
    static std::map<int32_t, uint64_t> sorted;
    return sorted;
}

// The wall time per line of the timed part of every iteration, in microseconds.
void CountTimePerLine(benchmark::State& state, Clock::duration timed, int32_t lines) {
    const double iterations = double(std::max<int64_t>(int64_t(state.iterations()), 1));
    state.counters["us_per_line"] =
        std::chrono::duration<double, std::micro>(timed).count() / iterations / lines;
}

void SortOurs(benchmark::State& state, int32_t lines) {
    const LineFiles::File& file = Files().Get(lines);
    SortScene scene(int32_t(std::min<int64_t>(file.bytes * 3 / 1024, INT32_MAX)));
    Clock::duration timed{};
    bool checked = false;  // the first sort of each run is read back, untimed
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        scene.LoadAndSelect(file.path, lines);
        if (scene.Sort() != 0) {
            state.SkipWithError("sort failed");
            break;
        }
        timed += Clock::now() - start;
        state.PauseTiming();
        uint64_t sorted_text_hash = 0;
        if (!checked && !scene.SortedCopyIsRight(lines, &sorted_text_hash)) {
            state.SkipWithError("the sorted lines are out of order or not the lines selected");
            break;
        }
        if (!checked) OursSorted()[lines] = sorted_text_hash;
        checked = true;
        scene.Clear();
        state.ResumeTiming();
    }
    CountTimePerLine(state, timed, lines);
}

// Sorts `path` once into a file, untimed, and compares its lines with ours' sorted copy of the
// same size; true when they agree or ours did not run at this size.
bool PeerSortsAsOurs(const std::string& path, char** envp, int32_t lines) {
    const auto ours = OursSorted().find(lines);
    if (ours == OursSorted().end()) return true;
    const std::string output = path + ".sorted";
    const char* argv[] = {"sort", "-o", output.c_str(), path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sort", nullptr, nullptr, const_cast<char**>(argv), envp) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(output, std::ios::binary);
    uint64_t hash = kTextHashStart;
    int32_t count = 0;
    for (std::string line; std::getline(in, line); ++count) hash = HashLine(hash, line);
    in.close();
    unlink(output.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && count == lines &&
           hash == ours->second;
}

void SortGnuSort(benchmark::State& state, int32_t lines) {
    const std::string& path = Files().Get(lines).path;
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    const char* argv[] = {"sort", "-o", "/dev/null", path.c_str(), nullptr};
    Clock::duration timed{};
    double child_seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sort", nullptr, nullptr, const_cast<char**>(argv), envp) != 0) {
            state.SkipWithError("sort could not be started");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sort failed");
            break;
        }
        timed += Clock::now() - start;
        child_seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    CountTimePerLine(state, timed, lines);
    if (!PeerSortsAsOurs(path, envp, lines))
        state.SkipWithError("sort's output is not the lines ours sorted, in ours' order");
    state.counters["child_cpu_ms"] =
        child_seconds / double(std::max<int64_t>(int64_t(state.iterations()), 1)) * 1e3;
}

// Both sides of one size. No argument, fixed iteration count or time type is given, since each
// would add to the name: the peer, whose processor time this process does not see, stops once
// its wall time is well past the minimum.
void RegisterSize(const char* name, int32_t lines) {
    benchmark::RegisterBenchmark((std::string(name) + "/ours").c_str(), SortOurs, lines)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + "/gnusort").c_str(), SortGnuSort, lines)
        ->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    RegisterSize("sort_250k", 250000);
    RegisterSize("sort_500k", 500000);
    RegisterSize("sort_1m", 1000000);
    RegisterSize("sort_2m", 2000000);
    RegisterSize("sort_4m", 4000000);
    return true;
}();

}  // namespace
