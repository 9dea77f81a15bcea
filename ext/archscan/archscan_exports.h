// The macro-callable functions of the class and archive library, its prototypes, and its start
// and end. Each export is the upper-cased name of its prototype's function.
#pragma once

#include "api/nxapi.h"

namespace archscan {

// Library start: the tag library bound (symstore_calls.h), then the prototypes registered.
void StartArchiveLibrary();
// Library end: the tag library freed.
void StopArchiveLibrary();

// The prototypes in the order they are registered; the two version commands with
// kVersionCommandFlags, the others with 0.
inline constexpr int kVersionCommandFlags = 0x12;
inline constexpr const char* kArchscanPrototypes[] = {
    "_command void archscan:archscan_version()",
    "_command void archscan:zlib_version()",
    "int archscan:nxclass_load_refs(NXPSZ class_file_name)",
    "int archscan:nxjar_load_refs(NXPSZ jar_file_name)",
    "int archscan:nxzip_load_refs(NXPSZ zip_file_name)",
    "int archscan:nxbsc_load_refs(NXPSZ bsc_file_name)",
    "int archscan:nxclass_load_tags(NXPSZ class_file_name)",
    "int archscan:nxjar_load_tags(NXPSZ jar_file_name)",
    "int archscan:nxzip_load_tags(NXPSZ zip_file_name)",
};

}  // namespace archscan

extern "C" {

// Show "archscan Version 1.0 Revision 1", and the banner of the inflate code, on the message
// line.
void ARCHSCAN_VERSION();
void ZLIB_VERSION();

// References (REFS) or tags (TAGS) of one class file, or of every class in a jar or zip
// archive, into the tag library's current database. 0, or a negative code: -3073 without a
// name, -3084 when the tag library or one of its functions was not found, the reading errors
// of class files (-53, -8, -4126 .. -4132, -4150) and archives (-33, -4133 .. -4136), or the tag
// library's own.
int NXCLASS_LOAD_REFS(NXPSZ class_file_name);
int NXCLASS_LOAD_TAGS(NXPSZ class_file_name);
int NXJAR_LOAD_REFS(NXPSZ jar_file_name);
int NXJAR_LOAD_TAGS(NXPSZ jar_file_name);
int NXZIP_LOAD_REFS(NXPSZ zip_file_name);
int NXZIP_LOAD_TAGS(NXPSZ zip_file_name);
// Browser-information files are not read: always -4103.
int NXBSC_LOAD_REFS(NXPSZ bsc_file_name);

}  // extern "C"
