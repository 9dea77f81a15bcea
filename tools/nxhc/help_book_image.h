// A HelpBook laid out in the help viewer's file format (common/help_file_format.h): the
// topic texts first, then the nine tables, then the 80-byte trailer, every integer written
// field by field as 32-bit little-endian.
//
// The book's styles, paragraph formats and face name are this tool's house style, in the order
// of HelpBookStyle and HelpBookFormat: body text, headings, links and the key column of table
// rows in the face "Helv"; rows hang their text at a tab stop 2.75 inches from the margin.
// Books carry no pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/nxhc/help_source.h"

namespace nxhc {

// The file's bytes; an empty text, or the reason the book does not fit the format (a count or
// offset past 32 bits).
std::string LayOutHelpBook(const HelpBook& book, std::vector<uint8_t>* file);

}  // namespace nxhc
