// Coloring one million generated lines of C from the top, each line from the state the line
// before left. The peer is the least work any per-byte colorer does: every byte classified
// through a 256-entry table into one color byte. Both write one color byte per text byte.
// Goal: ours at most 3 times the table's time (Release build, pinned, median of 5).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_registry.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr int32_t kLines = 1000000;

// The [C] heading gives the name that ColorLinesOurs looks up, so the two have to stay the same.
const char* const kCDefinition =
    "[C]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=auto break case char const continue default do double else enum extern float\n"
    "KEYWORDS=for goto if inline int long register restrict return short signed sizeof static\n"
    "KEYWORDS=struct switch typedef union unsigned void volatile while bool true false\n"
    "PPKEYWORDS=#include #define #undef #if #ifdef #ifndef #elif #else #endif #pragma\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH SQBACKSLASH DQBACKSLASHML XHEX EFLOAT IDPARENFUNCTION\n";

// The generated lines are at most about 60 bytes long, so a million of them stay far below the
// range of the int32_t offsets.
struct Source {
    std::string text;
    std::vector<int32_t> starts;  // line i is [starts[i], starts[i + 1] - 1)
};

// Functions of statements, with comments, strings and preprocessor lines, some of each
// running over several lines.
const Source& Lines() {
    // Built on the first call and then shared, so both benchmarks color the same bytes. They call
    // Lines() before their timed loops, which keeps the building out of the measurement.
    static const Source source = [] {
        Source s;
        // The fixed seed, with plain remainders instead of library distributions, gives the same
        // text on every run.
        std::mt19937 rng(2026);
        static const char* const kStatements[] = {
            "    int count = 0x1F + buffer_length(view);",
            "    if (line->flags & 0x80) return -1;",
            "    for (int i = 0; i < n; ++i) total += values[i] * 2.5;",
            "    printf(\"%d lines, %s\\n\", count, \"done\");",
            "    char c = '\\n';  // the separator",
            "    while (cursor != end && *cursor == ' ') ++cursor;",
            "    static const double scale = 1.0e-3;",
            "    result = compute_width(text, length, tab_size) / columns;",
        };
        auto add = [&](const std::string& line) {
            // The start is taken before the append. If the first line is "}", it starts at 0 and
            // the next at 2, and 2 - 0 - 1 gives its length of 1.
            s.starts.push_back(int32_t(s.text.size()));
            s.text += line;
            s.text += '\n';
        };
        while (int32_t(s.starts.size()) < kLines) {
            // The limits below are cumulative: 4% of picks give a block comment, 4% preprocessor
            // lines, 2% a continued string, 4% a function head, 4% a closing brace and the other
            // 82% a statement.
            const uint32_t pick = rng() % 100;
            if (pick < 4) {
                // All three lines come from one pick, so nothing can land inside the comment
                // before it closes.
                add("/* A comment that explains the function below");
                add("   and runs over three lines of text before");
                add("   it ends. */");
            } else if (pick < 8) {
                add("#include <stdio.h>");
                add("#define MAX_LINES 1000  /* the limit */");
            } else if (pick < 10) {
                add("    const char* message = \"a long string that goes on \\");
                add("over the line end\";");
            } else if (pick < 14) {
                add("int function_" + std::to_string(rng() % 1000) +
                    "(int argument, char* text) {");
            } else if (pick < 18) {
                add("}");
            } else {
                add(kStatements[rng() % std::size(kStatements)]);
            }
        }
        s.starts.resize(kLines);
        s.starts.push_back(int32_t(s.text.size()));
        return s;
    }();
    return source;
}

void ColorLinesOurs(benchmark::State& state) {
    const Source& s = Lines();
    // The benchmark library may call this function several times, so the definition is loaded only
    // when the lookup fails.
    if (FindLexerByName("C", true) == nullptr) LoadLexerText(kCDefinition, "bench.qlx");
    LexerDefinition* c = FindLexerByName("C", true);
    std::vector<uint8_t> colors(4096);
    for (auto _ : state) {
        // Starting over here and with state 0 makes each iteration repeat the same work.
        BeginLexing(c, nullptr, false);
        int32_t start = 0;
        for (int32_t i = 0; i < kLines; ++i) {
            const int32_t length = s.starts[size_t(i) + 1] - s.starts[size_t(i)] - 1;
            const int32_t tail =
                ColorLine(s.text.data() + s.starts[size_t(i)], length, colors.data(), start);
            // A line comment stops at the line end, so its low state bits are cleared and the
            // higher ones kept; otherwise the line after "// the separator" would start inside a
            // comment. Any other tail carries over unchanged.
            start = (tail & kStateLowMask) == kStateLineComment ? tail & ~kStateLowMask : tail;
        }
        benchmark::DoNotOptimize(colors.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.text.size()));
}

void ColorLinesTable(benchmark::State& state) {
    const Source& s = Lines();
    uint8_t table[256];
    for (int c = 0; c < 256; ++c) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // The classes ignore context: "done" with its quotes becomes 20, 2, 2, 2, 2, 20.
        table[c] = word ? 2 : digit ? 19 : (c == '"' || c == '\'') ? 20 : 1;
    }
    std::vector<uint8_t> colors(4096);
    for (auto _ : state) {
        for (int32_t i = 0; i < kLines; ++i) {
            const char* line = s.text.data() + s.starts[size_t(i)];
            const int32_t length = s.starts[size_t(i) + 1] - s.starts[size_t(i)] - 1;
            // The cast keeps the index within 0 to 255 where char is signed.
            for (int32_t k = 0; k < length; ++k) colors[size_t(k)] = table[uint8_t(line[k])];
            // Each line overwrites the same buffer, so this stands inside the line loop to make
            // the compiler keep every line's writes.
            benchmark::DoNotOptimize(colors.data());
        }
        benchmark::ClobberMemory();
    }
    // Line ends are counted though not colored, as in ColorLinesOurs, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.text.size()));
}

}  // namespace

BENCHMARK(ColorLinesOurs)->Name("colour_lines/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ColorLinesTable)->Name("colour_lines/table")->Unit(benchmark::kMillisecond);
