#include "engine/display/rows/window_rows.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "common/block_heap.h"
#include "common/error_codes.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/recolor.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/line_number_text.h"
#include "engine/display/rows/picture_line_prefix.h"
#include "engine/display/rows/scroll_bars.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/display_hooks.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/display/screen/screen_host.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_call.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"
#include "engine/storage/visible_lines.h"

namespace engine {

namespace {

constexpr uint8_t kShowLineEnds = 0x1;     // buffer special-character flag
constexpr int32_t kEmbeddedBits = 0xE0;    // LineLexState: embedded slot + 1
constexpr int32_t kStateBits = 0x1F;       // LineLexState without the embedded bits
constexpr int32_t kLastCommentState = 28;  // 1-28 comments and tags, above: strings
constexpr uint32_t kLexStateMask = 0xFF;
constexpr const char* kNotEnoughMemoryText = "Not enough memory";
// A column past every line: a character selection running on past its line's end.
constexpr int64_t kToLineEnd = INT64_MAX / 4;

// The shared work buffers of the row build: one each for the program, grown on demand and
// never shrunk. Valid during one row's build.
struct WorkBuffers {
    std::vector<uint8_t> line;     // the row's expanded text
    std::vector<uint8_t> colors;   // one color per expanded character (0: none given)
    std::vector<uint8_t> raw;      // the raw line for the coloring engine
    std::vector<uint8_t> scratch;  // the coloring engine's colors, one per raw byte + 1
    std::vector<uint8_t> hooked;   // the line-coloring hooks' colors, one per raw byte + 1
};
WorkBuffers g_work;

// Grows a work buffer to hold n bytes: to one and a half times the need, so that rows of
// slowly rising length do not reallocate at every row. False (the buffer as it was) when it
// cannot grow.
bool Reserve(std::vector<uint8_t>& v, int64_t n) {
    if (n < 0) return false;
    if (v.size() >= size_t(n)) return true;
    try {
        v.resize(size_t(n) + size_t(n) / 2);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The paint state of one window's row build.
struct RowBuild {
    EditScreen* screen = nullptr;
    WindowRecord* window = nullptr;
    BufferRecord* buffer = nullptr;
    TextStore* store = nullptr;
    LinePosition cursor;
    LinePosition zero;  // line 0
    bool editor_view = true;
    bool highlight = false;
    bool modified_colors = false;
    bool lexer = false;
    // The buffer's line-coloring hooks color its rows (first, second, row image).
    bool color_hooks = false;
    LineColorHook first_hook = nullptr;
    SecondLineColorHook second_hook = nullptr;
    RowImageHook image_hook = nullptr;
    bool margin_hook = false;  // the line-picture hook is asked for each row
    int32_t left_column = 0;  // first visible column (fixed pitch)
    int32_t left_pixel = 0;
    const TabStops* stops = nullptr;
    TabMarks marks_storage{};
    const TabMarks* marks = nullptr;
    bool line_ends = false;
    // The active selection when it is shown in this buffer.
    const PositionRecord* selection_begin = nullptr;
    const PositionRecord* selection_end = nullptr;
    uint8_t selection_type = 0;
    bool selection_exclusive = false;
    // Coloring context: the line the engine colored last (number), -1 none.
    int32_t last_colored_line = -1;
    // The widest line number a row could not show whole.
    int32_t overflowing_number = -1;
    // The buffer's display code-page table (null: the screen's glyph table).
    const uint8_t* code_page = nullptr;
    // The table of UTF-8 rows (Utf8GlyphTable), made on the first UTF-8 row.
    std::array<uint8_t, 256> utf8_table{};
    bool utf8_table_made = false;
    const RowBuildOptions* options = nullptr;
};

// One row's text as GetRowDisplayText leaves it in the work buffers.
struct RowText {
    int64_t length = 0;
    int32_t first_column = 0;  // line column of the first character (the fast path's left)
    bool fast = false;
    bool lexer = false;  // colored by the coloring engine
    bool line_zero = false;
    bool imaginary = false;
    bool cursor_row = false;
    bool band = false;  // the highlighted cursor line: laid on the current-line band
    uint32_t flags = 0;  // the line's flags
    uint8_t text_color = kColorText;
    uint8_t selection_color = kColorSelection;
    int32_t margin_color = 0;
    uint8_t offset = 0;  // embedded-language color offset
    int32_t end_state = 0;
    RowCoding coding = RowCoding::kBytes;  // of the whole expanded line (pixel_columns.h)
};

// The display table of UTF-8 rows: `table` (else the screen's glyph table) for ASCII, every
// other byte kept as it is, since it is part of a sequence.
const uint8_t* Utf8GlyphTable(const EditScreen& screen, const uint8_t* table,
                              std::array<uint8_t, 256>* out) {
    if (table == nullptr && screen.glyph_table) table = screen.glyph_table->data();
    for (int c = 0; c < 256; ++c) {
        (*out)[size_t(c)] = c < 0x80 && table != nullptr ? table[c] : uint8_t(c);
    }
    return out->data();
}

bool IsEmbedded(int32_t state) { return (state & kEmbeddedBits) != 0; }

// The color past the end of a lexer-colored line.
uint8_t EndStateColor(int32_t end_state, uint8_t text_color) {
    const int32_t state = end_state & kStateBits;
    if (state > kLastCommentState) return kColorString;
    if (state >= 1 && !IsTagState(state)) return kColorComment;
    return text_color;
}

int32_t LineNumberOf(RowBuild& b, LinePosition pos) {
    if (pos.line_number >= 0) return pos.line_number;
    if (ComputeLineNumber(TextCache(), &pos, *b.store, LineNumberMode::kRead, nullptr) != 0) {
        return -1;
    }
    return pos.line_number;
}

// Makes the coloring context that the line continues current: a line that starts inside an
// HTML tag needs the lines before it colored in the same pass, from the nearest line whose
// start state needs no context (or line 1).
void BringLexStateToLine(RowBuild& b, const LinePosition& line, int32_t start_state) {
    if (!IsHtmlTagState(start_state)) return;
    const int32_t number = LineNumberOf(b, line);
    if (number < 0 || (b.last_colored_line >= 0 && b.last_colored_line == number - 1)) return;
    if (number <= 1) return;
    BlockCache& cache = TextCache();
    LinePosition from = line;
    int32_t state = 0;
    while (PrevLine(cache, &from, *b.store) == 0 && !SameLine(from, b.zero)) {
        const int64_t flags = QueryLineFlags(cache, from, *b.store);
        if (flags < 0) return;
        state = int32_t(flags & kLexStateMask);
        if (!IsHtmlTagState(state)) break;
    }
    if (SameLine(from, b.zero) && NextLine(cache, &from, *b.store) != 0) return;
    std::vector<uint8_t> scratch;
    while (!SameLine(from, line)) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(cache, &text, false, from, *b.store);
        if (length < 0) return;
        std::vector<uint8_t> copy(text, text + length);
        if (!Reserve(scratch, 2 * length + 1)) return;
        state = ColorLine(reinterpret_cast<const char*>(copy.data()), int32_t(length),
                          scratch.data(), state);
        state = ComputeLineEndState(reinterpret_cast<const char*>(copy.data()), int32_t(length),
                                    state, nullptr);
        if (NextLine(cache, &from, *b.store) != 0) return;
    }
}

// Colors the raw line from its stored start state into `colors`; the tail state.
int32_t ColorLineAt(RowBuild& b, const LinePosition& line, const uint8_t* text, int32_t length,
                    uint8_t* colors, int32_t start_state) {
    BringLexStateToLine(b, line, start_state);
    const int32_t tail =
        ColorLine(reinterpret_cast<const char*>(text), length, colors, start_state);
    b.last_colored_line = line.line_number;
    return tail;
}

void ShowNotEnoughMemory(RowText* out) {
    const int64_t n = int64_t(std::strlen(kNotEnoughMemoryText));
    std::vector<uint8_t>& line = g_work.line;
    std::vector<uint8_t>& colors = g_work.colors;
    if (!Reserve(line, n) || !Reserve(colors, n)) {
        out->length = 0;
        return;
    }
    std::memcpy(line.data(), kNotEnoughMemoryText, size_t(n));
    std::memset(colors.data(), 0, size_t(n));
    out->length = n;
}

// True when the line holds only ASCII bytes (or cannot be read: the row's build reports that),
// so each of its columns is one cell of a fixed-pitch font.
bool AsciiOnly(RowBuild& b, const LinePosition& pos) {
    // Its line ends aside; read where it lies, never joined, however long it is.
    const int64_t n = QueryLineLength(TextCache(), false, pos, *b.store);
    return n <= 0 || LineStartIsAscii(TextCache(), pos, *b.store, n) != 0;
}

// Expands only the visible columns of the line (fixed pitch, no coloring); 1 for the cursor
// row, 0 otherwise, or a read error.
int FastRowText(RowBuild& b, const LinePosition& pos, RowText* out) {
    EditScreen& screen = *b.screen;
    const int32_t width = screen.visible_columns + 1;
    out->fast = true;
    out->first_column = b.left_column;
    const int32_t full = TranslateColumn(TextCache(), *b.store, b.stops, pos, 0, 'L');
    WorkBuffers& work = g_work;
    if (!Reserve(work.line, width) || !Reserve(work.colors, width)) {
        ShowNotEnoughMemory(out);
    } else {
        LineColumnExtras extras;
        extras.attributes = work.colors.data();
        const int64_t n = GetLineColumns(TextCache(), *b.store, b.stops, pos, work.line.data(),
                                         b.left_column + 1, width, 'E', b.line_ends, b.marks,
                                         &extras);
        if (n < 0) return int(n);
        // The expansion pads the window with blanks; the row holds only what the line has.
        const int32_t shown =
            b.line_ends ? TranslateColumn(TextCache(), *b.store, b.stops, pos, 0, 'N') : full;
        out->length = std::clamp<int64_t>(shown - b.left_column, 0, n);
    }
    screen.widest_line = std::max(screen.widest_line, full);
    return out->cursor_row ? 1 : 0;
}

// The line-coloring hooks' colors of the raw line: the first hook (with the window's view on
// the line for the call) or none, then the second. Over the coloring engine's colors
// (`over_lexer`) the hooks' non-zero colors win; otherwise they are the line's colors. 0, -8
// when memory is short, or a read error.
int HookColors(RowBuild& b, const LinePosition& pos, uint32_t flags, int32_t number,
               bool over_lexer) {
    WorkBuffers& work = g_work;
    const uint8_t* text = nullptr;
    const int64_t raw = GetLineText(TextCache(), &text, false, pos, *b.store);
    if (raw < 0) return int(raw);
    if (raw > INT32_MAX / 2 || !Reserve(work.hooked, raw + 1)) return kErrInsufficientMemory;
    std::memset(work.hooked.data(), 0, size_t(raw) + 1);
    const int32_t length = int32_t(raw);
    const int32_t line_number = LineNumberOf(b, pos);
    if (b.first_hook != nullptr) {
        PositionRecord* view = b.window->current_view;
        const PositionRecord saved = *view;
        SetLine(view, pos);
        b.first_hook(b.buffer->id, b.window->id, line_number, number, flags, work.hooked.data(),
                     length, work.hooked.data() + length, 0);
        *view = saved;
    }
    if (b.second_hook != nullptr) b.second_hook(b.buffer->id, line_number, work.hooked.data(), length);
    if (over_lexer) {
        for (int32_t i = 0; i < length; ++i) {
            if (work.hooked[size_t(i)] != 0) work.scratch[size_t(i)] = work.hooked[size_t(i)];
        }
    }
    return 0;
}

// Expands the whole line with the color of each character; 0, -8 when memory is short, or a
// read error.
int GeneralRowText(RowBuild& b, const LinePosition& pos, bool coloring, int32_t start_state,
                   int32_t number, RowText* out) {
    BlockCache& cache = TextCache();
    WorkBuffers& work = g_work;
    const uint8_t* color_source = nullptr;
    if (coloring && b.lexer) {
        const uint8_t* text = nullptr;
        const int64_t raw = GetLineText(cache, &text, false, pos, *b.store);
        if (raw < 0) return int(raw);
        if (raw > INT32_MAX / 2 || !Reserve(work.raw, raw + 1) ||
            !Reserve(work.scratch, std::max<int64_t>(1024, raw + 1))) {
            return kErrInsufficientMemory;
        }
        std::memcpy(work.raw.data(), text, size_t(raw));
        out->end_state = ColorLineAt(b, pos, work.raw.data(), int32_t(raw), work.scratch.data(),
                                     start_state);
        work.scratch[size_t(raw)] = 0;
        color_source = work.scratch.data();
        out->lexer = true;
        if (!IsEmbedded(out->end_state)) out->offset = 0;
    }
    if (coloring && b.color_hooks) {
        const int rc = HookColors(b, pos, out->flags, number, out->lexer);
        if (rc != 0) return rc;
        color_source = out->lexer ? work.scratch.data() : work.hooked.data();
    }
    const int64_t n = GetLineColumns(cache, *b.store, b.stops, pos, nullptr, 1, -1, 'E',
                                     b.line_ends, b.marks, nullptr);
    if (n < 0) return int(n);
    if (!Reserve(work.line, n + 1) || !Reserve(work.colors, n + 1)) {
        return kErrInsufficientMemory;
    }
    LineColumnExtras extras;
    extras.attributes = work.colors.data();
    extras.color_source = color_source;
    const int64_t produced = GetLineColumns(cache, *b.store, b.stops, pos, work.line.data(), 1,
                                            -1, 'E', b.line_ends, b.marks, &extras);
    if (produced < 0) return int(produced);
    out->length = produced;
    out->coding = CodingOfLine(work.line.data(), produced);
    const int32_t shown = b.screen->fixed_pitch
                              ? int32_t(std::min<int64_t>(produced, INT32_MAX))
                              : TextWidth(*b.screen, work.line.data(), int32_t(produced));
    b.screen->widest_line = std::max(b.screen->widest_line, shown);
    return 0;
}

// The text of the line as its row shows it, with its colors, in the work buffers: 1 for the
// cursor row on the fast path, 0 otherwise, -8 when memory is short, or a read error.
int GetRowDisplayText(RowBuild& b, const LinePosition& pos, int32_t number, RowText* out) {
    *out = RowText{};
    out->cursor_row = SameLine(pos, b.cursor);
    const bool highlighted = b.highlight && out->cursor_row;
    if (highlighted) {
        // The line keeps its color coding: plain text takes the current-line color, and the
        // row lies on that color's band (ScreenLine::band_color).
        out->band = true;
        out->text_color = kColorCurrentLineText;
        out->selection_color = kColorCurrentLineSelection;
    }
    if (SameLine(pos, b.zero)) {
        out->line_zero = true;
        const char* text = b.editor_view && TopOfFileLineShown() ? kTopOfFileText : "";
        const int64_t n = int64_t(std::strlen(text));
        if (!Reserve(g_work.line, n) || !Reserve(g_work.colors, n)) return kErrInsufficientMemory;
        std::memcpy(g_work.line.data(), text, size_t(n));
        std::memset(g_work.colors.data(), 0, size_t(n));
        out->length = n;
        out->text_color = kColorText;
        return 0;
    }
    const int64_t flags = QueryLineFlags(TextCache(), pos, *b.store);
    if (flags < 0) return int(flags);
    out->flags = uint32_t(flags);
    out->imaginary = (flags & kLineImaginary) != 0;
    bool coloring = b.lexer || b.color_hooks;
    if (out->imaginary) {
        if (!highlighted) out->text_color = kColorImaginaryLine;
        coloring = false;
    } else if (b.modified_colors && !highlighted) {
        if (flags & kLineInserted) {
            out->margin_color = kColorInsertedLine;
        } else if (flags & kLineModified) {
            out->margin_color = kColorModifiedLine;
        }
    }
    const int32_t start_state = int32_t(flags & kLexStateMask);
    if (coloring && IsEmbedded(start_state)) out->offset = kEmbeddedColorOffset;
    if (b.screen->fixed_pitch && b.editor_view && !coloring && AsciiOnly(b, pos)) {
        return FastRowText(b, pos, out);
    }
    return GeneralRowText(b, pos, coloring, start_state, number, out);
}

// Appends text[from, to) of the work buffers with their base colors, through `table`.
void AppendBase(RowBuild& b, const uint8_t* table, int32_t row, int64_t from, int64_t to) {
    if (to <= from) return;
    const int32_t n = int32_t(std::min<int64_t>(to - from, RowBufferBytes(b.screen->capacity)));
    AppendRunColors(b.screen, table, row, g_work.line.data() + from, n,
                    g_work.colors.data() + from);
}

void AppendOne(RowBuild& b, const uint8_t* table, int32_t row, int64_t from, int64_t to,
               uint8_t color) {
    if (to <= from) return;
    const int32_t n = int32_t(std::min<int64_t>(to - from, RowBufferBytes(b.screen->capacity)));
    AppendRunOneColor(b.screen, table, row, g_work.line.data() + from, n, color);
}

void AppendBlanks(RowBuild& b, int32_t row, int64_t count, uint8_t color) {
    if (count <= 0) return;
    const uint8_t blank = ' ';
    const int32_t n = int32_t(std::min<int64_t>(count, RowBufferBytes(b.screen->capacity)));
    AppendRunOneColor(b.screen, nullptr, row, &blank, -n, color);
}

// The span [*start, *end] of line columns the selection covers on this line, and whether the
// selection runs on past the line's end (its tail is selected). False when the line is not in
// the selection.
bool SelectedSpan(RowBuild& b, const LinePosition& pos, int64_t* start, int64_t* end,
                  bool* tail) {
    if (b.selection_type == 0) return false;
    const LinePosition begin = LineOf(*b.selection_begin);
    const LinePosition last = LineOf(*b.selection_end);
    if (ComparePositions(pos, begin) < 0 || ComparePositions(pos, last) > 0) return false;
    *tail = false;
    if (b.selection_type == kSelectionBlock) {
        *start = b.selection_begin->column;
        *end = b.selection_end->column;
    } else {
        *start = SameLine(pos, begin) ? b.selection_begin->column : 0;
        if (SameLine(pos, last)) {
            *end = b.selection_end->column - (b.selection_exclusive ? 1 : 0);
        } else {
            *end = kToLineEnd;
            *tail = true;
        }
    }
    return true;
}

// Fills in the base colors: the engine's (already overridden by the line's own colors), or
// the line's own colors with the text color where none is given.
void ResolveBaseColors(const RowText& t) {
    if (t.lexer) return;
    uint8_t* colors = g_work.colors.data();
    const uint8_t text = uint8_t(t.text_color + t.offset);
    for (int64_t i = 0; i < t.length; ++i) {
        if (colors[i] == 0) colors[i] = text;
    }
}

// The row's margin picture, in this order: the margin-mark picture of a marked line, the
// line-picture hook's picture, the collapsed and the expanded marker.
int32_t RowMarginPicture(RowBuild& b, const LinePosition& pos, uint32_t flags, int32_t number) {
    const RowBuildOptions& options = *b.options;
    if ((flags & kLineMarginMark) && options.mark_picture != 0) return options.mark_picture;
    if (b.margin_hook) {
        const int64_t old = QueryOldLineNumber(TextCache(), pos, *b.store);
        const int32_t picture =
            CallLinePictureHook(*b.buffer, LineNumberOf(b, pos), number,
                                old < 0 ? 0 : int32_t(std::min<int64_t>(old, INT32_MAX)),
                                b.window->id);
        if (picture != 0) return picture;
    }
    if ((flags & kLineCollapsed) && options.collapsed_picture != 0) return options.collapsed_picture;
    if ((flags & kLineExpanded) && options.expanded_picture != 0) return options.expanded_picture;
    return 0;
}

}  // namespace

const uint8_t* BufferCodePageTable(const BufferRecord* buffer) {
    if (buffer->display_table == 0) return nullptr;
    const char* data = GetBlockData(buffer->display_table);
    int32_t offset = 0;
    // A block shorter than a table is not used (FindBlockOfPointer checks within the length).
    if (data == nullptr || FindBlockOfPointer(data + 255, &offset) != buffer->display_table) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(data);
}

namespace {

const uint8_t* Utf8RowTable(RowBuild& b, const uint8_t* table) {
    if (!b.utf8_table_made) {
        Utf8GlyphTable(*b.screen, table, &b.utf8_table);
        b.utf8_table_made = true;
    }
    return b.utf8_table.data();
}

void BuildEditorRow(RowBuild& b, int32_t row, const LinePosition& pos, const RowText& t,
                    int32_t line_number, bool number_shown) {
    EditScreen* screen = b.screen;
    int64_t first = 0;
    int32_t x = screen->text_margin;
    if (!t.fast && !t.line_zero) {
        if (screen->fixed_pitch && t.coding == RowCoding::kBytes) {
            first = b.left_column;
        } else {
            first = ColumnAtPixel(*screen, row, g_work.line.data(), int32_t(t.length), b.left_pixel,
                                  screen->text_margin, &x, t.coding);
        }
    }
    BeginScreenLine(screen, row, x, t.cursor_row ? 1 : 0, t.margin_color);
    if (t.coding == RowCoding::kUtf8) SetLineUtf8(screen, row);
    if (t.band && !t.line_zero) SetLineBand(screen, row, kColorCurrentLineText);
    if (screen->line_number_width != 0) {
        char number[kLineNumberWidthMax];
        const bool blank = t.imaginary && b.store->imaginary_lines > 0;
        if (!FormatLineNumberText(blank || !number_shown ? -1 : line_number,
                                  screen->line_number_width, number)) {
            b.overflowing_number = std::max(b.overflowing_number, line_number);
        }
        SetLineNumberText(screen, row, number);
    }
    if (!t.line_zero) SetLinePicture(screen, row, RowMarginPicture(b, pos, t.flags, line_number));
    if (b.image_hook != nullptr && !t.line_zero) {
        b.image_hook(b.buffer->id, LineNumberOf(b, pos), g_work.colors.data(),
                     int32_t(std::min<int64_t>(t.length, INT32_MAX)));
    }
    // Line 0 is the editor's own text: never through the buffer's code page.
    const uint8_t* table = t.line_zero ? nullptr : b.code_page;
    if (t.coding == RowCoding::kUtf8) table = Utf8RowTable(b, table);
    ResolveBaseColors(t);
    const uint8_t offset = t.offset;
    const uint8_t selected = uint8_t(t.selection_color + offset);
    const int64_t n = t.length;
    int64_t start = 0, end = 0;
    bool tail_selected = false;
    if (!t.line_zero && SelectedSpan(b, pos, &start, &end, &tail_selected)) {
        if (b.selection_type == kSelectionLine) {
            AppendOne(b, table, row, first, n, selected);
            SetLineTailColor(screen, row, selected);
            return;
        }
        // Line columns to indexes of the expanded text.
        start -= t.first_column;
        if (end != kToLineEnd) end -= t.first_column;
        const uint8_t state_color =
            uint8_t((t.lexer ? EndStateColor(t.end_state, t.text_color) : t.text_color) + offset);
        const bool comment_tail = t.lexer && (t.end_state & kStateBits) != 0;
        const uint8_t base_tail =
            uint8_t((comment_tail ? kColorComment : t.text_color) + offset);
        AppendBase(b, table, row, first, std::min(start, n));
        AppendBlanks(b, row, start - std::max(n, first), state_color);
        const int64_t selected_from = std::max(start, first);
        AppendOne(b, table, row, selected_from, std::min(end + 1, n), selected);
        if (end != kToLineEnd) {
            AppendBlanks(b, row, end + 1 - std::max({n, selected_from}), selected);
            AppendBase(b, table, row, std::max(end + 1, first), n);
        }
        SetLineTailColor(screen, row, tail_selected ? selected : base_tail);
        return;
    }
    AppendBase(b, table, row, first, n);
    const uint8_t tail = t.lexer ? EndStateColor(t.end_state, t.text_color) : t.text_color;
    SetLineTailColor(screen, row, uint8_t(tail + offset));
}

// Rows past the last line: the text color, or a list view's own.
void BuildFillerRow(EditScreen* screen, int32_t row, uint8_t color) {
    BeginScreenLine(screen, row, screen->text_margin, 0, 0);
    SetLineTailColor(screen, row, color);
}

void FindActiveSelection(RowBuild& b) {
    const int32_t handle = ActiveSelection();
    if (handle < 0) return;
    const PositionRecord* begin = SelectionBegin(handle);
    if (begin == nullptr || begin->selection_type == 0 || begin->buffer != b.buffer) return;
    if (IsSingleMark(begin) || begin->buffer_next == nullptr) return;
    b.selection_begin = begin;
    b.selection_end = begin->buffer_next;
    b.selection_type = begin->selection_type;
    b.selection_exclusive = (begin->selection_flags & kSelectionNonInclusive) != 0;
}

bool HighlightOn(const WindowRecord* window, const BufferRecord* buffer) {
    if (window->window_flags & kWindowHighlightOverride) {
        return (window->window_flags & kWindowHighlightOn) != 0;
    }
    return (buffer->display_setting & kDisplayCurrentLine) != 0;
}

// One step to the next row's line; the line number follows unless the line is imaginary. With
// hidden lines, every hidden line is stepped over (and counted). -2024 at the end.
int NextRowLine(RowBuild& b, LinePosition* pos, int32_t* number) {
    BlockCache& cache = TextCache();
    TextStore& store = *b.store;
    const bool flags_matter = store.hidden_lines > 0 || store.imaginary_lines > 0;
    for (;;) {
        const int rc = NextLine(cache, pos, store);
        if (rc != 0) return rc;
        if (!flags_matter) {
            ++*number;
            return 0;
        }
        const int64_t flags = QueryLineFlags(cache, *pos, store);
        if (flags < 0) return int(flags);
        if (!(flags & kLineImaginary)) ++*number;
        if (store.hidden_lines == 0 || !(flags & kLineHidden)) return 0;
    }
}

// A list view's row of the line: its raw text after the flag character.
void BuildListLineRow(RowBuild& b, WindowRecord* window, int32_t row, const LinePosition& pos,
                      const RowBuildOptions& options) {
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, pos, *b.store);
    if (length < 0) return;
    const bool cursor_row = SameLine(pos, b.cursor);
    BuildListRow(b.screen, row, text, int32_t(std::min<int64_t>(length, INT32_MAX)),
                 b.left_pixel, options.list_color, options.list_no_highlight,
                 options.list_pictures, cursor_row && !window->design_mode ? 1 : 0);
}

int BuildRowsOnce(WindowRecord* window, EditScreen* screen, bool full,
                  const RowBuildOptions& options, RowBuild* out) {
    RowBuild& b = *out;
    b.screen = screen;
    b.options = &options;
    PositionRecord* view = window->current_view;
    int32_t row = 0;
    const uint8_t filler = screen->list_mode != 0 ? options.list_color : kColorText;
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) {
        if (full) {
            for (; row < screen->row_count; ++row) BuildFillerRow(screen, row, filler);
        }
        return 0;
    }
    BlockCache& cache = TextCache();
    b.buffer = view->buffer;
    b.store = view->buffer->text;
    TextStore& store = *b.store;
    b.cursor = LineOf(*view);
    InitPositionAtBufferStart(&b.zero, store);
    b.editor_view = screen->list_mode == 0;
    b.highlight = HighlightOn(window, b.buffer);
    b.modified_colors = (b.buffer->display_setting & kDisplayModifiedLines) != 0;
    b.lexer = b.editor_view && IsColorCoded(*b.buffer);
    b.window = window;
    if (b.editor_view) {
        BufferRecord& buffer = *b.buffer;
        const bool coded = BufferRecordLength(&buffer) <= 1 &&
                           (buffer.display_setting & kDisplayColorCoding) != 0;
        b.first_hook =
            coded ? reinterpret_cast<LineColorHook>(DisplayHook(buffer, kLineColorHook)) : nullptr;
        b.second_hook =
            reinterpret_cast<SecondLineColorHook>(DisplayHook(buffer, kSecondLineColorHook));
        b.image_hook = reinterpret_cast<RowImageHook>(DisplayHook(buffer, kRowImageHook));
        b.color_hooks = b.first_hook != nullptr || b.second_hook != nullptr;
        b.margin_hook = options.margin_pictures_hook;
    }
    b.stops = ColumnStops(b.buffer);
    b.marks = TabMarksOf(b.buffer, &b.marks_storage);
    b.line_ends = (b.buffer->show_special & kShowLineEnds) != 0;
    FindActiveSelection(b);
    b.code_page = BufferCodePageTable(b.buffer);
    if (b.lexer) {
        BeginLexing(const_cast<LexerDefinition*>(b.buffer->lexer), nullptr, true);
    }

    // The top line and the horizontal scroll.
    LinePosition pos;
    if (options.detached_top != nullptr) {
        pos = *options.detached_top;
        b.left_pixel = options.detached_left_pixel;
    } else if (IsTopDetached(view)) {
        pos = FirstRowLine(window);
        b.left_pixel = view->detached_left;
    } else {
        pos = b.cursor;
        b.left_pixel = view->left_edge;
        int32_t passed = 0;
        const int rc = MoveLinesVisible(cache, store, &pos, LineStep::kPrevious,
                                        view->cursor_row, &passed, VisibleMotion{});
        if (rc == kErrTopOfFile) {
            // Fewer lines above the cursor than its row: the cursor line goes to the top.
            view->cursor_row = 0;
            pos = b.cursor;
        } else if (rc != 0) {
            return rc;
        }
    }
    b.left_column = screen->character_width > 0 ? b.left_pixel / screen->character_width : 0;
    if (Options().guide_column != 0) screen->left_column = b.left_column;
    // The horizontal bar measures the lines shown now: the rows below raise it again.
    if (b.editor_view) screen->widest_line = 0;
    if (full && SameLine(pos, b.zero) && (!b.editor_view || !TopOfFileLineShown())) {
        if (NextLine(cache, &pos, store) != 0) {
            pos = b.zero;  // an empty buffer: nothing but line 0
        }
    }

    // The first row's line number: shown, or handed to the hooks.
    const bool numbered = screen->line_number_width != 0;
    const bool counted = numbered || b.margin_hook || b.first_hook != nullptr;
    int32_t number = 0;
    if (counted) {
        int32_t real = 0;
        const bool imaginary = store.imaginary_lines > 0;
        pos.line_number = -1;
        const int rc = ComputeLineNumber(cache, &pos, store, LineNumberMode::kRead,
                                         imaginary ? &real : nullptr);
        if (rc != 0) return rc;
        number = imaginary ? real : pos.line_number;
    }

    for (; row < screen->row_count; ++row) {
        if (!b.editor_view) {
            if (full) BuildListLineRow(b, window, row, pos, options);
        } else {
            RowText text;
            const int rc = GetRowDisplayText(b, pos, number, &text);
            if (rc >= 0 && (full || rc == 1)) BuildEditorRow(b, row, pos, text, number, numbered);
        }
        if (NextRowLine(b, &pos, &number) != 0) {
            ++row;
            break;
        }
    }
    if (full) {
        for (; row < screen->row_count; ++row) BuildFillerRow(screen, row, filler);
    }
    return 0;
}

}  // namespace

int BuildWindowRows(WindowRecord* window, EditScreen* screen, bool full,
                    const RowBuildOptions& options) {
    if (!screen->new_rows) return 0;
    PositionRecord* view = window->current_view;
    if (view != nullptr && view->buffer != nullptr && view->buffer->hex_view &&
        screen->list_mode == 0) {
        // Hex views are byte rows from the top that keeps the cursor in view.
        const HexCursorPlace place = LocateHexCursor(window, view->hex_pane, false);
        BuildHexRows(window, screen, place.top, place.left);
        return 0;
    }
    RowBuild build;
    int rc = BuildRowsOnce(window, screen, full, options, &build);
    // A number wider than its column widens the column, and the rows are built again.
    if (rc == 0 && build.overflowing_number >= 0 &&
        screen->line_number_width < kLineNumberWidthMax) {
        SetLineNumberWidth(screen, LineNumberWidthFor(build.overflowing_number));
        RowBuild again;
        rc = BuildRowsOnce(window, screen, true, options, &again);
    }
    if (rc == 0 && screen == window->edit_screen) UpdateWindowScrollBars(window, full);
    return rc;
}

void BuildListRow(EditScreen* screen, int32_t row, const uint8_t* text, int32_t length,
                  int32_t left_pixel, uint8_t list_color, bool no_highlight, bool pictures,
                  int32_t row_flag) {
    int32_t offset = std::min(length, 1);  // the flag character is not shown
    int32_t indent = 0, picture = 0;
    if (pictures) ParsePictureLinePrefix(text, length, &offset, &indent, &picture);
    const uint8_t* shown = text + offset;
    const int32_t count = length - offset;
    int32_t x = screen->text_margin;
    BeginScreenLine(screen, row, x, row_flag, 0);
    if (pictures) {
        // The indent in twips at the layout scale, past the row frame.
        ScreenHost* host = CurrentScreenHost();
        const int32_t twips = host != nullptr ? host->Twips().layout_x : 15;
        const int32_t indent_x = (twips > 0 ? indent / twips : indent) + screen->frame_offset;
        SetLinePictureIndent(screen, row, left_pixel, picture, indent_x);
    }
    // Rows split at column stops are drawn column by column as bytes; others may be UTF-8.
    const RowCoding coding =
        screen->column_stops ? RowCoding::kBytes : CodingOfLine(shown, count);
    const int32_t first = ColumnAtPixel(*screen, row, shown, count, left_pixel,
                                        screen->text_margin, &x, coding);
    if (ScreenLine* line = NewRow(screen, row)) line->x = x;
    if (coding == RowCoding::kUtf8) SetLineUtf8(screen, row);
    const bool marked = length > 0 && text[0] == '>' && !no_highlight;
    const uint8_t color = marked ? kColorListMarked : list_color;
    std::array<uint8_t, 256> utf8_table;
    const uint8_t* table = nullptr;
    if (coding == RowCoding::kUtf8) table = Utf8GlyphTable(*screen, nullptr, &utf8_table);
    if (first < count) AppendRunOneColor(screen, table, row, shown + first, count - first, color);
    SetLineTailColor(screen, row, color);
}

namespace {

// The view's line expanded whole as a row shows it. The line is read once, into the shared
// line buffer, and expanded twice from there (to count, then to fill): nothing between the read
// and the expansions fetches a block, so the read text stays valid. A very long line thus
// costs one copy of its expansion, not three copies of the line.
int64_t ExpandedLine(const PositionRecord* view, std::string* text) {
    BufferRecord* buffer = view->buffer;
    TabMarks marks;
    const TabMarks* shown_marks = TabMarksOf(buffer, &marks);
    const TabStops* stops = ColumnStops(buffer);
    const bool line_ends = (buffer->show_special & kShowLineEnds) != 0;
    const uint8_t* raw = nullptr;
    const int64_t length = GetLineText(TextCache(), &raw, line_ends, LineOf(*view), *buffer->text);
    if (length < 0) return length;
    const int64_t n = ExpandTabsInText(nullptr, raw, length, 1, -1, 'E', stops, shown_marks);
    text->assign(size_t(n), ' ');
    return ExpandTabsInText(reinterpret_cast<uint8_t*>(text->data()), raw, length, 1, -1, 'E',
                            stops, shown_marks);
}

}  // namespace

int GetCursorLineDisplayText(std::string* text) {
    text->clear();
    WindowRecord* window = CurrentWindow();
    const PositionRecord* view = window != nullptr ? TextView(window) : nullptr;
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) {
        return kErrNotAllowedOnObject;
    }
    if (OnLineZero(view)) {
        if (IsEditorTextWindow(window) && TopOfFileLineShown()) text->assign(kTopOfFileText);
        return 0;
    }
    const int64_t n = ExpandedLine(view, text);
    return n < 0 ? int(n) : 0;
}

int GetCursorLineDisplayStart(int64_t columns, bool bytes_need_no_text, std::string* text,
                              RowCoding* coding) {
    text->clear();
    *coding = RowCoding::kBytes;
    WindowRecord* window = CurrentWindow();
    const PositionRecord* view = window != nullptr ? TextView(window) : nullptr;
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) {
        return kErrNotAllowedOnObject;
    }
    BufferRecord* buffer = view->buffer;
    TabMarks marks;
    const TabMarks* shown_marks = TabMarksOf(buffer, &marks);
    if (OnLineZero(view) || shown_marks != nullptr) {
        // Tab marks may be bytes beyond ASCII: the coding is that of the whole shown text.
        const int rc = GetCursorLineDisplayText(text);
        *coding =
            CodingOfLine(reinterpret_cast<const uint8_t*>(text->data()), int64_t(text->size()));
        if (int64_t(text->size()) > columns) text->resize(size_t(std::max<int64_t>(columns, 0)));
        return rc;
    }
    const bool line_ends = (buffer->show_special & kShowLineEnds) != 0;
    if (bytes_need_no_text) {
        // A line of ASCII is coded as bytes: found where the line lies, without joining it.
        const int64_t n = QueryLineLength(TextCache(), line_ends, LineOf(*view), *buffer->text);
        if (n >= 0 && LineStartIsAscii(TextCache(), LineOf(*view), *buffer->text, n) == 1) return 0;
    }
    const uint8_t* raw = nullptr;
    const int64_t length = GetLineText(TextCache(), &raw, line_ends, LineOf(*view), *buffer->text);
    if (length < 0) return int(length);
    // A tab shows as blanks, which are ASCII as a tab is: the shown line is coded as the stored.
    *coding = CodingOfLine(raw, length);
    if (bytes_need_no_text && *coding == RowCoding::kBytes) return 0;
    const TabStops* stops = ColumnStops(buffer);
    const int64_t full = ExpandTabsInText(nullptr, raw, length, 1, -1, 'E', stops, nullptr);
    const int32_t take = int32_t(std::clamp<int64_t>(std::min(full, columns), 0, INT32_MAX));
    text->assign(size_t(take), ' ');
    ExpandTabsInText(reinterpret_cast<uint8_t*>(text->data()), raw, length, 1, take, 'E', stops,
                     nullptr);
    return 0;
}

int32_t FirstVisibleColumn(const EditScreen& screen, const PositionRecord* view) {
    const int32_t byte_columns =
        screen.character_width > 0 ? view->left_edge / screen.character_width : 0;
    if (screen.width_table == nullptr) return byte_columns;
    if (view->buffer == nullptr || view->buffer->text == nullptr || OnLineZero(view)) {
        return screen.fixed_pitch ? byte_columns : 0;
    }
    std::string text;
    const int64_t n = ExpandedLine(view, &text);
    if (n < 0) return int32_t(n);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(std::min<int64_t>(n, INT32_MAX));
    const RowCoding coding = CodingOfLine(bytes, length);
    if (screen.fixed_pitch && coding == RowCoding::kBytes) return byte_columns;
    int32_t x = 0;
    return ColumnAtPixel(screen, view->cursor_row, bytes, length, view->left_edge,
                         screen.text_margin, &x, coding);
}

}  // namespace engine
