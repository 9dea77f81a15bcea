// Searches through a 1 GiB buffer against the same searches over the same bytes in one
// contiguous array, in the same run:
//   buffer_absent_literal/ours        a new search from line 1 for a literal the text does not
//                                     hold, through the editor's search command (read cursor
//                                     over blocks)
//   buffer_absent_literal/contiguous  the same plain scan over the array
//   buffer_absent_regex/ours          the same for a regular expression that matches nowhere
//   buffer_absent_regex/contiguous    the matcher entry the buffer search uses (`RegexSearch`)
//                                     over a source serving the array's lines with the buffer's
//                                     line semantics (contiguous_lines_source.h)
//   buffer_regex_matches/ours         every match of a regular expression from the top to the
//                                     end of the buffer: a new search, then repeats until none
//                                     is found
//   buffer_regex_matches/contiguous   `RegexSearch` over the array, again from one byte past
//                                     each match; both sides must count the same matches
// The absent patterns begin with bytes the text holds often and fail late, so both sides try
// many starts: the literal's first seven bytes occur all through the text but never its eighth
// after them, and the regex's first four bytes do but never a digit after them. The matches
// lie all through the buffer (about 3,200, in its lines of 98 and 99 bytes).
// The buffer is read whole at load with a cache of half its size; a node costs more than the
// text it holds, so about a third of the blocks stay resident and the rest are spilled. Each
// search scans the blocks where they lie, in their nodes or in the spill file, without loading
// them.
// Goal: ours at most 1.3x the contiguous time on every case (Release build, pinned, median
// of 5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_check.h"
#include "bench/search/contiguous_lines_source.h"
#include "common/error_codes.h"
#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"
#include "common/text_search.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/editing/search/search_state.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr int64_t kBufferBytes = int64_t(1) << 30;
constexpr int32_t kCacheKilobytes = 512 * 1024;  // half the buffer
// The text's letters step by 7 modulo 23 within a line ("ahovfmtd..."), so "ahovfmt" occurs
// all through it and is never followed by an 'e', nor "ahov" by a digit.
constexpr const char* kAbsentLiteral = "ahovfmte";
constexpr const char* kAbsentRegex = "ahov[0-9]+fmt";
// Eight letters in a row come between two blanks only; followed by 90 more bytes of a line,
// they begin one of the longest lines: about 3,200 matches, evenly through the text.
constexpr const char* kMatchesRegex = "ahovfmtd[a-w ]{90}";

std::string TempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] ? tmp : "/tmp";
}

// Lines of 20 to 99 bytes and a "\n": letters 'a' to 'w', each 7 after the one before modulo
// 23, and a blank in every 9th column.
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
        window->object_type = kTypeForm;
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

// Loaded, then searched once untimed: the first search after the load maps the spilled blocks'
// pages into the spill file's view (page faults over some 700 MB) and takes several times as
// long as any search after it, as the contiguous array's pages were touched when it was made.
// Timed, that one run (a case runs one search per repetition) fell into one of the five
// repetitions and moved the median from run to run.
BufferWindow& Buffer() {
    static BufferWindow buffer;
    static const int warmed = buffer.SearchFromTop(kAbsentLiteral, "");
    (void)warmed;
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

// Matches of `pattern` from the top of the buffer to its end, each search starting one byte
// past the match before; -1 when a search fails otherwise than by finding nothing.
int64_t CountOurs(const char* pattern) {
    BufferWindow& b = Buffer();
    int rc = b.SearchFromTop(pattern, "U");
    int64_t count = 0;
    for (; rc == 0; rc = RepeatBufferSearch(b.window, "", 0)) ++count;
    return rc == kErrStringNotFound ? count : -1;
}

// The text's lines for the matcher, served from the one array.
ContiguousLinesSource& Lines() {
    static ContiguousLinesSource lines(reinterpret_cast<const uint8_t*>(Text().data()),
                                       Text().size());
    return lines;
}

// A compiled forward search, as the buffer search compiles its patterns ('U' syntax).
struct CompiledRegex {
    RegexState regex;
    RegexMatcher matcher;
    explicit CompiledRegex(const char* pattern) {
        RegexCompileOptions options;
        options.syntax = 'U';
        if (CompileRegex(&regex, pattern, int32_t(std::strlen(pattern)), options) != 0) {
            std::abort();
        }
        Lines();  // indexed before any timing
    }
    ~CompiledRegex() {
        FreeRegexStack(&matcher);
        FreeRegexState(&regex);
    }
    // Matches from the array's first byte to its end, as CountOurs counts them; -1 on an error.
    int64_t CountContiguous() {
        ContiguousLinesSource& lines = Lines();
        const RegexTextCallbacks text = lines.Callbacks();
        const uint8_t* const end = reinterpret_cast<const uint8_t*>(Text().data()) + Text().size();
        lines.MoveTo(reinterpret_cast<const uint8_t*>(Text().data()));
        int64_t count = 0;
        for (;;) {
            const int rc = RegexSearch(&matcher, &regex, text);
            if (rc == 1) return count;
            if (rc != 0) return -1;
            ++count;
            if (lines.Position() + 1 >= end) return count;
            lines.MoveTo(lines.Position() + 1);
        }
    }
};

void RegexContiguous(benchmark::State& state, const char* pattern) {
    CompiledRegex compiled(pattern);
    for (auto _ : state) {
        if (compiled.CountContiguous() != 0) {
            state.SkipWithError("found what is not there");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
}

// Both sides state their count under the case's name (bench_check.h): a side that finds none,
// or not as many as the other, fails.
void StateMatchCount(benchmark::State& state, int64_t count) {
    state.counters["matches"] = double(count);
    if (count <= 0) state.SkipWithError("the search failed or found nothing");
    bench_check::ExpectSameResult(state, "buffer_regex_matches", std::to_string(count));
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
}

void MatchesOurs(benchmark::State& state, const char* pattern) {
    Buffer();  // loaded before any timing
    int64_t count = 0;
    for (auto _ : state) count = CountOurs(pattern);
    StateMatchCount(state, count);
}

void MatchesContiguous(benchmark::State& state, const char* pattern) {
    CompiledRegex compiled(pattern);
    int64_t count = 0;
    for (auto _ : state) count = compiled.CountContiguous();
    StateMatchCount(state, count);
}

BENCHMARK_CAPTURE(BufferOurs, buffer_absent_literal, kAbsentLiteral, "")
    ->Name("buffer_absent_literal/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralContiguous, buffer_absent_literal, kAbsentLiteral)
    ->Name("buffer_absent_literal/contiguous")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BufferOurs, buffer_absent_regex, kAbsentRegex, "U")
    ->Name("buffer_absent_regex/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RegexContiguous, buffer_absent_regex, kAbsentRegex)
    ->Name("buffer_absent_regex/contiguous")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchesOurs, buffer_regex_matches, kMatchesRegex)
    ->Name("buffer_regex_matches/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatchesContiguous, buffer_regex_matches, kMatchesRegex)
    ->Name("buffer_regex_matches/contiguous")
    ->Unit(benchmark::kMillisecond);

}  // namespace
