// Typing one character in the middle of a 60-row window of C text: the paint after the
// character went into the row image, compared (type_char/ours) with painting the same window
// whole (type_char/full). Both draw into a memory presentation space of the window system with
// its built-in monospaced face; the rows carry the colors of the coloring engine.
//
// Coloring and painting a whole window of text where about a third of the characters are
// beyond ASCII (accents, CJK from a fallback font, an emoji; color_paint_utf8/ours) against the
// same window of the ASCII text it was made from (color_paint_utf8/ascii): each iteration
// colors the lines, decides each line's coding, builds the row images and paints them all.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/utf8.h"
#include "desktop/frontend/tests/display/winsys_paint_target.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/screen/screen_host.h"
#include "engine/display/screen/screen_line_image.h"
#include "winsys/core/font.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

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

// A window of rows built from the lines, with the colors the coloring engine gives them.
struct PaintWindow {
    EditScreen screen;
    std::vector<std::string> lines;
    WinsysPaintTarget target{kColumns * 8 + 40, kRows * 16 + 16};

    PaintWindow() {
        screen.line_height = 16;
        screen.font_height = 16;
        screen.character_width = 8;
        screen.fixed_pitch = 1;
        screen.row_count = kRows + 1;
        screen.visible_rows = kRows;
        screen.capacity = 4 * kColumns;  // room for a row of four-byte characters
        screen.width = kColumns * 8 + 40;
        screen.height = kRows * 16 + 16;
        screen.line_number_width = 4;
        screen.line_number_gap = 4;
        screen.text_margin = 40;
        screen.default_margin_color = kColorLineNumber;
        screen.new_rows.reset(AllocScreenLines(screen.row_count, screen.capacity));
        screen.previous_rows.reset(AllocScreenLines(screen.row_count, screen.capacity));
        screen.char_widths = std::make_unique<std::unordered_map<char32_t, int32_t>>();
        for (int32_t r = 0; r < screen.row_count; ++r)
            lines.push_back(kLines[size_t(r) % std::size(kLines)]);
    }
    void Build() {
        BeginLexing(FindLexerByName("C", false), nullptr, false);
        int32_t state = 0;
        for (int32_t r = 0; r < screen.row_count; ++r) {
            const std::string& line = lines[size_t(r)];
            std::vector<uint8_t> colors(line.size() + 1);
            const int32_t tail = ColorLine(line.data(), int32_t(line.size()), colors.data(), state);
            state = ComputeLineEndState(line.data(), int32_t(line.size()), state, nullptr);
            BeginScreenLine(&screen, r, screen.text_margin, 0, 0);
            if (CodingOfLine(reinterpret_cast<const uint8_t*>(line.data()), int64_t(line.size())) ==
                RowCoding::kUtf8)
                SetLineUtf8(&screen, r);
            AppendRunColors(&screen, nullptr, r, reinterpret_cast<const uint8_t*>(line.data()),
                            int32_t(line.size()), colors.data());
            SetLineTailColor(&screen, r, (tail & 0x1F) != 0 ? kColorComment : kColorText);
            const std::string number = std::to_string(r + 100);
            SetLineNumberText(&screen, r, number.c_str());
        }
    }
    void PaintWhole() {
        screen.painted_focus_row = -1;
        EraseEditWindowMargins(&screen, target, kColorText, {0, 0, screen.width, screen.height},
                               screen.row_count);
        ComparePaintRows(&screen, screen.row_count, target);
    }
};

struct PaintSession {
    PaintSession() {
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        winsys::Initialize(std::move(o));
        LoadLexerText(kCDefinition, "bench.qlx");
        for (int32_t i = 1; i <= 70; ++i) {
            AllocColorIndex();
            SetColorEntry(i, (i * 0x251F3) & 0x7F7F7F, 0xFFFFFF, 0);
        }
    }
    ~PaintSession() {
        BeginLexing(nullptr, nullptr, false);
        ReleaseColorPool();
        winsys::Terminate();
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

// Measures characters beyond ISO-8859-1 in the built-in monospaced face, as the front end's
// host does in the editor font (with the window system's fallback fonts).
class MonospacedHost final : public ScreenHost {
  public:
    MonospacedHost() : space_(winsys::CreateMemoryPS(16, 16)) {
        winsys::FontAttrs attrs;
        attrs.face = std::string(winsys::kSystemMonospaced);
        attrs.match = winsys::kMatchSystemMonospaced;
        winsys::CreateLogFont(space_, 1, attrs);
        winsys::SetCharSet(space_, 1);
    }
    ~MonospacedHost() override { winsys::DestroyPS(space_); }
    ScreenTwips Twips() override { return {}; }
    int32_t OpenPaintContext(uint32_t) override { return 0; }
    void ClosePaintContext(int32_t) override {}
    bool ReadFont(int32_t, int32_t, TextFontMetrics*) override { return false; }
    bool ReadFallbackFont(int32_t, TextFontMetrics*) override { return false; }
    int32_t CharWidth(int32_t, char32_t character) override {
        return winsys::QueryCharWidth(space_, character);
    }
    void PictureSize(int32_t, int32_t* width, int32_t* height) override { *width = *height = 0; }
    ClientArea QueryClientArea(uint32_t, bool) override { return {}; }
    bool CreateCursor(uint32_t, int32_t, int32_t, uint32_t) override { return false; }
    void MoveCursor(uint32_t, int32_t, int32_t) override {}
    void ShowCursor(uint32_t, bool) override {}
    void DestroyCursor(uint32_t) override {}
    bool PaintInProgress(uint32_t) override { return false; }

  private:
    winsys::Hps space_;
};

// Every other letter of the ASCII line replaced by a character beyond ASCII, in turn.
std::string WithUtf8Letters(const std::string& ascii) {
    static const char* const kLetters[] = {"\xC3\xA9", "\xC3\xB6", "\xE4\xB8\xAD", "\xC3\xB1",
                                           "\xE6\x96\x87", "\xC3\xBC", "\xF0\x9F\x98\x80",
                                           "\xC3\x9F"};
    std::string out;
    size_t letters = 0;
    for (char c : ascii) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && letters++ % 2 == 1) {
            out += kLetters[(letters / 2) % std::size(kLetters)];
        } else {
            out += c;
        }
    }
    return out;
}

// Each iteration colors and paints the whole window.
void ColorAndPaint(benchmark::State& state, bool utf8) {
    PaintSession session;
    MonospacedHost host;
    ScopedScreenHost scope(&host);
    PaintWindow window;
    int64_t characters = 0, beyond_ascii = 0;
    for (std::string& line : window.lines) {
        if (utf8) line = WithUtf8Letters(line);
        for (char32_t c : Utf8CodePoints(line)) {
            ++characters;
            if (c >= 0x80) ++beyond_ascii;
        }
    }
    for (auto _ : state) {
        window.Build();
        window.PaintWhole();
    }
    state.counters["beyond_ascii_%"] = characters > 0 ? 100.0 * double(beyond_ascii) / double(characters) : 0;
}

void BM_ColorPaintUtf8(benchmark::State& state) {
    ColorAndPaint(state, true);
}
void BM_ColorPaintAscii(benchmark::State& state) {
    ColorAndPaint(state, false);
}

}  // namespace

BENCHMARK(BM_ColorPaintUtf8)->Name("colour_paint_utf8/ours");
BENCHMARK(BM_ColorPaintAscii)->Name("colour_paint_utf8/ascii");
BENCHMARK(BM_TypeCharOurs)->Name("type_char/ours");
BENCHMARK(BM_TypeCharFull)->Name("type_char/full");
