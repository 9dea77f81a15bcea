// Line steps over an archive opened as a buffered byte stream (common/file_stream.h), forwards
// and backwards. Every line of an archive ends in the one line-end byte E that the archive's
// first byte names (delta_archive_format.h), so these helpers take E and never look for any
// other line end.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_stream.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

// Seeks to the end; the seek's status.
int MyBottom(FileStream* stream);

// Steps back over one line end: finds the nearest E before the current position and stands one
// byte before it (at byte 0 when E is the first byte, or when there is none). 0, the status of
// a failed seek, or 1 when a read fails.
int MyUp(FileStream* stream, int eol);

// Reads the line at the current position: a position inside a line or on its first byte gives
// that line, a position on a line end gives the line after it. Up to size-1 bytes go to
// `buffer` (size >= 1, terminated). *status: 0; 2 when the line was longer (the full length is
// returned); 1 when nothing could be read (the end of the file). The stream then stands after
// the line's E. Returns the line's length.
int32_t MyGetLine(FileStream* stream, char* buffer, int* status, int32_t size, int eol);

// Reads backwards from the current position, the byte just before it excepted, until a byte E
// has been read, and stands just after it (at byte 0 when none is found). 0 or a seek status.
// Entry point of this interface; so far only its tests call it.
int SkipBackToChar(FileStream* stream, int eol);

}  // namespace nxvcs
