/*
 * Turns a selection into one string by walking from its begin line to its end line. Each line is
 * read through the shared text cache and then either copied byte for byte or cut by display
 * columns, depending on the selection type and on whether the line is the first or last. The size
 * query runs the same walk and measures the result, so it agrees with the text for the same
 * separator. The selection's records are only read.
 */
#include "engine/editing/selections/selection_text.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

PositionRecord* EndRecord(PositionRecord* begin) {
    return IsSingleMark(begin) ? begin : begin->buffer_next;
}

// Display columns [from, to) of a line's text, tabs expanded, blanks past its end.
void AppendColumns(const std::string& text, int32_t from, int32_t to, const TabStops* stops,
                   std::string* out) {
    // Also covers a first line that ends before the begin column: no text is added, and the caller
    // still writes the separator.
    if (to <= from) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int64_t length = int64_t(text.size());
    // The first pass has no destination and only counts the bytes; the second fills the space made
    // for them. The start is passed one-based, so columns 4 up to 9 are asked for as 5 columns
    // from column 5.
    const int64_t n = ExpandTabsInText(nullptr, bytes, length, from + 1, to - from, 'E', stops,
                                       nullptr);
    const size_t at = out->size();
    out->resize(at + size_t(n));
    ExpandTabsInText(reinterpret_cast<uint8_t*>(out->data() + at), bytes, length, from + 1,
                     to - from, 'E', stops, nullptr);
}

int32_t DisplayLength(const std::string& text, const TabStops* stops) {
    return TranslateTextColumn(reinterpret_cast<const uint8_t*>(text.data()),
                               int64_t(text.size()), 0, 'L', stops);
}

}  // namespace

int ReadLineBytes(BufferRecord* buffer, const LinePosition& line, bool keep_line_end,
                  std::string* out) {
    const uint8_t* text = nullptr;
    const int64_t n = GetLineText(TextCache(), &text, keep_line_end, line, *buffer->text);
    if (n < 0) return int(n);
    out->assign(reinterpret_cast<const char*>(text), size_t(n));
    return 0;
}

// The result only points at the caller's bytes, which must outlive it.
std::string_view SeparatorOf(const char* separator, int32_t length) {
    if (separator == nullptr) return kClipboardLineEnd;
    if (length < 0) return std::string_view(separator);
    return std::string_view(separator, size_t(length));
}

// A read error returns at once, with the lines gathered so far still in `out`.
int SelectionText(PositionRecord* begin, std::string_view separator, int32_t max_lines,
                  std::string* out, int32_t* line_count) {
    out->clear();
    *line_count = 0;
    if (begin->selection_type == 0 || begin->buffer == nullptr || begin->buffer->text == nullptr) {
        return 0;
    }
    BufferRecord* buffer = begin->buffer;
    const TabStops* stops = ColumnStops(buffer);
    const PositionRecord* end = EndRecord(begin);
    const LinePosition last = LineOf(*end);
    const int32_t inclusive = (begin->selection_flags & kSelectionNonInclusive) ? 0 : 1;
    // An end column of 7 gives 8 columns when inclusive and 7 when not.
    const int32_t end_columns = end->column + inclusive;  // columns the last line gives
    LinePosition line = LineOf(*begin);
    const bool one_line = SameLine(line, last);
    std::string text;
    for (bool first = true;; first = false) {
        if (max_lines >= 0 && *line_count >= max_lines) break;
        const bool at_last = SameLine(line, last);
        int rc = ReadLineBytes(buffer, line, false, &text);
        if (rc < 0) return rc;
        ++*line_count;
        switch (begin->selection_type) {
            case kSelectionLine:
                out->append(text);
                out->append(separator);
                break;
            case kSelectionBlock:
                AppendColumns(text, begin->column, end->column + 1, stops, out);
                out->append(separator);
                break;
            default: {  // character
                const int32_t length = DisplayLength(text, stops);
                if (one_line && begin->column > length) {
                    if (inclusive) out->append(separator);
                } else if (first || at_last) {
                    const int32_t from = first ? begin->column : 0;
                    const int32_t to = at_last ? std::min(end_columns, length) : length;
                    AppendColumns(text, from, to, stops, out);
                    if (!at_last || end_columns > length) out->append(separator);
                } else {
                    out->append(text);
                    out->append(separator);
                }
            }
        }
        if (at_last) break;
        rc = NextLine(TextCache(), &line, *buffer->text);
        // Running out of lines before the end line is met ends the walk as a success.
        if (rc < 0) return rc == kErrBottomOfFile ? 0 : rc;
    }
    return 0;
}

int64_t SelectionTextSize(PositionRecord* begin, int32_t* line_count, const char* separator,
                          int32_t separator_length) {
    std::string text;
    const int rc =
        SelectionText(begin, SeparatorOf(separator, separator_length), -1, &text, line_count);
    return rc < 0 ? rc : int64_t(text.size());
}

}  // namespace engine
