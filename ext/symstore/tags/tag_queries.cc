/*
 * Answers searches over the tag, file, type and class tables by moving through their indexes and
 * reading the record found into the state's buffers. A first call builds a key or goes to the
 * start of an index and then filters what it meets; a next call steps on from where the index
 * stands, and some walks also read the last answer back from the buffer. So between the calls of
 * one walk neither that index nor that buffer may be used for something else. Most searches turn
 * the navigation's -1 into kErrDbRecordNotFound and hand lower codes on. The name lookups by id go
 * through a cache first and leave the table on the same record either way.
 */
#include "ext/symstore/tags/tag_queries.h"

#include <cstdlib>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/arg_list.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// ClassMatchesByName compares a tag of this type by the scope around its class, not by the class
// itself.
constexpr int32_t kTypeEnumConstant = 7;

// The name is a view that owns no text, so the walks make a new TagView after each step instead of
// keeping one while the record is read again.
struct TagView {
    std::string_view name;
    int type;
    int file;
    int klass;
    int line;
};

TagView ViewOf(TagDatabaseState& state, const RecordBuffer& record) {
    BoundTable& t = state.Tags();
    return {ReadTextField(record, t.Field(tag_field::kName)),
            int(ReadNumberField(record, t.Field(tag_field::kType))),
            int(ReadNumberField(record, t.Field(tag_field::kFile))),
            int(ReadNumberField(record, t.Field(tag_field::kClass))),
            int32_t(ReadNumberField(record, t.Field(tag_field::kLine)))};
}

// No key goes with the move, so the result depends on where the last seek or step left this index.
// The record read replaces the current tag.
int Step(TagDatabaseState& state, IndexDefinition* index, IndexMove move) {
    return IndexNavigate(*state.file, state.Tags().table, index, move, nullptr, state.tag_record);
}

// A key of the tags table with the name and, when given (>= 0), class and type.
int TagKey(TagDatabaseState& state, std::string_view name, int class_id, int type_id,
           RecordBuffer& key) {
    BoundTable& t = state.Tags();
    // The buffer must be bound to the table's layout before a field can be set; each later step
    // runs only while rc is still 0.
    int rc = key.BindRecordBuffer(&t.table->Layout());
    // An empty name is left out of the key, which is how the searches over the class index ask for
    // class and type alone.
    if (rc == 0 && !name.empty()) rc = WriteTextKey(key, t.Field(tag_field::kName), name);
    // The id is cut to 16 bits here and the type to 8 below, so callers must keep to 65535 and
    // 255: a type of 257 would search for 1.
    if (rc == 0 && class_id >= 0) rc = key.SetUShortField(t.Field(tag_field::kClass), uint16_t(class_id));
    if (rc == 0 && type_id >= 0) rc = key.SetUcharByteField(t.Field(tag_field::kType), uint8_t(type_id));
    return rc;
}

// The id of a class by exact name through nx_class_ndx (no one-entry cache).
int ExactClassId(TagDatabaseState& state, std::string_view name) {
    BoundTable& classes = state.Classes();
    RecordBuffer key, found;
    int rc = key.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = WriteTextKey(key, classes.Field(class_field::kName), name);
    if (rc == 0)
        rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kByName), key,
                             found);
    // A class that is not found comes back as a negative code. TagNameSearch can compare that with
    // tag ids like any other number, and TagsInClass takes it as not found.
    return rc < 0 ? rc : int(ReadNumberField(found, classes.Field(class_field::kId)));
}

// Matches the tag's class by its text, where ids are not enough. An empty wanted name means a
// global tag, which has class 0, and a class whose name cannot be read counts as no match.
bool ClassMatchesByName(TagDatabaseState& state, const TagView& tag, std::string_view wanted,
                        bool case_sensitive) {
    if (wanted.empty()) return tag.klass == 0;
    if (tag.klass == 0) return false;
    std::string name;
    if (ClassNameById(state, tag.klass, &name) < 0) return false;
    if (tag.type == kTypeEnumConstant) {
        const size_t cut = name.find_last_of("/:");
        // A class "pkg/Outer:Color" is cut to "pkg/Outer". A name with neither separator becomes
        // empty, which matches nothing, because wanted is known not to be empty here.
        name.resize(cut == std::string::npos ? 0 : cut);
    }
    return case_sensitive ? name == wanted : EqualFolded(name, wanted);
}

bool HasPrefixFolded(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

}  // namespace

uint32_t CurrentTagFlags(const TagDatabaseState& state) {
    return ReadTagFlags(state, state.tag_record);
}

// The seek lands on the first name at or after the one wanted, and the loop passes over records
// until one fits the case and class rules. A next call enters the same loop one step further on,
// so the caller must repeat the same name, class and options.
int TagNameSearch(TagDatabaseState& state, std::string_view name, const std::string* class_name,
                  bool exact, bool case_sensitive, bool first, bool distinct) {
    IndexDefinition* by_name = state.Tags().Index(tag_index::kByName);
    // The loop uses this move for the records it rejects too, not just to leave the last answer.
    const IndexMove step = distinct ? IndexMove::kNextKey : IndexMove::kNext;
    int rc;
    if (first) {
        RecordBuffer key;
        rc = TagKey(state, name, -1, -1, key);
        if (rc < 0) return rc;
        rc = IndexNavigate(*state.file, state.Tags().table, by_name, IndexMove::kSeekGreaterEqual,
                           &key, state.tag_record);
    } else {
        rc = Step(state, by_name, step);
    }
    // An error of the first move goes back as it is. The codes -1 and kErrDbRecordNotFound fall
    // through instead: the loop does not run for them and the search ends as not found.
    if (rc < -1 && rc != kErrDbRecordNotFound) return rc;
    int class_id = 0;
    // With an empty class name the id stays 0, the class of global tags, so the comparison of ids
    // in the loop serves both cases.
    if (class_name && !class_name->empty()) class_id = ExactClassId(state, *class_name);
    const int32_t name_field = state.Tags().Field(tag_field::kName);
    for (; rc == 0; rc = Step(state, by_name, step)) {
        // The name decides first; the other fields are read only for a class to match.
        const std::string_view found = ReadTextField(state.tag_record, name_field);
        // The index orders names without regard to case, so the first name without the prefix ends
        // the search. With exact a longer name ends it as well: for "foo" the walk may meet "FOO"
        // and "foo", and "foobar" comes after both.
        if (!HasPrefixFolded(found, name) || (exact && found.size() != name.size()))
            return kErrDbRecordNotFound;
        // A name that differs in case is passed over and does not end the walk, since the wanted
        // spelling may still follow among names the index holds as equal.
        if (case_sensitive && found.substr(0, name.size()) != name) continue;
        if (!class_name) return kOk;
        const TagView tag = ViewOf(state, state.tag_record);
        if (tag.klass == class_id) return kOk;
        // The id was compared first because that needs no lookup. The class name is read only
        // where another id can still be right: classes that differ in case alone, or an enum
        // constant, whose id is that of the enum.
        if ((!case_sensitive || tag.type == kTypeEnumConstant) &&
            ClassMatchesByName(state, tag, *class_name, case_sensitive))
            return kOk;
    }
    return kErrDbRecordNotFound;
}

// A first call finds the key; a next call steps to the following record of equal key from the
// index's own position. With an argument list the walk then goes on through the equal keys until a
// signature agrees.
int TagKeySearch(TagDatabaseState& state, std::string_view name, int type_id,
                 std::string_view class_name, bool first, const std::string* arguments) {
    const int class_id = ClassIdByName(state, class_name);
    if (class_id < 0) return class_id;
    BoundTable& t = state.Tags();
    IndexDefinition* by_name = t.Index(tag_index::kByName);
    RecordBuffer key;
    int rc = TagKey(state, name, class_id, type_id, key);
    if (rc < 0) return rc;
    rc = first ? IndexFindRecord(*state.file, t.table, by_name, key, state.tag_record)
               : Step(state, by_name, IndexMove::kNextEqual);
    if (rc < 0) return kErrDbRecordNotFound;
    if (!arguments) return kOk;
    // Kept so that the search can come back to this record when no signature agrees, as the loop
    // overwrites the current tag at each step.
    const int32_t start = IndexCurrentPosition(*state.file, t.table, by_name);
    const std::string wanted = NormalizeArgList(arguments->data(), int32_t(arguments->size()),
                                                false);
    for (; rc == 0; rc = Step(state, by_name, IndexMove::kNextEqual)) {
        std::string_view signature = ReadTextField(state.tag_record, t.Field(tag_field::kSignature));
        // A tag with no signature stored gets a one-byte text in its place, so that it is told
        // apart from a tag whose stored signature is empty.
        if (state.tag_record.LocateFieldValue(t.Field(tag_field::kSignature)) == nullptr)
            signature = "\x01";
        if (EqualFolded(NormalizeArgList(signature.data(), int32_t(signature.size()), true),
                        wanted))
            return kOk;
    }
    // No signature agreed, so the table is set back to the starting record and the buffer read
    // again; the call still succeeds with that tag as the current one.
    t.table->SetCurrentPosition(start);
    ReadCurrentTableRecord(*state.file, t.table, state.tag_record);
    return kOk;
}

// Walks the tags of the name twice when a file is given: once to learn the least distance in
// lines, and once more to stop at the first tag that has it. The second walk is what makes the
// chosen tag current, since the first may end far behind it.
int FindClosestTag(TagDatabaseState& state, std::string_view name, std::string_view file_name,
                   int line, bool case_sensitive) {
    BoundTable& t = state.Tags();
    IndexDefinition* by_name = t.Index(tag_index::kByName);
    RecordBuffer key;
    // Class 0 and type 0 make the lowest key of the name in the index order, so the seek comes
    // before its tags of every class and type.
    int rc = TagKey(state, name, 0, 0, key);
    if (rc < 0) return rc;
    auto seek = [&] {
        return IndexNavigate(*state.file, t.table, by_name, IndexMove::kSeekGreaterEqual, &key,
                             state.tag_record);
    };
    rc = seek();
    if (rc != 0 || file_name.empty()) return rc;
    const int file_id = FileIdByName(state, file_name);
    if (file_id < 0) return file_id;
    // Walks the tags of the name; `visit` answers true to stop at the current one.
    auto walk = [&](auto visit) {
        for (int at = seek(); at == 0; at = Step(state, by_name, IndexMove::kNext)) {
            const TagView tag = ViewOf(state, state.tag_record);
            if (!EqualFolded(tag.name, name)) break;
            if (case_sensitive && tag.name != name) continue;
            if (tag.file == file_id && visit(std::abs(tag.line - line))) return true;
        }
        return false;
    };
    // Distances are absolute values, so -1 can stand for no tag of this file met yet.
    int nearest = -1;
    // A distance of 0 cannot be beaten, so the walk stops there with that tag already current and
    // the second walk is spared.
    if (walk([&](int distance) {
            if (nearest < 0 || distance < nearest) nearest = distance;
            return distance == 0;
        }))
        return kOk;
    if (nearest < 0) return kErrDbRecordNotFound;
    return walk([&](int distance) { return distance == nearest; }) ? kOk : kErrDbRecordNotFound;
}

int TagsInFile(TagDatabaseState& state, std::string_view file_name, bool first) {
    BoundTable& t = state.Tags();
    IndexDefinition* by_file = t.Index(tag_index::kByFile);
    int file_id = 0;
    int rc;
    if (first) {
        file_id = FileIdByName(state, file_name);
        if (file_id <= 0) return kErrDbRecordNotFound;
        RecordBuffer key;
        rc = key.BindRecordBuffer(&t.table->Layout());
        if (rc == 0) rc = key.SetUShortField(t.Field(tag_field::kFile), uint16_t(file_id));
        if (rc == 0) rc = IndexFindRecord(*state.file, t.table, by_file, key, state.tag_record);
    } else {
        // A next call does not look at file_name: the file is that of the current tag. It has to
        // be read before the step, which overwrites the buffer.
        file_id = ViewOf(state, state.tag_record).file;
        rc = Step(state, by_file, IndexMove::kNextEqual);
    }
    if (rc < 0) return rc == -1 ? kErrDbRecordNotFound : rc;
    return ViewOf(state, state.tag_record).file == file_id ? kOk : kErrDbRecordNotFound;
}

// Tags of a class lie together in the class index, ordered by type. For class 5 and keys (5,1),
// (5,3), (6,1), the seek for (5,0) lands on (5,1), the next call gives (5,3), and the one after
// meets class 6 and answers not found. The buffer then holds the tag of class 6, so a walk that
// has ended must be started again with first.
int TagsInClass(TagDatabaseState& state, std::string_view class_name, bool first) {
    BoundTable& t = state.Tags();
    IndexDefinition* by_class = t.Index(tag_index::kByClass);
    int class_id = 0;
    int rc;
    if (first) {
        // An empty name gives 0 and so not found; global tags are listed through GlobalTags.
        class_id = class_name.empty() ? 0 : ExactClassId(state, class_name);
        if (class_id <= 0) return kErrDbRecordNotFound;
        RecordBuffer key;
        rc = TagKey(state, {}, class_id, 0, key);
        if (rc == 0)
            rc = IndexNavigate(*state.file, t.table, by_class, IndexMove::kSeekGreaterEqual, &key,
                               state.tag_record);
    } else {
        class_id = ViewOf(state, state.tag_record).klass;
        // Not kNextEqual, because the type is part of the key: a step to an equal key would end at
        // the last tag of the first type.
        rc = Step(state, by_class, IndexMove::kNext);
    }
    if (rc < 0) return rc == -1 ? kErrDbRecordNotFound : rc;
    return ViewOf(state, state.tag_record).klass == class_id ? kOk : kErrDbRecordNotFound;
}

int GlobalTags(TagDatabaseState& state, int type_id, uint32_t mask, bool nzero, bool first) {
    BoundTable& t = state.Tags();
    IndexDefinition* by_class = t.Index(tag_index::kByClass);
    int rc;
    if (first) {
        RecordBuffer key;
        // Global tags have class 0 and come first in this index, ordered by type. For a negative
        // type_id the seek starts just above the built-in types, and the loop then runs on through
        // the higher types until the class changes.
        rc = TagKey(state, {}, 0, type_id < 0 ? kBuiltinTagTypeCount + 1 : type_id, key);
        if (rc == 0)
            rc = IndexNavigate(*state.file, t.table, by_class, IndexMove::kSeekGreaterEqual, &key,
                               state.tag_record);
    } else {
        rc = Step(state, by_class, IndexMove::kNext);
    }
    for (; rc == 0; rc = Step(state, by_class, IndexMove::kNext)) {
        const TagView tag = ViewOf(state, state.tag_record);
        if (tag.klass != 0 || (type_id >= 0 && tag.type != type_id)) return kErrDbRecordNotFound;
        // With flags 0x5 and mask 0x4 the tag is answered when nzero is true and passed over when
        // it is false. A mask of 0 lets every tag through with nzero false and none with nzero
        // true.
        if (((CurrentTagFlags(state) & mask) != 0) == nzero) return kOk;
    }
    return rc < -1 && rc != kErrDbRecordNotFound ? rc : kErrDbRecordNotFound;
}

// The start name need not exist, as the walk begins at the first file name at or after it. When
// nothing more is found, or on an error, the name is cleared.
int FileWalk(TagDatabaseState& state, const std::string* start, bool first, std::string* name) {
    BoundTable& files = state.Files();
    IndexDefinition* by_name = files.Index(file_index::kByName);
    RecordBuffer& record = state.files_record;
    int rc;
    if (first && start && !start->empty()) {
        RecordBuffer key;
        rc = key.BindRecordBuffer(&files.table->Layout());
        if (rc == 0) rc = WriteTextKey(key, files.Field(file_field::kName), *start);
        if (rc == 0)
            rc = IndexNavigate(*state.file, files.table, by_name, IndexMove::kSeekGreaterEqual,
                               &key, record);
    } else {
        rc = IndexNavigate(*state.file, files.table, by_name,
                           first ? IndexMove::kFirst : IndexMove::kNext, nullptr, record);
    }
    const int walked_type = state.kind == TagDatabaseKind::kReference ? 1 : 0;
    for (; rc == 0; rc = IndexNavigate(*state.file, files.table, by_name, IndexMove::kNext,
                                       nullptr, record)) {
        // A files table without the type field cannot tell the kinds apart, so there each file is
        // answered.
        if (files.HasField(file_field::kType) &&
            int(ReadNumberField(record, files.Field(file_field::kType))) != walked_type)
            continue;
        name->assign(ReadTextField(record, files.Field(file_field::kName)));
        return kOk;
    }
    name->clear();
    return rc < -1 && rc != kErrDbRecordNotFound ? rc : kErrDbRecordNotFound;
}

// Returns the type's id on success, not 0, so callers must test for a negative result. Unlike in
// FileWalk, a start name has to be found in the index as a key; a name that merely sorts nearby
// does not start the walk.
int TypeWalk(TagDatabaseState& state, const std::string* start, bool first, std::string* name) {
    BoundTable& types = state.Types();
    IndexDefinition* by_name = types.Index(type_index::kByName);
    RecordBuffer& record = state.types_record;
    int rc;
    if (first && start && !start->empty()) {
        RecordBuffer key;
        rc = key.BindRecordBuffer(&types.table->Layout());
        if (rc == 0) rc = WriteTextKey(key, types.Field(type_field::kName), *start);
        if (rc == 0) rc = IndexFindRecord(*state.file, types.table, by_name, key, record);
    } else {
        rc = IndexNavigate(*state.file, types.table, by_name,
                           first ? IndexMove::kFirst : IndexMove::kNext, nullptr, record);
    }
    if (rc < 0) {
        name->clear();
        return rc == -1 ? kErrDbRecordNotFound : rc;
    }
    name->assign(ReadTextField(record, types.Field(type_field::kName)));
    return int(ReadNumberField(record, types.Field(type_field::kId)));
}

namespace {

// Steps the classes record to the next class whose `field` (through `index`) is the text:
// exactly through the index with exact, else by a scan without regard to case.
int NextClassOf(TagDatabaseState& state, int32_t index, int32_t field, std::string_view text,
                bool exact, bool first) {
    BoundTable& classes = state.Classes();
    IndexDefinition* by_text = classes.Index(index);
    RecordBuffer& record = state.classes_record;
    const int32_t field_number = classes.Field(field);
    auto step = [&](IndexMove move) {
        return IndexNavigate(*state.file, classes.table, by_text, move, nullptr, record);
    };
    int rc;
    // Without exact, the scan goes through the index from its first record, so its cost grows with
    // the number of classes. A class with no value in the field is stepped over before its text is
    // read.
    if (!exact) {
        rc = step(first ? IndexMove::kFirst : IndexMove::kNext);
        while (rc == 0 && (!record.LocateFieldValue(field_number) ||
                           !EqualFolded(ReadTextField(record, field_number), text)))
            rc = step(IndexMove::kNext);
    } else if (first) {
        RecordBuffer key;
        rc = key.BindRecordBuffer(&classes.table->Layout());
        if (rc == 0) rc = WriteTextKey(key, field_number, text);
        if (rc == 0) rc = IndexFindRecord(*state.file, classes.table, by_text, key, record);
    } else {
        rc = step(IndexMove::kNextEqual);
    }
    return rc == -1 ? kErrDbRecordNotFound : rc;
}

// A class "has members" when a tag has its id, or when the first tag at or after (text, the
// class) starts with the text over the class name's length (a member stored under the name).
bool ClassHasMembers(TagDatabaseState& state, int class_id, std::string_view class_name,
                     std::string_view text) {
    // Both seeks read into a local record, so the current tag is kept, but they move the class and
    // name indexes of the tags table. A tag walk over either index cannot be carried on after
    // this.
    BoundTable& t = state.Tags();
    RecordBuffer key, found;
    if (TagKey(state, {}, class_id, 0, key) == 0 &&
        IndexNavigate(*state.file, t.table, t.Index(tag_index::kByClass),
                      IndexMove::kSeekGreaterEqual, &key, found) == 0 &&
        int(ReadNumberField(found, t.Field(tag_field::kClass))) == class_id)
        return true;
    if (TagKey(state, text, class_id, 0, key) != 0 ||
        IndexNavigate(*state.file, t.table, t.Index(tag_index::kByName),
                      IndexMove::kSeekGreaterEqual, &key, found) != 0)
        return false;
    const std::string_view name = ReadTextField(found, t.Field(tag_field::kName));
    // With the class "pkg/Foo" n is 7, so the text "Foo" is too short and only a tag with the
    // class id counts. With the class "Foo" and the text "Foo", a first tag named "Foobar" is
    // enough, and here case matters.
    const size_t n = class_name.size();
    return name.size() >= n && text.size() >= n && name.substr(0, n) == text.substr(0, n);
}

int CurrentClassId(TagDatabaseState& state) {
    return int(ReadNumberField(state.classes_record, state.Classes().Field(class_field::kId)));
}

std::string_view CurrentClassName(TagDatabaseState& state) {
    return ReadTextField(state.classes_record, state.Classes().Field(class_field::kName));
}

bool CurrentClassHasMembers(TagDatabaseState& state, std::string_view text) {
    return ClassHasMembers(state, CurrentClassId(state), CurrentClassName(state), text);
}

// The normalized search: first, the class of the full name when it has members, else the
// first class with members whose name behind its "/" is the text. Next walks the latter from
// its start again, past the class answered before (the walk keeps no position of its own, so
// it cannot lose its place to other searches over the classes).
int NormalizedClassSearch(TagDatabaseState& state, std::string_view text, bool exact,
                          bool first) {
    int previous = 0;
    bool previous_was_full = false;
    if (first) {
        if (NextClassOf(state, class_index::kByName, class_field::kName, text, exact, true) == 0 &&
            CurrentClassHasMembers(state, text))
            return kOk;
    } else {
        // The class answered before is known only from the classes buffer, so it must be read
        // before the searches below overwrite it, and the caller must have left that buffer alone
        // since.
        previous = CurrentClassId(state);
        previous_was_full = EqualFolded(CurrentClassName(state), text);
    }
    // There is nothing to skip on a first call, nor when the last answer was the class of the full
    // name, which came before this walk began.
    bool passed_previous = previous == 0 || previous_was_full;
    int rc = NextClassOf(state, class_index::kByOnly, class_field::kOnly, text, exact, true);
    for (; rc == 0;
         rc = NextClassOf(state, class_index::kByOnly, class_field::kOnly, text, exact, false)) {
        const int id = CurrentClassId(state);
        // If the walk meets ids 4, 9 and 12 and 9 was the last answer, 4 is skipped, 9 sets the
        // mark and is skipped too, and 12 is the first class tested for members.
        if (!passed_previous) {
            passed_previous = id == previous;
            continue;
        }
        // The id is compared again because a class answered for its full name can turn up in this
        // walk as well, and must not be answered twice.
        if (id != previous && CurrentClassHasMembers(state, text)) return kOk;
    }
    return rc;
}

}  // namespace

// Without a text this walks all classes in name order; with one it takes the normalized search or
// the plain match on the full name. The name is written only on success, so after a failure it
// still holds what the caller put there.
int ClassWalk(TagDatabaseState& state, const std::string* text, bool exact, bool normalize,
              bool first, std::string* name) {
    BoundTable& classes = state.Classes();
    int rc;
    if (!text || text->empty()) {
        rc = IndexNavigate(*state.file, classes.table, classes.Index(class_index::kByName),
                           first ? IndexMove::kFirst : IndexMove::kNext, nullptr,
                           state.classes_record);
        if (rc == -1) rc = kErrDbRecordNotFound;
    } else if (normalize) {
        rc = NormalizedClassSearch(state, *text, exact, first);
    } else {
        rc = NextClassOf(state, class_index::kByName, class_field::kName, *text, exact, first);
    }
    if (rc < 0) return rc;
    name->assign(CurrentClassName(state));
    return kOk;
}

// Reads through the classes buffer and the name index that ClassWalk uses, so a call in the middle
// of a class walk moves that walk to this class.
int ClassParentsEmpty(TagDatabaseState& state, std::string_view class_name) {
    const int rc = NextClassOf(state, class_index::kByName, class_field::kName, class_name, true,
                               true);
    if (rc < 0) return rc;
    return ReadTextField(state.classes_record, state.Classes().Field(class_field::kParents))
                   .empty()
               ? 1
               : 0;
}

int ReadFileRecordById(TagDatabaseState& state, int file_id) {
    BoundTable& files = state.Files();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&files.table->Layout());
    if (rc == 0) rc = key.SetUShortField(files.Field(file_field::kId), uint16_t(file_id));
    if (rc == 0)
        rc = IndexFindRecord(*state.file, files.table, files.Index(file_index::kById), key,
                             state.files_record);
    return rc;
}

namespace {

// The name of the record of `id` in the table: from the cache when it holds it, else read into
// `record` by `read_record`. Either way the record becomes the table's current record, as a
// search of the id index leaves it.
template <typename ReadRecord>
int NameById(BoundTable& table, int32_t name_field, NameByIdCache& cache, int id,
             const RecordBuffer& record, const ReadRecord& read_record, std::string* name) {
    // The table's change count goes along with both the question to the cache and the new entry,
    // which ties a kept name to the state of the table it was read in.
    const uint32_t changes = table.table->RecordChanges();
    if (const NameByIdCache::Entry* known = cache.Find(id, changes)) {
        // The search is spared, so the position it would have set is set by hand. The record
        // buffer is not filled on this path, and callers may rely on the name alone.
        table.table->SetCurrentPosition(known->position);
        name->assign(known->name);
        return kOk;
    }
    const int rc = read_record();
    if (rc < 0) return rc;
    // The record passed in must be the one that read_record fills, since the name is taken from it
    // here.
    name->assign(ReadTextField(record, name_field));
    cache.Note(id, changes, *name, table.table->CurrentPosition());
    return kOk;
}

// Reads into the caller's record, not the state's classes buffer, which the class walks need to
// keep their last answer.
int ReadClassRecordById(TagDatabaseState& state, int class_id, RecordBuffer& found) {
    BoundTable& classes = state.Classes();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = key.SetUShortField(classes.Field(class_field::kId), uint16_t(class_id));
    if (rc == 0)
        rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kById), key,
                             found);
    return rc;
}

}  // namespace

int FileNameById(TagDatabaseState& state, int file_id, std::string* name) {
    // Cleared first, so that an id of 0 or below gives success with an empty name and a failed
    // lookup does not leave an old name behind.
    name->clear();
    if (file_id <= 0) return kOk;
    BoundTable& files = state.Files();
    return NameById(files, files.Field(file_field::kName), state.file_names, file_id,
                    state.files_record, [&] { return ReadFileRecordById(state, file_id); },
                    name);
}

int ClassNameById(TagDatabaseState& state, int class_id, std::string* name) {
    name->clear();
    if (class_id <= 0) return kOk;
    BoundTable& classes = state.Classes();
    // A local record, because TagNameSearch asks for class names while it filters tags, and that
    // must not replace the current class in the state's buffer.
    RecordBuffer found;
    return NameById(classes, classes.Field(class_field::kName), state.class_names, class_id,
                    found, [&] { return ReadClassRecordById(state, class_id, found); }, name);
}

int TypeNameById(TagDatabaseState* state, int type_id, std::string* name) {
    // Built-in names are tried before the state is looked at, so a null state is an error only for
    // a positive id that is not built in.
    if (const char* builtin = BuiltinTypeName(type_id)) {
        name->assign(builtin);
        return kOk;
    }
    name->clear();
    if (type_id <= 0) return kOk;
    if (!state) return kErrDbInvalidSessionHandle;
    BoundTable& types = state->Types();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&types.table->Layout());
    if (rc == 0) rc = key.SetUcharByteField(types.Field(type_field::kId), uint8_t(type_id));
    if (rc == 0)
        rc = IndexFindRecord(*state->file, types.table, types.Index(type_index::kById), key,
                             state->types_record);
    if (rc < 0) return rc;
    name->assign(ReadTextField(state->types_record, types.Field(type_field::kName)));
    return kOk;
}

// A type name, when given, replaces type_id and is looked up without a database.
int TypeFilterTest(int type_id, int filter_flags, const std::string* type_name, int tag_flags) {
    if (type_name) type_id = TypeIdByName(nullptr, *type_name);
    const uint32_t word = TypeFilterWord(type_id);
    // Type 2 with the flag 0x80000 passes as soon as one of the bits 0xD020 is in the filter, even
    // if its own filter word is not.
    if ((filter_flags & 0xD020) && type_id == 2 && (tag_flags & 0x80000)) return 1;
    // The filter must hold all bits of the type's word. For a filter of 0x30, a word of 0x20
    // passes, while a word of 0x60 leaves 0x20 and fails.
    return (uint32_t(filter_flags) & word) == word ? 1 : 0;
}

}  // namespace symstore
