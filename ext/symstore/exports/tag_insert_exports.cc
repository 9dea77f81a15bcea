// The macro-callable functions that put tags into a tag database, re-tag files, keep file
// dates and class parents, and remove a file's tags.
#include <string>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/tags/reference_database.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Gate for the functions that work on tag databases alone. A negative result goes straight back to
// the macro; otherwise state points to the data of the current database.
int RequireTags(TagDatabaseState** state) {
    return TheTagDatabases().RequireKind(TagDatabaseKind::kTag, state);
}

// The kind of the current database for the functions that work on both: 0 or 1, -3962 without
// one, -3908 for the reserved kind, -3935 for any other.
int CurrentKind(TagDatabaseState** state) {
    DatabaseFile* current = TheTagDatabases().Current();
    if (!current) return kErrDbInvalidSessionHandle;
    const uint16_t kind = current->ApplicationTypeNumber();
    // Must precede the range test below: the reserved kind also lies above kReference and would
    // otherwise be reported as kErrDbInvalidSession.
    if (kind == uint16_t(TagDatabaseKind::kReserved)) return kErrDbNotFinished;
    // The kind is unsigned, so this one comparison leaves just 0 and 1.
    if (kind > uint16_t(TagDatabaseKind::kReference)) return kErrDbInvalidSession;
    *state = StateOf(current);
    // Callers use the state without a further check, so a database that has none is turned into an
    // error here.
    return *state ? int(kind) : kErrDbInvalidSession;
}

// Gathers the loose macro arguments into the record that InsertTag takes. The type must already be
// a number, because the two insert exports arrive at it in different ways.
TagInput MakeInput(const char* name, int type_id, const char* file_name, int line,
                   const char* class_name, int flags, const char* signature) {
    TagInput tag;
    tag.name = ArgumentText(name);
    tag.type_id = type_id;
    tag.file_name = ArgumentText(file_name);
    tag.line = line;
    tag.class_name = ArgumentText(class_name);
    tag.flags = uint32_t(flags);
    // Keeps a signature that was not given apart from one given as empty text, which the signature
    // string need not show by itself.
    tag.has_signature = signature != nullptr;
    tag.signature = ArgumentText(signature);
    return tag;
}

}  // namespace

extern "C" {

int TAG_INSERT_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int linenum,
                   NXPSZ class_name, int tag_flags, NXPSZ signature) {
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    // Checked before the type lookup because an unknown type name would otherwise add a record to
    // a read-only database.
    if (state->file->IsReadOnly()) return kErrDbReadOnly;
    int type_id = TypeIdByName(state, ArgumentText(tag_type));
    // A new type is recorded just when the lookup says not found and the name has text. An empty
    // name keeps the not-found code, and other lookup errors are passed on by the check below.
    if (type_id == kErrDbRecordNotFound && !ArgumentText(tag_type).empty())
        type_id = AddTypeRecord(*state, ArgumentText(tag_type));
    if (type_id < 0) return type_id;
    return InsertTag(*state, MakeInput(tag_name, type_id, file_name, linenum, class_name,
                                       tag_flags, signature));
}

int TAG_INSERT_SIMPLE(NXPSZ tag_name, int type_id, NXPSZ file_name, int linenum,
                      NXPSZ class_name, int tag_flags, NXPSZ signature) {
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    // Both ends are valid: 1 and kBuiltinTagTypeCount pass, 0 and kBuiltinTagTypeCount + 1 are
    // refused. No type record is looked up or added on this path.
    if (type_id < 1 || type_id > kBuiltinTagTypeCount) return kErrDbInvalidTagType;
    return InsertTag(*state, MakeInput(tag_name, type_id, file_name, linenum, class_name,
                                       tag_flags, signature));
}

int TAG_INSERT_FILE_START(NXPSZ file_name) {
    TagDatabaseState* state = nullptr;
    const int kind = CurrentKind(&state);
    if (kind < 0) return kind;
    // References have no re-tag state to open: dropping the file's old ones is all the preparation
    // a new pass needs, which is why TAG_INSERT_FILE_END does nothing for this kind.
    if (kind == int(TagDatabaseKind::kReference)) return RemoveFileReferences(*state, ArgumentText(file_name));
    return RetagStart(*state, ArgumentText(file_name));
}

int TAG_INSERT_FILE_END() {
    TagDatabaseState* state = nullptr;
    const int kind = CurrentKind(&state);
    if (kind < 0) return kind;
    return kind == int(TagDatabaseKind::kReference) ? kOk : RetagEnd(*state);
}

int TAG_REMOVE_TAG() {
    return kErrDbNotFinished;
}

int TAG_REMOVE_FROM_CLASS(NXPSZ) {
    return kErrDbNotFinished;
}

int TAG_REMOVE_FROM_FILE(NXPSZ file_name) {
    TagDatabaseState* state = nullptr;
    const int kind = CurrentKind(&state);
    if (kind < 0) return kind;
    int remove_file = 0;
    // Positions count the declared arguments too, so the first optional one after file_name is
    // number 2. Without it remove_file stays 0 and the file's record is kept.
    OptionalIntArgument(2, &remove_file);
    if (kind == int(TagDatabaseKind::kTag))
        return RemoveFileTags(*state, ArgumentText(file_name), remove_file != 0);
    // A tag database gets the flag passed down in one call, but here the work takes two steps. The
    // file's record goes last, and stays if removing the references failed, so no references are
    // left pointing to a record that is gone.
    int rc = RemoveFileReferences(*state, ArgumentText(file_name));
    if (rc < 0 || remove_file == 0) return rc;
    return RemoveFileRecord(*state, ArgumentText(file_name));
}

int TAG_SET_DATE(NXPSZ file_name) {
    TagDatabaseState* state = nullptr;
    const int kind = CurrentKind(&state);
    if (kind < 0) return kind;
    std::string date;
    const bool dated = OptionalTextArgument(2, &date);
    int file_type = 0;
    OptionalIntArgument(3, &file_type);
    // A null date tells SetFileDate that the macro gave none, which differs from a date given as
    // empty text.
    return SetFileDate(*state, ArgumentText(file_name), dated ? &date : nullptr, file_type);
}

int TAG_GET_DATE(NXPSZ file_name, NXHREFVAR modify_date) {
    NXHVARSETZ(modify_date, "");
    TagDatabaseState* state = nullptr;
    const int kind = CurrentKind(&state);
    if (kind < 0) return kind;
    std::string date;
    const int rc = GetFileDate(*state, ArgumentText(file_name), &date);
    // The variable was emptied on entry, so on an error the macro sees "" and not the date of a
    // file it asked about earlier.
    if (rc == 0) NXHVARSETZ(modify_date, date.c_str());
    return rc;
}

int TAG_SET_INHERITANCE(NXPSZ class_name, NXPSZ parents) {
    TagDatabaseState* state = nullptr;
    // Only tag databases hold class parents, so this uses the strict gate and not CurrentKind.
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : SetClassParents(*state, ArgumentText(class_name), ArgumentText(parents));
}

int TAG_GET_INHERITANCE(NXPSZ class_name, NXHREFVAR parents) {
    NXHVARSETZ(parents, "");
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    std::string text;
    rc = GetClassParents(*state, ArgumentText(class_name), &text);
    // Written by pointer and length, so the text is not cut at a zero byte inside it, as a write
    // by terminated string would be.
    if (rc == 0) NXHVARSETB(parents, text.data(), int(text.size()));
    return rc;
}

}  // extern "C"
