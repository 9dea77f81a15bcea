/*
 * Removes one file's references and then the instances they named, if no other reference names
 * them. RemoveFileReferences searches anew after each deletion until the file has no reference
 * left. DeleteOrphanInstance asks ReferenceNames about both the to and the by field, so it must
 * run after the reference itself is gone, or that reference would keep its own instances alive.
 */
#include "ext/symstore/reference_database.h"

#include "common/error_codes.h"
#include "ext/symstore/database_tables.h"
#include "ext/symstore/tag_insertion.h"
#include "ext/symstore/tag_records.h"

namespace symstore {

namespace {

// Whether some reference has `id` in the field its index `index` is keyed on.
bool ReferenceNames(TagDatabaseState& state, int32_t index, int32_t field, int32_t id) {
    BoundTable& refs = state.References();
    RecordBuffer key, found;
    // A key that cannot be built answers true, so the caller keeps the instance.
    if (key.BindRecordBuffer(&refs.table->Layout()) < 0) return true;
    if (key.SetIntField(refs.Field(field), id) < 0) return true;
    if (IndexFindRecord(*state.file, refs.table, refs.Index(index), key, found) < 0) return false;
    // The search can land on a neighbouring key, so the id is compared again.
    return int32_t(ReadNumberField(found, refs.Field(field))) == id;
}

// Deletes the instance when no reference names it any more. 0, or the error met.
int DeleteOrphanInstance(TagDatabaseState& state, int32_t id) {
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
    // Already gone counts as success: a reference whose to and by are both 7 brings the caller
    // here twice, and the second search may find nothing.
    if (rc == kErrDbRecordNotFound) return kOk;
    if (rc < 0) return rc;
    rc = DeleteRecordAt(state, instances.table, instances.table->CurrentPosition());
    return rc == kErrDbRecordNotFound ? kOk : rc;
}

}  // namespace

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
        rc = IndexFindRecord(*state.file, refs.table, by_file, key, found);
        if (rc == kErrDbRecordNotFound) return last_error;
        if (rc < 0) return rc;
        // An ordered index answers the next key when the file has none left.
        if (int(ReadNumberField(found, refs.Field(reference_field::kFromFile))) != file_id)
            return last_error;
        // The position and both ids are taken before the delete and the orphan checks, which run
        // further searches on the same table.
        const int32_t position = IndexCurrentPosition(*state.file, refs.table, by_file);
        const int32_t to = int32_t(ReadNumberField(found, refs.Field(reference_field::kTo)));
        const int32_t by = int32_t(ReadNumberField(found, refs.Field(reference_field::kBy)));
        rc = DeleteRecordAt(state, refs.table, position);
        // Going on would find the same reference again and never end.
        if (rc < 0) return rc;
        for (int32_t instance : {to, by}) {
            if (instance <= 0) continue;
            rc = DeleteOrphanInstance(state, instance);
            // The reference is already deleted, so the loop still advances; the error is only kept
            // for the final result.
            if (rc < 0) last_error = rc;
        }
    }
}

}  // namespace symstore
