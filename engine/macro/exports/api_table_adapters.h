// Adapters between exports of the API library and engine functions whose C signatures differ
// from theirs: each has exactly its export's signature and calls the engine function.
//
// Conversions, the same for every adapter:
// - a 64-bit offset or point going out as a 32-bit value that does not fit is refused with
//   -3008 "Numeric overflow", never cut; a 32-bit value going in widens;
// - flag words and table values pass bit for bit between int and uint32_t;
// - a color index handed in as a char is the unsigned byte of that char;
// - exports of a void engine function answer 0;
// - the names table and the interpreter are those of the library call in progress
//   (ApiInterpreterScope); without one the export answers -3015 "Invalid argument" (null for
//   the export that returns a text).
// Some exports carry one argument word more than the engine function takes (the last one);
// it is accepted and not used.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The interpreter of the library load or call in progress; null outside one.
Interpreter* CurrentApiInterpreter();

// Lines: flags, old line numbers, tab expansion (window id 0: the current window).
int ApiQueryLineFlags(int window_id);
int ApiSetLineFlags(int window_id, int flags, int mask);
int ApiGotoOldLineNumber(int window_id, int n, int unused);
int ApiSetAllOldLineNumbers(int window_id, int unused);
int ApiExpandTabs(int window_id, char* destination, int* length, const char* text,
                  int text_length, int start, int width, char mode);
int ApiExpandTabsOfCursorLine(int window_id, char* destination, int* length, int start,
                              int width, char mode);

// Points and offsets.
int ApiGotoPoint(int window_id, int offset, int down, int line_number);
int ApiQueryPoint(int window_id, int* offset, int* down, char option);
int ApiQueryOffset(int window_id);
int ApiQueryRealOffset(int window_id);
int ApiGotoRealOffset(int window_id, int real_offset);

// Event tables.
int ApiSetEventTableSlot(int table, int slot, int value, int unused);
char* ApiEventName(int code, char* buffer, int size, char style, int* length, int unused);
int ApiEventToSlot(int code, int unused);
int ApiSlotToEvent(int slot, int unused);
int ApiEventTableSlot(int base, int own, int slot, int want_table, int unused);

// The search API of the string built-ins: the interpreter's own search state (so a library's
// searches never disturb the editor's search), shared with the macros' pos and lastpos.
int ApiStrPos(const char* pattern, int pattern_length, const char* text, int text_length,
              int start, int options);
int ApiStrLastPos(const char* pattern, int pattern_length, const char* text, int text_length,
                  int start, int options);
int ApiStrPosMatchStart(int group);
int ApiStrPosMatchLength(int group);

// Text colors and window records.
int ApiFreeColor(int window_id, char index);
int ApiGetTextColors(int window_id, char* bytes, int count);
int ApiSetTextColor(int window_id, const char* color, int count);
void* ApiWindowRecord(int32_t window_id);

}  // namespace engine
