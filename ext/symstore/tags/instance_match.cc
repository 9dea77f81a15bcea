/*
 * Finds the one stored instance that fits a description best. MatchInstance seeks the wanted name
 * in the key index and walks on from there, while ScoreInstance rates each record through the
 * state's shared instances buffer. The walk ends at once on a fit of both file and line, at a name
 * that no longer fits, or when the index gives no further record. Each step overwrites the buffer,
 * so a winner chosen by points is read again by its id.
 */
#include "ext/symstore/tags/instance_match.h"

#include "common/error_codes.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/arg_list.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/reference_database.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// `wanted` agrees with `stored` over the stored text's length (a longer wanted text agrees
// when it starts with the stored one).
bool AgreesOverStored(std::string_view wanted, std::string_view stored, bool case_sensitive) {
    // Wanted "foobar" agrees with stored "foo", wanted "fo" does not, and an empty stored text
    // agrees with anything.
    if (wanted.size() < stored.size()) return false;
    wanted = wanted.substr(0, stored.size());
    return case_sensitive ? wanted == stored : EqualFolded(wanted, stored);
}

bool IsEmptyArgList(const uint8_t* present, std::string_view args) {
    return !present || args.empty() || args == "void";
}

struct Score {
    int points = 0;
    // The file and line both given fit: the instance is the answer at once.
    bool placed = false;
};

// The score of the instance in the state's instances buffer, or false when the instance's name
// no longer fits (no later one can).
bool ScoreInstance(TagDatabaseState& state, const InstanceQuery& query, int file_id,
                   Score* score) {
    BoundTable& t = state.Instances();
    const RecordBuffer& record = state.instances_record;
    const std::string_view name = ReadTextField(record, t.Field(instance_field::kName));
    if (!AgreesOverStored(query.name, name, false)) return false;
    // A name that differs only in case scores nothing but lets the walk go on, since a later
    // record may have the case asked for.
    if (query.case_sensitive && !AgreesOverStored(query.name, name, true)) return true;
    const std::string_view klass = ReadTextField(record, t.Field(instance_field::kClass));
    if (!query.class_name.empty() && !klass.empty() &&
        !AgreesOverStored(query.class_name, klass, query.case_sensitive))
        return true;
    int& s = score->points;
    // From here a mismatch returns with the points earned so far, so the order of the checks
    // matters: a wrong type leaves 1 point even where flags and file would fit.
    s = 1;
    if (query.type_id != 0 && query.type_id != int(ReadNumberField(record, t.Field(instance_field::kType))))
        return true;
    if (query.type_given) ++s;
    const int flags = int(ReadNumberField(record, t.Field(instance_field::kFlags)));
    if ((flags & query.flags) != query.flags) return true;
    if (query.flags != 0) ++s;
    const uint8_t* args_present = record.LocateFieldValue(t.Field(instance_field::kArgs));
    const std::string_view args = ReadTextField(record, t.Field(instance_field::kArgs));
    if (query.arguments && args_present) {
        if (ArgCountMismatch(query.arguments, -1, args.data(), int32_t(args.size()))) {
            // Another argument count takes back the points, so this instance cannot be chosen; the
            // same count with different arguments keeps one point for the count. With type, flags,
            // arguments and file all given and fitting, the score is 1 + 1 + 1 + 3 + 1 = 7.
            s = 0;
            return true;
        }
        ++s;
        if (CompareArgLists(query.arguments, -1, args.data(), int32_t(args.size()), true) != 0)
            return true;
        s += 2;
    } else if (!query.arguments && IsEmptyArgList(args_present, args)) {
        ++s;
    }
    if (file_id > 0) {
        if (int(ReadNumberField(record, t.Field(instance_field::kFile))) != file_id) return true;
        ++s;
    }
    // The line earns no point of its own; it only decides, together with a fitting file, whether
    // the search can stop here.
    if (query.line > 0 && int(ReadNumberField(record, t.Field(instance_field::kLine))) != query.line)
        return true;
    score->placed = file_id > 0 && query.line > 0;
    return true;
}

}  // namespace

int MatchInstance(TagDatabaseState& state, const InstanceQuery& query) {
    BoundTable& t = state.Instances();
    // In a tag database the instances table stays unbound and its index is null, so this test must
    // come before the table is used.
    IndexDefinition* by_key = t.Index(instance_index::kByKey);
    if (!by_key) return kErrDbInvalidSession;
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&t.table->Layout());
    if (rc == 0) rc = WriteTextKey(key, t.Field(instance_field::kName), query.name);
    if (rc < 0) return rc;
    // A negative result is not returned as an error: the file is then left out of the scoring, and
    // no instance can count as placed.
    const int file_id = FileIdByName(state, query.file_name);
    int best_id = 0;
    int best_points = 0;
    rc = IndexNavigate(*state.file, t.table, by_key, IndexMove::kSeekGreaterEqual, &key,
                       state.instances_record);
    for (; rc == 0; rc = IndexNavigate(*state.file, t.table, by_key, IndexMove::kNext, nullptr,
                                       state.instances_record)) {
        const int32_t position = t.table->CurrentPosition();
        if (position <= 0) return position;
        Score score;
        if (!ScoreInstance(state, query, file_id, &score)) break;
        const int id = int(ReadNumberField(state.instances_record, t.Field(instance_field::kId)));
        if (score.placed) return id;
        if (score.points > best_points) {
            best_points = score.points;
            best_id = id;
        }
    }
    if (best_points <= 0) return kErrDbRecordNotFound;
    // The walk has usually moved past the best instance, so it is brought back into the shared
    // buffer for the caller.
    rc = FindInstanceById(state, best_id);
    return rc < 0 ? rc : best_id;
}

}  // namespace symstore
