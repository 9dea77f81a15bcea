// The macro-callable functions of the in-memory lists: inserting into, reading and clearing the
// context, locals and matches lists, their prefix searches, the innermost context or local at
// the cursor, and the writing of the context list into the current tag database.
#include <string>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_details.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Properties of the current view the cursor lookups read.
constexpr int kBufferNameSize = 256;
// A qualified class name written with the parents of a context class.
constexpr size_t kQualifiedNameSize = 1023;

// Gathers the raw macro arguments into one entry, passing each text through ArgumentText before it
// is stored. Fields with no parameter here (tag_file, parents, outer_context, nesting) keep the
// defaults of TagListEntry, so a caller that needs them sets them afterwards, as
// TAG_INSERT_CONTEXT and TAG_INSERT_MATCH do. Line and seek values are taken as given, without a
// range check.
TagListEntry MakeEntry(const char* name, const char* type, const char* file, int start_line,
                       int start_seek, int scope_line, int scope_seek, int end_line,
                       int end_seek, const char* class_name, int flags, const char* signature) {
    TagListEntry entry;
    entry.name = ArgumentText(name);
    entry.type_name = ArgumentText(type);
    entry.file_name = ArgumentText(file);
    entry.start_line = start_line;
    entry.start_seek = start_seek;
    entry.scope_line = scope_line;
    entry.scope_seek = scope_seek;
    entry.end_line = end_line;
    entry.end_seek = end_seek;
    entry.class_name = ArgumentText(class_name);
    // Kept unsigned in the entry and cast back to int by the getters, so a macro reads back the
    // number it passed, negative ones included.
    entry.flags = uint32_t(flags);
    entry.signature = ArgumentText(signature);
    return entry;
}

// The bytes of a signature before its first 0x01 (all of it when it has none).
std::string_view ReturnTypeOf(std::string_view signature) {
    // When find returns npos, substr clamps the count to the length, which is what yields the
    // whole text. For "int", then 0x01, then "a,b" the result is "int". The view points into the
    // caller's string, so it must be used before that string changes or goes away.
    return signature.substr(0, signature.find('\x01'));
}

// Divides the one stored signature over two macro variables: the arguments come from
// SignatureArguments, the return type from the bytes before the 0x01. The getters share this so
// that they split a signature alike.
void SetSignature(const TagListEntry& entry, NXHREFVAR signature, NXHREFVAR return_type) {
    SetVariableText(signature, SignatureArguments(entry.signature));
    SetVariableText(return_type, ReturnTypeOf(entry.signature));
}

// Every field of an entry with its six line and seek values, in the order of TAG_GET_CONTEXT
// and TAG_GET_LOCAL2; -3901 (nothing set) for a missing entry.
int GetEntryWithRanges(const TagListEntry* entry, NXHREFVAR tag_name, NXHREFVAR type_name,
                       NXHREFVAR file_name, NXHREFVAR start_linenum, NXHREFVAR start_seekpos,
                       NXHREFVAR scope_linenum, NXHREFVAR scope_seekpos, NXHREFVAR end_linenum,
                       NXHREFVAR end_seekpos, NXHREFVAR class_name, NXHREFVAR tag_flags,
                       NXHREFVAR signature, NXHREFVAR return_type) {
    // Tested before the first write, so that after this error the macro's variables still hold
    // their earlier values. Callers may therefore pass the result of Entry() straight in, null
    // included.
    if (!entry) return kErrDbRecordNotFound;
    SetVariableText(tag_name, entry->name);
    SetVariableText(type_name, entry->type_name);
    SetVariableText(file_name, entry->file_name);
    NXHVARSETI(start_linenum, entry->start_line);
    NXHVARSETI(start_seekpos, entry->start_seek);
    NXHVARSETI(scope_linenum, entry->scope_line);
    NXHVARSETI(scope_seekpos, entry->scope_seek);
    NXHVARSETI(end_linenum, entry->end_line);
    NXHVARSETI(end_seekpos, entry->end_seek);
    SetVariableText(class_name, entry->class_name);
    NXHVARSETI(tag_flags, int(entry->flags));
    SetSignature(*entry, signature, return_type);
    return kOk;
}

// Parents arrive in a separate call because the insert functions have no parameter for them. A
// second call for the same id replaces the earlier text rather than adding to it.
int SetParents(TagList& list, int id, const char* parents) {
    TagListEntry* entry = list.Entry(id);
    if (!entry) return kErrDbRecordNotFound;
    entry->parents = ArgumentText(parents);
    return kOk;
}

// find (from the first entry) or next (from the one after the cursor); optional fourth
// argument: flagged entries are hits; fifth: the class the entry must have.
int SearchList(TagList& list, const char* prefix, int exact, int case_sensitive, bool first) {
    // The position is kept in the list between calls, so a next call continues from wherever the
    // last search on that list left it. Only the position is remembered: prefix, flags and class
    // are built anew from the arguments of each call, and a macro has to repeat them to continue
    // the same search.
    if (first) list.ResetCursor();
    else list.AdvanceCursor();
    // Declared at function scope because the class name in the search may refer to this string's
    // storage, which must then last until Search has returned.
    std::string class_text;
    ListSearch search;
    search.prefix = prefix;
    search.exact = exact != 0;
    search.case_sensitive = case_sensitive != 0;
    // A macro that leaves the fourth argument out gets 0, and flagged entries are then not
    // accepted as hits.
    search.accept_flagged = OptionalInt(4, 0) != 0;
    search.class_name = OptionalClassArgument(5, &class_text);
    return list.Search(search);
}

// The innermost entry of the list holding the cursor of the current view.
int CurrentEntryAtCursor(TagList& list) {
    // Answers 0 before the editor is asked for anything. Entry ids start at 1, so 0 cannot be
    // mistaken for an entry.
    if (list.Empty()) return 0;
    char name[kBufferNameSize] = {};
    NXPROPGETZ(0, kPropBufferName, name, kBufferNameSize, nullptr);
    // A name that fills the whole buffer still ends in a zero byte: at most 255 characters are
    // used.
    name[kBufferNameSize - 1] = '\0';
    // File name, line and offset all describe the current view at the moment of the call, so the
    // answer changes as the user moves, even while the list stays the same.
    return list.CurrentEntry(name, NXPROPGETI(0, kPropRealLineNumber), NXQROFFSET(0));
}

// Detail 14 of a context or locals entry: the enclosing entry, looked up once and kept.
int OuterContextOf(TagList& list, int id) {
    // The entry is used without a null test, so the caller must already have found one for this
    // id, as ListDetail does. In outer_context, 0 means not looked up yet, a positive value is the
    // enclosing id, and -1 means looked up and none found. For example, a top-level entry goes
    // from 0 to -1 on the first request; the second request skips the search, and both return 0 to
    // the macro.
    TagListEntry* entry = list.Entry(id);
    if (entry->outer_context == 0) {
        const int outer = list.InnermostEnclosing(id);
        entry->outer_context = outer > 0 ? outer : -1;
    }
    return entry->outer_context > 0 ? entry->outer_context : 0;
}

// Tells which details are integers, so that a missing entry yields a value of the right kind. It
// has to agree with the switch in ListDetail: the cases there that use NXHVARSETI are 4 to 9, 11
// and 14. A new numeric detail must be added in both places.
bool DetailIsNumber(int field) {
    return (field >= 4 && field <= 9) || field == 11 || field == 14;
}

// Serves all three lists for TAG_GET_DETAIL2; is_matches changes only how detail 14 is answered.
void ListDetail(TagList& list, bool is_matches, int field, int item_id, NXHREFVAR result) {
    // An unknown detail number leaves the macro's variable untouched, whereas a missing entry sets
    // it to 0 or to an empty text. With this test first, the default case of the switch is reached
    // for detail 15 alone, the parents.
    if (field > 15) return;
    TagListEntry* entry = list.Entry(item_id);
    if (!entry) {
        if (DetailIsNumber(field)) NXHVARSETI(result, 0);
        else NXHVARSETZ(result, "");
        return;
    }
    switch (field) {
        case 0: SetVariableText(result, entry->tag_file); return;
        case 1: SetVariableText(result, entry->name); return;
        case 2: SetVariableText(result, entry->type_name); return;
        case 3: SetVariableText(result, entry->file_name); return;
        case 4: NXHVARSETI(result, entry->start_line); return;
        case 5: NXHVARSETI(result, entry->start_seek); return;
        case 6: NXHVARSETI(result, entry->scope_line); return;
        case 7: NXHVARSETI(result, entry->scope_seek); return;
        case 8: NXHVARSETI(result, entry->end_line); return;
        case 9: NXHVARSETI(result, entry->end_seek); return;
        case 10: SetVariableText(result, entry->class_name); return;
        case 11: NXHVARSETI(result, int(entry->flags)); return;
        case 12: SetVariableText(result, SignatureArguments(entry->signature)); return;
        case 13: SetVariableText(result, ReturnTypeOf(entry->signature)); return;
        case 14:
            // Only context and locals entries are looked up on demand, because the enclosing entry
            // is searched for in the list the id belongs to.
            if (!is_matches) NXHVARSETI(result, OuterContextOf(list, item_id));
            else if (entry->outer_context != 0)
                NXHVARSETI(result, entry->outer_context > 0 ? entry->outer_context : 0);
            return;
        default: SetVariableText(result, entry->parents); return;
    }
}

// The name under which the parents of context class `id` are stored: "outer/name" inside a
// package of the class's name, else "class:name"; the plain name without a class.
std::string QualifiedContextName(TagList& context, int id) {
    // The id must be valid, since the entry is dereferenced at once; TAG_TRANSFER_CONTEXT only
    // passes ids from 1 to Count(). With class "util" and name "Foo" the result is "util/Foo" when
    // the innermost enclosing entry is a package named "util", and "util:Foo" otherwise.
    const TagListEntry& entry = *context.Entry(id);
    if (entry.class_name.empty()) return entry.name;
    const char* separator = ":";
    // Entry() gives null when nothing encloses this one, and the separator then stays a colon.
    // Both tests must hold for the slash: an enclosing class of the same name, or a package of
    // another name, keeps the colon.
    if (const TagListEntry* outer = context.Entry(context.InnermostEnclosing(id))) {
        if (EqualFolded(outer->name, entry.class_name) && TypeIsPackage(outer->type_name))
            separator = "/";
    }
    std::string name = entry.class_name + separator + entry.name;
    // Over-long names are cut, not refused. A composed name of 1030 bytes loses its last 7, which
    // come off the end. The plain name returned above for an entry without a class is not cut.
    if (name.size() > kQualifiedNameSize) name.resize(kQualifiedNameSize);
    return name;
}

}  // namespace

extern "C" {

// Appends a context entry and returns its id, or a negative code when the append fails. An
// outer_context of 0 stands for no enclosing entry given; any other value must be the id of an
// entry already in the list, so outer contexts have to be inserted before the ones they hold.
int TAG_INSERT_CONTEXT(int outer_context, NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name,
                       int start_linenum, int start_seekpos, int scope_linenum,
                       int scope_seekpos, int end_linenum, int end_seekpos, NXPSZ class_name,
                       int tag_flags, NXPSZ signature) {
    TagLists& lists = TheTagLists();
    const int count = lists.context.Count();
    // The count is taken before the append, so an entry cannot name itself as its outer one. With
    // three entries in the list 0 to 3 are accepted and 4 is refused; in an empty list only 0
    // passes.
    if (outer_context < 0 || outer_context > count) return kErrDbInvalidSeekPosition;
    TagListEntry entry =
        MakeEntry(tag_name, tag_type, file_name, start_linenum, start_seekpos, scope_linenum,
                  scope_seekpos, end_linenum, end_seekpos, class_name, tag_flags, signature);
    entry.outer_context = outer_context;
    const int id = lists.context.Append(std::move(entry));
    // Leaving here keeps the remembered file name and the outer entry's nesting as they were when
    // nothing was added.
    if (id < 0) return id;
    // Read from the stored entry because the local one has been moved from and its strings can no
    // longer be relied on.
    const std::string& stored_file = lists.context.Entry(id)->file_name;
    // The last non-empty file name wins; an entry without one does not erase it. TAG_CHECK_CONTEXT
    // and TAG_TRANSFER_CONTEXT decide by this name whether the list belongs to a given file.
    if (!stored_file.empty()) lists.context_file_name = stored_file;
    // The outer entry (also the last one) now holds another.
    if (outer_context > 0) lists.context.Entry(outer_context)->nesting = Nesting::kYes;
    return id;
}

// Lets a context be inserted before its end is known and completed later. Only the two end values
// are replaced, without comparing them to the start or scope.
int TAG_END_CONTEXT(int context_id, int end_linenum, int end_seekpos) {
    TagListEntry* entry = TheTagLists().context.Entry(context_id);
    if (!entry) return kErrDbRecordNotFound;
    entry->end_line = end_linenum;
    entry->end_seek = end_seekpos;
    return kOk;
}

// The text set here matters to TAG_TRANSFER_CONTEXT, which writes it as inheritance if the entry's
// type is a class.
int TAG_SET_CONTEXT_PARENTS(int context_id, NXPSZ parents) {
    return SetParents(TheTagLists().context, context_id, parents);
}

// Clear is called on the object that holds all three lists and the context file name, not on the
// context list alone. Compare TAG_CLEAR_LOCALS and TAG_CLEAR_MATCHES, which each act on a single
// list.
int TAG_CLEAR_CONTEXT() {
    TheTagLists().Clear();
    return kOk;
}

// An id without an entry reaches the helper as a null pointer and comes back as
// kErrDbRecordNotFound with no variable set.
int TAG_GET_CONTEXT(int context_id, NXHREFVAR tag_name, NXHREFVAR type_name,
                    NXHREFVAR file_name, NXHREFVAR start_linenum, NXHREFVAR start_seekpos,
                    NXHREFVAR scope_linenum, NXHREFVAR scope_seekpos, NXHREFVAR end_linenum,
                    NXHREFVAR end_seekpos, NXHREFVAR class_name, NXHREFVAR tag_flags,
                    NXHREFVAR signature, NXHREFVAR return_type) {
    return GetEntryWithRanges(TheTagLists().context.Entry(context_id), tag_name, type_name,
                              file_name, start_linenum, start_seekpos, scope_linenum,
                              scope_seekpos, end_linenum, end_seekpos, class_name, tag_flags,
                              signature, return_type);
}

// Since ids run from 1 without gaps, the count is also the highest valid context id, and a macro
// can loop from 1 up to it.
int TAG_GET_NUM_OF_CONTEXT() {
    return TheTagLists().context.Count();
}

// Starts a search from the first entry, whatever an earlier search left behind. Macros may pass
// two more arguments than the three declared here; SearchList fetches them itself.
int TAG_FIND_CONTEXT(NXPSZ tag_prefix, int exact, int case_sensitive) {
    return SearchList(TheTagLists().context, tag_prefix, exact, case_sensitive, true);
}

// Continues after the entry where the previous context search stopped, so TAG_FIND_CONTEXT has to
// come first. A find made in between by other macro code moves the same position.
int TAG_NEXT_CONTEXT(NXPSZ tag_prefix, int exact, int case_sensitive) {
    return SearchList(TheTagLists().context, tag_prefix, exact, case_sensitive, false);
}

int TAG_CURRENT_CONTEXT() {
    return CurrentEntryAtCursor(TheTagLists().context);
}

// Works from the line passed in and reads nothing from the current view, unlike
// TAG_CURRENT_CONTEXT.
int TAG_NEAREST_CONTEXT(int linenum) {
    return TheTagLists().context.Nearest(linenum);
}

// Answers -1 for true and 0 for false: whether the context list was made from the file in the
// current view. The comparison is exact, byte for byte, while TAG_TRANSFER_CONTEXT compares
// through EqualFolded.
int TAG_CHECK_CONTEXT() {
    TagLists& lists = TheTagLists();
    if (lists.context.Empty()) return 0;
    char name[kBufferNameSize] = {};
    NXPROPGETZ(0, kPropBufferName, name, kBufferNameSize, nullptr);
    name[kBufferNameSize - 1] = '\0';
    return lists.context_file_name == name ? -1 : 0;
}

// The context list belongs to the file it was made from: it is written into the current tag
// database only when `file_name` names that file.
int TAG_TRANSFER_CONTEXT(NXPSZ file_name) {
    // An empty list, a list without a file name and a different file all give the same error, and
    // all are decided before the database is touched.
    TagLists& lists = TheTagLists();
    if (lists.context.Empty() || lists.context_file_name.empty()) return kErrDbRecordNotFound;
    if (!EqualFolded(ArgumentText(file_name), lists.context_file_name))
        return kErrDbRecordNotFound;
    // Copied: the inserts below must not see the list's string change under them.
    std::string context_file = lists.context_file_name;
    // Opens the insertion for this file; the tags written below depend on it. If it fails nothing
    // has been started, so the function returns without the closing call.
    int rc = TAG_INSERT_FILE_START(context_file.data());
    if (rc != 0) return rc;
    // Keeps the last failure while the loop goes on, so one refused entry does not stop the rest.
    // If entries 2 and 5 fail, all the others are still tried and the code from entry 5 is the one
    // reported.
    int result = 0;
    for (int id = 1; id <= lists.context.Count(); ++id) {
        TagListEntry& e = *lists.context.Entry(id);
        // Only the start line goes into the database; seek positions, scope and end stay in the
        // list alone.
        rc = TAG_INSERT_TAG(e.name.data(), e.type_name.data(), e.file_name.data(), e.start_line,
                            e.class_name.data(), int(e.flags), e.signature.data());
        if (rc != 0) result = rc;
        // Inheritance is written for class types that have parents; for other entries the tag by
        // itself is enough.
        if (e.parents.empty() || !TypeIsClass(e.type_name)) continue;
        // Stored under the qualified name, so that two classes of the same name in different outer
        // classes do not share one parents record.
        std::string qualified = QualifiedContextName(lists.context, id);
        rc = TAG_SET_INHERITANCE(qualified.data(), lists.context.Entry(id)->parents.data());
        if (rc != 0) result = rc;
    }
    // Reached even after failed entries, so every successful start is paired with an end. A
    // failure of the end takes precedence over any failure kept from the loop.
    rc = TAG_INSERT_FILE_END();
    return rc != 0 ? rc : result;
}

int TAG_INSERT_LOCAL(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int line_no,
                     NXPSZ class_name, int tag_flags, NXPSZ signature) {
    return TheTagLists().locals.Append(MakeEntry(tag_name, tag_type, file_name, line_no, 0,
                                                 line_no, 0, line_no, 0, class_name, tag_flags,
                                                 signature));
}

// The full form stores the scope and end as given. There is no outer id parameter as there is for
// contexts; the enclosing local is worked out when detail 14 is asked for.
int TAG_INSERT_LOCAL2(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name, int start_linenum,
                      int start_seekpos, int scope_linenum, int scope_seekpos, int end_linenum,
                      int end_seekpos, NXPSZ class_name, int tag_flags, NXPSZ signature) {
    return TheTagLists().locals.Append(MakeEntry(tag_name, tag_type, file_name, start_linenum,
                                                 start_seekpos, scope_linenum, scope_seekpos,
                                                 end_linenum, end_seekpos, class_name,
                                                 tag_flags, signature));
}

int TAG_SET_LOCAL_PARENTS(int local_id, NXPSZ parents) {
    return SetParents(TheTagLists().locals, local_id, parents);
}

// The id is where clearing begins, not the single entry to remove, which lets a macro drop the
// locals added after a certain point. The result is kOk whatever id is passed.
int TAG_CLEAR_LOCALS(int local_id) {
    TheTagLists().locals.ClearFrom(local_id);
    return kOk;
}

// Returns the start line as the only position; TAG_GET_LOCAL2 gives the scope, end and seek values
// as well. The variables are set only when the entry exists.
int TAG_GET_LOCAL(int local_id, NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                  NXHREFVAR line_no, NXHREFVAR class_name, NXHREFVAR tag_flags,
                  NXHREFVAR signature, NXHREFVAR return_type) {
    const TagListEntry* entry = TheTagLists().locals.Entry(local_id);
    if (!entry) return kErrDbRecordNotFound;
    SetVariableText(tag_name, entry->name);
    SetVariableText(type_name, entry->type_name);
    SetVariableText(file_name, entry->file_name);
    NXHVARSETI(line_no, entry->start_line);
    SetVariableText(class_name, entry->class_name);
    NXHVARSETI(tag_flags, int(entry->flags));
    SetSignature(*entry, signature, return_type);
    return kOk;
}

// Shares its helper with TAG_GET_CONTEXT, so the two return their values in the same order.
int TAG_GET_LOCAL2(int local_id, NXHREFVAR tag_name, NXHREFVAR type_name, NXHREFVAR file_name,
                   NXHREFVAR start_linenum, NXHREFVAR start_seekpos, NXHREFVAR scope_linenum,
                   NXHREFVAR scope_seekpos, NXHREFVAR end_linenum, NXHREFVAR end_seekpos,
                   NXHREFVAR class_name, NXHREFVAR tag_flags, NXHREFVAR signature,
                   NXHREFVAR return_type) {
    return GetEntryWithRanges(TheTagLists().locals.Entry(local_id), tag_name, type_name,
                              file_name, start_linenum, start_seekpos, scope_linenum,
                              scope_seekpos, end_linenum, end_seekpos, class_name, tag_flags,
                              signature, return_type);
}

int TAG_GET_NUM_OF_LOCALS() {
    return TheTagLists().locals.Count();
}

int TAG_FIND_LOCAL(NXPSZ tag_prefix, int exact, int case_sensitive) {
    return SearchList(TheTagLists().locals, tag_prefix, exact, case_sensitive, true);
}

// Uses the position kept in the locals list, so it continues the last TAG_FIND_LOCAL and not a
// context search.
int TAG_NEXT_LOCAL(NXPSZ tag_prefix, int exact, int case_sensitive) {
    return SearchList(TheTagLists().locals, tag_prefix, exact, case_sensitive, false);
}

int TAG_CURRENT_LOCAL() {
    return CurrentEntryAtCursor(TheTagLists().locals);
}

// Matches alone name the tag database they came from, which is why tag_file is set after the
// shared MakeEntry. As with TAG_INSERT_LOCAL, the one line fills start, scope and end.
int TAG_INSERT_MATCH(NXPSZ tag_file, NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name,
                     int line_no, NXPSZ class_name, int tag_flags, NXPSZ signature) {
    TagListEntry entry = MakeEntry(tag_name, tag_type, file_name, line_no, 0, line_no, 0,
                                   line_no, 0, class_name, tag_flags, signature);
    entry.tag_file = ArgumentText(tag_file);
    return TheTagLists().matches.Append(std::move(entry));
}

// Makes a match without passing every field through the macro: type 0 copies the current tag of
// the database, 1 a context, 2 a local. The id is used by types 1 and 2 only. Those three return
// the result of the append, while type 3 adds nothing and reports kOk, so a caller should not take
// that 0 for an entry id.
int TAG_INSERT_MATCH_FAST(int match_type, int local_or_context_id) {
    TagLists& lists = TheTagLists();
    switch (match_type) {
        case 0: {
            TagDetails tag;
            const int rc = CurrentTagDetails(&tag);
            if (rc < 0) return rc;
            // A successful call may still deliver no tag; an empty name is treated as no current
            // record, so no nameless match is added.
            if (tag.name.empty()) return kErrDbRecordNotFound;
            TagListEntry entry;
            // Asked for only after CurrentTagDetails has succeeded, since the pointer from
            // Current() is used without a null test.
            entry.tag_file = TheTagDatabases().Current()->FileName();
            entry.name = std::move(tag.name);
            entry.type_name = std::move(tag.type_name);
            entry.file_name = std::move(tag.file_name);
            // The tag details hold a single line, so it stands for the whole range and the seek
            // positions keep their defaults.
            entry.start_line = entry.scope_line = entry.end_line = tag.line;
            entry.class_name = std::move(tag.class_name);
            entry.flags = tag.flags;
            entry.signature = std::move(tag.signature);
            return lists.matches.Append(std::move(entry));
        }
        case 1:
        case 2: {
            // Both choices are lists held by reference, so selecting one copies nothing, and the
            // id is looked up in the list that the match type names.
            const TagListEntry* source =
                (match_type == 1 ? lists.context : lists.locals).Entry(local_or_context_id);
            if (!source) return kErrDbRecordNotFound;
            // A copy, because the source must stay in its own list while Append takes over the
            // entry handed to it.
            TagListEntry entry = *source;
            // Cleared since they do not carry over to a match: it comes from no tag database here,
            // brings no parents, and nothing is known about nesting among the matches. The
            // outer_context is deliberately left in the copy, as detail 14 of a match reads it.
            entry.tag_file.clear();
            entry.parents.clear();
            entry.nesting = Nesting::kUnknown;
            return lists.matches.Append(std::move(entry));
        }
        case 3: return kOk;
        default: return kErrInvalidArgument;
    }
}

int TAG_CLEAR_MATCHES() {
    // Clearing from 0 lies before the first id, so the whole list goes.
    TheTagLists().matches.ClearFrom(0);
    return kOk;
}

// Differs from TAG_GET_LOCAL by the leading tag_file, which is empty for matches copied from a
// context or local.
int TAG_GET_MATCH(int match_id, NXHREFVAR tag_file, NXHREFVAR tag_name, NXHREFVAR type_name,
                  NXHREFVAR file_name, NXHREFVAR line_no, NXHREFVAR class_name,
                  NXHREFVAR tag_flags, NXHREFVAR signature, NXHREFVAR return_type) {
    const TagListEntry* entry = TheTagLists().matches.Entry(match_id);
    if (!entry) return kErrDbRecordNotFound;
    SetVariableText(tag_file, entry->tag_file);
    SetVariableText(tag_name, entry->name);
    SetVariableText(type_name, entry->type_name);
    SetVariableText(file_name, entry->file_name);
    NXHVARSETI(line_no, entry->start_line);
    SetVariableText(class_name, entry->class_name);
    NXHVARSETI(tag_flags, int(entry->flags));
    SetSignature(*entry, signature, return_type);
    return kOk;
}

int TAG_GET_NUM_OF_MATCHES() {
    return TheTagLists().matches.Count();
}

// One number selects both list and field: list times 256 plus field. Thus 270 is 1 * 256 + 14, the
// outer context of a context entry, and 527 is 2 * 256 + 15, the parents of a local. From 1024 up
// no list is selected and the result variable stays as it was.
void TAG_GET_DETAIL2(int detail_id, int item_id, NXHREFVAR result) {
    const int list = detail_id / 256;
    const int field = detail_id % 256;
    TagLists& lists = TheTagLists();
    switch (list) {
        // Below 256 the request concerns the current tag of the database, so the number is passed
        // on unchanged and item_id is ignored.
        case 0: TAG_GET_DETAIL(detail_id, result); return;
        case 1: ListDetail(lists.context, false, field, item_id, result); return;
        case 2: ListDetail(lists.locals, false, field, item_id, result); return;
        case 3: ListDetail(lists.matches, true, field, item_id, result); return;
        default: return;
    }
}

}  // extern "C"
