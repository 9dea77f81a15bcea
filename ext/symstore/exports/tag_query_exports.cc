// The macro-callable functions that read a tag database: find and next walks that leave the
// current tag, the walks over files, types and classes, the type filter, and the getters of
// the current tag.
#include <string>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_details.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Answers macro calls about the current tag database. The usual path is to fetch the state of the
// current database, return the negative code if that fails, turn the macro arguments into plain
// values, run the query and copy its outcome into the caller's variables. Find and next calls
// share a helper or query and are told apart by the flag first. The state is what links separate
// calls: TAG_NEXT_EQUAL, TAG_GET_INFO and TAG_GET_DETAIL work from the tag it holds, so a find has
// to come before them.
constexpr int kNameBuffer = 1024;

// Fails with a negative code unless the current database is of the tag kind; callers test for less
// than 0 before they touch the state.
int RequireTags(TagDatabaseState** state) {
    return TheTagDatabases().RequireKind(TagDatabaseKind::kTag, state);
}

// The state of the current database of either kind, for the functions that work on both.
int RequireAny(TagDatabaseState** state) {
    // The two failures have different codes: no current database at all, and a current one without
    // a state. In both cases the caller's state pointer is null or untouched, so it must not be
    // used.
    DatabaseFile* current = TheTagDatabases().Current();
    if (!current) return kErrDbInvalidSessionHandle;
    *state = StateOf(current);
    return *state ? kOk : kErrDbInvalidSession;
}

// Passes the length along because a string_view need not end in a zero byte.
void SetText(NXHREFVAR variable, std::string_view text) {
    NXHVARSETB(variable, text.data(), int(text.size()));
}

// The three last parameters are positions in the macro's argument list, not values, because each
// export has its optional arguments in different places. Position 0 for distinct_argument means
// that the export has no such argument.
int NameSearch(const char* name, bool exact, bool first, int case_argument, int class_argument,
               int distinct_argument) {
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    const bool case_sensitive = OptionalInt(case_argument, 0) != 0;
    std::string class_text;
    const std::string* class_name = OptionalClassArgument(class_argument, &class_text);
    // The test for a positive position comes first since slot 0 is not an optional argument:
    // NXARG(0) holds the argument count.
    const bool distinct = distinct_argument > 0 && OptionalInt(distinct_argument, 0) != 0;
    std::string current;
    // A null name means the name of the current tag. It is copied out of the record so that name
    // stays valid whatever the search does to that record.
    if (!name) {
        current.assign(ReadTextField(state->tag_record, state->Tags().Field(tag_field::kName)));
        name = current.c_str();
    }
    return TagNameSearch(*state, name, class_name, exact, case_sensitive, first, distinct);
}

// Looks the type name up first, as the key search works on type ids. A negative id is the error
// code and goes straight back to the macro.
int KeySearch(const char* tag_name, const char* tag_type, const char* class_name, bool first) {
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    const int type_id = TypeIdByName(state, ArgumentText(tag_type));
    if (type_id < 0) return type_id;
    std::string arguments;
    // A missing fourth argument is passed as a null pointer, which keeps it distinct from an
    // argument list given as an empty string.
    const bool with_arguments = NXARG(0) >= 4 && OptionalTextArgument(4, &arguments);
    return TagKeySearch(*state, ArgumentText(tag_name), type_id, ArgumentText(class_name), first,
                        with_arguments ? &arguments : nullptr);
}

// Clears the variable before anything can fail, so the macro sees "" on every result other than 0.
int FileWalkExport(NXHREFVAR file_name, bool first) {
    NXHVARSETZ(file_name, "");
    TagDatabaseState* state = nullptr;
    const int rc = RequireAny(&state);
    if (rc < 0) return rc;
    std::string start, name;
    // Only a find reads the optional start in argument 2; a next call passes null even if the
    // macro gave one.
    const bool started = first && OptionalTextArgument(2, &start);
    const int found = FileWalk(*state, started ? &start : nullptr, first, &name);
    if (found == 0) SetText(file_name, name);
    return found;
}

int TypeWalkExport(NXHREFVAR type_name, bool first) {
    NXHVARSETZ(type_name, "");
    TagDatabaseState* state = nullptr;
    const int rc = RequireAny(&state);
    if (rc < 0) return rc;
    std::string start, name;
    const bool started = first && OptionalTextArgument(2, &start);
    const int found = TypeWalk(*state, started ? &start : nullptr, first, &name);
    // Stores the name for every result from 0 up, where the file walk does so for 0 alone.
    if (found >= 0) SetText(type_name, name);
    return found;
}

// Unlike the file and type walks, a next call reads the text and both switches again, so the macro
// has to repeat them at each step.
int ClassWalkExport(NXHREFVAR class_name, bool first) {
    NXHVARSETZ(class_name, "");
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    if (rc < 0) return rc;
    std::string text, name;
    const bool with_text = OptionalTextArgument(2, &text);
    const bool normalize = OptionalInt(3, 0) != 0;
    const bool exact = OptionalInt(4, 1) != 0;
    const int found =
        ClassWalk(*state, with_text ? &text : nullptr, exact, normalize, first, &name);
    // A name of 1023 bytes is stored; one of 1024 leaves the variable at "" although the result is
    // still 0. TAG_GET_CLASS cuts such a name instead.
    if (found == 0 && name.size() < size_t(kNameBuffer)) SetText(class_name, name);
    return found;
}

}  // namespace

extern "C" {

int TAG_FIND_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ class_name) {
    return KeySearch(tag_name, tag_type, class_name, true);
}

// Takes the whole key again, including the optional fourth argument; nothing is remembered here
// from the find.
int TAG_NEXT_TAG(NXPSZ tag_name, NXPSZ tag_type, NXPSZ class_name) {
    return KeySearch(tag_name, tag_type, class_name, false);
}

// Null becomes "" because NameSearch would take null as a request for the current tag's name.
int TAG_FIND_EQUAL(NXPSZ tag_name) {
    return NameSearch(tag_name ? tag_name : "", true, true, 2, 3, 0);
}

int TAG_FIND_PREFIX(NXPSZ tag_prefix) {
    return NameSearch(tag_prefix ? tag_prefix : "", false, true, 2, 3, 0);
}

// Has no declared parameters, so its optional arguments start at position 1 instead of 2.
int TAG_NEXT_EQUAL() {
    return NameSearch(nullptr, true, false, 1, 2, 3);
}

// The prefix must be given again: the current tag's name may be longer than the prefix and cannot
// stand in for it.
int TAG_NEXT_PREFIX(NXPSZ tag_prefix) {
    return NameSearch(tag_prefix ? tag_prefix : "", false, false, 2, 3, 4);
}

int TAG_FIND_CLOSEST(NXPSZ tag_name, NXPSZ file_name, int linenum) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    if (rc < 0) return rc;
    return FindClosestTag(*state, ArgumentText(tag_name), ArgumentText(file_name), linenum,
                          OptionalInt(4, 0) != 0);
}

int TAG_GET_FILE(int file_id, NXHREFVAR file_name) {
    NXHVARSETZ(file_name, "");
    TagDatabaseState* state = nullptr;
    int rc = RequireAny(&state);
    if (rc < 0) return rc;
    std::string name;
    rc = FileNameById(*state, file_id, &name);
    if (rc == 0) SetText(file_name, name);
    return rc;
}

int TAG_FIND_FILE(NXHREFVAR file_name) {
    return FileWalkExport(file_name, true);
}

int TAG_NEXT_FILE(NXHREFVAR file_name) {
    return FileWalkExport(file_name, false);
}

// Ids from 0 to kBuiltinTagTypeCount are answered without a database and return kOk. Other ids
// need one, so a negative id gives an error without a database and kOk with "" when there is one.
int TAG_GET_TYPE(int type_id, NXHREFVAR type_name) {
    std::string name;
    if (type_id >= 0 && type_id <= kBuiltinTagTypeCount) {
        TypeNameById(nullptr, type_id, &name);
        SetText(type_name, name);
        return kOk;
    }
    NXHVARSETZ(type_name, "");
    TagDatabaseState* state = nullptr;
    int rc = RequireAny(&state);
    if (rc < 0) return rc;
    if (type_id <= 0) return kOk;
    // Only the low byte is looked up: past the built-in range, 0x1C8 is searched as 0xC8.
    rc = TypeNameById(state, type_id & 0xFF, &name);
    if (rc == 0) SetText(type_name, name);
    return rc;
}

int TAG_FIND_TYPE(NXHREFVAR type_name) {
    return TypeWalkExport(type_name, true);
}

int TAG_NEXT_TYPE(NXHREFVAR type_name) {
    return TypeWalkExport(type_name, false);
}

// Needs no database. Without a third argument the name is null and the test has only the id to go
// by.
int TAG_FILTER_TYPE(int type_id, int filter_flags) {
    std::string type_name;
    const bool named = NXARG(0) >= 3 && OptionalTextArgument(3, &type_name);
    return TypeFilterTest(type_id, filter_flags, named ? &type_name : nullptr,
                          OptionalInt(4, 0));
}

int TAG_FIND_IN_FILE(NXPSZ file_name) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : TagsInFile(*state, ArgumentText(file_name), true);
}

// Gives no file name, so the walk can go on only from what the state holds after TAG_FIND_IN_FILE.
int TAG_NEXT_IN_FILE() {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : TagsInFile(*state, {}, false);
}

int TAG_GET_CLASS(int class_id, NXHREFVAR class_name) {
    NXHVARSETZ(class_name, "");
    TagDatabaseState* state = nullptr;
    int rc = RequireTags(&state);
    if (rc < 0) return rc;
    std::string name;
    rc = ClassNameById(*state, class_id, &name);
    // Keeps the first 1023 bytes, so a name of 1500 bytes loses its last 477.
    if (rc == 0) SetText(class_name, name.substr(0, kNameBuffer - 1));
    return rc;
}

int TAG_FIND_CLASS(NXHREFVAR class_name) {
    return ClassWalkExport(class_name, true);
}

int TAG_NEXT_CLASS(NXHREFVAR class_name) {
    return ClassWalkExport(class_name, false);
}

int TAG_FIND_IN_CLASS(NXPSZ class_name) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : TagsInClass(*state, ArgumentText(class_name), true);
}

int TAG_NEXT_IN_CLASS() {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : TagsInClass(*state, {}, false);
}

// The mask is taken bit for bit as unsigned: -1 becomes 0xFFFFFFFF. TAG_NEXT_GLOBAL needs the same
// three values again.
int TAG_FIND_GLOBAL(int type_id, int mask, int nzero) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : GlobalTags(*state, type_id, uint32_t(mask), nzero != 0, true);
}

int TAG_NEXT_GLOBAL(int type_id, int mask, int nzero) {
    TagDatabaseState* state = nullptr;
    const int rc = RequireTags(&state);
    return rc < 0 ? rc : GlobalTags(*state, type_id, uint32_t(mask), nzero != 0, false);
}

// Each variable is set once: to the current tag's field, or to 0 or "" when there is no current
// tag or the field's name cannot be found.
void TAG_GET_INFO(NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                  NXHREFVAR linenum, NXHREFVAR class_name, NXHREFVAR tag_flags) {
    TagDatabaseState* state = nullptr;
    // An open database is not enough: the record must also hold a name field, which it lacks
    // before a tag has been read.
    const bool current = RequireTags(&state) >= 0 &&
                         state->tag_record.LocateFieldValue(state->Tags().Field(tag_field::kName));
    if (!current) {
        NXHVARSETI(linenum, 0);
        NXHVARSETI(tag_flags, 0);
        for (NXHREFVAR text : {tag_name, type_name, file_name, class_name}) NXHVARSETZ(text, "");
        return;
    }
    const RecordBuffer& tag = state->tag_record;
    BoundTable& t = state->Tags();
    NXHVARSETI(linenum, int(ReadNumberField(tag, t.Field(tag_field::kLine))));
    NXHVARSETI(tag_flags, int(CurrentTagFlags(*state)));
    SetText(tag_name, ReadTextField(tag, t.Field(tag_field::kName)));
    std::string text;
    // One string serves three lookups. Each lookup runs as an argument, so it has finished before
    // the body reads text, and a failed one yields "" rather than a leftover from the lookup
    // before.
    const auto set_name = [&text](NXHREFVAR variable, int rc) {
        SetText(variable, rc == 0 ? std::string_view(text) : std::string_view());
    };
    set_name(type_name,
             TypeNameById(state, int(ReadNumberField(tag, t.Field(tag_field::kType))), &text));
    set_name(file_name,
             FileNameById(*state, int(ReadNumberField(tag, t.Field(tag_field::kFile))), &text));
    set_name(class_name,
             ClassNameById(*state, int(ReadNumberField(tag, t.Field(tag_field::kClass))), &text));
}

// Numbers outside 0 to 20 leave "" and nothing more; a missing value leaves the preset.
void TAG_GET_DETAIL(int tag_detail, NXHREFVAR result) {
    // The kind of the detail is settled before the database is checked, so that the preset has the
    // right type on every early return.
    const bool is_text = TagDetailIsText(tag_detail);
    if (is_text) NXHVARSETZ(result, "");
    else NXHVARSETI(result, 0);
    TagDatabaseState* state = nullptr;
    if (RequireTags(&state) < 0) return;
    TagDetailValue value;
    CurrentTagDetail(*state, tag_detail, &value);
    if (!value.present) return;
    // Detail 1 is set as a zero-terminated string and so ends at its first zero byte; other texts
    // keep their full length.
    if (!is_text) NXHVARSETI(result, int(value.number));
    else if (tag_detail == 1) NXHVARSETZ(result, value.text.c_str());
    else SetText(result, value.text);
}

}  // extern "C"
