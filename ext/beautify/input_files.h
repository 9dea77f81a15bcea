// The beautifier's own files, through the common library's file functions (this library's copy):
// the input file it reads and the trace file it appends to. Kept apart from the API library's
// exports of the same names.
#pragma once

#include <cstdint>
#include <string_view>

namespace beautify {

// Opens a file for reading: its handle, or the open error.
int OpenInputFile(const char* name);
// A reader over an open handle (the source is the handle, cast): the bytes read, 0 at the end
// or on an error.
int32_t ReadInputFile(void* source, char* destination, int32_t maximum);
void CloseInputFile(int handle);
// Appends the line and a line end to `name` in the current directory, creating it when it is
// missing; never empties or removes it.
void AppendTraceLine(const char* name, std::string_view line);

}  // namespace beautify
