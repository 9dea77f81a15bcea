#include "engine/editing/keys/keyin.h"

#include <string>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/utf8.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/error_report.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/tab_stops.h"

namespace engine {

namespace {

// How typed text goes in: the one record of the insert mode and the right-margin macro.
struct TypingState {
    bool insert = true;
    // -1 not looked up yet; 0 none; else the names index of `_on_RightMargin`.
    int32_t right_margin_macro = -1;
};
TypingState g_typing;

constexpr uint32_t kImaginaryLine = 0x200000;
constexpr uint32_t kRefreshWindowText = 0x1;

std::string LineText(const PositionRecord* view, const LinePosition& line, int* error) {
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, line, StoreOf(view));
    if (length < 0) {
        *error = int(length);
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), size_t(length));
}

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

size_t TrailingBlanksAndTabs(const std::string& s) {
    size_t n = 0;
    while (n < s.size() && IsBlankOrTab(s[s.size() - 1 - n])) ++n;
    return n;
}

// Pads the line of `n` bytes up to the cursor; *p becomes the position after the new text.
int PadToCursor(PositionRecord* view, int64_t n, int32_t* p) {
    BufferRecord* buffer = view->buffer;
    int error = 0;
    std::string text = LineText(view, LineOf(*view), &error);
    if (error < 0) return error;
    const bool tabs = BufferRecordLength(buffer) == 0 && buffer->indent_with_tabs != 0;
    const std::string padding(size_t(*p - 1 - n), tabs ? '\t' : ' ');
    text += padding;
    if (tabs) {
        // Whole tabs stay where they end before the cursor; the rest becomes blanks.
        const TabStops* stops = ColumnStops(buffer);
        std::string expanded(size_t(ExpandTabsInText(nullptr, Bytes(text), int64_t(text.size()), 1,
                                                     view->column, 'S', stops, nullptr)),
                             ' ');
        ExpandTabsInText(reinterpret_cast<uint8_t*>(expanded.data()), Bytes(text),
                         int64_t(text.size()), 1, view->column, 'S', stops, nullptr);
        text = std::move(expanded);
    }
    BufferEdit edit(buffer);
    const int rc = hreplacelineb(edit.edit(), LineOf(*view), Bytes(text), int64_t(text.size()), true);
    if (rc < 0) return rc;
    *p = int32_t(text.size()) + 1;
    return 0;
}

// True when the bytes before 0-based `at` end in a UTF-8 sequence that `ch` continues: typing
// puts a character's bytes in one by one, and only its first byte takes the place of the
// character under the cursor when overwriting.
bool ContinuesTypedCharacter(const PositionRecord* view, int64_t at, uint8_t ch) {
    if (!IsUtf8Continuation(ch)) return false;
    int error = 0;
    const std::string line = LineText(view, LineOf(*view), &error);
    if (error < 0 || at > int64_t(line.size())) return false;
    return ContinuesUtf8Sequence(reinterpret_cast<const uint8_t*>(line.data()), size_t(at), ch);
}

// Overwriting replaces the whole character under the cursor (a UTF-8 character with its marks),
// so that no stray byte of it is left behind.
int PutCharacter(PositionRecord* view, uint8_t ch, int32_t p, int64_t n) {
    const int32_t replaced = !g_typing.insert && p <= n && !ContinuesTypedCharacter(view, p - 1, ch)
                                 ? CharacterBytesAt(view, p - 1)
                                 : 0;
    BufferEdit edit(view->buffer);
    int rc = 0;
    if (replaced > 0) rc = hDeleteLineText(edit.edit(), LineOf(*view), p - 1, replaced);
    if (rc == 0) rc = hInsertLineText(edit.edit(), LineOf(*view), p - 1, &ch, 1, nullptr);
    MarkViewRefresh(view, kRefreshLineText);
    return rc;
}

// The indentation that puts text at 1-based column `left`.
std::string MakeIndent(const BufferRecord* buffer, int32_t left) {
    std::string indent;
    int32_t column = 1;
    if (buffer->indent_with_tabs != 0 && BufferRecordLength(buffer) == 0) {
        for (;;) {
            const int32_t stop = NextTabStop(buffer->tab_stops, column);
            if (stop <= column || stop > left) break;
            indent += '\t';
            column = stop;
        }
    }
    if (left > column) indent.append(size_t(left - column), ' ');
    return indent;
}

// What follows the cursor line: its text without trailing blanks and tabs (m bytes), the
// number t of those, and f, the 1-based position of its first character that is not a blank
// or tab (-1 when it has no text or there is no next line).
struct NextLineShape {
    bool exists = false;
    LinePosition line;
    std::string text;
    size_t trailing = 0;
    int64_t first = -1;
};

int LookAtNextLine(const PositionRecord* view, NextLineShape* next) {
    next->line = LineOf(*view);
    const int rc = NextLine(TextCache(), &next->line, StoreOf(view));
    if (rc == kErrBottomOfFile) return 0;
    if (rc < 0) return rc;
    next->exists = true;
    const int64_t flags = QueryLineFlags(TextCache(), next->line, StoreOf(view));
    if (flags >= 0 && (flags & kImaginaryLine)) return 0;
    int error = 0;
    next->text = LineText(view, next->line, &error);
    if (error < 0) return error;
    next->trailing = TrailingBlanksAndTabs(next->text);
    next->text.resize(next->text.size() - next->trailing);
    for (size_t i = 0; i < next->text.size(); ++i) {
        if (!IsBlankOrTab(next->text[i])) {
            next->first = int64_t(i) + 1;
            break;
        }
    }
    return 0;
}

// The 0-based index where the line is broken.
int64_t FindBreak(const std::string& line, int64_t c, int32_t left) {
    int64_t b = c;
    const int64_t n = int64_t(line.size());
    while (b < n && IsBlankOrTab(line[size_t(b)])) ++b;
    for (int64_t i = b; i > left; --i) {
        if (IsBlankOrTab(line[size_t(i - 1)])) return i;
    }
    return c;
}

int WrapWord(WindowRecord* window, PositionRecord* view, int32_t p) {
    BufferRecord* buffer = view->buffer;
    const int32_t left = buffer->left_margin;
    const int32_t right = buffer->right_margin;
    NextLineShape next;
    int rc = LookAtNextLine(view, &next);
    if (rc < 0) return ShowErrorAndStopMacro(rc);
    int error = 0;
    const std::string line = LineText(view, LineOf(*view), &error);
    if (error < 0) return ShowErrorAndStopMacro(error);
    const int64_t c = TranslateViewColumn(view, right + 1, 'P') - 1;
    int64_t cut = FindBreak(line, c, left);
    if (cut > int64_t(line.size())) cut = int64_t(line.size());

    const std::string indent = MakeIndent(buffer, left);
    std::string carried = indent + line.substr(size_t(cut));
    if (buffer->word_wrap_flags & (kWrapTrimBlanksA | kWrapTrimBlanksB)) {
        while (!carried.empty() && carried.back() == ' ') carried.pop_back();
    }
    const bool blank_added = carried.empty() || !IsBlankOrTab(carried.back());
    if (blank_added) carried += ' ';

    BufferEdit edit(buffer);
    bool joined = false;
    if (g_typing.insert && next.first != -1) {
        std::string with_next = carried + next.text.substr(size_t(next.first - 1));
        const int32_t shown = TranslateTextColumn(Bytes(with_next), int64_t(with_next.size()), 0,
                                                  'L', ColumnStops(buffer));
        if (shown <= right) {
            with_next.append(next.trailing, ' ');
            rc = hreplacelineb(edit.edit(), next.line, Bytes(with_next),
                               int64_t(with_next.size()), true);
            joined = true;
        }
    }
    if (!joined) {
        if (blank_added) carried.pop_back();
        LinePosition at = LineOf(*view);
        rc = hinsertline(edit.edit(), &at, Bytes(carried), int64_t(carried.size()));
    }
    if (rc == 0 && cut < int64_t(line.size())) {
        rc = hDeleteLineText(edit.edit(), LineOf(*view), cut, int64_t(line.size()) - cut);
    }
    MarkViewRefresh(view, kRefreshWindowText);
    if (rc < 0) return ShowErrorAndStopMacro(rc);

    if (p - 1 < cut) return CursorRight();
    rc = MoveCursorLines(LineStep::kNext, 1);
    if (rc < 0) return rc;
    view->left_edge = 0;
    const int32_t q = p + int32_t(indent.size()) - int32_t(cut);
    SetCursorColumn(TranslateViewColumn(view, q, 'I') - 1, window);
    if (q != 0) CursorRight();
    return 0;
}

bool PastRightMargin(const PositionRecord* view) {
    const BufferRecord* buffer = view->buffer;
    if (BufferRecordLength(buffer) != 0 || !(buffer->word_wrap_flags & kWrapWhileTyping)) return false;
    int error = 0;
    const std::string line = LineText(view, LineOf(*view), &error);
    if (error < 0) return false;
    const int64_t k = int64_t(line.size() - TrailingBlanksAndTabs(line));
    return TranslateViewColumn(view, int32_t(k + 1), 'I') - 1 > buffer->right_margin;
}

int32_t RightMarginMacro() {
    if (g_typing.right_margin_macro < 0)
        g_typing.right_margin_macro = Macros().FindMacroProcedure("_on_RightMargin");
    return g_typing.right_margin_macro;
}

}  // namespace

bool& InsertState() {
    return g_typing.insert;
}

void ResetRightMarginLookup() {
    g_typing.right_margin_macro = -1;
}

int Keyin(uint8_t ch) {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (OnLineZero(view)) return 0;
    if ((view->buffer->modified & 1) == 0) MarkViewRefresh(view, kRefreshModifiedIndicator);
    int32_t p = ExpandTabAtColumn(view, view->column);
    if (p < 0) return p;
    int64_t n = CursorLineLength(view);
    if (n < 0) return int(n);
    if (p - 1 > n) {
        const int rc = PadToCursor(view, n, &p);
        if (rc < 0) return rc;
        n = p - 1;
    }
    int rc = PutCharacter(view, ch, p, n);
    if (rc < 0) return rc;
    if (!PastRightMargin(view)) return CursorRight();
    if (const int32_t macro = RightMarginMacro(); macro > 0) {
        CursorRight();
        Macros().CallMacroNested(macro, nullptr, 0);
        return 0;
    }
    return WrapWord(window, view, p);
}

}  // namespace engine
