/*
 * Gives C-signature exports a thin way into the engine. Each call passes its arguments on, casting
 * where the types differ, and hands the engine's answer back, with 64-bit offsets and flag words
 * going through Narrowed or an explicit range test. Most of them need nothing but their arguments.
 * The event table calls and the event name call look up the interpreter of the library call in
 * progress first and refuse when there is none, and the four string search calls share the one
 * state behind EngineStrings().
 */
#include "engine/macro/exports/api_table_adapters.h"

#include <cstdint>
#include <utility>

#include "common/error_codes.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/records/record_exports.h"
#include "engine/macro/builtins/values/string_builtins.h"
#include "engine/macro/builtins/values/string_builtins_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/event_table.h"

namespace engine {

namespace {

// A 64-bit engine answer (a value or a negative error) as the export's 32-bit one.
int Narrowed(int64_t value) {
    // 2147483647 still passes unchanged, while 2147483648 becomes kErrNumericOverflow. Negative
    // error codes that fit 32 bits go through as they are, so callers can test the result for an
    // error in one place.
    return std::in_range<int32_t>(value) ? static_cast<int>(value) : kErrNumericOverflow;
}

// Null both when no library call is in progress and when the interpreter has no names table, so
// callers need only one test.
NamesTable* CurrentNames() {
    Interpreter* in = CurrentApiInterpreter();
    return in ? in->names : nullptr;
}

}  // namespace

int ApiStrPos(const char* pattern, int pattern_length, const char* text, int text_length,
              int start, int options) {
    return NxStrPos(&EngineStrings(), pattern, pattern_length, text, text_length, start, options);
}

int ApiStrLastPos(const char* pattern, int pattern_length, const char* text, int text_length,
                  int start, int options) {
    return NxStrLastPos(&EngineStrings(), pattern, pattern_length, text, text_length, start,
                        options);
}

// Reads the state that ApiStrPos and ApiStrLastPos pass to their searches, so ask for a match
// before running another search on it.
int ApiStrPosMatchStart(int group) {
    return NxStrPosMatchStart(&EngineStrings(), group);
}

int ApiStrPosMatchLength(int group) {
    return NxStrPosMatchLength(&EngineStrings(), group);
}

int ApiQueryLineFlags(int window_id) {
    return Narrowed(NXQLINEFLAGS(window_id));
}

int ApiSetLineFlags(int window_id, int flags, int mask) {
    // The casts keep the bit pattern: a mask of -1 arrives as 0xFFFFFFFF.
    return NXSETLINEFLAGS(window_id, static_cast<uint32_t>(flags), static_cast<uint32_t>(mask));
}

int ApiGotoOldLineNumber(int window_id, int n, int /*unused*/) {
    return NXGOTOOLDLINENUMBER(window_id, n);
}

int ApiSetAllOldLineNumbers(int window_id, int /*unused*/) {
    return NXSETALLOLDLINENUMBERS(window_id);
}

int ApiExpandTabs(int window_id, char* destination, int* length, const char* text,
                  int text_length, int start, int width, char mode) {
    // The engine function returns nothing; the expanded text and its length come back through the
    // two pointers.
    NXEXPANDTABS(window_id, destination, length, text, text_length, start, width, mode);
    return 0;
}

int ApiExpandTabsOfCursorLine(int window_id, char* destination, int* length, int start,
                              int width, char mode) {
    NXEXPANDTABSC(window_id, destination, length, start, width, mode);
    return 0;
}

int ApiGotoPoint(int window_id, int offset, int down, int line_number) {
    return NXGOTOPOINT(window_id, offset, down, line_number);
}

// Starts from the caller's offset so that an id naming no window, which stores nothing, leaves
// it as it was. The offset (or, with 'L', the line number) goes out only when it fits;
// otherwise the caller gets offset 0, as for any point that cannot be given, and the overflow
// error. A library may pass no place for the down count; the engine always writes one.
int ApiQueryPoint(int window_id, int* offset, int* down, char option) {
    int64_t wide = offset ? *offset : 0;
    int down_unused = 0;
    const int rc = NXQPOINT(window_id, &wide, down ? down : &down_unused, option);
    // Without a place for the offset there is nothing to narrow, so the engine's code is returned
    // even if the point would not fit.
    if (offset == nullptr) return rc;
    if (!std::in_range<int32_t>(wide)) {
        *offset = 0;
        // Replaces the engine's own code; the down count has already been stored by then.
        return kErrNumericOverflow;
    }
    *offset = static_cast<int>(wide);
    return rc;
}

int ApiQueryOffset(int window_id) {
    return Narrowed(NXQOFFSET(window_id));
}

int ApiQueryRealOffset(int window_id) {
    return Narrowed(NXQROFFSET(window_id));
}

int ApiGotoRealOffset(int window_id, int real_offset) {
    return NXGOTOROFFSET(window_id, real_offset);
}

int ApiSetEventTableSlot(int table, int slot, int value, int /*unused*/) {
    NamesTable* names = CurrentNames();
    if (names == nullptr) return kErrInvalidArgument;
    return NXSETEVENTTABINDEX(names, table, slot, static_cast<uint32_t>(value));
}

char* ApiEventName(int code, char* buffer, int size, char style, int* length, int /*unused*/) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return nullptr;
    // This call takes the interpreter itself, not just its names table, so it tests for the
    // interpreter and answers with a null pointer.
    return NXEVENT2NAME(*in, code, buffer, size, style, length);
}

int ApiEventToSlot(int code, int /*unused*/) {
    return NXEVENT2INDEX(code);
}

int ApiSlotToEvent(int slot, int /*unused*/) {
    return NXINDEX2EVENT(slot);
}

int ApiEventTableSlot(int base, int own, int slot, int want_table, int /*unused*/) {
    NamesTable* names = CurrentNames();
    if (names == nullptr) return kErrInvalidArgument;
    // Any nonzero want_table counts as true, not just 1.
    return NXEVENTTABINDEX(names, base, own, slot, want_table != 0);
}

int ApiFreeColor(int window_id, char index) {
    // Where char is signed, the byte 0xF0 would otherwise widen to -16 instead of 240.
    return NXFREECOLOR(window_id, static_cast<uint8_t>(index));
}

int ApiGetTextColors(int window_id, char* bytes, int count) {
    return NXGETTEXTCOLOR(window_id, reinterpret_cast<const uint8_t*>(bytes), count);
}

int ApiSetTextColor(int window_id, const char* color, int count) {
    return NXSETTEXTCOLOR(window_id, reinterpret_cast<const uint8_t*>(color), count);
}

void* ApiWindowRecord(int32_t window_id) {
    return NXGUIFILEWINDOWH2P(window_id);
}

}  // namespace engine
