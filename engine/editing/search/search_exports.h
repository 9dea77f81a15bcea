// The API exports of search and replace. A window id of 0 means the current window; any other
// id is made current for the call (-2088 "Invalid object handle" when it names no window);
// -2073 when the window has no view. Lengths of -1 mean zero-terminated text.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

int NXSEARCH(int32_t window_id, const char* pattern, int32_t pattern_length, const char* options,
             const char* replacement, int32_t replacement_length, int32_t* count);
int NXREPEATSEARCH(int32_t window_id, const char* options, int32_t start_column);
int NXSEARCHREPLACE(int32_t window_id, const char* replacement, int32_t length, int32_t find_next);
// Group numbers 0 to 9 (under syntax U as the replacement numbers them: 1 to 9 the first nine
// groups, 0 the tenth); negative: the whole match.
int NXMATCHLENGTH(int32_t group);
int NXMATCHSTART(int32_t group);
int NXMATCHCURSORLENGTH();

}  // namespace engine
