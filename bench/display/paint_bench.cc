// Typing one character in the middle of a 60-row window of C text: the paint after the
// character went into the row image, compared (type_char/ours) with painting the same window
// whole (type_char/full). Both draw into a memory presentation space of the window system with
// its built-in monospaced face; the rows carry the colours of the colouring engine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/display/color_line.h"
#include "engine/display/colour_pool.h"
#include "engine/display/compare_paint.h"
#include "engine/display/edit_screen.h"
#include "engine/display/lexer_registry.h"
#include "engine/display/screen_line_image.h"
#include "engine/display/tests/pm_paint_target.h"
#include "platform/pm/window.h"

namespace {

constexpr int32_t kRows = 60;
constexpr int32_t kColumns = 100;
constexpr int32_t kTypedRow = 30;
constexpr int32_t kTypedColumn = 24;

const char* const kCDefinition =
    "[C]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=char const double for if int return static while\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n"
    "STYLES=DQBACKSLASH\n";

const char* const kLines[] = {
    "/* Counts the lines of a view and the width of the longest one. */",
    "static int count_lines(const char* text, int length) {",
    "    int count = 0x1F + buffer_length(view);",
    "    if (line->flags & 0x80) return -1;",
    "    for (int i = 0; i < n; ++i) total += values[i] * 2.5;",
    "    printf(\"%d lines, %s\\n\", count, \"done\");  // report",
    "    while (cursor != end && *cursor == ' ') ++cursor;",
    "    result = compute_width(text, length, tab_size) / columns;",
    "}",
    "",
};

// A window of rows built from the lines, with the colours the colouring engine gives them.
struct PaintWindow {
    EditScreen screen;
    std::vector<std::string> lines;
    PmPaintTarget target{kColumns * 8 + 40, kRows * 16 + 16};

    PaintWindow() {
        screen.line_height = 16;
        screen.font_height = 16;
        screen.character_width = 8;
        screen.fixed_pitch = 1;
        screen.row_count = kRows + 1;
        screen.visible_rows = kRows;
        screen.capacity = kColumns + 8;
        screen.width = kColumns * 8 + 40;
        screen.height = kRows * 16 + 16;
        screen.line_number_width = 4;
        screen.line_number_gap = 4;
        screen.text_margin = 40;
        screen.default_margin_colour = kColourLineNumber;
        screen.new_rows.reset(AllocScreenLines(screen.row_count, screen.capacity));
        screen.previous_rows.reset(AllocScreenLines(screen.row_count, screen.capacity));
        for (int32_t r = 0; r < screen.row_count; ++r)
            lines.push_back(kLines[size_t(r) % std::size(kLines)]);
    }
    void Build() {
        BeginLexing(FindLexerByName("C", false), nullptr, false);
        int32_t state = 0;
        for (int32_t r = 0; r < screen.row_count; ++r) {
            const std::string& line = lines[size_t(r)];
            std::vector<uint8_t> colours(line.size() + 1);
            const int32_t tail = ColorLine(line.data(), int32_t(line.size()), colours.data(), state);
            state = ComputeLineEndState(line.data(), int32_t(line.size()), state, nullptr);
            BeginScreenLine(&screen, r, screen.text_margin, 0, 0);
            AppendRunColors(&screen, nullptr, r, reinterpret_cast<const uint8_t*>(line.data()),
                            int32_t(line.size()), colours.data());
            SetLineTailColor(&screen, r, (tail & 0x1F) != 0 ? kColourComment : kColourText);
            const std::string number = std::to_string(r + 100);
            SetLineNumberText(&screen, r, number.c_str());
        }
    }
    void PaintWhole() {
        screen.painted_focus_row = -1;
        EraseEditWindowMargins(&screen, target, kColourText, {0, 0, screen.width, screen.height},
                               screen.row_count);
        ComparePaintRows(&screen, screen.row_count, target);
    }
};

struct PaintSession {
    PaintSession() {
        pm::InitOptions o;
        o.width = 320;
        o.height = 240;
        pm::Initialize(std::move(o));
        LoadLexerText(kCDefinition, "bench.qlx");
        for (int32_t i = 1; i <= 70; ++i) {
            AllocColorIndex();
            SetColorEntry(i, (i * 0x251F3) & 0x7F7F7F, 0xFFFFFF, 0);
        }
    }
    ~PaintSession() {
        BeginLexing(nullptr, nullptr, false);
        ReleaseColorPool();
        pm::Terminate();
    }
};

// Each iteration types the character or takes it out again, rebuilds the row images and
// paints; `whole` paints the window whole instead of comparing.
void TypeChar(benchmark::State& state, bool whole) {
    PaintSession session;
    PaintWindow window;
    window.Build();
    window.PaintWhole();
    std::string& line = window.lines[kTypedRow];
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed)
            line.erase(kTypedColumn, 1);
        else
            line.insert(kTypedColumn, 1, 'x');
        typed = !typed;
        window.Build();
        state.ResumeTiming();
        if (whole)
            window.PaintWhole();
        else
            ComparePaintRows(&window.screen, window.screen.row_count, window.target);
    }
}

void BM_TypeCharOurs(benchmark::State& state) {
    TypeChar(state, false);
}
void BM_TypeCharFull(benchmark::State& state) {
    TypeChar(state, true);
}

}  // namespace

BENCHMARK(BM_TypeCharOurs)->Name("type_char/ours");
BENCHMARK(BM_TypeCharFull)->Name("type_char/full");
