#include "engine/editing/cursor/cursor_line.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/utf8.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/tab_stops.h"

namespace engine {

namespace {

PositionRecord* CurrentTextView() {
    return TextView(CurrentWindow());
}

// 1-based column conversions on the view's line.
int32_t ToPhysical(const PositionRecord* view, int32_t column0) {
    return TranslateViewColumn(view, column0 + 1, 'P');
}
int32_t ToImaginary0(const PositionRecord* view, int32_t physical) {
    return TranslateViewColumn(view, physical, 'I') - 1;
}

void SetViewColumn(PositionRecord* view, int32_t column) {
    view->column = std::clamp(column, 0, kMaxCursorColumn);
    MarkViewRefresh(view, kRefreshCursorColumn);
}

// The characters of the view's line. A line of valid UTF-8 holds characters of one to four
// bytes, each with the zero-width marks that follow it (a combining accent draws over its base
// and goes with it), which the cursor steps over and deletes whole; any other line is one
// character per byte (the screen shows it so too).
class LineCharacters {
  public:
    explicit LineCharacters(const PositionRecord* view) {
        const uint8_t* text = nullptr;
        const int64_t n = GetLineText(TextCache(), &text, false, LineOf(*view), StoreOf(view));
        if (n > 0 && IsMultibyteUtf8(text, size_t(n))) bytes_.assign(text, text + n);
    }
    // The bytes of the character at 0-based byte `index` (1 past the text).
    int32_t LengthAt(int64_t index) const {
        if (index < 0 || index >= int64_t(bytes_.size())) return 1;
        return int32_t(Utf8CharacterLength(Bytes() + index, bytes_.size() - size_t(index)));
    }
    // The first byte of the character that ends before 0-based byte `index`.
    int64_t StartBefore(int64_t index) const {
        if (index <= 0 || index > int64_t(bytes_.size())) return index - 1;
        return int64_t(Utf8CharacterStartBefore(Bytes(), size_t(index)));
    }

    // The bytes before 0-based byte `index` that begin no character of their own (continuation
    // bytes and zero-width marks): the view's column less these is the column the user sees.
    int32_t HiddenBytesBefore(int64_t index) const {
        const size_t end = size_t(std::clamp<int64_t>(index, 0, int64_t(bytes_.size())));
        size_t characters = 0;
        for (size_t i = 0; i < end; ++characters)
            i += Utf8CharacterLength(Bytes() + i, bytes_.size() - i);
        return int32_t(end - characters);
    }

  private:
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }
    std::string bytes_;  // empty unless the line is UTF-8 with a character beyond ASCII
};

// Whether the line is UTF-8 decides how every character of it is stepped over, so
// LineCharacters reads the whole line. Around ASCII bytes both readings agree (an ASCII byte
// is a character of its own, and a zero-width mark, which is never ASCII, goes with the
// character before it), so these answer from the few bytes there and read the line only
// otherwise: a key in a long line costs what its neighbourhood costs.

// The byte at 0-based `index` of the view's line, line ends included; -1 beyond it.
int ByteAt(const PositionRecord* view, int64_t index) {
    return GetLineCharAt(TextCache(), index, LineOf(*view), StoreOf(view));
}
bool IsAscii(int byte) {
    return byte >= 0 && byte < 0x80;
}

// LineCharacters(view).LengthAt(index).
int32_t CharacterLengthAt(const PositionRecord* view, int64_t index) {
    if (index < 0) return 1;
    const int here = ByteAt(view, index);
    if (here < 0) return 1;
    if (IsAscii(here)) {
        const int next = ByteAt(view, index + 1);
        if (next < 0 || IsAscii(next)) return 1;
    }
    return LineCharacters(view).LengthAt(index);
}

// LineCharacters(view).StartBefore(index).
int64_t CharacterStartBefore(const PositionRecord* view, int64_t index) {
    if (index <= 0 || IsAscii(ByteAt(view, index - 1))) return index - 1;
    return LineCharacters(view).StartBefore(index);
}

// LineCharacters(view).HiddenBytesBefore(index): none when the bytes before it are ASCII.
int32_t HiddenBytesBefore(const PositionRecord* view, int64_t index) {
    if (index <= 0) return 0;
    if (LineStartIsAscii(TextCache(), LineOf(*view), StoreOf(view), index) == 1) return 0;
    return LineCharacters(view).HiddenBytesBefore(index);
}

}  // namespace

void SetCursorColumn(int32_t column, WindowRecord* window) {
    if (window == nullptr || window->current_view == nullptr) return;
    SetViewColumn(window->current_view, column);
}

int32_t CursorCharacterColumn(const PositionRecord* view) {
    if (view->buffer == nullptr || view->buffer->text == nullptr) return view->column + 1;
    int32_t physical = ToPhysical(view, view->column);
    if (physical < 0) physical = -physical;  // inside a tab: the tab's own byte
    return view->column + 1 - HiddenBytesBefore(view, physical - 1);
}

void SetCursorCharacterColumn(PositionRecord* view, int32_t shown) {
    if (view->buffer == nullptr || view->buffer->text == nullptr) return;
    // The shown column never runs ahead of the view's column and grows by at most one per
    // column, so stepping on by the shortfall never passes the wanted column.
    int32_t column = std::clamp(shown - 1, 0, kMaxCursorColumn);
    for (;;) {
        view->column = column;
        const int32_t now = CursorCharacterColumn(view);
        if (now >= shown || column == kMaxCursorColumn) break;
        column = std::min(column + (shown - now), kMaxCursorColumn);
    }
    // A byte inside a character shows as the next character's column: go on to its first byte.
    // An ASCII byte (or none, past the line's end) begins a character of its own, so only a
    // byte beyond ASCII needs the line read.
    const int32_t physical = ToPhysical(view, column);
    if (physical > 0 && ByteAt(view, physical - 1) >= 0x80) {
        const LineCharacters characters(view);
        const int64_t start = characters.StartBefore(physical);
        if (start != physical - 1)
            column += int32_t(start + characters.LengthAt(start) - (physical - 1));
    }
    SetViewColumn(view, column);
}

int32_t CharacterBytesAt(const PositionRecord* view, int64_t index) {
    return CharacterLengthAt(view, index);
}

int64_t CursorLineLength(const PositionRecord* view) {
    return QueryLineLength(TextCache(), false, LineOf(*view), StoreOf(view));
}

int32_t ExpandTabAtColumn(PositionRecord* view, int32_t column) {
    const int32_t x = column + 1;
    const int32_t t = TranslateViewColumn(view, x, 'T');
    if (t >= 0) return t;
    // Inside the tab at physical -t: it becomes as many blanks as the columns it covers.
    const int32_t tab = -t;
    const int32_t first = TranslateViewColumn(view, tab, 'I');
    const int32_t after = TranslateViewColumn(view, tab + 1, 'I');
    const std::string blanks(size_t(std::max(after - first, 1)), ' ');
    BufferEdit edit(view->buffer);
    const LinePosition line = LineOf(*view);
    int rc = hDeleteLineText(edit.edit(), line, tab - 1, 1);
    if (rc == 0) {
        rc = hInsertLineText(edit.edit(), LineOf(*view), tab - 1,
                             reinterpret_cast<const uint8_t*>(blanks.data()),
                             int64_t(blanks.size()), nullptr);
    }
    if (rc < 0) return rc;
    return tab + (x - first);
}

namespace {

// The text box that carries out a cursor primitive for the current object: a text box itself,
// a combo box's text part; null for every other object.
WindowRecord* CurrentTextBox() {
    WindowRecord* w = CurrentWindow();
    if (w == nullptr) return nullptr;
    if (w->object_type == kTypeTextBox) return w;
    if (w->object_type == kTypeCombo) {
        WindowRecord* text = GetWindowRecord(w->combo_parts[2]);
        return text != nullptr && text->object_type == kTypeTextBox ? text : nullptr;
    }
    return nullptr;
}

// Runs `edit` in the current text box when there is one (its result in *status); false for
// any other object.
bool EditInTextBox(TextBoxEdit edit, int* status) {
    WindowRecord* box = CurrentTextBox();
    if (box == nullptr) return false;
    *status = Host().EditTextBox(box, edit);
    return true;
}

}  // namespace

bool InsertInCurrentTextBox(std::string_view text, int* status) {
    WindowRecord* box = CurrentTextBox();
    if (box == nullptr) return false;
    *status = Host().InsertTextBoxText(box, text);
    return true;
}

int CursorBeginLine() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kBeginLine, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    SetViewColumn(view, 0);
    return 0;
}

int CursorEndLine() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kEndLine, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    SetViewColumn(view, TranslateViewColumn(view, 0, 'L'));
    return 0;
}

int CursorLeft() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kLeft, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (view->column == 0) return 0;
    const int32_t t = TranslateViewColumn(view, view->column + 1, 'T');
    if (t < 0) {
        SetViewColumn(view, ToImaginary0(view, -t));  // inside a tab: to its first column
    } else {
        const int64_t start = CharacterStartBefore(view, t - 1);
        SetViewColumn(view, ToImaginary0(view, int32_t(start) + 1));
    }
    return 0;
}

int CursorRight() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kRight, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    const int32_t t = TranslateViewColumn(view, view->column + 1, 'T');
    const int32_t physical = t < 0 ? -t : t;
    const int32_t step = t < 0 ? 1 : CharacterLengthAt(view, physical - 1);
    SetViewColumn(view, ToImaginary0(view, physical + step));
    return 0;
}

int CursorToTabStop(int direction) {
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    const TabStops& stops = view->buffer->tab_stops;
    const int32_t column = view->column + 1;
    const int32_t stop = direction < 0 ? PrevTabStop(stops, column) : NextTabStop(stops, column);
    if (stop > 0 && stop != column) SetViewColumn(view, stop - 1);
    return 0;
}

int DeleteCharAtCursor() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kDelete, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (OnLineZero(view)) return 0;
    const int32_t p = ExpandTabAtColumn(view, view->column);
    if (p < 0) return p;
    const int64_t n = CursorLineLength(view);
    if (n < 0) return int(n);
    if (p > n) return 0;
    const int32_t length = CharacterLengthAt(view, p - 1);
    BufferEdit edit(view->buffer);
    const int rc = hDeleteLineText(edit.edit(), LineOf(*view), p - 1, length);
    MarkViewRefresh(view, kRefreshLineText);
    return rc;
}

int RuboutAtCursor() {
    if (int rc = 0; EditInTextBox(TextBoxEdit::kRubout, &rc)) return rc;
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (OnLineZero(view) || view->column == 0) return 0;
    const int32_t p = ExpandTabAtColumn(view, view->column);
    if (p < 0) return p;
    const int64_t n = CursorLineLength(view);
    if (n < 0) return int(n);
    // The column before the cursor: the first column of the character there.
    const int64_t start = p - 1 <= n ? CharacterStartBefore(view, p - 1) : p - 2;
    SetViewColumn(view, p - 1 <= n ? ToImaginary0(view, int32_t(start) + 1) : view->column - 1);
    if (p - 1 > n) return 0;  // beyond the text only the cursor moves
    BufferEdit edit(view->buffer);
    const int rc = hDeleteLineText(edit.edit(), LineOf(*view), start, p - 1 - start);
    MarkViewRefresh(view, kRefreshLineText);
    return rc;
}

namespace {

template <typename Operation>
int InWindow(int32_t window_id, Operation operation) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    return operation();
}

}  // namespace

int NXBEGINLINE(int32_t window_id) {
    return InWindow(window_id, CursorBeginLine);
}
int NXENDLINE(int32_t window_id) {
    return InWindow(window_id, CursorEndLine);
}
int NXRUBOUT(int32_t window_id, int32_t) {
    return InWindow(window_id, RuboutAtCursor);
}
int NXDELETECHAR(int32_t window_id, int32_t) {
    return InWindow(window_id, DeleteCharAtCursor);
}

}  // namespace engine
