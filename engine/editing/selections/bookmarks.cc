/*
 * Keeps the bookmark list and moves an entry's place between two forms: a live mark while the
 * buffer is open, and saved numbers and texts once it is gone. GetBookmarkInfo reads whichever
 * form applies, RefreshBookmarksOfMark copies the live form into the entry, and RestoreBookmarks
 * uses the saved form to place the same mark again. The refresh has to run while the mark is still
 * shown in its buffer, because an entry whose mark is not shown is dropped there instead of saved.
 */
#include "engine/editing/selections/bookmarks.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/files/buffer_names.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// The editor's one list of bookmarks; entries are kept in the order they were added.
std::vector<BookmarkRecord> g_bookmarks = [] {
    std::vector<BookmarkRecord> list;
    list.reserve(20);
    return list;
}();

bool ValidIndex(int32_t index) {
    return index >= 0 && index < BookmarkCount();
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    }
    return true;
}

std::string Cut(std::string_view text, int32_t size) {
    return std::string(text.substr(0, std::min(text.size(), size_t(size))));
}

std::string DocumentNameOf(const BufferRecord* buffer) {
    return buffer->document_name != nullptr ? std::string(buffer->document_name->view())
                                            : std::string();
}

// A valid single-position mark that is shown (its buffer is open).
PositionRecord* ShownMark(int32_t mark) {
    if (CheckSelectionHandle(mark, true) != 0) return nullptr;
    PositionRecord* p = SelectionBegin(mark);
    if (!IsSingleMark(p) || p->selection_type == 0 || p->buffer == nullptr ||
        p->buffer->text == nullptr) {
        return nullptr;
    }
    return p;
}

// The offset of the mark's line start; the real offset when the buffer has imaginary lines.
int64_t LineStartOffset(const PositionRecord* mark) {
    // A copy is moved to column 0, so the offset is that of the line's start and the mark itself
    // stays put.
    PositionRecord at = *mark;
    at.column = 0;
    return StoreOf(mark).imaginary_lines > 0 ? QueryRealOffset(&at) : QueryOffset(&at);
}

// The cursor of a view as it was, put back after the bookmarks were placed.
struct SavedCursor {
    LinePosition line;
    int32_t column;
    int32_t cursor_row;
    int32_t left_edge;
};

SavedCursor SaveCursor(const PositionRecord* view) {
    return {LineOf(*view), view->column, view->cursor_row, view->left_edge};
}

void RestoreCursor(PositionRecord* view, const SavedCursor& saved) {
    SetLine(view, saved.line);
    view->column = saved.column;
    view->cursor_row = saved.cursor_row;
    view->left_edge = saved.left_edge;
}

bool SavedForBuffer(const BookmarkRecord& e, std::string_view document, std::string_view file) {
    // The document name is tried first; an empty one matches nothing, so a buffer without a title
    // is recognized by its file alone.
    if (!document.empty() && e.document_name && SameTextNoCase(*e.document_name, document)) {
        return true;
    }
    return e.file_name && SameFileName(*e.file_name, file);
}

// Puts the entry's mark on its saved place in the window as a character mark.
void Reattach(WindowRecord* window, const BookmarkRecord& e) {
    const int rc = e.line_number >= 0 ? GotoLineCentered(window, e.line_number, true)
                                      : GotoRealOffsetInWindow(window, e.offset);
    // After a failed jump the mark stays unshown, so a later RestoreBookmarks tries this entry
    // again.
    if (rc < 0) return;
    // Saved columns are 1-based and the view's are 0-based: 7 becomes 6, and the default 0 stays
    // 0.
    window->current_view->column = std::max(e.column - 1, 0);
    SelectAtCursor(e.mark, kSelectionChar, 0);
}

}  // namespace

int32_t BookmarkCount() {
    return int32_t(g_bookmarks.size());
}

// The index is not checked here, so callers must test it first. Do not hold the reference across a
// change to the list.
const BookmarkRecord& BookmarkAt(int32_t index) {
    return g_bookmarks[size_t(index)];
}

bool AddBookmark(const BookmarkRecord& entry) {
    // Copying the entry's strings can run out of memory just as growing the list can; in both
    // cases the list stays as it was.
    try {
        g_bookmarks.push_back(entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DeleteBookmark(int32_t index, bool free_mark) {
    if (!ValidIndex(index)) return;
    std::vector<BookmarkRecord>& list = g_bookmarks;
    const int32_t mark = list[size_t(index)].mark;
    if (free_mark && CheckSelectionHandle(mark, true) == 0) ReleaseSelection(mark);
    list.erase(list.begin() + index);
}

int32_t FindBookmark(std::string_view name, int32_t mask) {
    const std::vector<BookmarkRecord>& list = g_bookmarks;
    for (size_t i = 0; i < list.size(); ++i) {
        const BookmarkRecord& e = list[i];
        // Flags 3 against mask 2 leave 2, so the entry is considered; an entry with flags 0 is
        // never found, not even with mask -1.
        if ((e.flags & mask) == 0) continue;
        if (e.name ? SameTextNoCase(*e.name, name) : name.empty()) return int32_t(i);
    }
    return -1;
}

int GetBookmarkInfo(int32_t index, bool exact_line, BookmarkInfo* info) {
    *info = BookmarkInfo{};
    if (!ValidIndex(index)) return kErrInvalidArgument;
    const BookmarkRecord& e = BookmarkAt(index);
    info->name = Cut(e.name.value_or(std::string()), kBookmarkNameMax);
    info->mark = e.mark;
    info->flags = e.flags;
    // This test has to come before ShownMark, which returns null both for a bad handle and for a
    // closed buffer and so could not tell the two results apart.
    if (CheckSelectionHandle(e.mark, true) != 0 || !IsSingleMark(SelectionBegin(e.mark))) {
        return kErrInvalidSelectionHandle;
    }
    const PositionRecord* mark = ShownMark(e.mark);
    if (mark == nullptr) {
        info->line_number = e.line_number;
        info->column = e.column;
        info->offset = e.offset;
        info->line_text = e.line_text.value_or(std::string());
        info->file_name = e.file_name.value_or(std::string());
        info->document_name = e.document_name.value_or(std::string());
        return kErrTextNotSelected;
    }
    BufferRecord* buffer = mark->buffer;
    TextStore& store = *buffer->text;
    info->buffer_id = buffer->id;
    LinePosition line = LineOf(*mark);
    // Both numbers start at -1, so a line left without a number is saved as -1 and later restored
    // by its offset.
    line.line_number = -1;
    int32_t real_line = -1;
    ComputeLineNumber(TextCache(), &line, store,
                      exact_line ? LineNumberMode::kRead : LineNumberMode::kNoRead, &real_line);
    info->line_number =
        exact_line || store.imaginary_lines > 0 ? real_line : line.line_number;
    info->column = mark->column + 1;
    info->offset = LineStartOffset(mark);
    info->line_text = GetMarkLineText(e.mark, kBookmarkTextMax);
    info->file_name = Cut(buffer->file_name.view(), kBookmarkTextMax);
    info->document_name = Cut(DocumentNameOf(buffer), kBookmarkTextMax);
    return 0;
}

std::string GetMarkLineText(int32_t mark, int32_t size) {
    const PositionRecord* p = ShownMark(mark);
    if (p == nullptr || size <= 0) return std::string();
    std::string text(size_t(size), '\0');
    // One byte of the size is held back, so a size of 1024 gives at most 1023 bytes; a negative
    // result becomes an empty text.
    const int64_t n = GetLineCopyNoEol(TextCache(), reinterpret_cast<uint8_t*>(text.data()),
                                       size - 1, LineOf(*p), StoreOf(p));
    text.resize(size_t(std::max<int64_t>(n, 0)));
    return text;
}

void RefreshBookmarksOfMark(int32_t mark) {
    const uint32_t options = *Ui().OptionWord();
    // The loop head has no step: a deletion moves the next entry down to i, and that one must be
    // looked at too.
    for (int32_t i = 0; i < BookmarkCount();) {
        if (BookmarkAt(i).mark != mark) {
            ++i;
            continue;
        }
        BookmarkInfo info;
        GetBookmarkInfo(i, false, &info);
        const PositionRecord* shown = ShownMark(mark);
        const BufferRecord* buffer = shown != nullptr ? shown->buffer : nullptr;
        // With only 0x10000 set, a buffer that has a file name but no document name loses its
        // bookmarks.
        const bool keep =
            buffer != nullptr &&
            ((buffer->file_name.len > 0 && (options & kKeepFileBookmarks) != 0) ||
             (buffer->document_name != nullptr && buffer->document_name->len > 0 &&
              (options & kKeepDocumentBookmarks) != 0));
        if (!keep) {
            DeleteBookmark(i, true);
            continue;
        }
        // The mark is not released, since RestoreBookmarks places this same handle again. An entry
        // without a name gets an empty one here, which FindBookmark treats alike.
        BookmarkRecord& e = g_bookmarks[size_t(i)];
        e.line_number = info.line_number;
        e.column = info.column;
        e.offset = info.offset;
        e.name = info.name;
        e.line_text = info.line_text;
        e.file_name = info.file_name;
        e.document_name = info.document_name;
        ++i;
    }
}

void RestoreBookmarks(int32_t window_id, int32_t mask) {
    WindowCall call(window_id);
    WindowRecord* window = call.window();
    PositionRecord* view = call.view();
    if (window == nullptr || view == nullptr) return;
    const std::string file(view->buffer->file_name.view());
    if (file.empty()) return;
    const std::string document = DocumentNameOf(view->buffer);
    // Placing a mark moves the view's cursor, so its place is kept before the loop and put back
    // once after it.
    const SavedCursor saved = SaveCursor(view);
    for (int32_t i = 0; i < BookmarkCount(); ++i) {
        const BookmarkRecord& e = BookmarkAt(i);
        if ((e.flags & mask) == 0 || !SavedForBuffer(e, document, file)) continue;
        // Marks that are still shown are left alone: they have moved with the edits, and the saved
        // place may be out of date.
        if (CheckSelectionHandle(e.mark, true) != 0 || ShownMark(e.mark) != nullptr) continue;
        Reattach(window, e);
    }
    RestoreCursor(window->current_view, saved);
}

void ClearBookmarks() {
    // Only the entries go; their marks are not given back here.
    g_bookmarks.clear();
}

}  // namespace engine
