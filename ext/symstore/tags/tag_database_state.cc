#include "ext/symstore/tags/tag_database_state.h"

#include "common/error_codes.h"
#include "ext/symstore/database/database_tables.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// The tag flags field of databases older than the 32-bit flags.
bool IsNarrowTagFlags(SchemaTable table, int32_t f, int32_t type_code) {
    return table == SchemaTable::kTags && f == tag_field::kFlags &&
           type_code == static_cast<int32_t>(FieldType::kUShort);
}

int BindFields(SchemaTable which, const SchemaTableSpec& spec, BoundTable& bound,
               TagDatabaseState& state) {
    bound.fields.fill(-1);
    for (int32_t f = 0; f < spec.field_count; ++f) {
        const SchemaField& wanted = spec.fields[size_t(f)];
        const int32_t number = bound.table->FindFieldByName(wanted.name);
        if (number < 0) {
            if (wanted.may_be_missing) continue;
            return kErrDbCorrupt;
        }
        const int32_t type_code = bound.table->Field(number).TypeCode();
        if (IsNarrowTagFlags(which, f, type_code)) {
            state.narrow_tag_flags = true;
        } else if (type_code != static_cast<int32_t>(wanted.type)) {
            return kErrDbCorrupt;
        }
        bound.fields[size_t(f)] = number;
    }
    return kOk;
}

// Every index must exist and be keyed on the schema's fields in order (a key on a field the
// file lacks is not looked at: that index is never used then).
int BindIndexes(const SchemaTableSpec& spec, BoundTable& bound) {
    bound.indexes.fill(nullptr);
    for (int32_t i = 0; i < spec.index_count; ++i) {
        const SchemaIndex& wanted = spec.indexes[size_t(i)];
        const int number = bound.table->FindIndexByName(wanted.name);
        if (number < 0) return kErrDbCorrupt;
        IndexDefinition& index = bound.table->Index(number);
        int32_t keys = 0;
        bool checkable = true;
        for (int32_t key : wanted.keys) {
            if (key < 0) break;
            const int32_t field = bound.Field(key);
            checkable = checkable && field >= 0;
            if (checkable && (keys >= index.KeyCount() || index.KeyFieldAt(keys) != field))
                return kErrDbCorrupt;
            ++keys;
        }
        if (checkable && keys != index.KeyCount()) return kErrDbCorrupt;
        bound.indexes[size_t(i)] = &index;
    }
    return kOk;
}

int BindTable(DatabaseFile& db, SchemaTable which, TagDatabaseState& state) {
    const SchemaTableSpec& spec = SchemaOf(which);
    BoundTable& bound = state.Table(which);
    bound.table = OpenTable(db, spec.name);
    if (!bound.table) return kErrDbCorrupt;
    int rc = BindFields(which, spec, bound, state);
    if (rc == kOk) rc = BindIndexes(spec, bound);
    if (rc != kOk) bound = BoundTable{};
    return rc;
}

// File names are equal only byte for byte. A database made when the file-name key ignored case
// (mode 0) gets the exact tie-break (mode -1) in memory: its unique key never let in two names
// equal without regard to case, so its B-tree is already in the order of the new comparison
// (the two modes also give the same node prefixes), and nothing needs rebuilding. The change
// reaches the file only if the table definition is written for another reason; either way the
// file reads the same. A key that compares exactly (mode +1) is kept: its order is byte order.
void CompareFileNamesByteForByte(const BoundTable& files) {
    IndexDefinition* by_name = files.Index(file_index::kByName);
    if (by_name->KeyCount() > 0 && by_name->KeyModeAt(0) == 0)
        by_name->SetIndexKey(0, by_name->KeyFieldAt(0), -1);
}

int BindRecord(RecordBuffer& record, const BoundTable& bound) {
    return record.BindRecordBuffer(&bound.table->Layout());
}

}  // namespace

bool IsAcceptedVersion(TagDatabaseKind kind, uint16_t version) {
    switch (kind) {
        case TagDatabaseKind::kTag:
            return version >= kOldestTagDatabaseVersion && version <= kTagDatabaseVersion;
        case TagDatabaseKind::kReference:
            return version == kReferenceDatabaseVersion;
        default:
            return false;
    }
}

int BindTagDatabaseState(DatabaseFile& db, TagDatabaseState& state) {
    const uint16_t number = db.ApplicationTypeNumber();
    if (number != static_cast<uint16_t>(TagDatabaseKind::kTag) &&
        number != static_cast<uint16_t>(TagDatabaseKind::kReference))
        return kErrDbInvalidSession;
    state.file = &db;
    state.kind = static_cast<TagDatabaseKind>(number);
    if (!IsAcceptedVersion(state.kind, db.ApplicationVersion())) return kErrDbVersion;

    int rc = BindTable(db, SchemaTable::kFiles, state);
    if (rc == kOk) rc = BindTable(db, SchemaTable::kTypes, state);
    if (rc != kOk) return rc;
    CompareFileNamesByteForByte(state.Files());
    rc = BindRecord(state.files_record, state.Files());
    if (rc == kOk) rc = BindRecord(state.types_record, state.Types());

    const auto& tables = TablesOfKind(state.kind);
    for (size_t t = 0; rc == kOk && t < 2; ++t) rc = BindTable(db, tables[t], state);
    if (rc != kOk) return rc;
    if (state.kind == TagDatabaseKind::kTag) {
        rc = BindRecord(state.tag_record, state.Tags());
        if (rc == kOk) rc = BindRecord(state.classes_record, state.Classes());
    } else {
        rc = BindRecord(state.references_record, state.References());
        if (rc == kOk) rc = BindRecord(state.instances_record, state.Instances());
    }
    return rc;
}

}  // namespace symstore
