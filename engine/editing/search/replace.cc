/*
 * Replaces the match held in the shared search state, either once or for each match of a new
 * search through the buffer. A replacement reads the matched bytes, expands the replacement text,
 * deletes the old span and inserts the new one, all at the offset recorded by the last successful
 * search. It then rewrites the recorded length to that of the new text, so callers must note
 * beforehand whether the match was empty. The searches that follow resume from an offset outside
 * the replaced span, and a search that finds nothing leaves the recorded match as it was.
 */
#include "engine/editing/search/replace.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/editing/search/replacement_text.h"
#include "engine/editing/search/search_options.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// What a replacement asks the display to draw again: the buffer's views, their lines and the
// modified indicator.
constexpr uint32_t kReplaceRefresh = 0x1003;

// The result points into `storage`, which must outlive it. A store with fixed records gives an
// empty line end, so InsertSpan never splits a line there.
std::string_view LineEndOf(const TextStore& store, std::string& storage) {
    storage.clear();
    if (store.record_length > 0) return {};
    if (store.line_end_length() == 2) storage.push_back(char(store.first_line_end));
    storage.push_back(char(store.last_line_end));
    return storage;
}

// Puts the read cursor on the buffer byte at `offset`: 0, or an error.
int ReadCursorTo(const PositionRecord* view, int64_t offset) {
    // Going to byte 0 of the view's line first sets the cursor in this view's store; the offset
    // move that follows names no store itself.
    const int rc = PosGotoLineByte(TextCache(), 0, LineOf(*view), StoreOf(view));
    if (rc < 0) return rc;
    return PosGotoOffsetOrEnd(offset) == 0 ? 0 : kErrInvalidArgument;
}

// Reads `length` bytes from the buffer offset: 0, or -3015 when fewer could be read.
int ReadMatchedText(const PositionRecord* view, int64_t offset, int32_t length, std::string* out) {
    out->clear();
    int rc = ReadCursorTo(view, offset);
    if (rc != 0) return rc;
    for (int32_t i = 0; i < length; ++i) {
        const int byte = PosPeekChar(0);
        if (byte < 0) return kErrInvalidArgument;
        out->push_back(char(byte));
        // No step is taken after the last byte, so a match that ends with the buffer's last byte
        // does not fail here. A length of 0 gives an empty string.
        if (i + 1 < length && PosSkip(1) != 0) return kErrInvalidArgument;
    }
    return 0;
}

// Deletes `length` bytes from byte `column` of `line` on, joining lines where a line end is
// deleted.
int DeleteSpan(EditBuffer& edit, const LinePosition& line, int64_t column, int64_t length,
               TextStore& store) {
    // `column` stays fixed because each join brings the next line's text up to it. Deleting 5
    // bytes from column 2 of "abcd" with a two-byte line end removes "cd" (3 left), then the line
    // end by joining (1 left), then one byte of what was the next line.
    while (length > 0) {
        const int64_t text = QueryLineLength(TextCache(), false, line, store);
        const int64_t whole = QueryLineLength(TextCache(), true, line, store);
        if (text < 0 || whole < 0) return int(text < 0 ? text : whole);
        const int64_t here = std::min(length, std::max<int64_t>(text - column, 0));
        if (here > 0) {
            const int rc = hDeleteLineText(edit, line, column, here);
            if (rc < 0) return rc;
            length -= here;
        }
        if (length == 0) break;
        const int64_t line_end = whole - text;
        if (line_end == 0) return kErrInvalidArgument;  // the match ran past the buffer's end
        // The join takes the whole line end, so the count is capped: 1 byte left against a
        // two-byte end gives 0, not a negative length.
        length -= std::min(length, line_end);
        const int rc = hJoinLine(edit, line, false);
        if (rc < 0) return rc;
    }
    return 0;
}

// Inserts `text` at byte `column` of `line`, splitting the line at every line end it holds.
int InsertSpan(EditBuffer& edit, LinePosition line, int64_t column, std::string_view text,
               std::string_view line_end, TextStore& store) {
    // With "ab\ncd" at column 3 and "\n" as line end, "ab" goes in at 3, the line is split at 5,
    // and "cd" goes in at column 0 of the next line. Text that finishes with a line end leaves an
    // empty last piece and returns right after the split. `line` is a copy, so the caller's
    // position stays on the first line.
    for (;;) {
        const size_t cut = line_end.empty() ? std::string_view::npos : text.find(line_end);
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty()) {
            const int rc =
                hInsertLineText(edit, line, column, reinterpret_cast<const uint8_t*>(piece.data()),
                                int64_t(piece.size()), nullptr);
            if (rc < 0) return rc;
        }
        if (cut == std::string_view::npos) return 0;
        column += int64_t(piece.size());
        int rc = hSplitLine(edit, line, column, 0);
        if (rc < 0) return rc;
        rc = NextLine(TextCache(), &line, store);
        if (rc < 0) return rc;
        column = 0;
        text.remove_prefix(cut + line_end.size());
    }
}

}  // namespace

// Needs a recorded match that still describes the buffer's text. `end_offset` may be null and is
// written only on success; it receives the offset just behind the new text.
int ReplaceMatchText(WindowRecord* window, std::string_view replacement, int64_t* end_offset) {
    SearchState& state = TheSearchState();
    PositionRecord* view = window ? TextView(window) : nullptr;
    if (view == nullptr) return kErrNotAllowedOnObject;
    TextStore& store = StoreOf(view);
    MarkBufferRefresh(view->buffer, kReplaceRefresh);
    std::string matched;
    int rc = ReadMatchedText(view, state.match_offset, state.match_length, &matched);
    if (rc != 0) return rc;

    // Declared out here because source.line_end views it and is still used by the insertions
    // below.
    std::string line_end_storage;
    ReplacementSource source;
    source.syntax = state.SyntaxLetter();
    source.match = state.IsRegex() ? &LastSearchExpression() : nullptr;
    source.matched = matched;
    source.line_end = LineEndOf(store, line_end_storage);
    std::string built;
    std::string missing;
    rc = ExpandReplacement(replacement, source, &built, &missing);
    if (rc == kErrReplacementGroupMissing) {
        // The message line says which reference is wrong; the status is that of a bad pattern.
        NXMESSAGE(("The search pattern has no group " + missing + " for the replacement").c_str());
        return kErrInvalidRegex;
    }
    if (rc != 0) return rc;
    // Case is applied before the sizes are taken and before the line-end test, so both see the
    // final text.
    if (state.flags & kSearchPreserveCase) ApplyCasePattern(MatchCasePattern(matched), built);
    const char last_end = char(store.last_line_end);
    state.multi_line_replace =
        store.record_length == 0 &&
        (matched.find(last_end) != std::string::npos || built.find(last_end) != std::string::npos);

    // Reading the matched text left the cursor at its last byte, so it is put back on the match
    // start before line and column are taken.
    rc = ReadCursorTo(view, state.match_offset);
    if (rc != 0) return rc;
    LinePosition line;
    rc = PosStorePosition(&line);
    if (rc < 0) return rc;
    const int64_t column = PosQLineOffset();
    if (column < 0) return int(column);
    // With 'P' the positions behind a replacement within one line move with the text.
    const bool move_positions =
        (state.flags & kSearchMovePositions) != 0 && !state.multi_line_replace;
    // Taken before the edit, while the cursor still stands on unchanged text.
    const int32_t display_column = move_positions ? NXPOSQCOL() - 1 : 0;
    {
        BufferEdit edit(view->buffer);
        rc = DeleteSpan(edit.edit(), line, column, state.match_length, store);
        if (rc == 0) {
            // Measured after the deletion, so the growth since then is exactly what a failed
            // insertion left behind: if 3 of 8 bytes went in, 3 are deleted before the matched
            // text returns. `rc` keeps the insertion's error.
            const int64_t size_before = store.size;
            rc = InsertSpan(edit.edit(), line, column, built, source.line_end, store);
            // A replacement is whole or not made: what could not be inserted whole gives the
            // matched text back its place.
            if (rc != 0) {
                DeleteSpan(edit.edit(), line, column, store.size - size_before, store);
                InsertSpan(edit.edit(), line, column, matched, source.line_end, store);
            }
        }
    }
    if (rc == 0 && move_positions) {
        // The shift is new length less old, so 3 bytes replaced by 5 give +2. It must be computed
        // before match_length is overwritten below.
        PositionRing ring = RingOf(view->buffer);
        rc = AdjustColumnsOnLine(ring, display_column, int32_t(built.size()) - state.match_length,
                                 0, line);
    }
    if (rc != 0) return rc;
    state.match_length = int32_t(built.size());
    state.match_end_in_line = state.match_start_in_line + int32_t(built.size());
    if (end_offset) *end_offset = state.match_offset + int64_t(built.size());
    return 0;
}

// Replaces the current match, then either places the cursor on the result or goes on to the next
// match in the search direction. When no next match is found, the replacement stands and the
// search's error is returned.
int ReplaceMatch(WindowRecord* window, std::string_view replacement, bool find_next) {
    SearchState& state = TheSearchState();
    if (window == nullptr || TextView(window) == nullptr) return kErrNotAllowedOnObject;
    if (const int rc = PollBreakEveryFifthCall(); rc != 0) return rc;
    if (state.direction == 0) state.direction = 1;
    // Read first, because ReplaceMatchText sets match_length to the size of the new text.
    const bool empty_match = state.match_length == 0;
    int64_t end = 0;
    const int rc = ReplaceMatchText(window, replacement, &end);
    if (!find_next || rc != 0) {
        // `end` is still 0 after a failure, so the cursor then goes to the match start whatever
        // the options say.
        const bool after = rc == 0 && (state.flags & kSearchCursorAfter) != 0;
        GotoPointAndColumn(window, after ? end : state.match_offset, 0, -1);
        return rc;
    }
    // A backward search resumes one byte before the match; at offset 0 there is nothing before it.
    if (state.direction < 0) {
        return state.match_offset == 0 ? kErrStringNotFound
                                       : ContinueSearchAt(window, state.match_offset - 1);
    }
    // An empty match moves one byte further so it is not found again at once: one at offset 10
    // replaced by "ab" ends at 12, and the search resumes at 13.
    return ContinueSearchAt(window, end + (empty_match ? 1 : 0));
}

int SearchAndReplace(WindowRecord* window, std::string_view pattern, std::string_view options,
                     std::string_view replacement, int32_t* count) {
    if (count) *count = 0;
    if (window == nullptr || TextView(window) == nullptr) return kErrNotAllowedOnObject;
    // Polled once per command; within the loop, each search checks the break key itself.
    if (const int rc = PollBreakEveryFifthCall(); rc != 0) return rc;
    if (pattern.empty()) return 0;
    int32_t replaced = 0;
    SearchState& state = TheSearchState();
    // Where the last replacement ended, and whether its match was empty: an empty match found
    // again at or behind that place ends the loop, which therefore always ends.
    int64_t last_end = -1;
    bool last_empty = false;
    int rc = NewBufferSearch(window, pattern, options);
    while (rc == 0) {
        // Going forward, an empty match at 4 replaced by "x" sets last_end to 5 and resumes at 6.
        // An empty match at 6 is replaced in turn, while one at 5 or before ends the loop with
        // `rc` still 0.
        if (last_empty && state.match_length == 0 &&
            (state.direction > 0 ? state.match_offset <= last_end
                                 : state.match_offset >= last_end)) {
            break;
        }
        const int64_t start = state.match_offset;
        last_empty = state.match_length == 0;
        int64_t end = 0;
        rc = ReplaceMatchText(window, replacement, &end);
        if (rc != 0) break;
        ++replaced;
        if (state.direction > 0) {
            last_end = end;
            rc = ContinueSearchAt(window, end + (last_empty ? 1 : 0));
        } else {
            // Going backward, the mark is the start of the match, since the next one must lie
            // before it.
            last_end = start;
            rc = start == 0 ? kErrStringNotFound : ContinueSearchAt(window, start - 1);
        }
    }
    // Set on errors too, so replacements made before a failure or a cancelled search are reported.
    if (count) *count = replaced;
    if (replaced > 0) {
        const bool after = (state.flags & kSearchCursorAfter) != 0;
        // A failed search records nothing, so the state still describes the last replacement, with
        // the length of its new text.
        GotoPointAndColumn(
            window, after ? state.match_offset + state.match_length : state.match_offset, 0, -1);
        // Running out of matches is the normal end once something was replaced. With no
        // replacement the not-found error stands, and other errors are passed on in either case.
        if (rc == kErrStringNotFound) rc = 0;
    }
    return rc;
}

}  // namespace engine
