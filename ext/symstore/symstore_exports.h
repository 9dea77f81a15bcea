// The macro-callable functions of the tag library that open, create, flush and close tag and
// reference databases, the registration export the editor calls right after loading the
// library, and the library's start and end. Each export is the upper-cased name of its
// prototype's function (tag_prototypes.h); optional arguments beyond the prototype are read
// with NXARG.
#pragma once

#include "api/nxapi.h"

namespace symstore {

// Library start: the session manager back at its start settings, then its cache size from the
// macro variable "def_tag_cache_size" (kilobytes) when the macros define it.
void StartTagLibrary();
// Library end: every database closed.
void StopTagLibrary();

}  // namespace symstore

extern "C" {

// Shows "symstore Version 4.0 Revision 1" on the message line; 0.
int SYMSTORE_VERSION();
// The current database's file name, or "".
NXPSZ TAG_CURRENT_DB();
// Optional second argument: the kind (0 tag, 1 reference).
int TAG_CREATE_DB(NXPSZ file_name);
int TAG_OPEN_DB(NXPSZ file_name);
int TAG_READ_DB(NXPSZ file_name);
int TAG_FLUSH_DB();
// Optional arguments: the file name of the session to close, and keep (non-zero: leave it
// open read-only and current).
int TAG_CLOSE_DB();
int TAG_CLOSE_ALL_DB();
int TAG_CURRENT_VERSION();
int TAG_SET_DB_COMMENT(NXPSZ comment);
NXPSZ TAG_GET_DB_COMMENT();

// Tags in and out of a tag database (a re-tag's start and end, and the removal of a file, on a
// reference database remove the references the file produced).
int TAG_INSERT_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int linenum,
                   NXPSZ class_name, int tag_flags, NXPSZ signature);
int TAG_INSERT_SIMPLE(NXPSZ tag_name, int type_id, NXPSZ file_name, int linenum,
                      NXPSZ class_name, int tag_flags, NXPSZ signature);
int TAG_INSERT_FILE_START(NXPSZ file_name);
int TAG_INSERT_FILE_END();
// Always -3908.
int TAG_REMOVE_TAG();
int TAG_REMOVE_FROM_CLASS(NXPSZ class_name);
// Optional second argument: non-zero removes the file's record too.
int TAG_REMOVE_FROM_FILE(NXPSZ file_name);
// Optional arguments: the date as 17 digits, the file type.
int TAG_SET_DATE(NXPSZ file_name);
int TAG_GET_DATE(NXPSZ file_name, NXHREFVAR modify_date);
int TAG_SET_INHERITANCE(NXPSZ class_name, NXPSZ parents);
int TAG_GET_INHERITANCE(NXPSZ class_name, NXHREFVAR parents);

// Registers the 120 prototypes in order; the last registration's result.
int NXDLLREGISTEREXPORTS();

}  // extern "C"
