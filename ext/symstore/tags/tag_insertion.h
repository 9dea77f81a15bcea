// Putting tags into a tag database and re-tagging a file.
//
// An insert resolves its file, class and type names to ids (adding the records that are new)
// and stores the tag. While inserting, a function definition and its prototype (and a global
// variable and its declaration) exchange flag bits: the definition gives the prototype its bit
// 0x80, the prototype gives the definition its bits 0x0F (a "var" gives its "gvar" partner the
// bits 0x0E and a class "gvar" takes them back). Partners must agree in the bits 0x14430, in
// their name byte for byte and in their argument lists' normal form (arg_list.h).
//
// Re-tagging a file: RetagStart lists the file's old tags in "update_ndx"; the tags inserted
// until RetagEnd are kept aside; RetagEnd stores them, each one that matches an old tag (same
// name exactly, class, type and file, and a signature of the same length or none on both)
// changing that old record in place instead of adding one, and then deletes the old tags no
// insert matched. So a re-tag of an unchanged file writes no new record and keeps every seek
// position, and a re-tag that never reaches its end (an error in the tagging, a closed
// database) leaves the file's old tags whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

namespace tag_flag_bits {
inline constexpr uint32_t kNoPairing = 0x1000;        // on proc/constr/destr/func; on var: pair
inline constexpr uint32_t kNeverPair = 0x0840;
inline constexpr uint32_t kPartnersAgree = 0x14430;
inline constexpr uint32_t kPrototypeOnly = 0x80000;   // cleared on a proto that gets a definition
}  // namespace tag_flag_bits

// Stores one tag (deferred while a re-tag runs). 0, -3914 for an empty name, or the first
// failing lookup, record creation or store.
int InsertTag(TagDatabaseState& state, const TagInput& tag);

// Starts re-tagging the file: its old tags go into update_ndx. 0 (also for a file the database
// does not hold), -8, or the last error met while listing them.
int RetagStart(TagDatabaseState& state, std::string_view file_name);
// Stores the tags kept aside, deletes the old tags no insert matched and empties update_ndx.
// 0 or the last error met (the walk always finishes).
int RetagEnd(TagDatabaseState& state);

// Deletes every tag of the file (and with remove_file the file's record). -3901 for a file the
// database does not hold.
int RemoveFileTags(TagDatabaseState& state, std::string_view file_name, bool remove_file);

// The file's modification date: from date_text when it has exactly 17 digits, else the file's
// own last-write date (8 zero bytes when it cannot be queried); the file record is added when
// new; its file type is set too. The update's result.
int SetFileDate(TagDatabaseState& state, std::string_view file_name, const std::string* date_text,
                int file_type);
// The stored date as 17 digits. -3901 for an unknown file.
int GetFileDate(TagDatabaseState& state, std::string_view file_name, std::string* date_text);
// The date of the file record last read into the state, as 17 digits.
std::string StoredFileDate(TagDatabaseState& state);

// The class's parents as given (the class is added when new); -3901 for an empty name.
int SetClassParents(TagDatabaseState& state, std::string_view class_name,
                    std::string_view parents);
int GetClassParents(TagDatabaseState& state, std::string_view class_name, std::string* parents);

// Deletes the file's record (found by exact name); -3901 for an unknown file.
int RemoveFileRecord(TagDatabaseState& state, std::string_view file_name);
// Deletes the table's record at `position` (-3939 for a position of 0 or below).
int DeleteRecordAt(TagDatabaseState& state, TableObject* table, int32_t position);

// The record-level helpers the queries share: the exact id of a file name through nx_file_ndx
// (no one-entry cache): the id, or -3901.
int ExactFileId(TagDatabaseState& state, std::string_view file_name);

}  // namespace symstore
