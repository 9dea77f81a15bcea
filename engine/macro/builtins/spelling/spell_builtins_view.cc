/*
 * Runs the spelling walk and the suggestion list against the current view and moves its cursor to
 * the result. Both checking entries turn a display column into a 0-based physical one and meet in
 * CheckFromViewColumn, which opens the checker, walks, and translates the stop back to a display
 * column. BuiltinSpellSuggest uses the word remembered by the checker when it gets none, and edits
 * the buffer instead of only reading it.
 */
#include "engine/macro/builtins/spelling/spell_builtins_view.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/spelling/spell_buffer_walk.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/spelling/spell_files.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/storage/line_edit.h"

namespace engine {

namespace {

// The current window and its view, when the view's buffer has text; else null.
PositionRecord* TextViewOfCurrentWindow(WindowRecord** window) {
    *window = CurrentWindow();
    // `*window` is set even when the answer is null; callers use it only after the view has passed
    // this test.
    PositionRecord* view = TextView(*window);
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) return nullptr;
    return view;
}

// Walks from physical column `start` (0-based) of the cursor line over `count` physical
// columns (or one of the walk's ranges). A stop moves the cursor onto the word and fills the
// variables; rc is the stop's status.
int CheckFromViewColumn(ValueMemory* vm, SpellChecker* c, WindowRecord* window,
                        PositionRecord* view, int64_t start, int64_t count,
                        const SpellOutCells& out) {
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    std::string word, replacement;
    SpellBufferStop stop;
    const int rc = CheckWordsFromLine(c, TextCache(), StoreOf(view), LineOf(*view), start, count,
                                      &word, &replacement, kLstrWorkSize, &stop);
    // Without a word there is no place to go to, so only rc changes and the cursor and the
    // variables stay as they are.
    if (rc == kErrNoMoreWords || word.empty()) return SetMacroRc(vm, rc);
    // A negative line number stays -1, because adding passed lines to an unknown number would give
    // a false one. A known 10 with 3 lines passed becomes 13.
    const int32_t number = view->line_number;
    SetLine(view, stop.line);
    view->line_number = number >= 0 ? number + stop.lines_passed : -1;
    // The walk reports a 0-based physical column, the translation takes and gives 1-based ones,
    // and the view stores a 0-based display column; hence the +1 here and the -1 below. It must
    // run after SetLine, since the column belongs to the line stopped at.
    const int32_t column = TranslateViewColumn(view, int32_t(stop.column + 1), 'I');
    view->column = column - 1;
    // A stop on the starting line leaves the window row alone.
    if (stop.lines_passed != 0) {
        SetCursorRow(window, view->cursor_row + stop.lines_passed, 1);
    }
    MarkViewRefresh(view, 0x10);
    SetCellBytes(vm, out.word, word.data(), int32_t(word.size()));
    SetCellBytes(vm, out.replacement, replacement.data(), int32_t(replacement.size()));
    SetCellInt(vm, out.place, column);
    return SetMacroRc(vm, rc);
}

}  // namespace

int SpellCheckFromCursor(ValueMemory* vm, SpellChecker* c, const SpellOutCells& out) {
    WindowRecord* window = nullptr;
    PositionRecord* view = TextViewOfCurrentWindow(&window);
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    // The view's column is a 0-based display column: +1 for the translation to a physical column,
    // -1 for the 0-based start the walk wants.
    const int64_t start = TranslateViewColumn(view, view->column + 1, 'P') - 1;
    return CheckFromViewColumn(vm, c, window, view, start, kSpellToBufferEnd, out);
}

int BuiltinSpellCheckLine(ValueMemory* vm, SpellChecker* c, int32_t argc,
                          const SpellOutCells& out) {
    // The count is the last argument and so comes off the stack first. A start that was not passed
    // stays 0 and is refused below like any other start under 1.
    int32_t count = -1;
    if (argc >= 2) {
        if (const int status = PopInt(vm, &count)) return status;
    }
    int32_t start = 0;
    if (argc >= 1) {
        if (const int status = PopInt(vm, &start)) return status;
    }
    if (start <= 0) return HaltValueError(vm, kErrInvalidArgument);
    WindowRecord* window = nullptr;
    PositionRecord* view = TextViewOfCurrentWindow(&window);
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    const int64_t first = TranslateViewColumn(view, start, 'P') - 1;
    // A negative count is a range code, not a width, and goes to the walk untranslated.
    int64_t physical_count = count;
    if (count >= 0) {
        // The display range start .. start + count, as bytes of the line.
        const int64_t end = std::min<int64_t>(int64_t(start) + count, INT32_MAX);
        // Start 5 and count 3 on a line where display and physical columns agree: first is 4, end
        // is 8, and 8 - 1 - 4 gives 3 columns. The sum is made in 64 bits and capped, so a huge
        // count cannot overflow the 32-bit column.
        physical_count = TranslateViewColumn(view, int32_t(end), 'P') - 1 - first;
    }
    return CheckFromViewColumn(vm, c, window, view, first, physical_count, out);
}

int BuiltinSpellSuggest(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string word;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (const int status = PopString(vm, &text)) return status;
        word.assign(text->view());
    }
    WindowRecord* window = nullptr;
    PositionRecord* view = TextViewOfCurrentWindow(&window);
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    // An empty argument acts like a missing one: both take the word the last walk stopped at.
    if (word.empty()) word = c->last_word;
    const int rc = SuggestWords(c, word);
    // Without suggestions the buffer is never opened for editing and the cursor stays.
    if (c->suggestion_count == 0) return SetMacroRc(vm, rc);
    BufferEdit edit(view->buffer);
    LinePosition line = LineOf(*view);
    int32_t inserted = 0;
    int status = 0;
    for (int32_t i = 0; i < c->suggestion_count && status == 0; ++i) {
        const std::string text = " " + c->suggestions[i].text;
        // `line` moves to the line just inserted, so the next suggestion lands below it and the
        // list keeps the checker's order. The first failure ends the loop.
        status = hinsertlineb(edit.edit(), &line, reinterpret_cast<const uint8_t*>(text.data()),
                              int64_t(text.size()), true, nullptr);
        if (status == 0) ++inserted;
    }
    if (inserted > 0) {
        const int32_t number = view->line_number;
        SetLine(view, line);
        view->line_number = number >= 0 ? number + inserted : -1;
        SetCursorRow(window, view->cursor_row + inserted, 1);
    }
    // An insertion error outranks the status of the search.
    return SetMacroRc(vm, status != 0 ? status : rc);
}

}  // namespace engine
