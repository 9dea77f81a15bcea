// The two entry points of the coloring engine and what happens at the start of a line:
// entering the embedded slot the state names, the column comment, continuing a string or
// comment from the line before, column comment records, leading blanks, the preprocessor word
// and line numbers; then one scanner per character until the zero byte after the line.
#include "engine/display/coloring/color_line.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/display/coloring/color_maps.h"
#include "engine/display/coloring/lexer_parser.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/display/coloring/scan_context.h"

namespace engine {

namespace {

constexpr uint32_t kMultilineStringsA =
    kStyleDqMultiline | kStyleSqMultiline | kStyleDqBackslashMl | kStyleSqBackslashMl;
constexpr uint32_t kMultilineStringsB = kStyleDqMlTriples | kStyleSqMlTriples;

// Nothing of the definition can cross a line end.
bool LinesAreIndependent(const LexerDefinition* d) {
    // The multi-line style words share their DQUOTE/SQUOTE bit; test the high bits only.
    const uint32_t ml_a = kMultilineStringsA & ~(kStyleDquote | kStyleSquote);
    return d->ml_comment_count == 0 && (d->style_a & ml_a) == 0 &&
           (d->style_b & (kMultilineStringsB | kStyleHtml | kStyleHereDocument)) == 0;
}

// Copies the line into the context's work buffer with its zero byte and padding. Most lines
// are short, and are copied here in four 16-byte pieces at most that may overlap rather than
// by a library call; the pieces are read inside the line only.
void LoadLine(ColorScanContext& x, const char* text, int32_t length) {
    const size_t n = size_t(length);
    if (x.work.size() < n + kLinePadding) x.work.resize(n + kLinePadding);
    char* out = x.work.data();
    if (n > 64) {
        std::memcpy(out, text, n);
    } else if (n >= 16) {
        const size_t second = std::min<size_t>(16, n - 16);
        const size_t third = std::min<size_t>(32, n - 16);
        std::memcpy(out, text, 16);
        std::memcpy(out + second, text + second, 16);
        std::memcpy(out + third, text + third, 16);
        std::memcpy(out + n - 16, text + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, text, 8);
        std::memcpy(out + n - 8, text + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, text, 4);
        std::memcpy(out + n - 4, text + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = text[i];
    }
    std::memset(out + n, 0, kLinePadding);
    x.line_start = x.work.data();
    x.line_end = x.line_start + length;
    x.cur = x.line_start;
}

// The start of a line in normal text: column records, blanks, preprocessor word, line number.
// False when the line is finished.
bool ScanLineStart(ColorScanContext& x) {
    LexerDefinition* d = x.def;
    if (d->line_comment_count > 0) {
        const int32_t found = CheckColumnComments(x);
        if (found == 5) {
            x.result = x.colors != nullptr ? kStateLineComment : 0;
            return false;
        }
        if (found > 0) {
            const MlCommentRecord& m = d->ml_comments[found - 1];
            char* start = x.cur;
            char* after = std::min(start + m.start_length, x.line_end);
            BeginComment(x, start, after, found);
            return !x.stop;
        }
    }
    char* p = x.cur;
    while (IsBlank(*p)) ++p;
    Paint(x, x.cur, p, kSlotPlain);
    x.cur = p;
    if (d->introducer[0] != 0 && *p == d->introducer[0] &&
        (d->introducer[1] == 0 || p[1] == d->introducer[1])) {
        ScanPreprocessorWord(x);
        if (x.stop) return false;
    }
    if ((d->style_a & kStyleLineNum) && x.cur[0] >= '0' && x.cur[0] <= '9') {
        char* q = x.cur;
        while (*q >= '0' && *q <= '9') ++q;
        Paint(x, x.cur, q, kSlotLineNumber);
        x.cur = q;
    }
    return true;
}

// `paint` is the line's, made from values RunLine holds in registers: the context's fields
// were just stored one by one, and loading several of them at once would wait for the stores.
void MainLoop(ColorScanContext& x, LinePaint paint) {
    if (x.stop) return;
    // The place and what painting needs are kept in registers between scanners; a scanner may
    // change the definition and the color map (entering or leaving embedded text), so they are
    // read again after each one that is called.
    char* p = x.cur;
    const LexerDefinition* d = x.def;
    paint.color_map = x.color_map;
    bool quick = QuickIdentifiersAllowed(x, paint);
    for (;;) {
        // Plain characters are already painted; the zero byte (kZero) ends every run.
        ScannerKind kind = d->scanners[uint8_t(*p++)];
        while (kind == ScannerKind::kCopyChar) {
            // Two characters a step; the second may lie in the padding after the zero byte.
            const ScannerKind next = d->scanners[uint8_t(p[0])];
            const ScannerKind after = d->scanners[uint8_t(p[1])];
            if (next != ScannerKind::kCopyChar) {
                kind = next;
                ++p;
                break;
            }
            kind = after;
            p += 2;
        }
        if (kind == ScannerKind::kIdentifier && quick) {
            // Most words end here without leaving registers.
            if (char* after = QuickIdentifier(x, paint, p)) {
                p = after;
                continue;
            }
        } else if (kind == ScannerKind::kNumber) {
            char* start = p - 1;
            p = NumberEnd(d->style_a, start, p);
            PaintAhead(paint, start, p, kSlotNumber);
            continue;
        } else if (kind == ScannerKind::kZero) {
            if (p > x.line_end) break;  // the zero byte after the line
            continue;                   // a zero byte inside the line is plain
        }
        x.cur = p;
        if (kind == ScannerKind::kIdentifier) {
            ScanIdentifier(x);  // the most frequent scanner, called without the switch
        } else {
            RunScanner(x, kind);
        }
        if (x.stop) return;
        p = x.cur;
        d = x.def;
        paint.color_map = x.color_map;
        quick = QuickIdentifiersAllowed(x, paint);
    }
    x.cur = p;
}

// Continues what the start state says the line begins inside.
void ContinueFromState(ColorScanContext& x, int32_t low) {
    if (low == kStateDoubleQuoted) {
        ContinueDoubleQuoted(x);
        return;
    }
    if (low >= kStateSingleQuoted) {
        ContinueSingleQuoted(x);
        return;
    }
    if (x.pending_tag != nullptr) {
        ContinueTag(x);
        return;
    }
    const int32_t index = low >> 3;
    const int32_t depth = std::clamp(low & 7, 1, MaxCommentDepth(index));
    ScanMlComment(x, x.line_start, depth, index);
}

int32_t RunLine(const char* text, int32_t length, uint8_t* colors, int32_t start_state) {
    ColorScanContext& x = ScanContext();
    length = std::max(length, 0);
    LoadLine(x, text, length);
    char* const line_start = x.line_start;
    char* line_end = x.line_end;
    x.colors = colors;
    x.result = 0;
    x.stop = false;
    x.after_define = false;
    x.next_line_bits = -1;
    const int32_t bits = (start_state >> kEmbeddedShift) & 7;
    if (bits != 0 && x.def != nullptr && EnterEmbeddedSlot(x, bits - 1)) start_state = 0;
    if (x.def == nullptr) {
        if (colors != nullptr) FillColorRun(colors, MainColorMap()[kSlotPlain], length);
        return 0;
    }
    if (x.def->pending_file != nullptr) {
        ParseLexerDefinition(x.def);
    }
    RefillPlain(x);
    LexerDefinition* d = x.def;
    assert(d->scanners[0] == ScannerKind::kZero);  // ends every run of plain characters
    if (d->column_comment_start > 0 && length >= d->column_comment_start) {
        char* cut = x.line_start + d->column_comment_start - 1;
        Paint(x, cut, x.line_end, kSlotComment);
        x.line_end = cut;
        line_end = cut;
        *cut = 0;
    }
    int32_t low = start_state & kStateLowMask;
    if (low > 0 && low < kStateDoubleQuoted && (low >> 3) >= d->ml_comment_count &&
        x.pending_tag == nullptr) {
        low = 0;  // a stored state the definition no longer has
    }
    const EmbeddedLine embedded_line =
        x.host != nullptr ? ColorEmbeddedLine(x) : EmbeddedLine::kScan;
    if (embedded_line == EmbeddedLine::kScan) {
        if (low != 0) {
            ContinueFromState(x, low);
        } else {
            if (x.colors == nullptr && x.host == nullptr && (d->style_b & kStyleHereDocument)) {
                FindHereDocument(x);
            }
            if (!ScanLineStart(x)) x.stop = true;
        }
    }
    if (embedded_line != EmbeddedLine::kDone) MainLoop(x, {colors, line_start, line_end});
    const int32_t embedded = x.next_line_bits >= 0 ? x.next_line_bits : x.embedded_bits;
    return embedded | x.result;
}

}  // namespace

ColorScanContext g_scan_context;

void SelectLexer(LexerDefinition* d) {
    ColorScanContext& x = ScanContext();
    if (d != nullptr && d->pending_file != nullptr) ParseLexerDefinition(d);
    x.def = d;
    x.host = nullptr;
    x.embedded_bits = 0;
    x.pending_language[0] = '\0';
    x.heredoc_terminator[0] = '\0';
}

void BeginLexing(LexerDefinition* d, LexerDefinition* server_script, bool use_embedded_map) {
    SelectLexer(d);
    ColorScanContext& x = ScanContext();
    x.server_script = server_script;
    x.use_embedded_map = use_embedded_map;
    x.color_map = MainColorMap();
    x.pending_tag = nullptr;
    x.pending_quote = 0;
}

int32_t ColorLine(const char* text, int32_t length, uint8_t* colors, int32_t start_state) {
    ColorScanContext& x = ScanContext();
    if (x.color_map == nullptr) x.color_map = MainColorMap();
    return RunLine(text, length, colors, start_state);
}

int32_t ComputeLineEndState(const char* text, int32_t length, int32_t start_state,
                            LexerDefinition** server_script) {
    ColorScanContext& x = ScanContext();
    if (x.color_map == nullptr) x.color_map = MainColorMap();
    if (x.def != nullptr && x.def->pending_file != nullptr) ParseLexerDefinition(x.def);
    if ((start_state >> kEmbeddedShift) == 0 && x.host == nullptr &&
        (x.def == nullptr || LinesAreIndependent(x.def))) {
        return 0;
    }
    x.server_script_out = server_script;
    const int32_t state = RunLine(text, length, nullptr, start_state);
    x.server_script_out = nullptr;
    return state;
}

bool IsTagState(int32_t state) {
    const ColorScanContext& x = ScanContext();
    const int32_t low = state & kStateLowMask;
    if (low == 0 || low >= kStateDoubleQuoted || x.def == nullptr) return false;
    return x.def->ml_comments[low >> 3].tags != nullptr;
}

bool IsHtmlTagState(int32_t state) {
    const ColorScanContext& x = ScanContext();
    return x.def != nullptr && (x.def->style_b & kStyleHtml) && IsTagState(state);
}

void FillColorRun(uint8_t* colors, uint8_t color, int32_t count) {
    if (count > 0) std::memset(colors, color, size_t(count));
}

}  // namespace engine
