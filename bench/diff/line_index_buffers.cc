#include "bench/diff/line_index_buffers.h"

#include <algorithm>
#include <cstring>

#include "api/api_slots.h"
#include "api/nxapi.h"
#include "api/testing/stand_in_api_table.h"

namespace bench_diff {
namespace {

// Property numbers the difference engine reads and sets.
constexpr int kPropCursorLine = 107;
constexpr int kPropLineEnd = 121;
constexpr int kPropBufferSize = 124;
constexpr int kPropCurrentView = 155;
// Results of the read cursor's calls.
constexpr int kErrNoMoreText = -2503;
constexpr int kAtLineEnd = -2501;
constexpr int kErrNoSuchWindow = -2088;

// The editor the API table's functions serve: the API table holds plain functions.
LineIndexBuffers* g_editor = nullptr;

LineIndexBuffers& E() {
    return *g_editor;
}

int PropGetI(int object, int property) {
    if (object != 0) return 0;
    LineIndexBuffers& e = E();
    switch (property) {
        case kPropCursorLine:
            return e.current().cursor_line;
        case kPropBufferSize:
            return int(std::min<size_t>(e.current().buffer.text.size(), INT32_MAX));
        case kPropCurrentView:
            return e.current_id();
        default:
            return 0;
    }
}

int PropSetI(int object, int property, int value) {
    if (object != 0) return 0;
    LineIndexBuffers& e = E();
    if (property == kPropCurrentView) e.SetCurrent(value);
    if (property == kPropCursorLine) {
        e.current().cursor_line = std::clamp(value, 0, e.current().buffer.line_count());
    }
    return 0;
}

// Every buffer ends its lines with "\n".
int PropGetZ(int object, int property, char* text, int size, int* length) {
    const char* value = object == 0 && property == kPropLineEnd ? "\n" : "";
    const int n = int(std::strlen(value));
    if (length != nullptr) *length = n + 1;
    if (size <= 0) return 0;
    const int copied = std::min(n, size - 1);
    std::memcpy(text, value, size_t(copied));
    text[copied] = '\0';
    return copied;
}

// The read cursor at the start of the current view's cursor line (or `offset` bytes into it;
// -1: its end), or before the first line when the cursor line is 0.
int PosInit(int offset) {
    LineIndexBuffers& e = E();
    LineIndexBuffers::ReadCursor& c = e.cursor();
    const LineIndexBuffers::View& view = e.current();
    c.view = e.current_id();
    c.line = view.cursor_line;
    if (c.line < 1) {
        c.at = 0;
        return 0;
    }
    const int64_t start = view.buffer.line_starts[size_t(c.line - 1)];
    const int64_t end = view.buffer.line_starts[size_t(c.line)];
    c.at = offset < 0 ? end : std::min(start + offset, end);
    return 0;
}

// The cursor's byte, the start of its line and the end of its line (after the line end): a
// line is always one piece.
void GetLinePointers(const uint8_t** current, const uint8_t** start, const uint8_t** end,
                     int32_t* number) {
    LineIndexBuffers& e = E();
    const LineIndexBuffers::ReadCursor& c = e.cursor();
    const LineIndexBuffers::Buffer& b = e.cursor_view().buffer;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(b.text.data());
    *current = data + c.at;
    if (c.line < 1) {
        if (start != nullptr) *start = data;
        *end = data;
    } else {
        if (start != nullptr) *start = data + b.line_starts[size_t(c.line - 1)];
        *end = data + b.line_starts[size_t(c.line)];
    }
    if (number != nullptr) *number = c.line;
}

const uint8_t* CursorData() {
    return reinterpret_cast<const uint8_t*>(E().cursor_view().buffer.text.data());
}

void SetPointer(const uint8_t* pointer) {
    E().cursor().at = pointer - CursorData();
}

// Moves the read cursor to a byte of its buffer, into the line that holds it.
int RelGoto(const uint8_t* target) {
    LineIndexBuffers& e = E();
    LineIndexBuffers::ReadCursor& c = e.cursor();
    const LineIndexBuffers::Buffer& b = e.cursor_view().buffer;
    const int64_t at = target - CursorData();
    if (at < 0 || at >= int64_t(b.text.size())) {
        c.at = int64_t(b.text.size());
        return kErrNoMoreText;
    }
    c.at = at;
    c.line = int32_t(std::upper_bound(b.line_starts.begin(), b.line_starts.end(), at) -
                     b.line_starts.begin());
    return 0;
}

// Moves the read cursor to the start of the `count`-th next line; the lines moved.
int32_t NextBol(int32_t count) {
    LineIndexBuffers& e = E();
    LineIndexBuffers::ReadCursor& c = e.cursor();
    const LineIndexBuffers::Buffer& b = e.cursor_view().buffer;
    int32_t moved = 0;
    for (; moved < count && c.line < b.line_count(); ++moved) {
        c.at = b.line_starts[size_t(c.line)];
        ++c.line;
    }
    return moved;
}

int IsEol(int64_t n, int) {
    const LineIndexBuffers::Buffer& b = E().cursor_view().buffer;
    const int64_t at = E().cursor().at + n;
    if (at >= int64_t(b.text.size())) return 1;
    return b.text[size_t(at)] == '\n' ? kAtLineEnd : 0;
}

int SelectWindow(int window, int* saved) {
    LineIndexBuffers& e = E();
    *saved = e.current_id();
    return e.SetCurrent(window) ? 0 : kErrNoSuchWindow;
}

int RestoreWindow(int* saved) {
    E().SetCurrent(*saved);
    return 0;
}

}  // namespace

LineIndexBuffers::LineIndexBuffers() {
    g_editor = this;
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXPROPGETI", &PropGetI);
    stand_in::PutApi(table, "NXPROPSETI", &PropSetI);
    stand_in::PutApi(table, "NXPROPGETZ", &PropGetZ);
    stand_in::PutApi(table, "NXPOSINIT", &PosInit);
    stand_in::PutApi(table, "NXPOSGETLINEPOINTERS", &GetLinePointers);
    stand_in::PutApi(table, "NXPOSSETPOINTER", &SetPointer);
    stand_in::PutApi(table, "NXPOSRELPGOTO", &RelGoto);
    stand_in::PutApi(table, "NXPOSNEXTBOL", &NextBol);
    stand_in::PutApi(table, "NXPOSISEOL", &IsEol);
    stand_in::PutMemoryCalls(table);
    table[kSelectWindowSlot] = reinterpret_cast<ApiFunction>(&SelectWindow);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiFunction>(&RestoreWindow);
    NXAPI_INIT(table);
}

int32_t LineIndexBuffers::AddView(std::string text) {
    View view;
    view.buffer.text = std::move(text);
    std::vector<int64_t>& starts = view.buffer.line_starts;
    const std::string& t = view.buffer.text;
    for (size_t at = 0; at < t.size();) {
        starts.push_back(int64_t(at));
        const size_t end = t.find('\n', at);
        at = end == std::string::npos ? t.size() : end + 1;
    }
    starts.push_back(int64_t(t.size()));
    views_.push_back(std::move(view));
    current_ = int32_t(views_.size());
    return current_;
}

bool LineIndexBuffers::SetCurrent(int32_t view) {
    if (view < 1 || view > int32_t(views_.size())) return false;
    current_ = view;
    return true;
}

}  // namespace bench_diff
