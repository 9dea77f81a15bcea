// TagDatabaseState: what the tag library keeps for one open tag or reference database, made
// when the file is opened (after its schema passed the check) and released when its session
// closes. The DatabaseFile holds it as its application data.
//
// It binds every table of the database's kind with the numbers of its fields and its index
// definitions (found by name, so older layouts bind too), and holds seven record buffers:
// types, files, the current tag, a second tag buffer, classes, references and instances. The
// types, files and classes buffers keep the record last looked up there and serve as one-entry
// caches of the lookups (tag_records.h); the current tag is the "current tag" of the queries.
//
// A file is outside input. Before anything is read through this state the check has made sure
// of every table, field (with its type) and index the library uses, and of each index's key
// fields, so no lookup reads a field as a type it is not.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ext/symstore/database/database_file.h"
#include "ext/symstore/database/hash_index.h"
#include "ext/symstore/database/index_definition.h"
#include "ext/symstore/database/record_buffer.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/tags/name_by_id_cache.h"
#include "ext/symstore/tags/tag_class_positions.h"
#include "ext/symstore/tags/tag_partner_cache.h"
#include "ext/symstore/tags/tag_schema.h"

namespace symstore {

// One table of the schema as found in an open database.
struct BoundTable {
    TableObject* table = nullptr;
    // Field numbers in the order of the schema's field enums; -1 for a field a file may lack.
    std::array<int32_t, kMaxSchemaFields> fields{};
    std::array<IndexDefinition*, kMaxSchemaIndexes> indexes{};

    int32_t Field(int32_t f) const { return fields[size_t(f)]; }
    IndexDefinition* Index(int32_t i) const { return indexes[size_t(i)]; }
    bool HasField(int32_t f) const { return fields[size_t(f)] >= 0; }
};

// One tag as an insert gives it (the record rules turn the names into ids when it is stored).
struct TagInput {
    std::string name;
    int32_t type_id = 0;
    std::string file_name;
    int32_t line = 0;
    std::string class_name;
    uint32_t flags = 0;
    // A signature given, even an empty one, as opposed to none.
    bool has_signature = false;
    std::string signature;
};

struct TagDatabaseState {
    DatabaseFile* file = nullptr;
    TagDatabaseKind kind = TagDatabaseKind::kTag;
    // Tables absent in the database's kind stay unbound (table null).
    std::array<BoundTable, kSchemaTableCount> tables;
    // Tag databases of older versions keep the tag flags as a ushort.
    bool narrow_tag_flags = false;

    RecordBuffer types_record;
    RecordBuffer files_record;
    RecordBuffer tag_record;
    RecordBuffer second_tag_record;
    RecordBuffer classes_record;
    RecordBuffer references_record;
    RecordBuffer instances_record;

    // The re-tag of a file: the temporary index "update_ndx" over its old tags (made at the
    // first re-tag, emptied at its end) and the tags given since its start, which are stored
    // only when the re-tag ends, so that a re-tag that never ends leaves the old tags whole.
    std::unique_ptr<IndexDefinition> update_index;
    std::unique_ptr<HashIndex> update_entries;
    std::vector<TagInput> deferred_tags;
    // The partners the pairing found, by key (tag_partner_cache.h); kept whole by the insertion
    // (tag_insertion.cc), which is where every tag record is changed.
    PartnerCache partners;
    // Where the records of the class names met lie (tag_class_positions.h); the class lookups
    // (tag_records.h) use and fill it, and whatever moves a class record notes where it went.
    ClassPositions class_positions;
    // The file and class names shown by id (FileNameById, ClassNameById), each entry good while
    // its table has had no record change since (name_by_id_cache.h).
    NameByIdCache file_names;
    NameByIdCache class_names;

    BoundTable& Table(SchemaTable t) { return tables[static_cast<size_t>(t)]; }
    const BoundTable& Table(SchemaTable t) const { return tables[static_cast<size_t>(t)]; }
    BoundTable& Files() { return Table(SchemaTable::kFiles); }
    BoundTable& Types() { return Table(SchemaTable::kTypes); }
    BoundTable& Tags() { return Table(SchemaTable::kTags); }
    BoundTable& Classes() { return Table(SchemaTable::kClasses); }
    BoundTable& References() { return Table(SchemaTable::kReferences); }
    BoundTable& Instances() { return Table(SchemaTable::kInstances); }
};

// The accepted application versions of each kind; false for a kind that is neither.
bool IsAcceptedVersion(TagDatabaseKind kind, uint16_t version);

// Checks the open database's schema and binds `state` to it, in this order: the version
// (-3905), NX_FILES and NX_TYPES (-3903), then the kind's two other tables (-3903). -3935 for a
// kind that is neither tag nor reference. File names are equal only byte for byte: a file-name
// key of a database made when it ignored case gets an exact tie-break on binding, which keeps
// its stored order valid (tag_database_state.cc).
int BindTagDatabaseState(DatabaseFile& db, TagDatabaseState& state);

// The state the database holds, or null.
inline TagDatabaseState* StateOf(DatabaseFile* db) {
    return db ? static_cast<TagDatabaseState*>(db->ApplicationData()) : nullptr;
}

}  // namespace symstore
