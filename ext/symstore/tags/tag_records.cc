/*
 * Turns type, file and class names into numeric ids and back into records, adding a record when a
 * caller asks for a new one. A lookup answers the empty name with 0, tries what is cheaper than
 * the index where there is such a way, and then searches by name with a key built to the table's
 * bound layout. An addition picks an id from the table's last record, fills the shared buffer in
 * the state and inserts it. The lookups and additions of one table share that buffer, so each call
 * may replace the record an earlier one left there.
 */
#include "ext/symstore/tags/tag_records.h"

#include <algorithm>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/tag_types.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/database/date_time_value.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

constexpr int32_t kLastRecordId = 0xFFFF;  // file and class ids are 16-bit

const uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// A key record of the table with one number field set.
int NumberKey(const BoundTable& bound, int32_t field, uint32_t value, RecordBuffer& key) {
    // The key must be bound to the layout before a field is set, and the setter must match the
    // field's declared type. Narrow types take the low bits of the value, so callers keep ids
    // within the field's range first.
    int rc = key.BindRecordBuffer(&bound.table->Layout());
    if (rc < 0) return rc;
    switch (static_cast<FieldType>(bound.table->Field(field).TypeCode())) {
        case FieldType::kUChar: return key.SetUcharByteField(field, uint8_t(value));
        case FieldType::kUShort: return key.SetUShortField(field, uint16_t(value));
        case FieldType::kUInt: return key.SetUIntField(field, value);
        default: return key.SetIntField(field, int32_t(value));
    }
}

int TextKey(const BoundTable& bound, int32_t field, std::string_view text, RecordBuffer& key) {
    int rc = key.BindRecordBuffer(&bound.table->Layout());
    return rc < 0 ? rc : WriteTextKey(key, field, text);
}

// Whether a record of the table holds this id already.
bool IdTaken(TagDatabaseState& state, const BoundTable& bound, int32_t id_field,
             IndexDefinition* by_id, uint32_t id) {
    // A local key leaves the state's shared buffers alone while ids are being tried. Result 0 from
    // the index means the id is held; a key that cannot be built or any other result counts as
    // free.
    RecordBuffer key;
    if (NumberKey(bound, id_field, id, key) < 0) return false;
    return FindIndexKey(*state.file, bound.table, by_id, key) == 0;
}

// The id of the table's last record (in record order), or 0 for an empty table.
int LastRecordId(TagDatabaseState& state, const BoundTable& bound, int32_t id_field) {
    // Answering 0 here spares reading a last record that does not exist, and lets NextRecordId
    // start an empty table at id 1.
    if (bound.table->RecordCount() == 0) return 0;
    RecordBuffer last;
    int rc = ReadLastTableRecord(*state.file, bound.table, last);
    return rc < 0 ? rc : int(ReadNumberField(last, id_field));
}

// The next free 16-bit id for a file or class record: the last record's id plus one, raised
// past ids the index holds.
int NextRecordId(TagDatabaseState& state, const BoundTable& bound, int32_t id_field,
                 IndexDefinition* by_id) {
    // With last id 41 the search starts at 42; if the index already holds 42 and 43, the result is
    // 44. With last id 65535 the first candidate is 65536, the loop is not entered and
    // kErrDbTooManyKeys comes back. The limit is tested before IdTaken, as 65536 cut to 16 bits
    // would look up id 0.
    int id = LastRecordId(state, bound, id_field);
    if (id < 0) return id;
    ++id;
    while (id <= kLastRecordId && IdTaken(state, bound, id_field, by_id, uint32_t(id))) ++id;
    return id > kLastRecordId ? kErrDbTooManyKeys : id;
}

}  // namespace

DateTimeValue FileModificationDate(std::string_view name) {
    FileDateTime written{};
    // The copy into a std::string supplies the terminating zero, which a string_view does not
    // promise.
    if (GetFileDateTime(std::string(name).c_str(), &written) != 0) return DateTimeValue{};
    const DateZone zone = CurrentDateZone();
    DateTimeParts parts;
    parts.year = written.year;
    parts.month = written.month;
    parts.day = written.day;
    parts.hour = written.hour;
    parts.minute = written.minute;
    // The milliseconds field counts seconds and milliseconds together: 42357 gives second 42 and
    // millisecond 357.
    parts.second = written.milliseconds / 1000;
    parts.millisecond = written.milliseconds % 1000;
    parts.zone = zone.zone;
    parts.daylight = zone.daylight;
    return PackDateTime(parts);
}

uint32_t ReadNumberField(const RecordBuffer& record, int32_t field) {
    // Field number -1 stands for a field the file lacks and an unbound record has no layout; both
    // read as 0, so callers need no check of their own.
    if (field < 0 || !record.Layout() || field >= record.Layout()->FieldCount()) return 0;
    const uint8_t* value = record.LocateFieldValue(field);
    if (!value) return 0;
    switch (static_cast<FieldType>(record.Layout()->Field(field).TypeCode())) {
        // Signed values are not sign-extended: a kChar byte of 0xFF reads as 255, and a kInt of -1
        // as 0xFFFFFFFF.
        case FieldType::kUChar: case FieldType::kChar: return value[0];
        case FieldType::kUShort: case FieldType::kShort: return GetU16(value);
        case FieldType::kUInt: case FieldType::kInt: case FieldType::kULong: case FieldType::kLong:
            return GetU32(value);
        // Types that are not plain numbers, such as text and dates, read as 0.
        default: return 0;
    }
}

std::string_view ReadTextField(const RecordBuffer& record, int32_t field) {
    if (field < 0 || !record.Layout() || field >= record.Layout()->FieldCount()) return {};
    const uint8_t* text = record.GetStringField(field);
    const int32_t length = record.GetFieldLength(field);
    if (!text || length <= 0) return {};
    // The view refers to the bytes GetStringField points at and copies none, so it must not be
    // kept past the record's next change.
    return std::string_view(reinterpret_cast<const char*>(text), size_t(length));
}

uint32_t ReadTagFlags(const TagDatabaseState& state, const RecordBuffer& record) {
    const uint32_t flags =
        ReadNumberField(record, state.Table(SchemaTable::kTags).Field(tag_field::kFlags));
    // With narrow flags the upper 16 bits are dropped from the value read: 0x00120004 becomes
    // 0x0004.
    return state.narrow_tag_flags ? (flags & 0xFFFF) : flags;
}

int64_t TextFieldCapacity(const RecordLayout* layout, int32_t field) {
    // Without a known field the widest limit applies, which leaves it to the record's own setter
    // to accept or refuse the write.
    if (!layout || field < 0 || field >= layout->FieldCount()) return kMaxRecordLength;
    const FieldDefinition& f = layout->Field(field);
    int64_t capacity = f.Length() > 0 ? f.Length() : kMaxRecordLength;
    // The length prefix counts no further.
    const auto type = static_cast<FieldType>(f.TypeCode());
    // The smaller of declared length and prefix range wins: a bstring declared 64 holds 64 bytes,
    // one declared 1024 would hold 255.
    if (type == FieldType::kBString) capacity = std::min<int64_t>(capacity, 0xFF);
    if (type == FieldType::kString) capacity = std::min<int64_t>(capacity, 0xFFFF);
    return capacity;
}

int WriteTextField(RecordBuffer& record, int32_t field, std::string_view text) {
    // The size is compared in 64 bits before it is narrowed to int32_t for the setter, so a huge
    // text cannot wrap to a small length.
    if (int64_t(text.size()) > TextFieldCapacity(record.Layout(), field))
        return kErrDbRecordTooLarge;
    return record.SetStringField(field, Bytes(text), int32_t(text.size()));
}

int WriteCutTextField(RecordBuffer& record, int32_t field, std::string_view text) {
    const auto capacity = size_t(TextFieldCapacity(record.Layout(), field));
    // The cut counts bytes: 300 bytes for a bstring declared 255 keep the first 255. After it the
    // length check in WriteTextField passes.
    return WriteTextField(record, field, text.substr(0, std::min(text.size(), capacity)));
}

int WriteTextKey(RecordBuffer& key, int32_t field, std::string_view text) {
    // The overlong case is caught here first because WriteTextField would report
    // kErrDbRecordTooLarge, while a lookup needs the same answer as for an absent name.
    if (int64_t(text.size()) > TextFieldCapacity(key.Layout(), field)) return kErrDbRecordNotFound;
    return WriteTextField(key, field, text);
}

int TypeIdByName(TagDatabaseState* state, std::string_view name) {
    if (name.empty()) return 0;
    // Built-in names are settled before the state is looked at, which is why a null state is an
    // error only for other names.
    const int32_t builtin = BuiltinTypeId(name);
    if (builtin > 0) return builtin;
    if (!state) return kErrDbRecordNotFound;
    BoundTable& types = state->Types();
    RecordBuffer key;
    int rc = TextKey(types, types.Field(type_field::kName), name, key);
    if (rc < 0) return rc;
    rc = IndexFindRecord(*state->file, types.table, types.Index(type_index::kByName), key,
                         state->types_record);
    return rc < 0 ? rc : int(ReadNumberField(state->types_record, types.Field(type_field::kId)));
}

int AddTypeRecord(TagDatabaseState& state, std::string_view name) {
    BoundTable& types = state.Types();
    const int32_t id_field = types.Field(type_field::kId);
    int last = LastRecordId(state, types, id_field);
    if (last < 0) return last;
    // With the 38 built-in types alone, 38 + 2 = 40 is raised to 128; after 128 comes 130. The
    // loop then moves in steps of one, so if 130 is taken 131 is tried next.
    int id = std::max(kFirstAddedTagType, last == 0 ? 0 : last + 2);
    while (id <= kLastTagTypeId && IdTaken(state, types, id_field, types.Index(type_index::kById),
                                           uint32_t(id)))
        ++id;
    if (id > kLastTagTypeId) return kErrDbInvalidTagType;
    RecordBuffer& record = state.types_record;
    // Each step runs only while rc is 0, so a record with a refused name or id never reaches the
    // insert.
    int rc = record.BindRecordBuffer(&types.table->Layout());
    if (rc == 0) rc = record.SetUcharByteField(id_field, uint8_t(id));
    if (rc == 0) rc = WriteTextField(record, types.Field(type_field::kName), name);
    if (rc == 0) rc = InsertRecord(*state.file, types.table, record);
    return rc < 0 ? rc : id;
}

int FileIdByName(TagDatabaseState& state, std::string_view name) {
    if (name.empty()) return 0;
    BoundTable& files = state.Files();
    const int32_t id_field = files.Field(file_field::kId);
    const int32_t name_field = files.Field(file_field::kName);
    RecordBuffer& cached = state.files_record;
    // A file's tags come one after another under the same name. File names are equal only
    // byte for byte (the index's key breaks ties exactly).
    if (ReadTextField(cached, name_field) == name) {
        // An id of 0 is no usable answer, as 0 stands for the empty name; the index is then
        // searched.
        const int id = int(ReadNumberField(cached, id_field));
        if (id != 0) return id;
    }
    RecordBuffer key;
    int rc = TextKey(files, name_field, name, key);
    if (rc < 0) return rc;
    // The record found is read into the shared buffer, so the next tag of the same file is
    // answered by the comparison above without a search.
    rc = IndexFindRecord(*state.file, files.table, files.Index(file_index::kByName), key, cached);
    return rc < 0 ? rc : int(ReadNumberField(cached, id_field));
}

int AddFileRecord(TagDatabaseState& state, std::string_view name, int file_type) {
    BoundTable& files = state.Files();
    const int32_t id_field = files.Field(file_field::kId);
    // The id is chosen before the shared buffer is rebound; NextRecordId works in buffers of its
    // own, so on failure the files buffer still holds its earlier record.
    const int id = NextRecordId(state, files, id_field, files.Index(file_index::kById));
    if (id < 0) return id;
    const DateTimeValue date = FileModificationDate(name);
    RecordBuffer& record = state.files_record;
    int rc = record.BindRecordBuffer(&files.table->Layout());
    if (rc == 0) rc = record.SetUShortField(id_field, uint16_t(id));
    if (rc == 0) rc = WriteTextField(record, files.Field(file_field::kName), name);
    if (rc == 0) rc = record.SetDateField(files.Field(file_field::kModificationDate), date.bytes);
    // Older files may have no file type field, so it is written only where the bound table has
    // one.
    if (rc == 0 && files.HasField(file_field::kType))
        rc = record.SetUcharByteField(files.Field(file_field::kType), uint8_t(file_type));
    if (rc == 0) rc = InsertRecord(*state.file, files.table, record);
    return rc < 0 ? rc : id;
}

namespace {

// The class id of exactly this name read from where its record was last met, leaving the
// record in the classes buffer; 0 when no position is noted or the record there is not that
// class's (then the index is searched as if no position had been noted).
int ClassIdAtNotedPosition(TagDatabaseState& state, std::string_view name) {
    const int32_t position = state.class_positions.Find(name);
    if (position <= 0) return 0;
    BoundTable& classes = state.Classes();
    RecordBuffer& record = state.classes_record;
    // The position has to be set before the read, which takes the record from the table's current
    // position.
    classes.table->SetCurrentPosition(position);
    // A noted position is a hint, so the record read there must still carry the name. If not, the
    // note is dropped, and the index search that follows in ClassIdByName refills the buffer.
    if (ReadCurrentTableRecord(*state.file, classes.table, record) < 0 ||
        ReadTextField(record, classes.Field(class_field::kName)) != name) {
        state.class_positions.Forget(name);
        return 0;
    }
    return int(ReadNumberField(record, classes.Field(class_field::kId)));
}

}  // namespace

int ClassIdByName(TagDatabaseState& state, std::string_view name) {
    if (name.empty()) return 0;
    BoundTable& classes = state.Classes();
    const int32_t id_field = classes.Field(class_field::kId);
    const int32_t name_field = classes.Field(class_field::kName);
    RecordBuffer& cached = state.classes_record;
    // Three ways are tried, cheapest first: the record already in the buffer, the position noted
    // for the name, then the name index.
    if (ReadTextField(cached, name_field) == name) {
        const int id = int(ReadNumberField(cached, id_field));
        if (id != 0) return id;
    }
    if (const int id = ClassIdAtNotedPosition(state, name); id != 0) return id;
    RecordBuffer key;
    int rc = TextKey(classes, name_field, name, key);
    if (rc < 0) return rc;
    rc = IndexFindRecord(*state.file, classes.table, classes.Index(class_index::kByName), key,
                         cached);
    if (rc < 0) return rc;
    // ClassIdAtNotedPosition makes this same comparison, so a position noted for a record with
    // another spelling would be thrown away at its first use. The id is returned either way.
    if (ReadTextField(cached, name_field) == name)
        state.class_positions.Note(name, classes.table->CurrentPosition());
    return int(ReadNumberField(cached, id_field));
}

int AddClassRecord(TagDatabaseState& state, std::string_view name) {
    BoundTable& classes = state.Classes();
    const int32_t id_field = classes.Field(class_field::kId);
    const int id = NextRecordId(state, classes, id_field, classes.Index(class_index::kById));
    if (id < 0) return id;
    RecordBuffer& record = state.classes_record;
    int rc = record.BindRecordBuffer(&classes.table->Layout());
    if (rc == 0) rc = record.SetUShortField(id_field, uint16_t(id));
    if (rc == 0) rc = WriteTextField(record, classes.Field(class_field::kName), name);
    // The name "x/y/z" is split at the first slash and stores "y/z". This copy may be cut because
    // the whole name is already in the name field, which refuses an overlong text instead.
    const size_t slash = name.find('/');
    if (rc == 0 && slash != std::string_view::npos && classes.HasField(class_field::kOnly))
        rc = WriteCutTextField(record, classes.Field(class_field::kOnly), name.substr(slash + 1));
    if (rc == 0) rc = InsertRecord(*state.file, classes.table, record);
    if (rc < 0) return rc;
    // The position is taken right after the successful insert, before another read or search can
    // move the table off the new record.
    state.class_positions.Note(name, classes.table->CurrentPosition());
    return id;
}

}  // namespace symstore
