/*
 * Picks the tab stops that fit the text at hand and passes the column work to the storage layer's
 * translate and expand routines. Calls on a view take the stops of the view's own buffer, while
 * free-text calls take them from one buffer pointer shared by the whole file, which callers set
 * around their work. The exports find their window or the read cursor first, and report a failure
 * through a zero length, an error code or the unconverted value.
 */
#include "engine/editing/cursor/text_columns.h"

#include <algorithm>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_call.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

// The text-column buffer (see the header): set by the operations that lay out free text,
// around their work; while null, the current view's buffer is used.
struct FreeTextLayout {
    // Not owned: the pointer is stored and read here but never freed, so the buffer must outlive
    // its time as the layout buffer.
    BufferRecord* buffer = nullptr;
};
FreeTextLayout g_free_text;

constexpr uint8_t kShowTabs = 0x2;

// The buffer free text is laid out for; null when there is none at all.
const BufferRecord* FreeTextBuffer() {
    if (g_free_text.buffer != nullptr) return g_free_text.buffer;
    WindowRecord* w = CurrentWindow();
    return w != nullptr && w->current_view != nullptr ? w->current_view->buffer : nullptr;
}

// Without a buffer the result is an empty set of stops with static lifetime, so the pointer stays
// valid after the call and callers need no case of their own for a missing buffer.
const TabStops* FreeTextStops() {
    static const TabStops kNone{};
    const BufferRecord* b = FreeTextBuffer();
    return b != nullptr ? ColumnStops(b) : &kNone;
}

}  // namespace

BufferRecord* TextColumnBuffer() {
    return g_free_text.buffer;
}

void SetTextColumnBuffer(BufferRecord* buffer) {
    g_free_text.buffer = buffer;
}

// The result points into the caller's `storage`, which must therefore live as long as the marks
// are used; when null is returned, `storage` is left as it was.
const TabMarks* TabMarksOf(const BufferRecord* buffer, TabMarks* storage) {
    if (buffer == nullptr || !(buffer->show_special & kShowTabs)) return nullptr;
    storage->first = uint8_t(Options().special_chars[2]);
    storage->fill = uint8_t(Options().special_chars[4]);
    return storage;
}

int32_t TranslateViewColumn(const PositionRecord* position, int32_t column, char mode) {
    const BufferRecord* buffer = position->buffer;
    if (buffer == nullptr || buffer->text == nullptr) return column;
    return TranslateColumn(TextCache(), *buffer->text, ColumnStops(buffer), LineOf(*position),
                           column, mode);
}

// `*result` is written on success only, so a caller must test the status before using it.
int TranslateColumnInView(int32_t column, char mode, int32_t* result) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) return kErrNotAllowedOnObject;
    *result = TranslateViewColumn(view, column, mode);
    return 0;
}

int32_t TranslateTextColumn(const uint8_t* text, int64_t length, int32_t column, char mode) {
    return TranslateTextColumn(text, length, column, mode, FreeTextStops());
}

// Expands twice: the first pass, without a destination, measures, and the second fills a vector of
// that full size. The cut to `capacity` happens in the copy, so an expansion of 12 bytes into a
// capacity of 8 stores the first 8 and sets the length to 8. No terminating zero is added.
int32_t ExpandTabsToLstr(lstr* destination, int32_t capacity, const uint8_t* text, int64_t length,
                         int32_t start, int32_t width, char mode) {
    const TabStops* stops = FreeTextStops();
    const int64_t n = ExpandTabsInText(nullptr, text, length, start, width, mode, stops, nullptr);
    std::vector<uint8_t> expanded(static_cast<size_t>(n));
    ExpandTabsInText(expanded.data(), text, length, start, width, mode, stops, nullptr);
    const int32_t kept = int32_t(std::min<int64_t>(n, capacity));
    std::copy_n(expanded.begin(), kept, reinterpret_cast<uint8_t*>(destination->text()));
    destination->len = kept;
    return kept;
}

void NXEXPANDTABS(int32_t window_id, char* destination, int32_t* length, const char* text,
                  int32_t text_length, int32_t start, int32_t width, char mode) {
    *length = 0;
    WindowCall call(window_id);
    PositionRecord* view = call.view();
    if (view == nullptr) return;
    TabMarks marks;
    const int64_t n =
        ExpandTabsInText(reinterpret_cast<uint8_t*>(destination),
                         reinterpret_cast<const uint8_t*>(text), text_length, start, width, mode,
                         ColumnStops(view->buffer), TabMarksOf(view->buffer, &marks));
    if (destination != nullptr) destination[n] = '\0';
    *length = int32_t(n);
}

void NXEXPANDTABSC(int32_t window_id, char* destination, int32_t* length, int32_t start,
                   int32_t width, char mode) {
    *length = 0;
    WindowCall call(window_id);
    PositionRecord* view = call.view();
    if (view == nullptr) return;
    TabMarks marks;
    const int64_t n = GetLineColumns(TextCache(), *view->buffer->text, ColumnStops(view->buffer),
                                     LineOf(*view), reinterpret_cast<uint8_t*>(destination), start,
                                     width, mode, false, TabMarksOf(view->buffer, &marks), nullptr);
    // A negative count is an error: `*length` keeps the 0 set at the top and the destination gets
    // no terminator.
    if (n < 0) return;
    if (destination != nullptr) destination[n] = '\0';
    *length = int32_t(n);
}

int32_t NXPOSQCOL() {
    ReadCursor& cursor = TheReadCursor();
    const int64_t in_line = PosQLineOffset();
    if (in_line < 0 || cursor.buffer == nullptr) return int32_t(in_line);
    LinePosition line;
    // When the position cannot be stored there is no line to convert on, so the plain 1-based byte
    // column is returned: offset 4 gives 5.
    if (PosStorePosition(&line) < 0) return int32_t(in_line + 1);
    const BufferRecord* buffer = BufferOfStore(cursor.buffer);
    static const TabStops kNone{};
    const TabStops* stops = buffer != nullptr ? ColumnStops(buffer) : &kNone;
    // The conversion runs between a save and a restore of the read cursor, so whatever it does to
    // the cursor's state is undone before returning.
    uint8_t saved[kReadCursorSavedSize];
    NXPOSSAVE(saved);
    const int32_t column =
        TranslateColumn(*cursor.cache, *cursor.buffer, stops, line, int32_t(in_line + 1), 'I');
    NXPOSRESTORE(saved);
    return column;
}

int NXPOSSETCURLINE() {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    LinePosition line;
    // The position is fetched before the view is touched, so an error here leaves the view's line
    // and row unchanged.
    const int rc = PosStorePosition(&line);
    if (rc < 0) return rc;
    int32_t passed = 0;
    int32_t number = 0;
    PosQLineCounts(&passed, &number);
    SetLine(view, line);
    // `passed` is signed: from row 10, 3 lines passed downwards give row 13 with direction 1, and
    // -2 gives row 8 with direction -1.
    SetCursorRow(window, view->cursor_row + passed, passed < 0 ? -1 : 1);
    return 0;
}

}  // namespace engine
