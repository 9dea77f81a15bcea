// Plain-text and regular-expression search over one generated 256 MiB text, each case paired
// with a peer on the same data: glibc memmem for literals, PCRE2 for expressions, both as its
// interpreter runs them and compiled by its JIT. Every case counts all matches from the start
// to the end of the text; where the pattern captures, the captured bytes are counted too, so
// every group must be filled. The sides of a case must come to the same count (and the same
// captured bytes), else the case fails instead of giving a time (bench_check.h). The
// nested-repetition case searches a text of its own line by line, as a buffer search meets it.
// Goal: ours at most 0.8 of the peer's JIT on every case (Release build, pinned, median of 5).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_check.h"
#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"
#include "common/text_search.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr size_t kTextBytes = size_t(256) << 20;

// Lines of lower-case words and numbers; every 64 KiB or so a line holds the rare words
// ("zebra", "Quagmire", "needle" and a long number), so rare cases find a few thousand matches.
const std::string& Text() {
    static const std::string text = [] {
        std::string t;
        t.reserve(kTextBytes);
        std::mt19937 rng(12345);
        static const char* const kWords[] = {"the",    "of",     "and",  "to",    "in",   "buffer",
                                             "line",   "search", "text", "macro", "view", "window",
                                             "cursor", "block",  "file", "word",  "mode", "key"};
        size_t next_rare = 65536;
        while (t.size() < kTextBytes) {
            const int words = 4 + int(rng() % 10);
            for (int w = 0; w < words; ++w) {
                if (w) t += ' ';
                if (rng() % 8 == 0) {
                    t += std::to_string(rng() % 1000);
                } else {
                    t += kWords[rng() % std::size(kWords)];
                }
            }
            if (t.size() >= next_rare) {
                t += " zebra Quagmire needle42 1234567";
                next_rare += 65536;
            }
            t += '\n';
        }
        t.resize(kTextBytes);
        return t;
    }();
    return text;
}

int32_t Size() {
    return int32_t(Text().size());
}

void LiteralOurs(benchmark::State& state, const char* case_name, const char* literal,
                 bool ignore_case) {
    const std::string& text = Text();
    std::string pattern = literal;
    if (ignore_case) {
        for (char& c : pattern) c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    TextSearchTables tables;
    tables.Prepare(pattern.data(), int32_t(pattern.size()), 1, ignore_case, false);
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int32_t start = 1;;) {
            const int32_t at = tables.ScanForward(start, pattern.data(), int32_t(pattern.size()),
                                                  text.data(), Size());
            if (at == 0) break;
            ++found;
            start = at + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    tables.Release();
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["matches"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void LiteralMemmem(benchmark::State& state, const char* case_name, const char* literal) {
    const std::string& text = Text();
    const size_t n = std::strlen(literal);
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (const void* hit = memmem(p, size_t(end - p), literal, n)) {
            ++found;
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["matches"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The bytes the groups of a match captured.
int64_t CapturedBytes(const RegexState& regex) {
    int64_t bytes = 0;
    for (int g = 0; g < kRegexGroupCount; ++g) {
        if (regex.groups_set & (1u << g)) bytes += regex.groups[g].end - regex.groups[g].start;
    }
    return bytes;
}

// What a regex case found, the same text on every side: matches and captured bytes.
std::string RegexResult(int64_t found, int64_t captured) {
    return std::to_string(found) + " matches, " + std::to_string(captured) + " bytes captured";
}

void RegexOurs(benchmark::State& state, const char* case_name, const char* pattern,
               bool ignore_case) {
    const std::string& text = Text();
    RegexState regex;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.ignore_case = ignore_case;
    if (CompileRegex(&regex, pattern, int32_t(std::strlen(pattern)), options) != 0) {
        state.SkipWithError("does not compile");
        return;
    }
    RegexMatcher matcher;
    int64_t found = 0, captured = 0;
    for (auto _ : state) {
        found = captured = 0;
        for (int32_t start = 1;;) {
            const int32_t at =
                MatchRegexInString(&matcher, &regex, start, text.data(), Size(), false);
            if (at == 0) break;
            ++found;
            captured += CapturedBytes(regex);
            start = at + (regex.match_length > 0 ? regex.match_length : 1);
        }
        benchmark::DoNotOptimize(found);
    }
    FreeRegexStack(&matcher);
    FreeRegexState(&regex);
    bench_check::ExpectSameResult(state, case_name, RegexResult(found, captured));
    state.counters["matches"] = double(found);
    state.counters["captured"] = double(captured);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// The peer's compiled pattern, by its JIT when `jit`; null when it does not compile.
pcre2_code* CompilePeer(const char* pattern, bool ignore_case, bool jit) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     ignore_case ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
    if (code && jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) != 0) {
        pcre2_code_free(code);
        return nullptr;
    }
    return code;
}

// One match by the peer as it was compiled: the JIT's own entry skips the interpreter's checks.
int PeerMatch(pcre2_code* code, bool jit, const std::string_view subject, PCRE2_SIZE start,
              pcre2_match_data* data) {
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    return jit ? pcre2_jit_match(code, bytes, subject.size(), start, 0, data, nullptr)
               : pcre2_match(code, bytes, subject.size(), start, 0, data, nullptr);
}

void RegexPcre2(benchmark::State& state, const char* case_name, const char* pattern,
                bool ignore_case, bool jit) {
    const std::string& text = Text();
    pcre2_code* code = CompilePeer(pattern, ignore_case, jit);
    if (!code) {
        state.SkipWithError("does not compile");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    int64_t found = 0, captured = 0;
    for (auto _ : state) {
        found = captured = 0;
        for (PCRE2_SIZE start = 0;;) {
            const int rc = PeerMatch(code, jit, text, start, data);
            if (rc < 0) break;
            const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
            ++found;
            for (int g = 1; g < rc; ++g) {
                if (v[2 * g] != PCRE2_UNSET) captured += int64_t(v[2 * g + 1] - v[2 * g]);
            }
            start = v[1] > v[0] ? v[1] : v[0] + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    bench_check::ExpectSameResult(state, case_name, RegexResult(found, captured));
    state.counters["matches"] = double(found);
    state.counters["captured"] = double(captured);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// 64 MiB of lines for a nested repetition such as "(a+)*b": most are runs of 20 to 40 a's with
// no b (tried naively, every way to split the run is tried from every start), some end in the
// b, the rest are ordinary words.
const std::vector<std::string_view>& NestedLines() {
    static std::string text;
    static const std::vector<std::string_view> lines = [] {
        constexpr size_t kBytes = size_t(64) << 20;
        text.reserve(kBytes + 128);
        std::vector<size_t> ends;
        std::mt19937 rng(2026);
        static const char* const kWords[] = {"the", "buffer", "and", "block", "macro", "a",
                                             "bar",  "view",   "tab", "key"};
        while (text.size() < kBytes) {
            const uint32_t kind = rng() % 10;
            if (kind < 6) {
                text.append(20 + rng() % 21, 'a');
            } else if (kind < 8) {
                text.append(5 + rng() % 36, 'a');
                text += 'b';
            } else {
                for (int w = 0, words = 4 + int(rng() % 8); w < words; ++w) {
                    if (w) text += ' ';
                    text += kWords[rng() % std::size(kWords)];
                }
            }
            ends.push_back(text.size());
            text += '\n';
        }
        std::vector<std::string_view> out;
        size_t start = 0;
        for (size_t end : ends) {
            out.emplace_back(text.data() + start, end - start);
            start = end + 1;
        }
        return out;
    }();
    return lines;
}

int64_t NestedBytes() {
    int64_t bytes = 0;
    for (std::string_view line : NestedLines()) bytes += int64_t(line.size()) + 1;
    return bytes;
}

void NestedOurs(benchmark::State& state, const char* case_name, const char* pattern) {
    const auto& lines = NestedLines();
    RegexState regex;
    RegexCompileOptions options;
    options.syntax = 'U';
    if (CompileRegex(&regex, pattern, int32_t(std::strlen(pattern)), options) != 0) {
        state.SkipWithError("does not compile");
        return;
    }
    RegexMatcher matcher;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::string_view line : lines) {
            const int32_t size = int32_t(line.size());
            for (int32_t start = 1; start <= size;) {
                const int32_t at =
                    MatchRegexInString(&matcher, &regex, start, line.data(), size, false);
                if (at == 0) break;
                ++found;
                start = at + (regex.match_length > 0 ? regex.match_length : 1);
            }
        }
        benchmark::DoNotOptimize(found);
    }
    FreeRegexStack(&matcher);
    FreeRegexState(&regex);
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["matches"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * NestedBytes());
}

void NestedPcre2(benchmark::State& state, const char* case_name, const char* pattern, bool jit) {
    const auto& lines = NestedLines();
    pcre2_code* code = CompilePeer(pattern, false, jit);
    if (!code) {
        state.SkipWithError("does not compile");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    int64_t found = 0, failed = 0;
    for (auto _ : state) {
        found = failed = 0;
        for (std::string_view line : lines) {
            for (PCRE2_SIZE start = 0; start < line.size();) {
                const int rc = PeerMatch(code, jit, line, start, data);
                if (rc < 0) {
                    failed += rc != PCRE2_ERROR_NOMATCH;
                    break;
                }
                const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
                ++found;
                start = v[1] > v[0] ? v[1] : v[0] + 1;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    if (failed) state.SkipWithError("the peer gave up on some lines");
    bench_check::ExpectSameResult(state, case_name, std::to_string(found));
    state.counters["matches"] = double(found);
    state.SetBytesProcessed(int64_t(state.iterations()) * NestedBytes());
}

// Literals: absent, rare, and rare without regard to case (the peer matches the exact case).
BENCHMARK_CAPTURE(LiteralOurs, absent_literal, "absent_literal", "xylophone", false)
    ->Name("absent_literal/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralMemmem, absent_literal, "absent_literal", "xylophone")
    ->Name("absent_literal/memmem")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralOurs, rare_literal, "rare_literal", "zebra", false)
    ->Name("rare_literal/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralMemmem, rare_literal, "rare_literal", "zebra")
    ->Name("rare_literal/memmem")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralOurs, nocase_literal, "nocase_literal", "quagmire", true)
    ->Name("nocase_literal/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LiteralMemmem, nocase_literal, "nocase_literal", "Quagmire")
    ->Name("nocase_literal/memmem")
    ->Unit(benchmark::kMillisecond);

// Expressions: a literal prefix, a run of a class, an alternation, a word without regard to
// case, and groups to capture; each against the peer interpreted and compiled.
#define NX_REGEX_CASE(name, pattern, ignore_case)                           \
    BENCHMARK_CAPTURE(RegexOurs, name, #name, pattern, ignore_case)         \
        ->Name(#name "/ours")                                               \
        ->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(RegexPcre2, name, #name, pattern, ignore_case, false) \
        ->Name(#name "/pcre2")                                              \
        ->Unit(benchmark::kMillisecond);                                    \
    BENCHMARK_CAPTURE(RegexPcre2, name, #name, pattern, ignore_case, true)  \
        ->Name(#name "/pcre2jit")                                           \
        ->Unit(benchmark::kMillisecond);

NX_REGEX_CASE(literal_prefix, "needle[0-9]+", false)
NX_REGEX_CASE(class_run, "[0-9]{6,}", false)
NX_REGEX_CASE(alternation, "zebra|quagmire|xylophone", false)
NX_REGEX_CASE(nocase_word, "NEEDLE", true)
NX_REGEX_CASE(capture_group, "needle([0-9]+) ([0-9]+)", false)

// A nested repetition, line by line: both must see at once that a line without a b cannot match.
BENCHMARK_CAPTURE(NestedOurs, nested_repeat, "nested_repeat", "(a+)*b")
    ->Name("nested_repeat/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NestedPcre2, nested_repeat, "nested_repeat", "(a+)*b", false)
    ->Name("nested_repeat/pcre2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NestedPcre2, nested_repeat, "nested_repeat", "(a+)*b", true)
    ->Name("nested_repeat/pcre2jit")
    ->Unit(benchmark::kMillisecond);

}  // namespace
