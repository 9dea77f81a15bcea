/*
 * Keeps a table definition as one contiguous byte image, a header followed by field entries and
 * then index entries, and works on it through wrapper objects that point into it. Adding a field
 * or an index grows the image with ResizeImage, writes the entry, raises the count and ends in
 * ValidateTable, which checks the image and rebuilds the field, layout and index objects. Between
 * the resize and that call the stored wrappers still point at the old bytes, so the steps in
 * between use the image directly.
 */
#include "ext/symstore/database/table_object.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace table_image;

namespace {

bool SameNameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldByte(static_cast<uint8_t>(a[i])) != FoldByte(static_cast<uint8_t>(b[i])))
            return false;
    return true;
}

int32_t SizeFor(int32_t fields, int32_t indexes) {
    return kHeaderSize + field_image::kSize * fields + index_image::kSize * indexes;
}

}  // namespace

// Reads without a null test, so an image must be attached; the counts, Size, Name and
// KeepsOwnLists instead answer 0, empty or false when there is none.
int32_t TableObject::Field32(int32_t offset) const { return GetI32(ConstData() + offset); }
void TableObject::SetField32(int32_t offset, int32_t value) { PutI32(Data() + offset, value); }

int32_t TableObject::FieldCount() const { return ConstData() ? GetU16(ConstData() + kFieldCount) : 0; }
int32_t TableObject::IndexCount() const { return ConstData() ? GetU16(ConstData() + kIndexCount) : 0; }
// Indexes start where the fields end, so the result shifts when the field count changes.
int32_t TableObject::IndexOffset(int32_t i) const {
    return FieldOffset(FieldCount()) + index_image::kSize * i;
}
int32_t TableObject::FixedPartSize() const { return Field32(kFixedSize); }
int32_t TableObject::RecordCount() const { return Field32(kRecordCount); }
int32_t TableObject::FreeSlotHead() const { return Field32(kFreeSlots); }
uint16_t TableObject::TableFlags() const { return GetU16(ConstData() + kFlags); }

// Not a plain read: it also moves the current-record position, as LastRecord does.
int32_t TableObject::FirstRecord() {
    current_ = Field32(kFirstRecord);
    return current_;
}

int32_t TableObject::LastRecord() {
    current_ = Field32(kLastRecord);
    return current_;
}

bool TableObject::KeepsOwnLists() const { return ConstData() && (TableFlags() & kOwnBlockLists); }
int32_t TableObject::RoomListHead() const { return Field32(kRoomHead); }
void TableObject::SetRoomListHead(int32_t position) { SetField32(kRoomHead, position); }
int32_t TableObject::FullListHead() const { return Field32(kFullHead); }
void TableObject::SetFullListHead(int32_t position) { SetField32(kFullHead, position); }

int32_t TableObject::Size() const {
    return ConstData() ? SizeFor(FieldCount(), IndexCount()) : 0;
}

std::string_view TableObject::Name() const {
    if (!ConstData()) return {};
    const char* name = reinterpret_cast<const char*>(ConstData() + kName);
    return std::string_view(name, strnlen(name, kNameLength));
}

void TableObject::SetTableName(std::string_view name) {
    // Longer names are cut without an error. Clearing one byte more than the limit leaves a
    // closing zero after a full-length name and wipes the tail of a longer old one.
    size_t n = std::min(name.size(), static_cast<size_t>(kNameLength));
    std::memset(Data() + kName, 0, kNameLength + 1);
    if (n > 0) std::memcpy(Data() + kName, name.data(), n);
}

int TableObject::InitTableObject(std::string_view name, uint16_t flags) {
    AttachImage(nullptr, 0);
    if (ReserveBlockObject(kHeaderSize) < 0) return kErrInsufficientMemory;
    SetTableName(name);
    PutU16(Data() + kFlags, flags);
    return ValidateTable();
}

int TableObject::AssignTable(const TableObject& other) {
    AssignBlockObject(other);
    current_ = other.current_;
    NoteRecordChange();  // its records may be others now
    return ValidateTable();
}

int TableObject::ResizeImage(int32_t size) {
    // The present bytes, whatever the counts in them say by now.
    std::vector<uint8_t> keep(ConstData(), ConstData() + std::min(size, ImageCapacity()));
    // The copy above comes first because the old image is no longer reachable through this object
    // once detached. Pointers taken from Data() before this call must be fetched again.
    AttachImage(nullptr, 0);
    if (ReserveBlockObject(size) < 0) return kErrInsufficientMemory;
    std::memcpy(Data(), keep.data(), keep.size());
    return kOk;
}

int TableObject::ValidateTable() {
    fields_.clear();
    indexes_.clear();
    if (!ConstData()) return kOk;
    // The header size is tested first because Size() reads its counts from the header; only then
    // are the entries known to lie inside the image.
    if (ImageCapacity() < kHeaderSize || Size() > ImageCapacity()) return kErrDbTableInvalid;
    for (int32_t offset : {kNext, kPrevious, kFreeSlots, kFirstRecord, kLastRecord})
        if (Field32(offset) < kNoPosition) return kErrDbInvalidSeekPosition;
    if (RecordCount() < 0 || FixedPartSize() < 0) return kErrDbTableInvalid;
    // Called for their effect on current_, which ends up at the last record.
    FirstRecord();
    LastRecord();
    if (FieldCount() > kMaxFields) return kErrDbTooManyFields;
    std::vector<const FieldDefinition*> list;
    for (int32_t i = 0; i < FieldCount(); ++i) {
        // Each wrapper is allocated on its own, so the addresses gathered for the layout stay
        // valid while the vector grows.
        fields_.push_back(std::make_unique<FieldDefinition>(Data() + FieldOffset(i)));
        list.push_back(fields_.back().get());
    }
    int rc = layout_.Build(list);
    if (rc < 0) return rc;
    if (IndexCount() > kMaxIndexes) return kErrDbTooManyIndexes;
    for (int32_t i = 0; i < IndexCount(); ++i) {
        indexes_.push_back(std::make_unique<IndexDefinition>(Data() + IndexOffset(i)));
        // Indexes point at this table's layout, so it is built before them, and a layout failure
        // leaves the index list empty.
        indexes_.back()->SetLayout(&layout_);
    }
    return kOk;
}

void TableObject::ComputeFixedLayout() {
    int32_t sum = 0;
    for (int32_t i = 0; i < FieldCount(); ++i) {
        // Uses fresh wrappers because fields_ is out of date until ValidateTable runs. Sizes 4,
        // variable, 8 give offsets 0 and 4 and a total of 12; the variable field gets no offset,
        // and a negative size counts as 0.
        FieldDefinition field(Data() + FieldOffset(i));
        if (field.StoredVariable() != 0) continue;
        field.SetFixedOffset(sum);
        sum += std::max(field.FixedSize(), 0);
    }
    SetField32(kFixedSize, sum);
}

int TableObject::FindFieldByName(std::string_view name) const {
    // Searches from the end, so the highest number wins if a name occurs twice.
    for (int32_t i = static_cast<int32_t>(fields_.size()) - 1; i >= 0; --i)
        if (SameNameFolded(fields_[static_cast<size_t>(i)]->Name(), name)) return i;
    return kErrDbFieldNotFound;
}

int TableObject::FindIndexByName(std::string_view name) const {
    for (int32_t i = static_cast<int32_t>(indexes_.size()) - 1; i >= 0; --i)
        if (SameNameFolded(indexes_[static_cast<size_t>(i)]->Name(), name)) return i;
    return kErrDbIndexNotFound;
}

int TableObject::AddFieldFromDefinition(const uint8_t* definition) {
    if (!ConstData()) return kErrDbInternal;
    FieldDefinition copy(const_cast<uint8_t*>(definition));
    if (FindFieldByName(copy.Name()) >= 0) return kErrDbFieldExists;
    int32_t fields = FieldCount();
    if (fields >= kMaxFields) return kErrDbTooManyFields;
    int32_t indexes = IndexCount();
    int rc = ResizeImage(SizeFor(fields + 1, indexes));
    if (rc < 0) return rc;
    uint8_t* image = Data();
    int32_t at = FieldOffset(fields);
    // Opens a gap for the new entry. With 3 fields and 2 indexes, the indexes move from where a
    // fourth field belongs to just behind it; the ranges may overlap, hence memmove.
    std::memmove(image + at + field_image::kSize, image + at,
                 static_cast<size_t>(index_image::kSize * indexes));
    std::memcpy(image + at, definition, field_image::kSize);
    // The count goes up before the offsets are computed, since ComputeFixedLayout runs over
    // FieldCount() entries and would miss the new field.
    PutU16(image + kFieldCount, static_cast<uint16_t>(fields + 1));
    ComputeFixedLayout();
    return ValidateTable();
}

int TableObject::AddFieldDefinition(std::string_view name, FieldType type, int32_t length,
                                    uint8_t flags) {
    if (!ConstData()) return kErrDbInternal;
    if (name.empty()) return kErrDbFieldUnnamed;
    uint8_t image[field_image::kSize] = {};
    FieldDefinition field(image);
    field.SetName(name);
    field.SetType(type);
    field.SetLength(length);
    field.SetFlags(flags);  // as passed: a date or boolean field is fixed-with-null only with 0x10
    return AddFieldFromDefinition(image);
}

int TableObject::AddIndexFromDefinition(const uint8_t* definition) {
    if (!ConstData()) return kErrDbInternal;
    IndexDefinition copy(const_cast<uint8_t*>(definition));
    if (FindIndexByName(copy.Name()) >= 0) return kErrDbIndexExists;
    int32_t indexes = IndexCount();
    if (indexes >= kMaxIndexes) return kErrDbTooManyIndexes;
    int rc = ResizeImage(SizeFor(FieldCount(), indexes + 1));
    if (rc < 0) return rc;
    // Indexes come last in the image, so nothing has to move.
    std::memcpy(Data() + IndexOffset(indexes), definition, index_image::kSize);
    PutU16(Data() + kIndexCount, static_cast<uint16_t>(indexes + 1));
    return ValidateTable();
}

int TableObject::AddIndexDefinition(std::string_view name, IndexKind kind, uint8_t flags,
                                    int32_t size, const std::vector<std::string_view>& key_names) {
    if (name.empty()) return kErrDbIndexUnnamed;
    // Tested here as well as in AddIndexFromDefinition, so that a duplicate name is refused before
    // a key field is marked.
    if (FindIndexByName(name) >= 0) return kErrDbIndexExists;
    IndexDefinition index(name, kind, flags, size);
    // If both mark flags are set, the first one tested wins.
    uint8_t mark = flags & index_flags::kMarkFlag2   ? field_flags::kIndexFlag2
                   : flags & index_flags::kMarkFlag4 ? field_flags::kIndexFlag4
                                                     : 0;
    for (std::string_view key : key_names) {
        int field = FindFieldByName(key);
        if (field < 0) return field;
        FieldDefinition& f = Field(field);
        if (f.Searchable() != 1) return kErrDbFieldNotSearchable;
        int rc = index.AddIndexKey(field, f.CaseMode());
        if (rc < 0) return rc;
        // The mark goes into the field's entry in the image, which the resize in
        // AddIndexFromDefinition carries over.
        f.SetFlags(f.Flags() | mark);
    }
    return AddIndexFromDefinition(index.Image());
}

}  // namespace symstore
