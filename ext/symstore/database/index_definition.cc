/*
 * Reads and writes one index's stored definition in place: the accessors go straight to the bytes
 * behind image_, which is either the object's own buffer or one the caller supplied. Two things
 * are derived from those bytes, the key list that Keys() caches and the prefix-decides flag, which
 * the constructors, SetLayout and the key setters recompute. GetIndexAccess opens a B-tree or
 * builds a hash index on first use and keeps it until DropIndexAccess.
 */
#include "ext/symstore/database/index_definition.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/database/btree_index.h"
#include "ext/symstore/database/hash_index.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace index_image;

IndexDefinition::IndexDefinition(std::string_view name, IndexKind kind, uint8_t flags,
                                 int32_t size)
    : image_(own_) {
    SetName(name);
    SetKind(kind);
    image_[kFlags] = flags;
    SetSizeValue(size);
    DerivePrefixDecides();
}

// The caller's bytes are not copied, so they must outlive this object, and the setters write
// through to them.
IndexDefinition::IndexDefinition(uint8_t* image) : image_(image ? image : own_) {
    DerivePrefixDecides();
}

// Defined here because the header only forward-declares IndexAccess, and unique_ptr needs the
// complete type to delete it.
IndexDefinition::~IndexDefinition() = default;

// Pointers handed out by GetIndexAccess dangle after this; its next call opens the index afresh.
void IndexDefinition::DropIndexAccess() {
    access_.reset();
    access_root_ = 0;
}

IndexAccess* IndexDefinition::GetIndexAccess(Database db, TableObject& table) {
    bool tree = KindCode() == static_cast<int32_t>(IndexKind::kBTree);
    bool hashed = KindCode() == static_cast<int32_t>(IndexKind::kHashTable) ||
                  KindCode() == static_cast<int32_t>(IndexKind::kBTreeHash);
    if (access_) {
        // The tree object reads the root from the definition, so a moved root needs nothing
        // more than remembering it.
        if (access_root_ != Root() && !tree && !hashed) return nullptr;
        access_root_ = Root();
        return access_.get();
    }
    if (KeyCount() == 0) return nullptr;
    if (tree) {
        // Refuses both the -1 of a tree without a root and the 0 of a cleared image.
        if (Root() < 1) return nullptr;
        auto index = std::make_unique<BTreeIndex>(*this);
        // The index moves into access_ only once opened, so after a failure a later call tries
        // again.
        if (index->Open(db) < 0) return nullptr;
        access_root_ = Root();
        access_ = std::move(index);
        return access_.get();
    }
    if (!hashed) return nullptr;
    access_root_ = Root();
    // The size is only ever raised, and the new value stays in the image even if the build then
    // fails.
    if (table.RecordCount() > SizeValue()) SetSizeValue(table.RecordCount());
    auto index = std::make_unique<HashIndex>(*this);
    if (index->BuildFromTable(db, table) < 0) return nullptr;
    access_ = std::move(index);
    return access_.get();
}

void IndexDefinition::SetLayout(const RecordLayout* layout) {
    layout_ = layout;
    DerivePrefixDecides();
}

int32_t IndexDefinition::KeyCount() const { return GetU16(image_ + kKeyCount); }

int32_t IndexDefinition::KeyFieldAt(int32_t k) const {
    return GetU16(image_ + kKeys + 2 * k) & kFieldBits;
}

// The exact bit wins if both are set: word 0x1005 is field 5 with mode 1, 0x2005 is field 5 with
// mode -1.
int IndexDefinition::KeyModeAt(int32_t k) const {
    uint16_t word = GetU16(image_ + kKeys + 2 * k);
    if (word & kExactBit) return 1;
    if (word & kTieBreakBit) return -1;
    return 0;
}

const std::vector<KeyField>& IndexDefinition::Keys() const {
    // Comparisons ask for the keys once per B-tree entry they look at, so the list is only
    // rebuilt when the stored words it came from have changed.
    std::array<uint8_t, 2 + 2 * kMaxKeys> source;
    // Bytes 2 and 3, kind and flags, are left out, so changing them does not rebuild the list.
    std::memcpy(source.data(), image_ + kKeyCount, 2);
    std::memcpy(source.data() + 2, image_ + kKeys, 2 * kMaxKeys);
    if (keys_derived_ && source == keys_source_) return keys_;
    keys_.clear();
    // A stored count above eight is capped, which keeps the loop inside the key words.
    for (int32_t k = 0, n = std::min(KeyCount(), kMaxKeys); k < n; ++k)
        keys_.push_back({KeyFieldAt(k), KeyModeAt(k)});
    keys_source_ = source;
    keys_derived_ = true;
    return keys_;
}

// Only the sign of mode matters, and field bits above the low 12 are dropped.
void IndexDefinition::SetKeyWord(int32_t k, int32_t field, int mode) {
    uint16_t word = static_cast<uint16_t>(field & kFieldBits);
    if (mode > 0) word |= kExactBit;
    if (mode < 0) word |= kTieBreakBit;
    PutU16(image_ + kKeys + 2 * k, word);
}

int IndexDefinition::AddIndexKey(int32_t field, int mode) {
    int32_t count = KeyCount();
    if (count >= kMaxKeys) return kErrDbTooManyKeys;
    // With two keys present the new word goes to bytes 8-9, then the count becomes 3.
    SetKeyWord(count, field, mode);
    PutU16(image_ + kKeyCount, static_cast<uint16_t>(count + 1));
    DerivePrefixDecides();
    return kOk;
}

int IndexDefinition::SetIndexKey(int32_t k, int32_t field, int mode) {
    if (k < 0 || k >= std::min(KeyCount(), kMaxKeys)) return kErrDbKeyNotFound;
    SetKeyWord(k, field, mode);
    DerivePrefixDecides();
    return kOk;
}

int32_t IndexDefinition::SizeValue() const { return GetU16(image_ + kSizeField); }
void IndexDefinition::SetSizeValue(int32_t size) {
    // Limited to what 16 bits hold: 70000 is stored as 65535, a negative size as 0.
    PutU16(image_ + kSizeField, static_cast<uint16_t>(std::clamp(size, 0, 0xFFFF)));
}
int32_t IndexDefinition::Root() const { return GetI32(image_ + kRoot); }
void IndexDefinition::SetRoot(int32_t position) { PutI32(image_ + kRoot, position); }
int32_t IndexDefinition::FirstLeaf() const { return GetI32(image_ + kFirstLeaf); }
void IndexDefinition::SetFirstLeaf(int32_t position) { PutI32(image_ + kFirstLeaf, position); }
int32_t IndexDefinition::LastLeaf() const { return GetI32(image_ + kLastLeaf); }
void IndexDefinition::SetLastLeaf(int32_t position) { PutI32(image_ + kLastLeaf, position); }

std::string_view IndexDefinition::Name() const {
    const char* name = reinterpret_cast<const char*>(image_ + kName);
    // Stops at 32 characters even without a 0 byte; the view points into the image, so SetName
    // changes what it shows.
    return std::string_view(name, strnlen(name, kNameLength));
}

void IndexDefinition::SetName(std::string_view name) {
    size_t n = std::min(name.size(), static_cast<size_t>(kNameLength));
    // Clearing all 33 bytes removes the tail of a longer old name and sets the ending 0.
    std::memset(image_ + kName, 0, kNameLength + 1);
    if (n > 0) std::memcpy(image_ + kName, name.data(), n);
}

// Must run after any change to the layout, the key count or a key word, since PrefixDecides() only
// returns the stored result.
void IndexDefinition::DerivePrefixDecides() {
    prefix_decides_ = false;
    if (!layout_ || KeyCount() != 1) return;
    int32_t field = KeyFieldAt(0);
    // The field number comes from the image and may lie beyond the layout's fields.
    if (field >= layout_->FieldCount()) return;
    const FieldDefinition& f = layout_->Field(field);
    // Text prefixes no longer hold the whole value: keys from byte 0x80 on share one prefix so
    // that prefixes keep the comparison's order, and embedded 0 bytes and lengths are not in
    // them. A mode -1 key compares exactly where its folded prefix is equal.
    switch (static_cast<FieldType>(f.TypeCode())) {
    case FieldType::kUChar:
        // A length of 3 with mode 0 or 1 decides; a length of 4, or mode -1, does not.
        prefix_decides_ = f.Length() < 4 && KeyModeAt(0) >= 0;
        break;
    case FieldType::kUShort:
    case FieldType::kShort:
    case FieldType::kInt:
    case FieldType::kBoolean:
        prefix_decides_ = true;
        break;
    default:
        break;
    }
}

}  // namespace symstore
