// The record rules every tag operation shares: type, file and class names looked up to their
// ids and added when new, and the typed reads of the fields of a bound record. All work on an
// open database's TagDatabaseState (tag_database_state.h) and leave the record found in its
// types, files or classes buffer, which answers the next lookup of the same name at once.
//
// Ids: added types from 128 on in steps of two (8-bit, so the 64th added type is refused with
// -3936 rather than wrapping into the built-in numbers); files and classes from 1 on, each the
// last record's id plus one (16-bit; -3907 past 65535).
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/date_time_value.h"
#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

// 0 for the empty name; a built-in name (byte for byte) gives its id without the database;
// else NX_TYPES is searched exactly: the id, or -3901 (also without a state).
int TypeIdByName(TagDatabaseState* state, std::string_view name);
int AddTypeRecord(TagDatabaseState& state, std::string_view name);

// 0 for the empty name; else the id of the file whose name equals it byte for byte, or -3901.
int FileIdByName(TagDatabaseState& state, std::string_view name);
// A new file record with the file's last-write date (8 zero bytes when it cannot be queried)
// and, when the database has the field, its file type. The id or the insert's error.
int AddFileRecord(TagDatabaseState& state, std::string_view name, int file_type);

// 0 for the empty name; else the id of the class of exactly this name, or -3901.
int ClassIdByName(TagDatabaseState& state, std::string_view name);
// A new class record; its "class only" field is the text behind the first '/', if any.
int AddClassRecord(TagDatabaseState& state, std::string_view name);

// The file's last-write date in the run time's zone; 8 zero bytes when it cannot be queried.
DateTimeValue FileModificationDate(std::string_view name);

// Typed reads of a record of a bound table: 0 (or the empty text) for an absent value or a
// field the file lacks (field number -1).
uint32_t ReadNumberField(const RecordBuffer& record, int32_t field);
std::string_view ReadTextField(const RecordBuffer& record, int32_t field);

// The tag flags of a tag record (16 bits in databases that store them so).
uint32_t ReadTagFlags(const TagDatabaseState& state, const RecordBuffer& record);

// Text fields hold at most their declared length (and what their length prefix counts: 255
// bytes for a bstring): a tag name 255, a file or class name 1,024. A longer text is never
// stored cut, where a lookup of the whole text could not find it again.
//
// The most bytes a text field of the layout holds.
int64_t TextFieldCapacity(const RecordLayout* layout, int32_t field);
// Sets a text field of a record to be stored: -3904 ("Record length too large") for a text
// longer than the field holds, nothing set.
int WriteTextField(RecordBuffer& record, int32_t field, std::string_view text);
// Sets a field that holds a shortened copy of a text stored whole elsewhere (a class's name
// behind its "/"): the text's first bytes, as many as fit.
int WriteCutTextField(RecordBuffer& record, int32_t field, std::string_view text);
// Sets a text field of a search key: -3901 for a text longer than the field holds, as no
// record holds such a value.
int WriteTextKey(RecordBuffer& key, int32_t field, std::string_view text);

}  // namespace symstore
