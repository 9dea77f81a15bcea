// The current tag read whole (the fields the tree and search functions show), and one detail of
// it by number as the macros ask for it: names, ids, the file's date, the signature split into
// return type and argument list, record positions and the tables' record counts.
#pragma once

#include <cstdint>
#include <string>

#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

// Longest formatted argument list and return type.
inline constexpr int32_t kDetailTextSize = 2048;
// Longest class name handed out.
inline constexpr int32_t kDetailClassNameSize = 1023;

// Missing values are empty or 0.
struct TagDetails {
    std::string name;
    std::string type_name;
    int type_id = 0;
    std::string file_name;
    int file_id = 0;
    int line = 0;
    uint32_t flags = 0;
    // The argument part laid out for display; empty when the signature has none.
    std::string arguments;
    int class_id = 0;
    std::string class_name;
    std::string signature;
};

// The current tag of the current database. Without a current tag database (or its state)
// nothing is set and the common error is answered, so callers preset their outputs.
int CurrentTagDetails(TagDetails* details);
// The same for the state's current tag.
void ReadTagDetails(TagDatabaseState& state, TagDetails* details);

// The highest detail number; numbers outside 0 to it are answered with nothing.
inline constexpr int kLastTagDetail = 20;

// One detail: an integer or a text (details 0, 1, 3, 4, 7, 8, 9, 12 and 13 are texts).
struct TagDetailValue {
    bool is_text = false;
    // False when the value is missing: the caller's preset result stays.
    bool present = false;
    std::string text;
    int64_t number = 0;
};

bool TagDetailIsText(int detail);
// The detail of the state's current tag; `value->present` stays false when there is no
// current tag or the value is missing.
void CurrentTagDetail(TagDatabaseState& state, int detail, TagDetailValue* value);

// The return type part of a signature (before its first 0x01), cut to kDetailTextSize, with a
// blank before '&', '*' or '^' after a name and after ')' before a name.
std::string SignatureReturnType(std::string_view signature);
// The argument part laid out by FormatSignatureArgs; empty when it is empty or starts with
// the byte 0x01.
std::string SignatureArguments(std::string_view signature);

}  // namespace symstore
