// The macro-callable functions of reference databases: instances in, references between them
// in, and the walks over the references to and by an instance.
#include <string>

#include "common/error_codes.h"
#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/tags/instance_match.h"
#include "ext/symstore/tags/reference_database.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Callers start with a null state pointer and return on a negative code before dereferencing it,
// so the kind check has to come before any table access.
int RequireReferences(TagDatabaseState** state) {
    return TheTagDatabases().RequireKind(TagDatabaseKind::kReference, state);
}

// The found reference's type, and its file and line when it has a file on record.
void SetReferencePlace(TagDatabaseState& state, NXHREFVAR ref_type, NXHREFVAR file_name,
                       NXHREFVAR linenum) {
    // Reads the record that the walk has just left in the state, so this may run only after a
    // successful ReferWalk and before anything else moves that record.
    const RecordBuffer& found = state.references_record;
    BoundTable& t = state.References();
    NXHVARSETI(ref_type, int(ReadNumberField(found, t.Field(reference_field::kType))));
    const int file_id = int(ReadNumberField(found, t.Field(reference_field::kFile)));
    std::string name;
    if (file_id == 0 || FileNameById(state, file_id, &name) != 0) return;
    NXHVARSETB(file_name, name.data(), int(name.size()));
    NXHVARSETI(linenum, int(ReadNumberField(found, t.Field(reference_field::kLine))));
}

// Shared body of the four walk functions: to_side picks the side of the reference that inst_id is
// matched on, and first tells a new walk from a continued one. The macro passes no position, so a
// continued walk depends on what the earlier call left behind.
int Refer(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum, bool to_side,
          bool first) {
    // The outputs are cleared before any check, so a failed call or the end of a walk never leaves
    // the previous step's values in the macro's variables.
    NXHVARSETI(ref_type, 0);
    NXHVARSETZ(file_name, "");
    NXHVARSETI(linenum, 0);
    TagDatabaseState* state = nullptr;
    int rc = RequireReferences(&state);
    if (rc < 0) return rc;
    rc = ReferWalk(*state, inst_id, to_side, first);
    if (rc >= 0) SetReferencePlace(*state, ref_type, file_name, linenum);
    return rc;
}

}  // namespace

extern "C" {

// Turns the type name into an id, then hands the instance to InsertInstance, whose result is
// returned.
int TAG_INSERT_INSTANCE(NXPSZ inst_name, NXPSZ inst_type, int inst_flags, NXPSZ inst_class,
                        NXPSZ inst_args, NXPSZ file_name, int linenum) {
    TagDatabaseState* state = nullptr;
    int rc = RequireReferences(&state);
    if (rc < 0) return rc;
    // A null name and an empty one are refused alike, before a new type could be added for them.
    if (ArgumentText(inst_name).empty()) return kErrDbMissingField;
    int type_id = TypeIdByName(state, ArgumentText(inst_type));
    // Only a type that is not found is added, since the instance stores a type id; other lookup
    // errors are returned below. An empty type name is never added, so its not-found code goes
    // back to the macro.
    if (type_id == kErrDbRecordNotFound && !ArgumentText(inst_type).empty())
        type_id = AddTypeRecord(*state, ArgumentText(inst_type));
    if (type_id < 0) return type_id;
    InstanceInput instance;
    instance.name = ArgumentText(inst_name);
    instance.type_id = type_id;
    instance.flags = inst_flags;
    instance.class_name = inst_class;
    instance.arguments = inst_args;
    instance.file_name = ArgumentText(file_name);
    instance.line = linenum;
    return InsertInstance(*state, instance);
}

// Unlike the insert, an unknown type ends the call with the lookup's error and adds no type
// record.
int TAG_MATCH_INSTANCE(NXPSZ inst_name, NXPSZ inst_type, int inst_flags, NXPSZ inst_class,
                       NXPSZ inst_args, NXPSZ file_name, int linenum, int case_sensitive) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireReferences(&state);
    if (rc < 0) return rc;
    InstanceQuery query;
    query.type_id = TypeIdByName(state, ArgumentText(inst_type));
    if (query.type_id < 0) return query.type_id;
    // ArgumentText makes null and empty text look the same, so whether a type was passed at all is
    // kept separately.
    query.type_given = inst_type != nullptr;
    query.name = ArgumentText(inst_name);
    query.flags = inst_flags;
    query.class_name = ArgumentText(inst_class);
    query.arguments = inst_args;
    query.file_name = ArgumentText(file_name);
    query.line = linenum;
    query.case_sensitive = case_sensitive != 0;
    return MatchInstance(*state, query);
}

int TAG_INSERT_REFERENCE(int refto_id, int refby_id, NXPSZ ref_file, int ref_type,
                         NXPSZ file_name, int linenum) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireReferences(&state);
    return rc < 0 ? rc
                  : InsertReference(*state, refto_id, refby_id, ArgumentText(ref_file), ref_type,
                                    ArgumentText(file_name), linenum);
}

// There is no return code: a macro recognises a failed lookup by the cleared outputs.
void TAG_GET_INSTANCE_INFO(int inst_id, NXHREFVAR inst_name, NXHREFVAR inst_type,
                           NXHREFVAR inst_flags, NXHREFVAR inst_class, NXHREFVAR inst_args,
                           NXHREFVAR file_name, NXHREFVAR linenum) {
    for (NXHREFVAR text : {inst_name, inst_class, inst_args, file_name}) NXHVARSETZ(text, "");
    // The type variable starts as the number 0 but receives the type's name as text once the
    // instance is found.
    for (NXHREFVAR number : {inst_type, inst_flags, linenum}) NXHVARSETI(number, 0);
    TagDatabaseState* state = nullptr;
    if (RequireReferences(&state) < 0 || inst_id <= 0) return;
    if (FindInstanceById(*state, inst_id) != 0) return;
    const RecordBuffer& found = state->instances_record;
    BoundTable& t = state->Instances();
    auto set_text = [&](NXHREFVAR variable, int32_t field) {
        const std::string_view text = ReadTextField(found, t.Field(field));
        NXHVARSETB(variable, text.data(), int(text.size()));
    };
    set_text(inst_name, instance_field::kName);
    set_text(inst_class, instance_field::kClass);
    set_text(inst_args, instance_field::kArgs);
    std::string text;
    // The result is not checked: text starts empty, so a lookup that writes nothing yields an
    // empty type name.
    TypeNameById(state, int(ReadNumberField(found, t.Field(instance_field::kType))), &text);
    NXHVARSETB(inst_type, text.data(), int(text.size()));
    NXHVARSETI(inst_flags, int(ReadNumberField(found, t.Field(instance_field::kFlags))));
    const int file_id = int(ReadNumberField(found, t.Field(instance_field::kFile)));
    // Taken before the file name lookup, so the reported line does not depend on the record
    // staying in place during it.
    const int line = int(ReadNumberField(found, t.Field(instance_field::kLine)));
    if (file_id == 0 || FileNameById(*state, file_id, &text) != 0) return;
    NXHVARSETB(file_name, text.data(), int(text.size()));
    NXHVARSETI(linenum, line);
}

// Starts a walk on the refer-to side; TAG_NEXT_REFER_TO continues it.
int TAG_FIND_REFER_TO(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum) {
    return Refer(inst_id, ref_type, file_name, linenum, true, true);
}

// Expects an earlier TAG_FIND_REFER_TO for the same instance.
int TAG_NEXT_REFER_TO(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum) {
    return Refer(inst_id, ref_type, file_name, linenum, true, false);
}

// Starts a walk on the refer-by side, with the same outputs and result codes as the refer-to pair.
int TAG_FIND_REFER_BY(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum) {
    return Refer(inst_id, ref_type, file_name, linenum, false, true);
}

// Expects an earlier TAG_FIND_REFER_BY for the same instance; a negative result leaves the outputs
// cleared.
int TAG_NEXT_REFER_BY(int inst_id, NXHREFVAR ref_type, NXHREFVAR file_name, NXHREFVAR linenum) {
    return Refer(inst_id, ref_type, file_name, linenum, false, false);
}

}  // extern "C"
