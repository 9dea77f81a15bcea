// The built-ins that give the current date and time as text (198, 199) and the one that finds
// where a file name's directory part ends (217). The time comes from the system clock layer, so
// tests can fix it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"
#include "platform/os/clock.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// The date of `now` in form 'U' (month/day/year, no padding) or 'L' (the locale date text
// with "/" and no padding).
std::string DateText(const LocalDateTime& now, char form);
// The time of `now` in form 'T' ("h:mmam"/"h:mmpm", 12-hour clock), 'M' ("hh:mm:ss"), 'B'
// (milliseconds since midnight) or 'L' (the locale time text, no padding).
std::string TimeText(const LocalDateTime& now, char form);
// 1-based position of the last "/", ":" or "\" in the name; 0 when there is none.
int32_t LastPathSeparatorPosition(const char* name, int32_t length);

// Optional letter of "LU" (default U); a bad letter is reported as -3015 and gives "".
int BuiltinCurrentDate(ValueMemory* vm, int32_t argc);
// Optional letter of "TBML" (default T); a bad letter is reported as -3015 and gives "".
int BuiltinCurrentTime(ValueMemory* vm, int32_t argc);
// One file name; the position of its last path separator.
int BuiltinLastPathSeparator(ValueMemory* vm, int32_t argc);

void OpCurrentDate(Interpreter& in);
void OpCurrentTime(Interpreter& in);
void OpLastPathSeparator(Interpreter& in);

}  // namespace engine
