#include "engine/storage/tab_stops.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/number_text.h"
#include "common/suballoc.h"

namespace engine {

namespace {

// The engine's tab-column limit (MaxTabColumn): engine start sets it from the default
// options; after that a stop set past it only raises it.
struct TabColumnLimit {
    int32_t max_column = 256;
};
TabColumnLimit g_tab_limit;

// More stops than this in one list is refused as if memory ran out: a "+1" after two far
// stops would otherwise ask for billions of entries.
constexpr int64_t kMaxStops = int64_t(1) << 20;

// Makes room for entry `index` by the growth rule of stored stops: 8 entries at first (index
// + 8 past 7), then twice the index.
int Reserve(TabStops* stops, int32_t index) {
    if (stops->stops != nullptr && index < stops->capacity) return 0;
    int64_t capacity;
    if (stops->stops == nullptr) {
        capacity = index > 7 ? int64_t(index) + 8 : 8;
    } else {
        capacity = std::max<int64_t>(int64_t(index) * 2, int64_t(index) + 1);
    }
    void* grown = PoolRealloc(stops->stops, capacity * int64_t(sizeof(int32_t)));
    if (grown == nullptr) return kErrNotEnoughMemory;
    stops->stops = static_cast<int32_t*>(grown);
    stops->capacity = int32_t(capacity);
    return 0;
}

// The stop at `index` without touching the largest tab-stop column (the scratch list of the
// settings parser).
int Put(TabStops* stops, int64_t index, int64_t column) {
    if (index >= kMaxStops) return kErrNotEnoughMemory;
    int rc = Reserve(stops, int32_t(index));
    if (rc < 0) return rc;
    stops->stops[index] = int32_t(column);
    if (index >= stops->count) stops->count = int32_t(index + 1);
    return 0;
}

// A positive decimal integer of 32 bits, or 0.
int32_t PositiveNumber(std::string_view word) {
    if (word.empty() || word.front() == '+' || word.front() == '-') return 0;
    int32_t n = ParseIntText(word.data(), int32_t(word.size()));
    return InvalidNumberFlag != 0 || n <= 0 ? 0 : n;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlankOrTab(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlankOrTab(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// "+n" on the scratch list; `last` tells whether it is the settings' last word.
int Repeat(TabStops* scratch, int64_t n, bool last) {
    const int32_t count = scratch->count;
    if (count >= 2) {
        const int64_t end = scratch->stops[count - 1];
        int64_t index = count - 2;
        scratch->count = int32_t(index);
        for (int64_t column = scratch->stops[index]; column <= end; column += n) {
            int rc = Put(scratch, index++, column);
            if (rc < 0) return rc;
        }
        return 0;
    }
    if (!last) return kErrTabSettings;
    const int64_t first = count == 1 ? scratch->stops[0] : 1;
    if (first + n > INT32_MAX) return kErrTabSettings;
    int rc = Put(scratch, 0, first);
    if (rc == 0) rc = Put(scratch, 1, first + n);
    return rc;
}

int BuildFromWords(TabStops* scratch, const std::vector<std::string_view>& words) {
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string_view word = words[w];
        const bool last = w + 1 == words.size();
        int rc;
        if (word.front() == '+') {
            const int32_t n = PositiveNumber(word.substr(1));
            if (n == 0) return kErrTabSettings;
            rc = Repeat(scratch, n, last);
        } else {
            const int32_t column = ParseIntText(word.data(), int32_t(word.size()));
            const bool number = InvalidNumberFlag == 0;
            if (last && (!number || column == 0)) {
                rc = Put(scratch, scratch->count, 0);  // ends the list: no repetition
            } else {
                const int32_t before = scratch->count > 0 ? scratch->stops[scratch->count - 1] : 0;
                if (!number || column <= 0 || column <= before) return kErrTabSettings;
                rc = Put(scratch, scratch->count, column);
            }
        }
        if (rc < 0) return rc;
    }
    return 0;
}

// The repetition's interval where the list itself gives none (tab expansion never stops).
int32_t ExpansionInterval(const TabStops& stops) {
    const int32_t interval = TabInterval(stops);
    return interval == 0 ? 8 : interval;
}

// The repetition's next stop after `column`, from the last stop at `interval`.
int32_t RepeatedStopAfter(int32_t column, int32_t last, int32_t interval) {
    return column + interval - ((column - last % interval) % interval);
}

}  // namespace

int32_t MaxTabColumn() {
    return g_tab_limit.max_column;
}

void SetMaxTabColumn(int32_t column) {
    g_tab_limit.max_column = column;
}

int ParseTabSettings(TabStops* stops, std::string_view text) {
    TabStops scratch{};
    int rc = BuildFromWords(&scratch, Words(text));
    if (rc == 0) {
        TabStops fresh{};
        for (int32_t i = 0; i < scratch.count && rc == 0; ++i) {
            rc = SetTabStop(&fresh, i, scratch.stops[i]);
        }
        if (rc == 0) {
            FreeTabStops(stops);
            *stops = fresh;
        } else {
            FreeTabStops(&fresh);
        }
    }
    FreeTabStops(&scratch);
    return rc;
}

int SetTabStop(TabStops* stops, int32_t index, int32_t column) {
    int rc = Put(stops, index, column);
    if (rc < 0) return rc;
    if (column > g_tab_limit.max_column) g_tab_limit.max_column = column;
    return 0;
}

void CopyTabStops(TabStops* destination, const TabStops& source) {
    FreeTabStops(destination);
    for (int32_t i = 0; i < source.count; ++i) {
        if (Put(destination, i, source.stops[i]) < 0) {
            FreeTabStops(destination);
            return;
        }
    }
}

void FreeTabStops(TabStops* stops) {
    PoolFree(stops->stops);
    *stops = TabStops{};
}

int32_t TabInterval(const TabStops& stops) {
    if (stops.count == 0) return 0;
    const int32_t last = stops.stops[stops.count - 1];
    if (last == 0) return 0;
    if (stops.count == 1) return 8;
    return last - stops.stops[stops.count - 2];
}

int32_t NextTabStop(const TabStops& stops, int32_t column) {
    for (int32_t k = 0; k < stops.count && stops.stops[k] != 0; ++k) {
        if (stops.stops[k] > column) return stops.stops[k];
    }
    const int32_t interval = TabInterval(stops);
    if (interval == 0) return 0;
    return RepeatedStopAfter(column, stops.stops[stops.count - 1], interval);
}

int32_t NextTabStopFrom(const TabStops& stops, int32_t column, int32_t* index) {
    int32_t k = *index;
    for (; k < stops.count && stops.stops[k] != 0; ++k) {
        if (stops.stops[k] > column) {
            *index = k;
            return stops.stops[k];
        }
    }
    *index = k;
    const int32_t last = stops.count > 0 ? stops.stops[stops.count - 1] : 1;
    return RepeatedStopAfter(column, last, ExpansionInterval(stops));
}

int32_t PrevTabStop(const TabStops& stops, int32_t column) {
    if (stops.count == 0) return 0;
    for (int32_t k = 1; k < stops.count; ++k) {
        if (stops.stops[k] == 0 || stops.stops[k] >= column) return stops.stops[k - 1];
    }
    const int32_t interval = TabInterval(stops);
    if (interval == 0) return 0;
    const int32_t last = stops.stops[stops.count - 1];
    const int32_t r = (column - last % interval) % interval;
    return r == 0 ? column - interval : column - r;
}

}  // namespace engine
