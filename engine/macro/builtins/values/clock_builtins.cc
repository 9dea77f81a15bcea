/*
 * Gives macros the current date and time as text, and finds where the last path separator of a
 * name stands. The date and time built-ins pop an optional form letter, read the clock once and
 * pass that one reading to a formatter, so the fields of a result belong to the same moment. The
 * formatters and the separator search do not touch the value stack and can be called on their own.
 */
#include "engine/macro/builtins/values/clock_builtins.h"

#include <cstdio>

#include "common/date_time.h"
#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// Pops the optional form letter of a built-in that takes at most one argument; false when the
// letter is outside the alphabet (reported as -3015).
bool PopFormLetter(ValueMemory* vm, int32_t argc, char* form, const char* alphabet) {
    // Without an argument `form` is left alone, so the caller must set its default letter
    // beforehand.
    if (argc < 1) return true;
    // Extra arguments lie above the first one and go first, which leaves the letter on top.
    DropArguments(vm, argc - 1);
    if (PopOptionLetter(vm, form, alphabet) != 0) {
        ReportValueError(vm, kErrInvalidArgument);
        return false;
    }
    return true;
}

std::string LocaleText(const LocalDateTime& now, bool date) {
    LstrBuf<kDateTextCapacity> date_text;
    LstrBuf<kTimeTextCapacity> time_text;
    // Exactly one of the two buffers is passed and the other is null, so a single call formats
    // just the wanted half.
    FormatDateTime(date ? date_text.get() : nullptr, date ? nullptr : time_text.get(), now.year, now.month,
                   now.day, now.hour, now.minute, now.second, "/", false);
    return std::string(date ? date_text.view() : time_text.view());
}

}  // namespace

// The plain form is month/day/year without leading zeros; letters other than 'L' end up here.
std::string DateText(const LocalDateTime& now, char form) {
    if (form == 'L') return LocaleText(now, true);
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d", now.month, now.day, now.year);
    return text;
}

std::string TimeText(const LocalDateTime& now, char form) {
    char text[48];
    switch (form) {
        case 'M':
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
            return text;
        case 'B': {
            // Milliseconds since midnight: 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
            // 3723004.
            const int64_t ms = ((int64_t(now.hour) * 60 + now.minute) * 60 + now.second) * 1000 +
                               now.millisecond;
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(ms));
            return text;
        }
        case 'L':
            return LocaleText(now, false);
        default: {
            // 0 and 12 both read 12 on the 12-hour clock.
            const int32_t hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
            // Only the minute is padded: 0:05 reads 12:05am and 13:07 reads 1:07pm.
            std::snprintf(text, sizeof text, "%d:%02d%s", hour, now.minute,
                          now.hour < 12 ? "am" : "pm");
            return text;
        }
    }
}

// Searches from the end and counts from 1, which leaves 0 free to mean no separator. The result is
// also the length of the part up to and including the separator: "C:\dir\f" gives 7, and "C:f"
// gives 2.
int32_t LastPathSeparatorPosition(const char* name, int32_t length) {
    for (int32_t i = length; i > 0; --i) {
        const char c = name[i - 1];
        if (c == '/' || c == ':' || c == '\\') return i;
    }
    return 0;
}

int BuiltinCurrentDate(ValueMemory* vm, int32_t argc) {
    char form = 'U';
    // After a bad letter an empty text is still pushed, so the macro gets a value in place of the
    // date.
    if (!PopFormLetter(vm, argc, &form, "LU")) return PushBytes(vm, "", 0);
    const std::string text = DateText(LocalDateTimeNow(), form);
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

int BuiltinCurrentTime(ValueMemory* vm, int32_t argc) {
    char form = 'T';
    if (!PopFormLetter(vm, argc, &form, "TBML")) return PushBytes(vm, "", 0);
    const std::string text = TimeText(LocalDateTimeNow(), form);
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

int BuiltinLastPathSeparator(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return PushInt(vm, 0);
    DropArguments(vm, argc - 1);
    const lstr* name = nullptr;
    const int status = PopString(vm, &name);
    // An argument that cannot be popped as a string returns its status with no position pushed.
    if (status != 0) return status;
    return PushInt(vm, LastPathSeparatorPosition(name->text(), name->len));
}

void OpCurrentDate(Interpreter& in) {
    BuiltinCurrentDate(in.vm, in.FetchByte());
}
void OpCurrentTime(Interpreter& in) {
    BuiltinCurrentTime(in.vm, in.FetchByte());
}
void OpLastPathSeparator(Interpreter& in) {
    BuiltinLastPathSeparator(in.vm, in.FetchByte());
}

}  // namespace engine
