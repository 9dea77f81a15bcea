/*
 * Stores, walks and removes the references between instances in a reference database. Instances
 * come first: InsertReference takes only ids that FindInstanceById can find, while the file
 * records it needs are added on the way. ReferWalk steps through the references on one side of an
 * instance, leaving each in the shared references buffer. RemoveFileReferences deletes a loaded
 * file's references one at a time and after each one drops the instances that nothing names any
 * more. The searches reuse the state's buffers and the tables' current positions, so a caller must
 * take what it needs before the next call.
 */
#include "ext/symstore/tags/reference_database.h"

#include "common/error_codes.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// Whether some reference has `id` in the field its index `index` is keyed on.
bool ReferenceNames(TagDatabaseState& state, int32_t index, int32_t field, int32_t id) {
    BoundTable& refs = state.References();
    RecordBuffer key, found;
    // When the key cannot be built the answer is "still named", so the failure keeps the instance
    // instead of deleting it.
    if (key.BindRecordBuffer(&refs.table->Layout()) < 0) return true;
    if (key.SetIntField(refs.Field(field), id) < 0) return true;
    if (IndexFindRecord(*state.file, refs.table, refs.Index(index), key, found) < 0) return false;
    // The search may answer a neighbouring key, so the field is compared: looking for 7 and
    // landing on 9 means that nothing names 7.
    return int32_t(ReadNumberField(found, refs.Field(field))) == id;
}

// Deletes the instance when no reference names it any more. 0, or the error met.
int DeleteOrphanInstance(TagDatabaseState& state, int32_t id) {
    // An instance stays while it is named on either side, as the target or as the source of a
    // reference.
    if (ReferenceNames(state, reference_index::kByTo, reference_field::kTo, id) ||
        ReferenceNames(state, reference_index::kByBy, reference_field::kBy, id))
        return kOk;
    BoundTable& instances = state.Instances();
    RecordBuffer key, found;
    int rc = key.BindRecordBuffer(&instances.table->Layout());
    if (rc == 0) rc = key.SetIntField(instances.Field(instance_field::kId), id);
    if (rc == 0)
        rc = IndexFindRecord(*state.file, instances.table,
                             instances.Index(instance_index::kById), key, found);
    // An instance already gone counts as done. This happens when a reference names the same
    // instance on both sides: the first call deletes it and the second finds nothing.
    if (rc == kErrDbRecordNotFound) return kOk;
    if (rc < 0) return rc;
    // The position is the one left by the search just made, so no other search of this table may
    // come between.
    rc = DeleteRecordAt(state, instances.table, instances.table->CurrentPosition());
    return rc == kErrDbRecordNotFound ? kOk : rc;
}

}  // namespace

// Overwrites the shared instances buffer, whatever it held. MatchInstance relies on this to leave
// its winner there, while NextInstanceId uses it merely as a probe for free ids.
int FindInstanceById(TagDatabaseState& state, int id) {
    BoundTable& instances = state.Instances();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&instances.table->Layout());
    if (rc == 0) rc = key.SetIntField(instances.Field(instance_field::kId), id);
    if (rc == 0)
        rc = IndexFindRecord(*state.file, instances.table,
                             instances.Index(instance_index::kById), key, state.instances_record);
    return rc;
}

namespace {

// Only "not found" leads to a new file record; any other negative result goes back to the caller
// as the error it is.
int FileIdOrAdd(TagDatabaseState& state, std::string_view name, int file_type) {
    const int id = FileIdByName(state, name);
    return id == kErrDbRecordNotFound ? AddFileRecord(state, name, file_type) : id;
}

// Starts one above the id of the last record and counts up past ids in use: with 41 in the last
// record it tries 42, and if that is taken, 43. An empty table starts at 1.
int NextInstanceId(TagDatabaseState& state) {
    BoundTable& instances = state.Instances();
    int id = 1;
    if (instances.table->RecordCount() > 0) {
        RecordBuffer last;
        const int rc = ReadLastTableRecord(*state.file, instances.table, last);
        if (rc < 0) return rc;
        id = int(ReadNumberField(last, instances.Field(instance_field::kId))) + 1;
    }
    while (id > 0 && FindInstanceById(state, id) == 0) ++id;
    return id > 0 ? id : kErrDbTooManyKeys;
}

}  // namespace

int InsertInstance(TagDatabaseState& state, const InstanceInput& instance) {
    if (instance.name.empty()) return kErrDbMissingField;
    // The file gets its id before the instance is looked up, so a new file record can remain even
    // when a later step fails.
    const int file_id = FileIdOrAdd(state, instance.file_name, 0);
    if (file_id < 0) return file_id;
    BoundTable& t = state.Instances();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&t.table->Layout());
    if (rc == 0) rc = WriteTextField(key, t.Field(instance_field::kName), instance.name);
    if (rc == 0 && instance.class_name)
        rc = WriteTextField(key, t.Field(instance_field::kClass), instance.class_name);
    if (rc == 0 && instance.arguments)
        rc = WriteTextField(key, t.Field(instance_field::kArgs), instance.arguments);
    if (rc == 0) rc = key.SetUcharByteField(t.Field(instance_field::kType), uint8_t(instance.type_id));
    if (rc == 0) rc = key.SetUcharByteField(t.Field(instance_field::kFlags), uint8_t(instance.flags));
    if (rc == 0) rc = key.SetUShortField(t.Field(instance_field::kFile), uint16_t(file_id));
    if (rc == 0) rc = key.SetIntField(t.Field(instance_field::kLine), instance.line);
    if (rc < 0) return rc;
    IndexDefinition* by_key = t.Index(instance_index::kByKey);
    RecordBuffer& found = state.instances_record;
    rc = IndexFindRecord(*state.file, t.table, by_key, key, found);
    if (rc == kErrDbRecordNotFound && instance.line > 0) {
        key.SetIntField(t.Field(instance_field::kLine), 0);
        rc = IndexFindRecord(*state.file, t.table, by_key, key, found);
    }
    if (rc == kErrDbRecordNotFound && file_id != 0) {
        key.SetUShortField(t.Field(instance_field::kFile), 0);
        rc = IndexFindRecord(*state.file, t.table, by_key, key, found);
    }
    if (rc == kErrDbRecordNotFound) {
        const int id = NextInstanceId(state);
        if (id < 0) return id;
        key.SetIntField(t.Field(instance_field::kId), id);
        // The searches above may have set line and file to 0 in the key, so the given values are
        // put back before the key is stored as the new record.
        key.SetIntField(t.Field(instance_field::kLine), instance.line);
        key.SetUShortField(t.Field(instance_field::kFile), uint16_t(file_id));
        rc = InsertRecord(*state.file, t.table, key);
        return rc < 0 ? rc : id;
    }
    if (rc < 0) return rc;
    const int id = int(ReadNumberField(found, t.Field(instance_field::kId)));
    bool changed = false;
    if (instance.line != 0 &&
        int(ReadNumberField(found, t.Field(instance_field::kLine))) != instance.line)
        changed = found.SetIntField(t.Field(instance_field::kLine), instance.line) == 0;
    // The setter stands left of the || so that it runs even when the line has already changed.
    if (file_id != 0 && int(ReadNumberField(found, t.Field(instance_field::kFile))) != file_id)
        changed = found.SetUShortField(t.Field(instance_field::kFile), uint16_t(file_id)) == 0 ||
                  changed;
    if (!changed) return id;
    // Rewrites the record that the last search made current, so no search of this table may be
    // added between that search and this call.
    rc = UpdateCurrentRecord(*state.file, t.table, found, true);
    return rc < 0 ? rc : id;
}

int InsertReference(TagDatabaseState& state, int to, int by, std::string_view loaded_file,
                    int type, std::string_view file_name, int line) {
    // Both files are resolved before the instances are checked, so a call that fails on an unknown
    // instance may still have added file records.
    const int file_id = FileIdOrAdd(state, file_name, 0);
    if (file_id < 0) return file_id;
    const int from_file_id = FileIdOrAdd(state, loaded_file, 1);
    if (from_file_id < 0) return from_file_id;
    int rc = FindInstanceById(state, to);
    // A source of 0 means none and is stored as it is, without a lookup.
    if (rc == 0 && by > 0) rc = FindInstanceById(state, by);
    if (rc < 0) return rc;
    BoundTable& t = state.References();
    RecordBuffer record;
    rc = record.BindRecordBuffer(&t.table->Layout());
    if (rc == 0) rc = record.SetIntField(t.Field(reference_field::kTo), to);
    if (rc == 0) rc = record.SetIntField(t.Field(reference_field::kBy), by);
    if (rc == 0) rc = record.SetUcharByteField(t.Field(reference_field::kType), uint8_t(type));
    if (rc == 0)
        rc = record.SetUShortField(t.Field(reference_field::kFromFile), uint16_t(from_file_id));
    if (rc == 0) rc = record.SetUShortField(t.Field(reference_field::kFile), uint16_t(file_id));
    if (rc == 0) rc = record.SetIntField(t.Field(reference_field::kLine), line);
    return rc < 0 ? rc : InsertRecord(*state.file, t.table, record);
}

int ReferWalk(TagDatabaseState& state, int instance, bool to_side, bool first) {
    BoundTable& t = state.References();
    const int32_t index = to_side ? reference_index::kByTo : reference_index::kByBy;
    const int32_t field = to_side ? reference_field::kTo : reference_field::kBy;
    RecordBuffer& found = state.references_record;
    int rc;
    if (first) {
        RecordBuffer key;
        rc = key.BindRecordBuffer(&t.table->Layout());
        if (rc == 0) rc = key.SetIntField(t.Field(field), instance);
        if (rc == 0) rc = IndexFindRecord(*state.file, t.table, t.Index(index), key, found);
    } else {
        // Continues from where the index stands, so a first call for the same instance and side
        // must have gone before, with nothing moving that index in between.
        rc = IndexNavigate(*state.file, t.table, t.Index(index), IndexMove::kNextEqual, nullptr,
                           found);
    }
    // A navigation result of -1 is turned into "not found", so callers have one code to test for
    // the end.
    if (rc < 0) return rc == -1 ? kErrDbRecordNotFound : rc;
    if (int(ReadNumberField(found, t.Field(field))) != instance) return kErrDbRecordNotFound;
    // On the to side the answer may be 0, for a reference without a source. Only a negative result
    // ends the walk.
    const int32_t other = to_side ? reference_field::kBy : reference_field::kTo;
    return int(ReadNumberField(found, t.Field(other)));
}

int RemoveFileReferences(TagDatabaseState& state, std::string_view file_name) {
    const int file_id = ExactFileId(state, file_name);
    if (file_id == kErrDbRecordNotFound || file_id == 0) return kOk;
    if (file_id < 0) return file_id;
    BoundTable& refs = state.References();
    IndexDefinition* by_file = refs.Index(reference_index::kByFromFile);
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&refs.table->Layout());
    if (rc == 0) rc = key.SetUShortField(refs.Field(reference_field::kFromFile), uint16_t(file_id));
    if (rc < 0) return rc;
    int last_error = kOk;
    RecordBuffer& found = state.references_record;
    for (;;) {
        // Each round searches again from the same key instead of stepping on, because the record
        // it stood on has just been deleted. The loop advances only because every round removes
        // one reference.
        rc = IndexFindRecord(*state.file, refs.table, by_file, key, found);
        if (rc == kErrDbRecordNotFound) return last_error;
        if (rc < 0) return rc;
        // An ordered index answers the next key when the file has none left.
        if (int(ReadNumberField(found, refs.Field(reference_field::kFromFile))) != file_id)
            return last_error;
        const int32_t position = IndexCurrentPosition(*state.file, refs.table, by_file);
        // Both ids are taken before the delete, and the orphan checks come after it, since until
        // then this reference itself would still name them. With references 3 to 8 and none to 8,
        // the first round keeps 8, which the second still names, and the second round removes it.
        const int32_t to = int32_t(ReadNumberField(found, refs.Field(reference_field::kTo)));
        const int32_t by = int32_t(ReadNumberField(found, refs.Field(reference_field::kBy)));
        rc = DeleteRecordAt(state, refs.table, position);
        if (rc < 0) return rc;
        for (int32_t instance : {to, by}) {
            if (instance <= 0) continue;
            rc = DeleteOrphanInstance(state, instance);
            // A failed instance removal does not stop the loop: the remaining references still go,
            // and the error is returned at the end.
            if (rc < 0) last_error = rc;
        }
    }
}

}  // namespace symstore
