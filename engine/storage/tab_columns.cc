#include "engine/storage/tab_columns.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

constexpr uint8_t kTab = '\t';

const TabStops& StopsOrNone(const TabStops* stops) {
    static const TabStops kNone{};
    return stops != nullptr ? *stops : kNone;
}

// The conversion walk over a line whose tabs `find(start)` finds (0: no more).
template <typename FindNextTab>
int32_t Translate(FindNextTab find, int64_t length, int32_t x, char mode, const TabStops* stops) {
    const bool to_physical = mode == 'P' || mode == 'T';
    const bool length_mode = mode == 'L' || mode == 'N';
    if (!length_mode && x <= 0) return x;
    int64_t phys = 0;  // physical column reached
    int64_t imag = 0;  // imaginary column reached
    int32_t index = 0;
    for (;;) {
        const int64_t tab = imag + 1 < MaxTabColumn() ? find(phys + 1) : 0;
        const int64_t end = tab != 0 ? tab : length + 1;
        imag += end - phys;  // now the imaginary column of the tab (or of the column after)
        phys = end;
        if (to_physical && imag >= x) return int32_t(x + phys - imag);
        if (mode == 'I' && phys >= x) return int32_t(x + imag - phys);
        if (tab == 0) {
            if (to_physical) return int32_t(x + phys - imag);
            if (length_mode) return int32_t(imag - 1);
            return int32_t(x + imag - phys);
        }
        imag = NextTabStopFrom(StopsOrNone(stops), int32_t(imag), &index) - 1;
        if (to_physical && x <= imag) return int32_t(mode == 'P' ? phys : -phys);
    }
}

// The expansion walk: hands the window's part of each run, tab and the filler after the line
// to the sink. Run(first byte index, count); Tab(byte index, starts in window, columns, whole
// tab inside the window in mode 'S'); Fill(columns).
template <typename FindNextTab, typename Sink>
void Expand(FindNextTab find, int64_t length, int32_t start, int32_t width, char mode,
            const TabStops* stops, Sink& sink) {
    if (width == 0) return;
    const int64_t s = start;
    const int64_t e = width < 0 ? INT64_MAX : s + width - 1;
    int64_t phys = 0;
    int64_t imag = 0;
    int32_t index = 0;
    for (;;) {
        const int64_t tab = imag + 1 < MaxTabColumn() ? find(phys + 1) : 0;
        const int64_t end = tab != 0 ? tab : length + 1;
        const int64_t m = imag + (end - phys);  // imaginary column of the tab or of the end
        const int64_t from = std::max(s, imag + 1);
        const int64_t to = std::min(e, m - 1);
        if (from <= to) sink.Run(phys + (from - imag) - 1, to - from + 1);
        if (m - 1 >= e) return;
        if (tab == 0) {
            if (width >= 0) sink.Fill(e - std::max(s, m) + 1);
            return;
        }
        const int64_t f = NextTabStopFrom(StopsOrNone(stops), int32_t(m), &index) - 1;
        const int64_t a = std::max(s, m);
        const int64_t b = std::min(e, f);
        if (a <= b) sink.Tab(tab - 1, a == m, b - a + 1, mode == 'S' && s <= m && f <= e);
        if (f >= e) return;
        phys = tab;
        imag = f;
    }
}

// Writes expanded text (or only counts it).
struct TextSink {
    uint8_t* out;
    const uint8_t* text;
    const TabMarks* marks;
    int64_t produced = 0;

    void Put(uint8_t c) {
        if (out != nullptr) out[produced] = c;
        ++produced;
    }
    void Run(int64_t first, int64_t count) {
        if (out != nullptr) std::memcpy(out + produced, text + first, size_t(count));
        produced += count;
    }
    void Tab(int64_t, bool starts, int64_t columns, bool whole) {
        if (whole) return Put(kTab);
        for (int64_t c = 0; c < columns; ++c) {
            if (marks == nullptr) {
                Put(' ');
            } else {
                Put(c == 0 && starts ? marks->first : marks->fill);
            }
        }
    }
    void Fill(int64_t columns) {
        for (int64_t c = 0; c < columns; ++c) Put(' ');
    }
};

// TextSink with one attribute byte per byte produced.
struct AttributeSink : TextSink {
    const uint8_t* line_attributes;  // the attributes of the line's bytes from `first` on
    int64_t first;
    int64_t length;
    const LineColumnExtras* extras;

    uint8_t ByteAt(int64_t i) const {
        const uint8_t color = extras->color_source != nullptr ? extras->color_source[i] : 0;
        if (!extras->use_attributes) return color;
        const uint8_t own = line_attributes[i - first];
        return own != 0 || extras->color_source == nullptr ? own : color;
    }
    void Attributes(uint8_t value, int64_t from, int64_t count) {
        std::memset(extras->attributes + from, value, size_t(count));
    }
    void Run(int64_t first, int64_t count) {
        for (int64_t i = 0; i < count; ++i) extras->attributes[produced + i] = ByteAt(first + i);
        TextSink::Run(first, count);
    }
    void Tab(int64_t at, bool starts, int64_t columns, bool whole) {
        const int64_t before = produced;
        TextSink::Tab(at, starts, columns, whole);
        Attributes(ByteAt(at), before, produced - before);
    }
    void Fill(int64_t columns) {
        const uint8_t color = extras->color_source != nullptr ? extras->color_source[length] : 0;
        Attributes(color, produced, columns);
        TextSink::Fill(columns);
    }
};

// The window of `width` columns (< 0: to the line's end) whose first column shows the line's
// 0-based byte `first`, where every byte is one column: the bytes from there, then blanks past
// the line when the width is given, as the expansion walk gives them.
int64_t LineColumnsPastTabs(BlockCache& cache, TextStore& store, const LinePosition& line,
                            uint8_t* destination, int64_t first, int64_t length, int32_t width,
                            LineColumnExtras* extras) {
    const int64_t shown = std::clamp<int64_t>(
        width < 0 ? length - first : std::min<int64_t>(width, length - first), 0, INT32_MAX);
    std::vector<uint8_t> text(size_t(shown) + 1);
    const int64_t got = GetLineBytes(cache, text.data(), first, shown, line, store);
    if (got < 0) return got;
    const int64_t fill = width < 0 ? 0 : width - shown;
    if (destination != nullptr) {
        std::memcpy(destination, text.data(), size_t(shown));
        std::memset(destination + shown, ' ', size_t(fill));
    }
    if (extras == nullptr || extras->attributes == nullptr) return shown + fill;
    std::vector<uint8_t> own(size_t(shown) + 1, 0);
    if (shown > 0) GetCharAttributes(cache, store, line, own.data(), shown, first);
    const uint8_t* source = extras->color_source;
    for (int64_t i = 0; i < shown; ++i) {
        const uint8_t color = source != nullptr ? source[first + i] : 0;
        const uint8_t mine = own[size_t(i)];
        extras->attributes[i] = !extras->use_attributes          ? color
                                : mine != 0 || source == nullptr ? mine
                                                                 : color;
    }
    std::memset(extras->attributes + shown, source != nullptr ? source[length] : 0, size_t(fill));
    return shown + fill;
}

}  // namespace

int64_t FindTabInText(const uint8_t* text, int64_t length, int64_t start, const TabStops* stops) {
    if (stops == nullptr || start < 1) return 0;
    const int64_t limit = std::min<int64_t>(length, MaxTabColumn());
    if (start > limit) return 0;
    const void* hit = std::memchr(text + start - 1, kTab, size_t(limit - start + 1));
    return hit == nullptr ? 0 : static_cast<const uint8_t*>(hit) - text + 1;
}

int64_t FindTabAtCursor(int64_t length, int64_t start, const TabStops* stops) {
    if (stops == nullptr) return 0;
    const int64_t limit = std::min<int64_t>(length, MaxTabColumn());
    for (int64_t position = start; position <= limit; ++position) {
        const int c = PosGetChar();
        if (c < 0) return 0;
        if (c == kTab) return position;
    }
    return 0;
}

int32_t TranslateTextColumn(const uint8_t* text, int64_t length, int32_t column, char mode,
                            const TabStops* stops) {
    auto find = [&](int64_t start) { return FindTabInText(text, length, start, stops); };
    return Translate(find, length, column, mode, stops);
}

int32_t TranslateColumn(BlockCache& cache, TextStore& store, const TabStops* stops,
                        const LinePosition& line, int32_t column, char mode) {
    if (mode != 'L' && mode != 'N' && column <= 0) return column;
    const int64_t length = QueryLineLength(cache, mode == 'N', line, store);
    if (length < 0) return column;
    if (PosGotoLineByte(cache, 0, line, store) < 0) return column;
    auto find = [&](int64_t start) { return FindTabAtCursor(length, start, stops); };
    return Translate(find, length, column, mode, stops);
}

int64_t ExpandTabsInText(uint8_t* destination, const uint8_t* text, int64_t length, int32_t start,
                         int32_t width, char mode, const TabStops* stops, const TabMarks* marks) {
    if (length < 0) length = int64_t(std::strlen(reinterpret_cast<const char*>(text)));
    TextSink sink{destination, text, marks};
    auto find = [&](int64_t from) { return FindTabInText(text, length, from, stops); };
    Expand(find, length, start, width, mode, stops, sink);
    return sink.produced;
}

int64_t GetLineColumns(BlockCache& cache, TextStore& store, const TabStops* stops,
                       const LinePosition& line, uint8_t* destination, int32_t start, int32_t width,
                       char mode, bool include_line_end, const TabMarks* marks,
                       LineColumnExtras* extras) {
    const int64_t length = QueryLineLength(cache, include_line_end, line, store);
    if (length < 0) return length;
    // Every column up to `start + width - 1` comes from a byte before that column (a byte
    // gives at least one column), and the expansion of a window that ends inside the line is
    // the same for the line cut there: so a window reads only the line's first bytes, however
    // long the line is.
    const int64_t needed =
        width < 0 ? length : std::clamp<int64_t>(int64_t(start) + width - 1, 0, length);
    // Tabs are looked for only among the first MaxTabColumn() bytes; past the column where the
    // byte after them starts, each byte is one column. A window that starts there is those
    // bytes of the line and no more, however far along the line it is.
    const int64_t head = stops == nullptr ? 0 : std::min<int64_t>(MaxTabColumn(), length);
    if (needed > head + 1) {
        std::vector<uint8_t> first(size_t(head) + 1);
        const int64_t got = GetLineCopy(cache, first.data(), head, true, line, store);
        if (got < 0) return got;
        const int64_t after =
            TranslateTextColumn(first.data(), head, int32_t(head + 1), 'I', stops);
        if (start >= after) {
            return LineColumnsPastTabs(cache, store, line, destination, head + (start - after),
                                       length, width, extras);
        }
    }
    std::vector<uint8_t> text(size_t(needed) + 1);
    const int64_t copied =
        needed < length ? GetLineCopy(cache, text.data(), needed, true, line, store)
                        : GetLineCopy(cache, text.data(), length, include_line_end, line, store);
    if (copied < 0) return copied;
    auto find = [&](int64_t from) { return FindTabInText(text.data(), copied, from, stops); };
    if (extras == nullptr || extras->attributes == nullptr) {
        TextSink sink{destination, text.data(), marks};
        Expand(find, copied, start, width, mode, stops, sink);
        return sink.produced;
    }
    // The expansion reads no byte before the one that holds column `start`: only the bytes
    // from there on need their attributes.
    const int64_t holder =
        start <= 1 ? 1 : TranslateTextColumn(text.data(), copied, start, 'P', stops);
    const int64_t first = std::clamp<int64_t>(holder - 1, 0, copied);
    std::vector<uint8_t> attributes(size_t(copied - first) + 1, 0);
    if (copied > first) {
        GetCharAttributes(cache, store, line, attributes.data(), copied - first, first);
    }
    AttributeSink sink{{destination, text.data(), marks}, attributes.data(), first, copied, extras};
    Expand(find, copied, start, width, mode, stops, sink);
    return sink.produced;
}

}  // namespace engine
