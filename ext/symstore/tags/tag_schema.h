// The schema of the two kinds of database the tag library keeps in the engine's block files:
// tag databases (the symbols of source files) and reference databases (named instances and
// the references between them). The kind is the header's application type number (offset 430);
// a file's name or extension is never looked at.
//
//   kind        type number  type text (at creation)  version written  versions opened
//   tag         0            "TAG_DATABASE_2.0"       4100             3000 to 4100
//   reference   1            "REF_DATABASE_1.0"       4000             exactly 4000
//   (2 is reserved: never created; any other number is refused at open with -3935)
//
// A tag database holds NX_CLASSES, NX_TAGS, NX_FILES, NX_TYPES; a reference database
// NX_REFERENCES, NX_INSTANCES, NX_FILES, NX_TYPES; each created in that order, with its fields
// in field-number order and its indexes as listed in kSchemaTables (tag_schema.cc). NX_TYPES
// starts with the 38 built-in types (tag_types.h).
//
// Field flags that matter to lookups: 0x08 compares keys exactly, 0x20 without regard to case
// with an exact tie-break, neither without regard to case; 0x01 makes a field optional, 0x10
// keeps an optional field in the fixed part. File names take 0x20, so two names are one file
// only when equal byte for byte (tag_database_state.h: files made when they took 0).
//
// The enums below number each table's fields and indexes in the order of the schema; a bound
// database (tag_database_state.h) finds them by name, so a file of an older version whose
// fields lie elsewhere still binds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ext/symstore/database/database_file.h"
#include "ext/symstore/database/field_type.h"
#include "ext/symstore/database/index_definition.h"

namespace symstore {

enum class TagDatabaseKind : uint16_t { kTag = 0, kReference = 1, kReserved = 2 };

inline constexpr char kTagApplicationType[] = "TAG_DATABASE_2.0";
inline constexpr char kReferenceApplicationType[] = "REF_DATABASE_1.0";
inline constexpr uint16_t kTagDatabaseVersion = 4100;
inline constexpr uint16_t kOldestTagDatabaseVersion = 3000;
inline constexpr uint16_t kReferenceDatabaseVersion = 4000;

// The tables, in the order of kSchemaTables.
enum class SchemaTable { kClasses, kTags, kReferences, kInstances, kFiles, kTypes };
inline constexpr int32_t kSchemaTableCount = 6;

namespace file_field {
enum : int32_t { kId, kName, kModificationDate, kType };
}
namespace type_field {
enum : int32_t { kId, kName };
}
namespace class_field {
enum : int32_t { kId, kName, kParents, kOnly };
}
namespace tag_field {
enum : int32_t { kName, kType, kFlags, kFile, kClass, kLine, kSignature };
}
namespace reference_field {
enum : int32_t { kTo, kBy, kType, kFlags, kFromFile, kFile, kLine };
}
namespace instance_field {
enum : int32_t { kId, kName, kClass, kArgs, kType, kFlags, kFile, kLine };
}

namespace file_index {
enum : int32_t { kById, kByName };
}
namespace type_index {
enum : int32_t { kById, kByName };
}
namespace class_index {
enum : int32_t { kById, kByName, kByOnly };
}
namespace tag_index {
enum : int32_t { kByName, kByFile, kByClass };
}
namespace reference_index {
enum : int32_t { kByTo, kByBy, kByFromFile };
}
namespace instance_index {
enum : int32_t { kById, kByKey };
}

inline constexpr int32_t kMaxSchemaFields = 8;
inline constexpr int32_t kMaxSchemaIndexes = 3;
inline constexpr int32_t kMaxSchemaKeys = 6;

struct SchemaField {
    std::string_view name;
    FieldType type;
    int32_t length;
    uint8_t flags;
    // A file may lack it (it is then never read or written).
    bool may_be_missing = false;
};

struct SchemaIndex {
    std::string_view name;
    IndexKind kind;
    uint8_t flags;
    int32_t size;  // hash buckets (kind 8: also the record count that makes it a B-tree)
    std::array<int32_t, kMaxSchemaKeys> keys;  // field numbers of the table; -1 ends
};

struct SchemaTableSpec {
    std::string_view name;
    uint16_t flags;
    int32_t field_count;
    std::array<SchemaField, kMaxSchemaFields> fields;
    int32_t index_count;
    std::array<SchemaIndex, kMaxSchemaIndexes> indexes;
};

const SchemaTableSpec& SchemaOf(SchemaTable table);

// The four tables of each kind, in creation order.
const std::array<SchemaTable, 4>& TablesOfKind(TagDatabaseKind kind);

// Builds the kind's schema in a new, empty database: the header's application version and
// type number (marked dirty), the four tables, and the built-in types in NX_TYPES. 0, or the
// first error (a field or index addition's summed error, a table's error, -3916 without
// NX_TYPES, an insert's error); the tables made so far stay in the file.
int CreateTagSchema(DatabaseFile& db);
int CreateReferenceSchema(DatabaseFile& db);

}  // namespace symstore
