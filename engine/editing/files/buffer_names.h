// Finding loaded buffers by name: the edit command's "is this file loaded already", and the
// buffer-name matching of the match built-ins and NXBUFMATCH.
//
// File names compare as the system does: case-sensitive. Two names denote the same file when
// they are the same text or when both name an existing file with the same device and inode,
// so a second spelling or a link finds the buffer that holds the file. Document names, which
// are titles rather than paths, compare without regard to case.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Match flags.
inline constexpr int32_t kMatchHidden = 0x1;           // include hidden buffers
inline constexpr int32_t kMatchWhole = 0x2;            // else the name only has to begin so
inline constexpr int32_t kMatchNoDocument = 0x10;      // do not try document names
inline constexpr int32_t kMatchNoFile = 0x20;          // do not try file names

// True when the two file names denote the same file (see above).
bool SameFileName(std::string_view a, std::string_view b);

// True when the buffer's file name (stripped of blanks at both ends) matches `name`: wholly
// (SameFileName) or, without `whole`, by beginning with it. An unnamed buffer matches nothing.
bool BufferFileNameMatches(const BufferRecord* buffer, std::string_view name, bool whole);

// The next buffer after the one whose id is *index (-1: from the start of the ring, which is
// the current buffer) that matches `name`; *index becomes its id. Null when none is left
// (the walk ends where the ring began). A buffer's file name is stripped of blanks at both
// ends first; a whole-name file match is SameFileName.
BufferRecord* MatchBufferName(std::string_view name, int32_t* index, int32_t flags);

// The home position of the first buffer whose name matches wholly, hidden buffers included;
// null when none does.
PositionRecord* FindBufferByName(std::string_view name, int32_t flags);

// True when the last match made by MatchBufferName or FindBufferByName was on the document
// name.
bool LastMatchWasDocumentName();

}  // namespace engine
