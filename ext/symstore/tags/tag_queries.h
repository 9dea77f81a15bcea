// Reading a tag database: find and next walks over its indexes, each leaving the tag found in
// the state's current tag buffer (the "current tag" the getters read), and the lookups of
// type, file and class names by id.
//
// Orders: nx_tag_ndx by name without regard to case, then class id, then type id (so a walk
// for a name or a prefix can stop at the first name that no longer fits); nx_class_fk_ndx by
// class id, then type id; nx_file_fk_ndx by file id. Walks of different functions over one
// index share its position. Every walk ends with -3901.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

// Tags by name or prefix. `class_name` null: any class; "": global tags only; else that
// class (by id, or by name when case does not count and for enum constants, whose class is
// the enum's outer scope). `first` seeks, else steps (to the next key with `distinct`).
int TagNameSearch(TagDatabaseState& state, std::string_view name, const std::string* class_name,
                  bool exact, bool case_sensitive, bool first, bool distinct);
// Tags of exactly (name, class, type); with an argument list, the first of them whose list has
// the same normal form (else the first of them stays current).
int TagKeySearch(TagDatabaseState& state, std::string_view name, int type_id,
                 std::string_view class_name, bool first, const std::string* arguments);
// The tag of the name in the file on the line, else the nearest one (the first of equal
// distance in index order).
int FindClosestTag(TagDatabaseState& state, std::string_view name, std::string_view file_name,
                   int line, bool case_sensitive);
int TagsInFile(TagDatabaseState& state, std::string_view file_name, bool first);
int TagsInClass(TagDatabaseState& state, std::string_view class_name, bool first);
// Global tags of the type (type < 0: the added types, 39 and above) whose flags & mask are
// non-zero exactly when nzero is.
int GlobalTags(TagDatabaseState& state, int type_id, uint32_t mask, bool nzero, bool first);

// Walks of the files (of the database kind's file type), types and classes; the name found.
int FileWalk(TagDatabaseState& state, const std::string* start, bool first, std::string* name);
int TypeWalk(TagDatabaseState& state, const std::string* start, bool first, std::string* name);
// With normalize, a class counts only when it has members (a tag of the class, or a tag named
// by the text), and a text that names no such class is looked for behind the classes' "/".
int ClassWalk(TagDatabaseState& state, const std::string* text, bool exact, bool normalize,
              bool first, std::string* name);
// 1 when the class of exactly this name has no stored parents, 0 when it has; -3901 when
// there is no such class.
int ClassParentsEmpty(TagDatabaseState& state, std::string_view class_name);

// Names by id: 0 (a name set, or none for ids of 0 or below) or the lookup's error. The
// record found becomes its table's current record; the names are kept (the state's
// NameByIdCache), so the files buffer need not hold the file's record afterwards.
int FileNameById(TagDatabaseState& state, int file_id, std::string* name);
// The file's record read into the files buffer (and the table's current record): 0 or the
// lookup's error.
int ReadFileRecordById(TagDatabaseState& state, int file_id);
int ClassNameById(TagDatabaseState& state, int class_id, std::string* name);
// Built-in names need no database (state may be null for them).
int TypeNameById(TagDatabaseState* state, int type_id, std::string* name);

// 1 when the type passes the filter words (a prototype declared only, flag 0x80000, passes the
// filters of variables and definitions 0xD020).
int TypeFilterTest(int type_id, int filter_flags, const std::string* type_name, int tag_flags);

// The current tag's flags (16 bits in older databases).
uint32_t CurrentTagFlags(const TagDatabaseState& state);

}  // namespace symstore
