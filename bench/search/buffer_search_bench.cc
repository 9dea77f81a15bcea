// A search over a 1 GiB buffer against the same search over the same bytes in one contiguous
// array, in the same run:
//   buffer_literal/ours        a new search for an absent literal from line 1 of the buffer,
//                              through the editor's search command (read cursor over blocks)
//   buffer_literal/contiguous  the same plain scan over the array
//   buffer_regex/ours          the same for an absent regular expression
//   buffer_regex/contiguous    the matcher over the array
// The buffer is read whole at load with a cache of half its size; a node costs more than the
// text it holds, so about a third of the blocks stay resident and the rest are spilled. Each
// search scans the blocks where they lie, in their nodes or in the spill file, without loading
// them.
// Goal: ours at most 1.3x the contiguous time (Release build, pinned, median of 5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/regex_compile.h"
#include "common/regex_match.h"
#include "common/text_search.h"
#include "engine/editing/buffer_search_command.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/search_state.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

namespace {

constexpr int64_t kBufferBytes = int64_t(1) << 30;
constexpr int32_t kCacheKilobytes = 512 * 1024;  // half the buffer
constexpr const char* kAbsentLiteral = "xylophone";
constexpr const char* kAbsentRegex = "xylo[0-9]+phone";

std::string TempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] ? tmp : "/tmp";
}

// Lines of 20 to 100 lower-case letters and blanks, never holding an 'x'.
const std::string& Text() {
    static const std::string text = [] {
        std::string t;
        t.reserve(size_t(kBufferBytes) + 128);
        uint32_t seed = 1;
        while (int64_t(t.size()) < kBufferBytes) {
            seed = seed * 1103515245 + 12345;
            const size_t length = 20 + (seed >> 16) % 80;
            for (size_t i = 0; i < length; ++i) {
                const char c = char('a' + (seed + i * 7) % 23);  // 'a' to 'w'
                t.push_back((i + seed) % 9 == 0 ? ' ' : c);
            }
            t.push_back('\n');
        }
        t.resize(size_t(kBufferBytes));
        t.back() = '\n';
        return t;
    }();
    return text;
}

// The buffer shown in an editor window, loaded once.
struct BufferWindow {
    BufferRecord* buffer = nullptr;
    WindowRecord* window = nullptr;
    PositionRecord* view = nullptr;
    std::string path;

    BufferWindow() {
        const std::string& text = Text();
        path = TempDirectory() + "/nx_bench_search_" + std::to_string(getpid());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) std::abort();
        close(fd);
        if (InitTextStorage(kCacheKilobytes, TempDirectory().c_str(), 0) != 0) std::abort();
        buffer = CreateBufferRecord();
        auto* store = new TextStore;
        store->source_handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        LoadOptions options;
        options.read_all = true;  // no block is backed by the file: evicted ones are spilled
        LinePosition line;
        if (LoadBufferFile(TextCache(), &line, *store, options) != 0) std::abort();
        AttachBufferText(buffer, store);
        window = AllocWindowRecord();
        window->object_type = kObjectEditorWindow;
        window->text_rows = 40;
        window->text_columns = 120;
        view = AllocPositionRecord();
        view->buffer = buffer;
        LinkPosition(view);
        LinkViewIntoWindow(window, view);
        SetCurrentWindow(window);
        SetLine(view, line);
    }
    ~BufferWindow() { unlink(path.c_str()); }

    // A new search from line 1, column 1: the status.
    int SearchFromTop(const char* pattern, const char* options) {
        LinePosition first;
        InitPositionAtBufferStart(&first, StoreOf(view));
        if (GotoLine(TextCache(), 1, &first, StoreOf(view)) != 0) std::abort();
        SetLine(view, first);
        view->column = 0;
        view->cursor_row = 0;
        return NewBufferSearch(window, pattern, options);
    }
};

BufferWindow& Buffer() {
    static BufferWindow buffer;
    return buffer;
}

void BufferOurs(benchmark::State& state, const char* pattern, const char* options) {
    BufferWindow& b = Buffer();
    for (auto _ : state) {
        if (b.SearchFromTop(pattern, options) != kErrStringNotFound) {
            state.SkipWithError("found what is not there");
            return;
        }
    }
    state.counters["spill_reads"] = double(TextCache().stats().spill_reads);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
}

void LiteralContiguous(benchmark::State& state, const char* literal) {
    const std::string& text = Text();
    const int32_t n = int32_t(std::strlen(literal));
    TextSearchTables tables;
    tables.Prepare(literal, n, 1, false, false);
    for (auto _ : state) {
        const int32_t at = tables.ScanForward(1, literal, n, text.data(), int32_t(text.size()));
        if (at != 0) {
            state.SkipWithError("found what is not there");
            break;
        }
    }
    tables.Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
}

void RegexContiguous(benchmark::State& state, const char* pattern) {
    const std::string& text = Text();
    RegexState regex;
    RegexCompileOptions options;
    options.syntax = 'U';
    if (CompileRegex(&regex, pattern, int32_t(std::strlen(pattern)), options) != 0) std::abort();
    RegexMatcher matcher;
    for (auto _ : state) {
        const int32_t at =
            MatchRegexInString(&matcher, &regex, 1, text.data(), int32_t(text.size()), false);
        if (at != 0) {
            state.SkipWithError("found what is not there");
            break;
        }
    }
    FreeRegexStack(&matcher);
    FreeRegexState(&regex);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
}

BENCHMARK_CAPTURE(BufferOurs, buffer_literal, kAbsentLiteral, "")
    ->Name("buffer_literal/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralContiguous, buffer_literal, kAbsentLiteral)
    ->Name("buffer_literal/contiguous")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BufferOurs, buffer_regex, kAbsentRegex, "U")
    ->Name("buffer_regex/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RegexContiguous, buffer_regex, kAbsentRegex)
    ->Name("buffer_regex/contiguous")->Unit(benchmark::kMillisecond);

}  // namespace
