#include "common/date_time.h"

#include <charconv>
#include <cstring>

#include "common/chars.h"
#include "common/lstr.h"

namespace common {

namespace {

// Appends the decimal text of `value`, with a leading "0" when `pad` is set and the value is
// 0..9. The number and its "0" are one piece.
void AppendNumber(lstr* dst, int32_t value, bool pad, int32_t capacity) {
    char text[16];
    char* p = text;
    if (pad && value >= 0 && value < 10) *p++ = '0';
    p = std::to_chars(p, text + sizeof text - 1, value).ptr;
    *p = '\0';
    AppendZToLstr(dst, text, capacity);
}

// ":" and the number, or ":0" and the number when it is below 10.
void AppendClockField(lstr* dst, int32_t value, int32_t capacity) {
    AppendZToLstr(dst, value < 10 ? ":0" : ":", capacity);
    AppendNumber(dst, value, false, capacity);
}

void FormatDate(lstr* out, int32_t year, int32_t month, int32_t day, const char* separator,
                bool zero_pad) {
    const int32_t cap = kDateTextCapacity;
    if (DbcsActive != 0) {
        AppendNumber(out, year, false, cap);
        AppendZToLstr(out, separator, cap);
        AppendNumber(out, month, zero_pad, cap);
        AppendZToLstr(out, separator, cap);
        AppendNumber(out, day, zero_pad, cap);
    } else {
        AppendNumber(out, month, false, cap);
        AppendZToLstr(out, separator, cap);
        AppendNumber(out, day, zero_pad, cap);
        AppendZToLstr(out, separator, cap);
        AppendNumber(out, year, false, cap);
    }
}

void FormatTime(lstr* out, int32_t hour, int32_t minute, int32_t second) {
    const int32_t cap = kTimeTextCapacity;
    if (DbcsActive != 0) {
        AppendNumber(out, hour, false, cap);
        AppendClockField(out, minute, cap);
        AppendClockField(out, second, cap);
        return;
    }
    // 12-hour clock: 0 shows as 12a, 12 as 12p, 13..23 as 1p..11p.
    const char* suffix = hour >= 12 ? "p" : "a";
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
    AppendNumber(out, hour, false, cap);
    AppendClockField(out, minute, cap);
    AppendZToLstr(out, suffix, cap);
}

}  // namespace

void FormatDateTime(lstr* date, lstr* time, int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, const char* separator, bool zero_pad) {
    if (date != nullptr) {
        date->len = 0;
        FormatDate(date, year, month, day, separator, zero_pad);
    }
    if (time != nullptr) {
        time->len = 0;
        FormatTime(time, hour, minute, second);
    }
}

}  // namespace common
