/*
 * Holds the layout of the six tables as constant data and builds a new database from it. A
 * creation call stamps the header with version and kind, then walks that kind's four tables,
 * turning each description into an in-memory definition that is stored as a table. The built-in
 * types are inserted last, since they need NX_TYPES to exist. Errors pass straight up, and the
 * first one stops the work without removing tables already made.
 */
#include "ext/symstore/tags/tag_schema.h"

#include <vector>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

using FT = FieldType;
using IK = IndexKind;
// Marks an unused key slot; 0 cannot serve, being the number of a table's first field. For the
// same reason each index spells out all six slots: one left out would be filled with 0 and add the
// first field to the key.
constexpr int32_t kNone = -1;
constexpr uint8_t kExact = field_flags::kExact;
constexpr uint8_t kOptional = field_flags::kOptional;
constexpr uint8_t kFixedOptional = field_flags::kOptional | field_flags::kFixedNull;
constexpr uint8_t kDuplicates = index_flags::kDuplicates;
constexpr uint8_t kClustering = index_flags::kClustering;
// Buckets of the hash indexes; kind 8 turns into a B-tree at this many records.
constexpr int32_t kTableHashSize = 419;

// A bstring holds at most 255 bytes (its length is one byte), so a class name of an instance is
// declared with that length: declared longer, the field would not pass the engine's check and
// no reference database could be created.
constexpr int32_t kBStringMax = 255;

// Rows stand in the order of the SchemaTable enum, as SchemaOf uses the enum value as the
// subscript. Fields likewise follow their table's field enum, because the index keys refer to them
// by number. The counts before the field and index lists must match the entries given: a count too
// low silently drops the last entries, one too high passes empty ones on. A trailing true on a
// field sets may_be_missing.
constexpr std::array<SchemaTableSpec, kSchemaTableCount> kSchemaTables = {{
    {"NX_CLASSES", 0, 4,
     {{{"nxClassId", FT::kUShort, 1, 0},
       {"nxClassName", FT::kString, 1024, field_flags::kCaseTieBreak},
       {"nxClassParents", FT::kString, 2048, field_flags::kCaseTieBreak | kOptional},
       {"nxClassOnly", FT::kBString, 255, field_flags::kCaseTieBreak | kOptional, true}}},
     3,
     {{{"nx_class_id_ndx", IK::kBTreeHash, 0, kTableHashSize,
        {class_field::kId, kNone, kNone, kNone, kNone, kNone}},
       {"nx_class_ndx", IK::kBTreeHash, kClustering, kTableHashSize,
        {class_field::kName, kNone, kNone, kNone, kNone, kNone}},
       {"nx_cname_ndx", IK::kBTreeHash, kDuplicates, kTableHashSize,
        {class_field::kOnly, kNone, kNone, kNone, kNone, kNone}}}}},
    {"NX_TAGS", table_image::kOwnBlockLists, 7,
     {{{"nxTagName", FT::kBString, 255, 0},
       {"nxTypeId", FT::kUChar, 1, kExact},
       {"nxTagFlags", FT::kUInt, 1, 0},
       {"nxFileId", FT::kUShort, 1, 0},
       {"nxClassId", FT::kUShort, 1, kFixedOptional},
       {"nxLineNumber", FT::kInt, 1, kFixedOptional},
       {"nxSignature", FT::kString, 2048, kExact | kOptional}}},
     3,
     {{{"nx_tag_ndx", IK::kBTree, kDuplicates, 0,
        {tag_field::kName, tag_field::kClass, tag_field::kType, kNone, kNone, kNone}},
       {"nx_file_fk_ndx", IK::kBTreeHash, kDuplicates, kTableHashSize,
        {tag_field::kFile, kNone, kNone, kNone, kNone, kNone}},
       {"nx_class_fk_ndx", IK::kBTree, kDuplicates, 0,
        {tag_field::kClass, tag_field::kType, kNone, kNone, kNone, kNone}}}}},
    {"NX_REFERENCES", table_image::kOwnBlockLists, 7,
     {{{"nxReferenceToId", FT::kInt, 1, 0},
       {"nxReferenceById", FT::kInt, 1, kFixedOptional},
       {"nxReferenceType", FT::kUChar, 1, kExact},
       {"nxReferenceFlags", FT::kUChar, 1, kExact, true},
       {"nxFromFileId", FT::kUShort, 1, field_flags::kFixedNull},
       {"nxFileId", FT::kUShort, 1, field_flags::kFixedNull},
       {"nxLineNumber", FT::kInt, 1, kFixedOptional}}},
     3,
     {{{"nx_ref_to_ndx", IK::kBTreeHash, kDuplicates, kTableHashSize,
        {reference_field::kTo, kNone, kNone, kNone, kNone, kNone}},
       {"nx_ref_by_ndx", IK::kBTreeHash, kDuplicates, kTableHashSize,
        {reference_field::kBy, kNone, kNone, kNone, kNone, kNone}},
       {"nx_ref_fk_ndx", IK::kBTreeHash, kDuplicates, kTableHashSize,
        {reference_field::kFromFile, kNone, kNone, kNone, kNone, kNone}}}}},
    {"NX_INSTANCES", table_image::kOwnBlockLists, 8,
     {{{"nxInstanceId", FT::kInt, 1, 0},
       {"nxInstanceName", FT::kBString, 255, 0},
       {"nxInstanceClass", FT::kBString, kBStringMax, kOptional},
       {"nxInstanceArgs", FT::kString, 2048, kOptional},
       {"nxInstanceType", FT::kUChar, 1, kExact},
       {"nxInstanceFlags", FT::kUChar, 1, kExact},
       {"nxFileId", FT::kUShort, 1, kFixedOptional},
       {"nxLineNumber", FT::kInt, 1, kFixedOptional}}},
     2,
     {{{"nx_inst_id_ndx", IK::kBTreeHash, 0, kTableHashSize,
        {instance_field::kId, kNone, kNone, kNone, kNone, kNone}},
       {"nx_inst_ndx", IK::kBTree, kClustering, 0,
        {instance_field::kName, instance_field::kClass, instance_field::kArgs,
         instance_field::kType, instance_field::kFile, instance_field::kLine}}}}},
    {"NX_FILES", 0, 4,
     {{{"nxFileId", FT::kUShort, 1, 0},
       // File names are POSIX names: two names are one file only when equal byte for byte. The
       // key orders them without regard to case and breaks ties exactly, so a database made
       // when the key ignored case (and so holds no two names equal so) is already in order.
       {"nxFileName", FT::kString, 1024, field_flags::kCaseTieBreak},
       {"nxFileModificationDate", FT::kDate, 1, kFixedOptional},
       {"nxFileType", FT::kUChar, 1, 0, true}}},
     2,
     {{{"nx_file_id_ndx", IK::kHashTable, 0, 2011,
        {file_field::kId, kNone, kNone, kNone, kNone, kNone}},
       {"nx_file_ndx", IK::kBTree, kClustering, 0,
        {file_field::kName, kNone, kNone, kNone, kNone, kNone}}}}},
    {"NX_TYPES", 0, 2,
     {{{"nxTypeId", FT::kUChar, 1, kExact}, {"nxTypeName", FT::kBString, 64, kExact}}},
     2,
     {{{"nx_type_id_ndx", IK::kHashTable, 0, 61,
        {type_field::kId, kNone, kNone, kNone, kNone, kNone}},
       {"nx_type_ndx", IK::kHashTable, 0, 61,
        {type_field::kName, kNone, kNone, kNone, kNone, kNone}}}}},
}};

// The order here is the order of creation. Both lists need NX_TYPES, as FillBuiltinTypes opens it
// for either kind.
constexpr std::array<SchemaTable, 4> kTagTables = {SchemaTable::kClasses, SchemaTable::kTags,
                                                   SchemaTable::kFiles, SchemaTable::kTypes};
constexpr std::array<SchemaTable, 4> kReferenceTables = {
    SchemaTable::kReferences, SchemaTable::kInstances, SchemaTable::kFiles, SchemaTable::kTypes};

// The table's definition built in memory and stored; the first failing addition or the
// table's own error ends it.
int CreateSchemaTable(DatabaseFile& db, const SchemaTableSpec& spec) {
    // Nothing is written to the database until the definition is complete; a failed addition
    // leaves the file without this table.
    TableObject definition;
    int rc = definition.InitTableObject(spec.name, spec.flags);
    // Fields are added in schema order, which gives them their field numbers, and before the
    // indexes, whose keys name them.
    for (int32_t f = 0; rc == 0 && f < spec.field_count; ++f) {
        const SchemaField& field = spec.fields[size_t(f)];
        rc = definition.AddFieldDefinition(field.name, field.type, field.length, field.flags);
    }
    for (int32_t i = 0; rc == 0 && i < spec.index_count; ++i) {
        const SchemaIndex& index = spec.indexes[size_t(i)];
        std::vector<std::string_view> keys;
        // Key numbers become field names, with the unused slots skipped. For nx_tag_ndx the slots
        // 0, 4, 1, -1, -1, -1 give nxTagName, nxClassId, nxTypeId, and their order is the order in
        // which the index compares.
        for (int32_t key : index.keys)
            if (key != kNone) keys.push_back(spec.fields[size_t(key)].name);
        rc = definition.AddIndexDefinition(index.name, index.kind, index.flags, index.size, keys);
    }
    return rc != 0 ? rc : CreateTable(db, definition);
}

int FillBuiltinTypes(DatabaseFile& db) {
    const SchemaTableSpec& spec = SchemaOf(SchemaTable::kTypes);
    // The table is opened again by name, since CreateSchemaTable keeps only a local definition. A
    // null result is reported as a failure to create the table.
    TableObject* types = OpenTable(db, spec.name);
    if (!types) return kErrDbCreateTable;
    RecordBuffer record;
    // One record is bound once and reused, as each pass sets both of its fields anew. If binding
    // fails, the loop is not entered and its error is returned.
    int rc = record.BindRecordBuffer(&types->Layout());
    const int32_t id_field = types->FindFieldByName(spec.fields[type_field::kId].name);
    const int32_t name_field = types->FindFieldByName(spec.fields[type_field::kName].name);
    // Ids equal subscripts in kBuiltinTagTypes and start at 1, because id 0 stands for no type:
    // TypeIdByName returns it for the empty name. The last id must itself be a valid subscript.
    // These records must agree with BuiltinTypeId, which answers the same names without reading
    // the table.
    for (int32_t id = 1; rc == 0 && id <= kBuiltinTagTypeCount; ++id) {
        const std::string_view name = kBuiltinTagTypes[size_t(id)].name;
        rc = record.SetUcharByteField(id_field, uint8_t(id));
        if (rc == 0)
            rc = record.SetStringField(name_field, reinterpret_cast<const uint8_t*>(name.data()),
                                       int32_t(name.size()));
        if (rc == 0) rc = InsertRecord(db, types, record);
    }
    return rc;
}

int CreateSchema(DatabaseFile& db, TagDatabaseKind kind, uint16_t version) {
    // Version and kind live in the database header, so the object is marked dirty after both are
    // set for the change to be written out.
    db.SetApplicationVersion(version);
    db.SetApplicationTypeNumber(static_cast<uint16_t>(kind));
    db.MarkObjectDirty();
    // An error ends the creation at once; if the third table fails, the first two stay in the file
    // and no built-in types are inserted.
    for (SchemaTable table : TablesOfKind(kind)) {
        const int rc = CreateSchemaTable(db, SchemaOf(table));
        if (rc != 0) return rc;
    }
    return FillBuiltinTypes(db);
}

}  // namespace

// The enum value is used as a subscript without a range check, so it must be one of the six
// tables. The reference points into constant data and stays valid for the whole run.
const SchemaTableSpec& SchemaOf(SchemaTable table) {
    return kSchemaTables[static_cast<size_t>(table)];
}

// Kinds other than kReference get the tag tables, the reserved one included, so a caller that must
// refuse a kind has to do so beforehand.
const std::array<SchemaTable, 4>& TablesOfKind(TagDatabaseKind kind) {
    return kind == TagDatabaseKind::kReference ? kReferenceTables : kTagTables;
}

// Expects an empty database, as the tables are created without looking for existing ones. New
// files get version 4100, the newest that is opened, while files from 3000 on remain readable.
int CreateTagSchema(DatabaseFile& db) {
    return CreateSchema(db, TagDatabaseKind::kTag, kTagDatabaseVersion);
}

// Same steps as for a tag database, with kind 1 and version 4000; the kind alone decides that
// NX_REFERENCES and NX_INSTANCES take the place of NX_CLASSES and NX_TAGS.
int CreateReferenceSchema(DatabaseFile& db) {
    return CreateSchema(db, TagDatabaseKind::kReference, kReferenceDatabaseVersion);
}

}  // namespace symstore
