#include "ext/symstore/tags/tag_insertion.h"

#include <array>
#include <cstring>
#include <new>

#include "common/error_codes.h"
#include "common/tag_types.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/database/date_time_value.h"
#include "ext/symstore/le_bytes.h"
#include "ext/symstore/tags/arg_list.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

using namespace tag_flag_bits;

constexpr int32_t kUpdateIndexBuckets = 2011;
constexpr int32_t kTypeProc = 1, kTypeProto = 2, kTypeGvar = 5, kTypeConstr = 13,
                  kTypeDestr = 14, kTypeVar = 16, kTypeFunc = 19, kTypeProcproto = 36;

struct Pairing {
    int32_t partner;
    uint32_t set_mask;   // bits the inserted tag gives its partner
    uint32_t take_mask;  // bits the inserted tag takes from its partner
};

// The partner a tag of this type is paired with, if any.
bool PairingFor(int32_t type, uint32_t flags, bool in_class, Pairing* out) {
    const bool pairs = !(flags & kNoPairing);
    switch (type) {
        case kTypeProc:
            if (!pairs) return false;
            *out = {kTypeProcproto, 0x80, 0xF};
            return true;
        case kTypeConstr: case kTypeDestr: case kTypeFunc:
            if (!pairs) return false;
            *out = {kTypeProto, 0x80, 0xF};
            return true;
        case kTypeProto: *out = {kTypeFunc, 0xF, 0x80}; return true;
        case kTypeProcproto: *out = {kTypeProc, 0xF, 0x80}; return true;
        case kTypeVar:
            if (pairs) return false;
            *out = {kTypeGvar, 0xE, 0};
            return true;
        case kTypeGvar:
            if (!in_class) return false;
            *out = {kTypeVar, 0, 0xE};
            return true;
        default: return false;
    }
}

// Whether a re-tagged tag that matched an old one still looks for a partner.
bool PairingWanted(int32_t type, uint32_t flags, bool in_class) {
    switch (type) {
        case kTypeProc: case kTypeConstr: case kTypeDestr: case kTypeVar: case kTypeFunc:
            return !(flags & kNoPairing);
        case kTypeProto: case kTypeProcproto: return true;
        case kTypeGvar: return in_class;
        default: return false;
    }
}

int WriteFlags(TagDatabaseState& state, RecordBuffer& record, uint32_t flags) {
    const int32_t field = state.Tags().Field(tag_field::kFlags);
    return state.narrow_tag_flags ? record.SetUShortField(field, uint16_t(flags))
                                  : record.SetUIntField(field, flags);
}

// The record at `position` of the table, which becomes its current record.
int ReadAt(TagDatabaseState& state, TableObject* table, int32_t position, RecordBuffer& record) {
    if (position <= 0) return kErrDbInvalidSeekPosition;
    table->SetCurrentPosition(position);
    return ReadCurrentTableRecord(*state.file, table, record);
}

int UpdateAt(TagDatabaseState& state, TableObject* table, int32_t position, RecordBuffer& record) {
    table->SetCurrentPosition(position);
    return UpdateCurrentRecord(*state.file, table, record, false);
}

std::string_view SignatureOf(const TagDatabaseState& state, const RecordBuffer& record,
                             bool* present) {
    const int32_t field = state.Table(SchemaTable::kTags).Field(tag_field::kSignature);
    *present = record.LocateFieldValue(field) != nullptr;
    return ReadTextField(record, field);
}

bool HasOldTags(const TagDatabaseState& state) {
    return state.update_entries && !state.update_entries->IsEmpty();
}

// Step 4 of an insert: an old tag of the file being re-tagged with the same key and a
// signature of the same length (or none on both) is changed in place and leaves update_ndx.
// Its position, or 0 when none matched.
int32_t MatchOldTag(TagDatabaseState& state, const TagInput& tag) {
    BoundTable& tags = state.Tags();
    const Database db = DatabaseOf(*state.file);
    HashIndex& old_tags = *state.update_entries;
    RecordBuffer& old = state.second_tag_record;
    int rc = old_tags.Search(db, state.tag_record, 0, 0);
    for (; rc == 0; rc = old_tags.NextSameKey(db, *tags.table)) {
        const int32_t position = old_tags.CurrentPosition();
        if (ReadAt(state, tags.table, position, old) < 0) continue;
        bool had_signature = false;
        const std::string_view signature = SignatureOf(state, old, &had_signature);
        if (had_signature != tag.has_signature ||
            (had_signature && signature.size() != tag.signature.size()))
            continue;
        int changed = 0;
        if (signature != tag.signature)
            changed |= WriteTextField(old, tags.Field(tag_field::kSignature), tag.signature) == 0;
        if (int32_t(ReadNumberField(old, tags.Field(tag_field::kLine))) != tag.line)
            changed |= old.SetIntField(tags.Field(tag_field::kLine), tag.line) == 0;
        if (ReadTagFlags(state, old) != tag.flags) changed |= WriteFlags(state, old, tag.flags) == 0;
        if (changed && UpdateAt(state, tags.table, position, old) < 0) continue;
        if (old_tags.RemoveCurrent(db, *tags.table) < 0) continue;
        return position;
    }
    return 0;
}

// Whether partner records agree with the tag closely enough to pair: the bits 0x14430 and the
// argument lists' normal form without regard to case (the names were compared already). The
// tag's normal form is made once, at the first partner whose bits agree, not at every partner.
class PartnerAgreement {
  public:
    explicit PartnerAgreement(const TagInput& tag) : tag_(tag) {}

    bool BitsAgree(uint32_t partner_flags) const {
        return (partner_flags & kPartnersAgree) == (tag_.flags & kPartnersAgree);
    }
    bool SignatureAgrees(std::string_view signature) {
        if (!tag_form_made_) {
            tag_form_ =
                NormalizeArgList(tag_.signature.data(), int32_t(tag_.signature.size()), true);
            tag_form_made_ = true;
        }
        return EqualFolded(NormalizeArgList(signature.data(), int32_t(signature.size()), true),
                           tag_form_);
    }
    bool Agrees(uint32_t partner_flags, std::string_view signature) {
        return BitsAgree(partner_flags) && SignatureAgrees(signature);
    }

  private:
    const TagInput& tag_;
    bool tag_form_made_ = false;
    std::string tag_form_;
};

// The flags an agreeing partner that holds `old_flags` is given.
uint32_t GivenFlags(const TagInput& tag, const Pairing& pairing, uint32_t old_flags) {
    uint32_t flags = (old_flags & ~pairing.set_mask) | (tag.flags & pairing.set_mask);
    if (flags != old_flags && pairing.partner == kTypeProto) flags &= ~kPrototypeOnly;
    return flags;
}

// The tag's flags after taking its bits from an agreeing partner that held `old_flags`.
uint32_t TakenFlags(const TagInput& tag, const Pairing& pairing, uint32_t old_flags) {
    return (old_flags & pairing.take_mask) | (tag.flags & ~pairing.take_mask);
}

// Step 5: the partners of the tag (name, class, partner type) exchange flag bits with it,
// walking the name index. The tag's flags as the last agreeing partner leaves them. With
// `group` (a key the partner cache has just started), every partner of exactly the tag's name
// goes into it as it stands after the walk, and the group is kept when the walk saw the key
// whole and knows every record's flags.
uint32_t WalkPartners(TagDatabaseState& state, const TagInput& tag, const Pairing& pairing,
                      PartnerGroup* group) {
    BoundTable& tags = state.Tags();
    DatabaseFile& db = *state.file;
    IndexDefinition* by_name = tags.Index(tag_index::kByName);
    RecordBuffer& key = state.tag_record;
    const int32_t type_field = tags.Field(tag_field::kType);
    key.SetUcharByteField(type_field, uint8_t(pairing.partner));
    uint32_t flags = tag.flags;
    bool whole = group != nullptr;
    PartnerAgreement agreement(tag);
    RecordBuffer partner;
    int rc = IndexFindRecord(db, tags.table, by_name, key, partner);
    for (; rc == 0; rc = IndexNavigate(db, tags.table, by_name, IndexMove::kNextEqual, nullptr,
                                       partner)) {
        const int32_t position = IndexCurrentPosition(db, tags.table, by_name);
        if (HasOldTags(state) &&
            state.update_entries->Search(DatabaseOf(db), partner, position, 1) == 0)
            continue;
        if (ReadTextField(partner, tags.Field(tag_field::kName)) != tag.name) continue;
        uint32_t stored_flags = ReadTagFlags(state, partner);
        bool present = false;
        const std::string_view signature = SignatureOf(state, partner, &present);
        if (agreement.Agrees(stored_flags, signature)) {
            const uint32_t old_flags = stored_flags;
            const uint32_t partner_flags = GivenFlags(tag, pairing, old_flags);
            if (partner_flags != old_flags) {
                if (WriteFlags(state, partner, partner_flags) == 0 &&
                    UpdateAt(state, tags.table, position, partner) >= 0)
                    stored_flags = ReadTagFlags(state, partner);
                else
                    whole = false;  // what the record holds now is not known
            }
            flags = TakenFlags(tag, pairing, old_flags);
        }
        if (whole) whole = state.partners.Add(*group, position, stored_flags, signature);
    }
    if (rc != kErrDbRecordNotFound && rc != -1) whole = false;
    if (group) {
        if (whole)
            state.partners.Keep(*group);
        else
            state.partners.Forget(*group);
    }
    key.SetUcharByteField(type_field, uint8_t(tag.type_id));
    return flags;
}

// Whether the record at `position` is a tag of the group's key.
bool HoldsGroupKey(TagDatabaseState& state, const RecordBuffer& record, const PartnerGroup& group) {
    const BoundTable& tags = state.Tags();
    return ReadTextField(record, tags.Field(tag_field::kName)) == group.name &&
           ReadNumberField(record, tags.Field(tag_field::kClass)) == group.class_id &&
           ReadNumberField(record, tags.Field(tag_field::kType)) == group.type;
}

// Step 5 answered from a group the partner cache holds, as the walk would answer it: true with
// *flags set; false when the agreeing partners differ in the bits the tag takes (then the
// index order decides which one is last, which only the walk knows), or when a partner could
// not be changed (the cache is then forgotten; partners changed so far keep their new flags,
// which a walk gives them again unchanged).
bool PairFromGroup(TagDatabaseState& state, const TagInput& tag, const Pairing& pairing,
                   PartnerGroup& group, uint32_t* flags) {
    // Whether each of the group's distinct signatures agrees with the tag's (-1: not asked yet),
    // so an argument list is put in its normal form once, not once for every record.
    PartnerAgreement agreement(tag);
    std::array<int8_t, PartnerCache::kMaxSignatures> signature_agrees;
    signature_agrees.fill(-1);
    auto agrees = [&](const PartnerRecord& p) {
        if (!agreement.BitsAgree(p.flags)) return false;
        int8_t& known = signature_agrees[p.signature];
        if (known < 0) known = agreement.SignatureAgrees(group.signatures[p.signature]);
        return known == 1;
    };
    bool agreed = false;
    uint32_t taken = 0;
    for (const PartnerRecord& p : group.partners) {
        if (!agrees(p)) continue;
        if (agreed && (p.flags & pairing.take_mask) != taken) return false;
        agreed = true;
        taken = p.flags & pairing.take_mask;
    }
    BoundTable& tags = state.Tags();
    for (PartnerRecord& p : group.partners) {
        if (!agrees(p)) continue;
        const uint32_t partner_flags = GivenFlags(tag, pairing, p.flags);
        if (partner_flags == p.flags) continue;
        RecordBuffer partner;
        if (ReadAt(state, tags.table, p.position, partner) < 0 ||
            !HoldsGroupKey(state, partner, group) ||
            WriteFlags(state, partner, partner_flags) != 0 ||
            UpdateAt(state, tags.table, p.position, partner) < 0) {
            state.partners.ForgetAll();
            return false;
        }
        p.flags = ReadTagFlags(state, partner);
    }
    *flags = agreed ? TakenFlags(tag, pairing, taken) : tag.flags;
    return true;
}

// Step 5, from the partner cache when it holds the key and can answer, else by the walk (which
// fills the cache). A re-tag walks: partners among the file's old tags do not count then.
// `stored_name` is the tag's name as its record holds it.
uint32_t PairWithPartners(TagDatabaseState& state, const TagInput& tag, const Pairing& pairing,
                          std::string_view stored_name, uint16_t class_id) {
    // A name cut to the field's length matches no stored name, as the walk finds.
    if (HasOldTags(state) || stored_name.size() != tag.name.size())
        return WalkPartners(state, tag, pairing, nullptr);
    const PartnerKey key = PartnerCache::KeyOf(tag.name, class_id, uint8_t(pairing.partner));
    // No partner of exactly this name (and so no group of the key): the walk would change
    // nothing.
    if (!state.partners.MayHold(key)) return tag.flags;
    uint32_t flags = 0;
    if (PartnerGroup* group = state.partners.Find(key))
        if (PairFromGroup(state, tag, pairing, *group, &flags)) return flags;
    return WalkPartners(state, tag, pairing, state.partners.Start(key));
}

// Steps 2 to 6 of an insert, without deferring.
int StoreTag(TagDatabaseState& state, const TagInput& tag) {
    state.partners.FirstStore(state.Tags().table->RecordCount() == 0);
    int file_id = FileIdByName(state, tag.file_name);
    if (file_id == kErrDbRecordNotFound) file_id = AddFileRecord(state, tag.file_name, 0);
    if (file_id < 0) return file_id;
    int class_id = ClassIdByName(state, tag.class_name);
    if (class_id == kErrDbRecordNotFound) class_id = AddClassRecord(state, tag.class_name);
    if (class_id < 0) return class_id;

    BoundTable& tags = state.Tags();
    RecordBuffer& record = state.tag_record;
    int rc = record.BindRecordBuffer(&tags.table->Layout());
    if (rc == 0) rc = WriteTextField(record, tags.Field(tag_field::kName), tag.name);
    if (rc == 0) rc = record.SetUShortField(tags.Field(tag_field::kFile), uint16_t(file_id));
    if (rc == 0) rc = record.SetUShortField(tags.Field(tag_field::kClass), uint16_t(class_id));
    if (rc == 0) rc = record.SetUcharByteField(tags.Field(tag_field::kType), uint8_t(tag.type_id));
    if (rc < 0) return rc;
    // The name as the record holds it (whole: InsertTag refused a longer one), viewed in the
    // tag's own text, which stays where it is while the record buffer may move.
    const std::string_view stored_name = tag.name;
    const PartnerKey key =
        PartnerCache::KeyOf(stored_name, uint16_t(class_id), uint8_t(tag.type_id));
    state.partners.Prefetch(key);  // for NoteKey below, after the pairing

    const bool in_class = !tag.class_name.empty();
    int32_t kept = 0;
    if (HasOldTags(state)) {
        kept = MatchOldTag(state, tag);
        if (kept > 0 && !PairingWanted(tag.type_id, tag.flags, in_class)) return kOk;
    }
    uint32_t flags = tag.flags;
    Pairing pairing;
    if (!(tag.flags & kNeverPair) && PairingFor(tag.type_id, tag.flags, in_class, &pairing))
        flags = PairWithPartners(state, tag, pairing, stored_name, uint16_t(class_id));

    if (kept > 0) {
        // MatchOldTag left the kept record as stored in second_tag_record, and the pairing
        // changes only tags of the partner type, never this one: it is written again only
        // when the pairing changed its flags.
        RecordBuffer& old = state.second_tag_record;
        const int32_t line_field = tags.Field(tag_field::kLine);
        if (ReadTagFlags(state, old) == flags &&
            int32_t(ReadNumberField(old, line_field)) == tag.line)
            return kOk;
        rc = WriteFlags(state, old, flags);
        if (rc == 0) rc = old.SetIntField(line_field, tag.line);
        return rc < 0 ? rc : UpdateAt(state, tags.table, kept, old);
    }
    if (tag.has_signature)
        rc = WriteTextField(record, tags.Field(tag_field::kSignature), tag.signature);
    if (rc == 0) rc = WriteFlags(state, record, flags);
    if (rc == 0) rc = record.SetIntField(tags.Field(tag_field::kLine), tag.line);
    if (rc < 0) return rc;
    const bool key_known = state.partners.NoteKey(key);
    rc = InsertRecord(*state.file, tags.table, record);
    if (rc < 0) {
        state.partners.ForgetAll();  // the indexes may hold part of the record
        return rc;
    }
    if (!key_known) return rc;
    state.partners.Stored(key, tags.table->CurrentPosition(), ReadTagFlags(state, record),
                          ReadTextField(record, tags.Field(tag_field::kSignature)));
    return rc;
}

// update_ndx: (name exactly, class id, type id, file id), several records a key.
int MakeUpdateIndex(TagDatabaseState& state) {
    if (state.update_entries) return kOk;
    BoundTable& tags = state.Tags();
    auto index = std::unique_ptr<IndexDefinition>(new (std::nothrow) IndexDefinition(
        "update_ndx", IndexKind::kHashTable, index_flags::kDuplicates, kUpdateIndexBuckets));
    if (!index) return kErrInsufficientMemory;
    index->SetLayout(&tags.table->Layout());
    int rc = index->AddIndexKey(tags.Field(tag_field::kName), 1);
    for (int32_t f : {tag_field::kClass, tag_field::kType, tag_field::kFile})
        if (rc == 0) rc = index->AddIndexKey(tags.Field(f), 0);
    if (rc < 0) return rc;
    auto entries = std::unique_ptr<HashIndex>(new (std::nothrow) HashIndex(*index));
    if (!entries) return kErrInsufficientMemory;
    state.update_index = std::move(index);
    state.update_entries = std::move(entries);
    return kOk;
}

// Walks the tags of the file through nx_file_fk_ndx; `visit` gets each one's position and
// record. A tag of another file ends the walk (a B-tree search lands on the next key).
template <typename Visit>
int ForEachTagOfFile(TagDatabaseState& state, int file_id, Visit visit) {
    BoundTable& tags = state.Tags();
    DatabaseFile& db = *state.file;
    IndexDefinition* by_file = tags.Index(tag_index::kByFile);
    RecordBuffer key, record;
    int rc = key.BindRecordBuffer(&tags.table->Layout());
    if (rc == 0) rc = key.SetUShortField(tags.Field(tag_field::kFile), uint16_t(file_id));
    if (rc < 0) return rc;
    rc = IndexFindRecord(db, tags.table, by_file, key, record);
    int last_error = kOk;
    for (; rc == 0; rc = IndexNavigate(db, tags.table, by_file, IndexMove::kNextEqual, nullptr,
                                       record)) {
        if (int(ReadNumberField(record, tags.Field(tag_field::kFile))) != file_id) break;
        const int visited = visit(IndexCurrentPosition(db, tags.table, by_file), record);
        if (visited < 0) last_error = visited;
    }
    if (rc < -1 && rc != kErrDbRecordNotFound) last_error = rc;
    return last_error;
}

// Whether the tag's name and signature fit their fields whole (its file and class names are
// checked where their records are made); checked before anything is stored, so a refused tag
// adds no file or class record and a deferred one cannot fail later.
bool TagTextsFit(TagDatabaseState& state, const TagInput& tag) {
    const BoundTable& tags = state.Tags();
    const RecordLayout* layout = &tags.table->Layout();
    return int64_t(tag.name.size()) <= TextFieldCapacity(layout, tags.Field(tag_field::kName)) &&
           (!tag.has_signature ||
            int64_t(tag.signature.size()) <=
                TextFieldCapacity(layout, tags.Field(tag_field::kSignature)));
}

}  // namespace

int ExactFileId(TagDatabaseState& state, std::string_view file_name) {
    if (file_name.empty()) return 0;
    BoundTable& files = state.Files();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&files.table->Layout());
    if (rc == 0) rc = WriteTextKey(key, files.Field(file_field::kName), file_name);
    if (rc == 0)
        rc = IndexFindRecord(*state.file, files.table, files.Index(file_index::kByName), key,
                             state.files_record);
    return rc < 0 ? rc : int(ReadNumberField(state.files_record, files.Field(file_field::kId)));
}

int DeleteRecordAt(TagDatabaseState& state, TableObject* table, int32_t position) {
    if (position <= 0) return kErrDbInvalidSeekPosition;
    table->SetCurrentPosition(position);
    return DeleteCurrentRecord(*state.file, table);
}

int RemoveFileRecord(TagDatabaseState& state, std::string_view file_name) {
    const int file_id = ExactFileId(state, file_name);
    if (file_id < 0) return file_id;
    BoundTable& files = state.Files();
    const int rc = DeleteRecordAt(state, files.table, files.table->CurrentPosition());
    state.files_record.BindRecordBuffer(&files.table->Layout());
    return rc;
}

int InsertTag(TagDatabaseState& state, const TagInput& tag) {
    if (tag.name.empty()) return kErrDbMissingField;
    if (state.file->IsReadOnly()) return kErrDbReadOnly;
    if (!TagTextsFit(state, tag)) return kErrDbRecordTooLarge;
    if (!HasOldTags(state)) return StoreTag(state, tag);
    // The names become records now (so their errors come back to this insert); the tag itself
    // waits for the re-tag's end.
    int rc = FileIdByName(state, tag.file_name);
    if (rc == kErrDbRecordNotFound) rc = AddFileRecord(state, tag.file_name, 0);
    if (rc >= 0) {
        rc = ClassIdByName(state, tag.class_name);
        if (rc == kErrDbRecordNotFound) rc = AddClassRecord(state, tag.class_name);
    }
    if (rc < 0) return rc;
    try {
        state.deferred_tags.push_back(tag);
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
    return kOk;
}

int RetagStart(TagDatabaseState& state, std::string_view file_name) {
    int file_id = ExactFileId(state, file_name);
    if (file_id == kErrDbRecordNotFound) return kOk;
    if (file_id < 0) return file_id;
    int rc = MakeUpdateIndex(state);
    if (rc < 0) return rc;
    const Database db = DatabaseOf(*state.file);
    return ForEachTagOfFile(state, file_id, [&](int32_t position, const RecordBuffer& record) {
        if (position <= 0) return kErrDbInvalidSeekPosition;
        return state.update_entries->InsertEntry(db, record, position);
    });
}

int RetagEnd(TagDatabaseState& state) {
    if (!state.update_entries) return kOk;
    // Old tags change in place and go; the partner cache learns none of it, so it starts
    // afresh (and the stores below fill it only once no old tag is left to change).
    state.partners.ForgetAll();
    int last_error = kOk;
    std::vector<TagInput> deferred;
    deferred.swap(state.deferred_tags);
    for (const TagInput& tag : deferred) {
        const int rc = StoreTag(state, tag);
        if (rc < 0) last_error = rc;
    }
    if (state.update_entries->IsEmpty()) return last_error;
    const Database db = DatabaseOf(*state.file);
    HashIndex& old_tags = *state.update_entries;
    BoundTable& tags = state.Tags();
    std::vector<int32_t> vanished;
    int rc = old_tags.First(db);
    for (; rc == 0; rc = old_tags.Next(db)) vanished.push_back(old_tags.CurrentPosition());
    if (rc < -1 && rc != kErrDbRecordNotFound) last_error = rc;
    state.partners.ForgetAll();
    for (int32_t position : vanished) {
        if (position <= 0) continue;
        rc = DeleteRecordAt(state, tags.table, position);
        if (rc < 0 && rc != kErrDbRecordNotFound) last_error = rc;
    }
    rc = old_tags.ClearIndex(db, *tags.table);
    return rc < 0 ? rc : last_error;
}

int RemoveFileTags(TagDatabaseState& state, std::string_view file_name, bool remove_file) {
    const int file_id = ExactFileId(state, file_name);
    if (file_id < 0) return file_id;
    std::vector<int32_t> doomed;
    int rc = ForEachTagOfFile(state, file_id, [&](int32_t position, const RecordBuffer&) {
        doomed.push_back(position);
        return kOk;
    });
    if (rc < 0) return rc;
    state.partners.ForgetAll();
    BoundTable& tags = state.Tags();
    for (int32_t position : doomed) {
        rc = DeleteRecordAt(state, tags.table, position);
        if (rc < 0) return rc;
    }
    return remove_file ? RemoveFileRecord(state, file_name) : kOk;
}

int SetFileDate(TagDatabaseState& state, std::string_view file_name, const std::string* date_text,
                int file_type) {
    if (file_name.empty()) return kErrDbRecordNotFound;
    int file_id = ExactFileId(state, file_name);
    if (file_id == kErrDbRecordNotFound) {
        file_id = AddFileRecord(state, file_name, file_type);
        if (file_id < 0) return file_id;
        file_id = ExactFileId(state, file_name);
    }
    if (file_id < 0) return file_id;
    BoundTable& files = state.Files();
    const int32_t position = files.table->CurrentPosition();
    RecordBuffer& record = state.files_record;
    int rc = ReadAt(state, files.table, position, record);
    if (rc < 0) return rc;
    DateTimeValue date;
    if (date_text && date_text->size() == size_t(kDateDigits)) {
        date = ParseDateTimeDigits(date_text->c_str(), CurrentDateZone());
    } else {
        date = FileModificationDate(file_name);
    }
    rc = record.SetDateField(files.Field(file_field::kModificationDate), date.bytes);
    if (rc == 0 && files.HasField(file_field::kType))
        rc = record.SetUcharByteField(files.Field(file_field::kType), uint8_t(file_type));
    return rc < 0 ? rc : UpdateAt(state, files.table, position, record);
}

int GetFileDate(TagDatabaseState& state, std::string_view file_name, std::string* date_text) {
    const int file_id = ExactFileId(state, file_name);
    if (file_id < 1) return file_id < 0 ? file_id : kErrDbRecordNotFound;
    *date_text = StoredFileDate(state);
    return kOk;
}

std::string StoredFileDate(TagDatabaseState& state) {
    DateTimeValue date;
    if (const uint8_t* stored = state.files_record.LocateFieldValue(
            state.Files().Field(file_field::kModificationDate)))
        std::memcpy(date.bytes, stored, kDateTimeSize);
    char digits[kDateDigits + 1];
    FormatDateTimeDigits(date, CurrentDateZone(), digits);
    return std::string(digits, kDateDigits);
}

int SetClassParents(TagDatabaseState& state, std::string_view class_name,
                    std::string_view parents) {
    if (class_name.empty()) return kErrDbRecordNotFound;
    BoundTable& classes = state.Classes();
    RecordBuffer key;
    int rc = key.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = WriteTextField(key, classes.Field(class_field::kName), class_name);
    if (rc < 0) return rc;
    RecordBuffer found;
    rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kByName), key,
                         found);
    int class_id = 0;
    if (rc == kErrDbRecordNotFound) {
        class_id = AddClassRecord(state, class_name);
        if (class_id < 0) return class_id;
        rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kByName), key,
                             found);
    }
    if (rc < 0) return rc;
    class_id = int(ReadNumberField(found, classes.Field(class_field::kId)));
    const int32_t position = classes.table->CurrentPosition();
    RecordBuffer& record = state.classes_record;
    rc = record.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = record.SetUShortField(classes.Field(class_field::kId), uint16_t(class_id));
    if (rc == 0) rc = WriteTextField(record, classes.Field(class_field::kName), class_name);
    if (rc == 0 && !parents.empty())
        rc = WriteTextField(record, classes.Field(class_field::kParents), parents);
    const size_t slash = class_name.find('/');
    if (rc == 0 && slash != std::string_view::npos && classes.HasField(class_field::kOnly))
        rc = WriteCutTextField(record, classes.Field(class_field::kOnly),
                               class_name.substr(slash + 1));
    if (rc < 0) return rc;
    classes.table->SetCurrentPosition(position);
    rc = UpdateCurrentRecord(*state.file, classes.table, record, true);
    // A record that grew was stored anew, and the table's current record is where it went.
    if (rc < 0)
        state.class_positions.Forget(class_name);
    else
        state.class_positions.Note(class_name, classes.table->CurrentPosition());
    return rc;
}

int GetClassParents(TagDatabaseState& state, std::string_view class_name, std::string* parents) {
    BoundTable& classes = state.Classes();
    RecordBuffer key, found;
    int rc = key.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = WriteTextKey(key, classes.Field(class_field::kName), class_name);
    if (rc == 0)
        rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kByName), key,
                             found);
    if (rc < 0) return rc;
    parents->assign(ReadTextField(found, classes.Field(class_field::kParents)));
    return kOk;
}

}  // namespace symstore
