/*
 * Reads and writes the typed fields of one record directly in its byte image, and derives hashes
 * and compact ordering values from key fields. A layout must be set by binding, loading or viewing
 * before fields are used. The image holds two links, one 16-bit word per variable field, the fixed
 * fields and then the variable values. LocateFieldValue turns a field number into an address,
 * while the setters get their room from ReserveFieldSpace, which moves later values and corrects
 * their words. Hashes, prefixes, heads and digests have to agree with CompareRecordKey on which
 * keys are equal.
 */
#include "ext/symstore/database/record_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

bool IsTextType(FieldType type) {
    switch (type) {
    case FieldType::kString:
    case FieldType::kZString:
    case FieldType::kBString:
    case FieldType::kIString:
    case FieldType::kUChar:
    case FieldType::kChar:
        return true;
    default:
        return false;
    }
}

// Bytes of `text` up to its first 0 byte, at most n, padded with zeros to n.
void CopyTextPadded(uint8_t* out, const uint8_t* text, int32_t n) {
    int32_t i = 0;
    for (; i < n && text[i] != 0; ++i) out[i] = text[i];
    std::memset(out + i, 0, static_cast<size_t>(n - i));
}

// Each byte is added after a shift of four bits; whatever reaches the top four bits is mixed back
// in lower down and cleared, so the result stays below 2^28. Unfolded, "ab" gives 0x61, then 0x610
// + 0x62 = 0x672.
uint32_t ElfHash(const uint8_t* bytes, int32_t n, bool fold) {
    uint32_t h = 0;
    for (int32_t i = 0; i < n; ++i) {
        h = (h << 4) + (fold ? FoldByte(bytes[i]) : bytes[i]);
        uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return h;
}

// trunc(value) x 10000, held within 32 bits by saturation (so larger values never order
// before smaller ones); NaN counts as the largest.
int32_t ScaledNumber(double value) {
    // NaN goes first: it fails both range tests below, and converting it to an integer is
    // undefined. 1.2 and 1.9 both become 10000, and whole numbers from 214749 up all become the
    // largest value, so equal results do not prove equal numbers.
    if (std::isnan(value)) return std::numeric_limits<int32_t>::max();
    double scaled = std::trunc(value) * 10000.0;
    if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

double ReadReal(FieldType type, const uint8_t* value) {
    if (type == FieldType::kFloat) {
        uint32_t bits = GetU32(value);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    uint64_t bits = GetU32(value) | (static_cast<uint64_t>(GetU32(value + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

// ---- layout of the image ---------------------------------------------------------------------

inline int32_t RecordBuffer::Word(const uint8_t* image, int32_t k) const {
    // Word 0 is the record length. Word k from 1 on is the offset of variable value k, or a marker
    // below kRecordLinks when that value is absent.
    return GetU16(image + kRecordLinks + 2 * k);
}

void RecordBuffer::SetWord(int32_t k, int32_t value) {
    PutU16(Data() + kRecordLinks + 2 * k, static_cast<uint16_t>(value));
}

inline int32_t RecordBuffer::LengthOf(const uint8_t* image) const {
    return layout_->VariableCount() > 0 ? Word(image, 0) : VariableStart();
}

// Value 0 has no offset word since it can only begin at VariableStart(), so its presence is read
// from word 1: 0 means neither value 0 nor value 1, 1 means value 0 alone, VariableStart() means
// value 1 alone, and a larger offset means both. With a single variable field there is no word 1,
// and a length other than VariableStart() is the sign.
inline bool RecordBuffer::VariablePresent(const uint8_t* image, int32_t k) const {
    int32_t length = LengthOf(image);
    if (k >= 1) {
        int32_t word = Word(image, k);
        return word >= kRecordLinks && word <= length;
    }
    if (layout_->VariableCount() == 1) return length != VariableStart();
    int32_t word1 = Word(image, 1);
    return word1 != 0 && word1 != VariableStart();
}

inline int32_t RecordBuffer::VariableOffset(const uint8_t* image, int32_t k) const {
    return k == 0 ? VariableStart() : Word(image, k);
}

// Reads the length from the value itself, and counts prefix or terminator: a kString of 3
// characters takes 5 bytes, a kZString 4. The value must already be known to lie inside the image;
// StoredSizeWithin is the form for bytes that may be cut off.
int32_t RecordBuffer::StoredSize(int32_t field, const uint8_t* value) const {
    const FieldDefinition& f = layout_->Field(field);
    switch (static_cast<FieldType>(f.TypeCode())) {
    case FieldType::kString:
        return 2 + GetU16(value);
    case FieldType::kZString:
        return static_cast<int32_t>(strlen(reinterpret_cast<const char*>(value))) + 1;
    case FieldType::kBString:
        return 1 + value[0];
    case FieldType::kIString:
    case FieldType::kImage:
        return 4 + GetI32(value);
    default:
        return f.FixedSize();
    }
}

// Gives -1 when `room` cannot hold the length prefix, or when no terminator is found in it. A
// prefixed value larger than `room` still returns its size: with room 4, a kString length of 10
// gives 12, and the caller has to compare.
int32_t RecordBuffer::StoredSizeWithin(int32_t field, const uint8_t* value, int32_t room) const {
    int32_t prefix = 0;
    switch (static_cast<FieldType>(layout_->Field(field).TypeCode())) {
    case FieldType::kString:
        prefix = 2;
        break;
    case FieldType::kZString: {
        const void* zero = room > 0 ? std::memchr(value, 0, static_cast<size_t>(room)) : nullptr;
        return zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - value) + 1 : -1;
    }
    case FieldType::kBString:
        prefix = 1;
        break;
    case FieldType::kIString:
    case FieldType::kImage:
        prefix = 4;
        break;
    default:
        break;
    }
    return room < prefix ? -1 : StoredSize(field, value);
}

// Finds how many leading bytes of an image must be at hand to read the key values. A result above
// `available` says that the bytes do not suffice, but it need not be the final amount: it is
// VariableStart() when the words themselves may be cut off, and available + 1 when a prefix or
// terminator is.
int32_t RecordBuffer::KeyBytesEnd(const std::vector<KeyField>& keys, const uint8_t* image,
                                  int32_t available) const {
    int32_t end = VariableStart();
    if (available < end) return end;
    for (const KeyField& key : keys) {
        if (key.field < 0 || key.field >= layout_->FieldCount()) continue;
        int32_t k = layout_->VariableIndex(key.field);
        if (k < 0 || !VariablePresent(image, k)) continue;
        int32_t at = VariableOffset(image, k);
        int32_t size = StoredSizeWithin(key.field, image + at, available - at);
        if (size < 0) return available + 1;
        end = std::max(end, at + size);
    }
    return end;
}

int RecordBuffer::Validate() const {
    if (!layout_ || !ConstData()) return kOk;
    const uint8_t* image = ConstData();
    const int32_t start = VariableStart();
    // The words lie within the first VariableStart() bytes, so this test has to come before
    // LengthOf and VariablePresent read them.
    if (ImageCapacity() < start) return kErrDbBlockInvalid;
    if (GetI32(image) < kNoPosition || GetI32(image + 4) < kNoPosition)
        return kErrDbInvalidSeekPosition;
    const int32_t length = LengthOf(image);
    if (length < start || length > ImageCapacity()) return kErrDbBlockInvalid;
    // Every present value must lie inside the record, its prefix and its bytes alike. This
    // runs on every view of a stored record, so the common types are sized right here.
    for (int32_t k = 0; k < layout_->VariableCount(); ++k) {
        if (!VariablePresent(image, k)) continue;
        const int32_t offset = VariableOffset(image, k);
        if (offset < start) return kErrDbBlockInvalid;
        const int32_t room = length - offset;
        const uint8_t* value = image + offset;
        // Held in 64 bits so that four plus a stored length near 2^31 cannot wrap around and pass
        // the room test.
        int64_t size;
        switch (static_cast<FieldType>(layout_->VariableType(k))) {
        case FieldType::kString:
            if (room < 2) return kErrDbBlockInvalid;
            size = 2 + int64_t{GetU16(value)};
            break;
        case FieldType::kBString:
            if (room < 1) return kErrDbBlockInvalid;
            size = 1 + int64_t{value[0]};
            break;
        case FieldType::kIString:
        case FieldType::kImage:
            if (room < 4) return kErrDbBlockInvalid;
            size = 4 + int64_t{GetI32(value)};
            break;
        case FieldType::kZString: {
            const void* zero = room > 0 ? std::memchr(value, 0, static_cast<size_t>(room)) : nullptr;
            if (!zero) return kErrDbBlockInvalid;
            size = static_cast<const uint8_t*>(zero) - value + 1;
            break;
        }
        default:
            if (room < 0) return kErrDbBlockInvalid;
            size = StoredSize(layout_->VariableField(k), value);
            break;
        }
        if (size <= 0 || size > room) return kErrDbBlockInvalid;
    }
    // length_ is a copy of the stored length that ReserveFieldSpace calculates from, so it is
    // refreshed here although the method is const. An image that was turned down does not reach
    // this line.
    const_cast<RecordBuffer*>(this)->length_ = length;
    return kOk;
}

// Starts an empty record in the caller's `image`, or in private memory when there is none; a
// private buffer that is already large enough is used again. A null `layout` keeps the current
// one, and ReserveFieldSpace relies on that when the first write finds no image.
int RecordBuffer::BindRecordBuffer(const RecordLayout* layout, uint8_t* image,
                                   int32_t image_size) {
    if (layout) layout_ = layout;
    if (!layout_) return kErrDbInternal;
    int32_t length = VariableStart();
    if (image) {
        if (image_size < length) return kErrDbInternal;
        AttachImage(image, image_size);
    } else if (PrivateSize() < length) {
        AttachImage(nullptr, 0);
        if (ReserveBlockObject(length) < 0) return kErrDbInternal;
    }
    // A zero word 1 means that no variable value is present, so clearing also empties the record.
    // Only the bytes of the empty record are cleared; the space after them may hold old data.
    std::memset(Data(), 0, static_cast<size_t>(length));
    if (layout_->VariableCount() > 0) SetWord(0, length);
    length_ = length;
    return kOk;
}

int RecordBuffer::LoadStoredRecord(const RecordLayout& layout, DatabaseCache& cache,
                                   int32_t position) {
    // The layout goes in before the bytes, because Validate accepts an image unchecked while there
    // is no layout. Only its address is kept, so the layout must live as long as this buffer uses
    // it.
    layout_ = &layout;
    length_ = VariableStart();  // until Validate reads the stored length
    return LoadBlockObject(cache, position);
}

int RecordBuffer::ViewStoredRecord(const RecordLayout& layout, DatabaseCache& cache,
                                   int32_t position) {
    layout_ = &layout;
    length_ = VariableStart();  // until Validate reads the stored length
    return ViewBlockObject(cache, position);
}

const uint8_t* RecordBuffer::LocateFieldValue(int32_t field, const uint8_t* image) const {
    if (!layout_ || field < 0 || field >= layout_->FieldCount()) return nullptr;
    // A null `image` stands for the record's own. An image passed in must follow the same layout,
    // since offsets and words are read by this one.
    if (!image) image = ConstData();
    if (!image) return nullptr;
    int32_t k = layout_->VariableIndex(field);
    if (k < 0)
        return image + kRecordLinks + 2 * layout_->VariableCount() +
               layout_->Field(field).FixedOffset();
    return VariablePresent(image, k) ? image + VariableOffset(image, k) : nullptr;
}

int RecordBuffer::Grow(int32_t needed) {
    if (needed <= ImageCapacity()) return kOk;
    // A view of a stored record never grows; the table changes such views in place only.
    if (ConstData() && PrivateSize() == 0) return kErrInsufficientMemory;
    // With 100 bytes of capacity and 120 needed, 200 are asked for, so a run of small additions
    // does not enlarge the memory each time.
    int32_t size = std::min(kMaxRecordLength, std::max(needed, 2 * ImageCapacity()));
    return ReserveBlockObject(size) < 0 ? kErrInsufficientMemory : kOk;
}

// Resizes a field's stored value to `size` bytes and hands back its address; size 0 removes a
// variable value. A fixed field keeps its place whatever `size` says. The caller has to write the
// prefix or terminator afterwards, because the next call measures the value with StoredSize. Use
// the address before the next reservation, which may move the bytes.
int RecordBuffer::ReserveFieldSpace(int32_t field, int32_t size, uint8_t** out) {
    *out = nullptr;
    if (!layout_ || field < 0 || field >= layout_->FieldCount() || size < 0)
        return kErrDbInternal;
    if (!ConstData()) {
        int rc = BindRecordBuffer(nullptr);
        if (rc < 0) return rc;
    }
    int32_t k = layout_->VariableIndex(field);
    if (k < 0) {
        *out = Data() + kRecordLinks + 2 * layout_->VariableCount() +
               layout_->Field(field).FixedOffset();
        return kOk;
    }
    int32_t start = VariableStart();
    int32_t variables = layout_->VariableCount();
    bool present = VariablePresent(Data(), k);
    int32_t offset = present ? VariableOffset(Data(), k) : 0;
    int32_t old = present ? StoredSize(field, Data() + offset) : 0;
    if (size == old) {
        *out = present ? Data() + offset : nullptr;
        return kOk;
    }
    int32_t length = length_;
    int64_t new_length = int64_t{length} + size - old;
    if (new_length > kMaxRecordLength) return kErrDbRecordTooLarge;
    if (size > old) {
        int rc = Grow(static_cast<int32_t>(new_length));
        if (rc < 0) return rc;
    }
    // Fetched again because Grow may have put the image elsewhere.
    uint8_t* image = Data();
    if (!present) {
        // Variable values lie in field order, so a new one goes in front of the next present
        // value, or at the end when there is none. Value 0 is set apart because its place is fixed
        // at `start`.
        offset = length;
        if (k == 0) {
            offset = start;
        } else {
            for (int32_t j = k + 1; j < variables; ++j) {
                if (VariablePresent(image, j)) {
                    offset = VariableOffset(image, j);
                    break;
                }
            }
        }
    }
    // Saved before the words change: once value 1 is removed, word 1 has to tell whether value 0
    // remains, and an offset other than `start` is the proof that it does.
    bool field0_was_present = k == 1 && present && Word(image, 1) != start;
    std::memmove(image + offset + size, image + offset + old,
                 static_cast<size_t>(length - offset - old));
    if (size > old) std::memset(image + offset + old, 0, static_cast<size_t>(size - old));
    // The markers 0 and 1 lie below kRecordLinks and must stay as they are; only real offsets
    // move. When value 0 arrives with 5 bytes and value 1 was at `start`, word 1 becomes start +
    // 5, which by itself marks value 0 as present.
    for (int32_t j = std::max(k + 1, 1); j < variables; ++j) {
        int32_t word = Word(image, j);
        if (word >= kRecordLinks) SetWord(j, word + size - old);
    }
    length_ = static_cast<int32_t>(new_length);
    SetWord(0, length_);
    if (size == 0) {
        // Value 0 is gone and value 1 was already absent, so the marker falls from 1 to 0. If
        // value 1 is present, the loop above has already brought its offset back to `start`.
        if (k == 0 && variables > 1 && Word(image, 1) == 1) SetWord(1, 0);
        if (k >= 1) SetWord(k, k == 1 && field0_was_present ? 1 : 0);
        return kOk;
    }
    if (k == 0 && variables > 1 && Word(image, 1) == 0) SetWord(1, 1);
    if (k >= 1) SetWord(k, offset);
    *out = image + offset;
    return kOk;
}

// ---- reading values --------------------------------------------------------------------------

int32_t RecordBuffer::GetFieldLength(int32_t field) const {
    const uint8_t* value = LocateFieldValue(field);
    if (!value) return 0;
    const FieldDefinition& f = layout_->Field(field);
    switch (static_cast<FieldType>(f.TypeCode())) {
    case FieldType::kString:
        return GetU16(value);
    case FieldType::kBString:
        return value[0];
    case FieldType::kIString:
    case FieldType::kImage:
        return GetI32(value);
    case FieldType::kZString:
        return static_cast<int32_t>(strlen(reinterpret_cast<const char*>(value)));
    case FieldType::kUChar:
    case FieldType::kChar:
        return f.Length();
    default:
        return 0;
    }
}

const uint8_t* RecordBuffer::GetStringField(int32_t field) const {
    const uint8_t* value = LocateFieldValue(field);
    if (!value) return nullptr;
    switch (static_cast<FieldType>(layout_->Field(field).TypeCode())) {
    case FieldType::kString:
        return value + 2;
    case FieldType::kBString:
        return value + 1;
    case FieldType::kIString:
    case FieldType::kImage:
        return value + 4;
    case FieldType::kZString:
    case FieldType::kUChar:
    case FieldType::kChar:
        return value;
    default:
        return nullptr;
    }
}

// An absent value is null. A present one is null only if the field has kFixedNull and its leading
// part is zero; arrays are not searched further, so a kUChar field holding 0, 5 counts as null.
bool RecordBuffer::IsNullValue(int32_t field) const {
    const uint8_t* value = LocateFieldValue(field);
    if (!value) return true;
    const FieldDefinition& f = layout_->Field(field);
    if (!(f.Flags() & field_flags::kFixedNull)) return false;
    switch (static_cast<FieldType>(f.TypeCode())) {
    case FieldType::kZString:
    case FieldType::kBString:
    case FieldType::kUChar:
    case FieldType::kChar:
    case FieldType::kBoolean:
        return value[0] == 0;
    case FieldType::kString:
    case FieldType::kUShort:
    case FieldType::kShort:
    case FieldType::kDate:
        return GetU16(value) == 0;
    case FieldType::kFloat:
    case FieldType::kDouble:
        // Compared as a number, so that -0.0, whose bits are not all zero, is null as well.
        return ReadReal(static_cast<FieldType>(f.TypeCode()), value) == 0.0;
    default:
        return GetU32(value) == 0;
    }
}

bool RecordBuffer::IsFieldEmpty(int32_t field) const {
    if (!LocateFieldValue(field)) return true;
    return (layout_->Field(field).Flags() & field_flags::kFixedNull) && IsNullValue(field);
}

// Stops at the first required field that is empty. In an attached image a fixed field without
// kFixedNull has a value even when its bytes are zero, so it is not reported missing.
int RecordBuffer::CheckRequiredFields() const {
    if (!layout_) return kErrDbInternal;
    for (int32_t i = 0; i < layout_->FieldCount(); ++i)
        if (!(layout_->Field(i).Flags() & field_flags::kOptional) && IsFieldEmpty(i))
            return kErrDbMissingField;
    return kOk;
}

// ---- writing values --------------------------------------------------------------------------

int RecordBuffer::TypedField(int32_t field, FieldType type) const {
    if (!layout_ || field < 0 || field >= layout_->FieldCount()) return kErrDbInternal;
    return layout_->Field(field).TypeCode() == static_cast<int32_t>(type) ? kOk
                                                                          : kErrDbNotAllowedHere;
}

// Null `data` clears the field, and a negative `length` means that `data` ends at its first 0
// byte. Text beyond a positive declared length is cut without an error: 15 characters for a
// kString declared as 10 store the prefix 10 and take 12 bytes.
int RecordBuffer::SetStringField(int32_t field, const uint8_t* data, int32_t length) {
    if (!layout_ || field < 0 || field >= layout_->FieldCount()) return kErrDbInternal;
    const FieldDefinition& f = layout_->Field(field);
    auto type = static_cast<FieldType>(f.TypeCode());
    if (!IsTextType(type) && type != FieldType::kImage) return kErrDbNotAllowedHere;
    uint8_t* out = nullptr;
    if (!data) {
        if (!LocateFieldValue(field)) return kOk;
        // A variable value is removed outright. A fixed field cannot give up its place, so it is
        // zeroed instead, which reads as null only because of kFixedNull; without that flag the
        // request is refused.
        if (layout_->VariableIndex(field) >= 0) return ReserveFieldSpace(field, 0, &out);
        if (!(f.Flags() & field_flags::kFixedNull)) return kErrDbFieldFixedLength;
        int rc = ReserveFieldSpace(field, 0, &out);
        if (rc < 0) return rc;
        std::memset(out, 0, static_cast<size_t>(f.FixedSize()));
        return kOk;
    }
    int64_t n = length < 0 ? static_cast<int64_t>(strlen(reinterpret_cast<const char*>(data)))
                           : length;
    if (f.Length() > 0) n = std::min<int64_t>(n, f.Length());
    // Prefixes hold what they can; the stored prefix always equals the stored length.
    if (type == FieldType::kString) n = std::min<int64_t>(n, 0xFFFF);
    if (type == FieldType::kBString) n = std::min<int64_t>(n, 0xFF);
    if (n > kMaxRecordLength) return kErrDbRecordTooLarge;
    auto count = static_cast<int32_t>(n);
    int rc;
    switch (type) {
    case FieldType::kString:
        if ((rc = ReserveFieldSpace(field, count + 2, &out)) < 0) return rc;
        PutU16(out, static_cast<uint16_t>(count));
        CopyTextPadded(out + 2, data, count);
        return kOk;
    case FieldType::kZString:
        if ((rc = ReserveFieldSpace(field, count + 1, &out)) < 0) return rc;
        CopyTextPadded(out, data, count);
        out[count] = 0;
        return kOk;
    case FieldType::kBString:
        if ((rc = ReserveFieldSpace(field, count + 1, &out)) < 0) return rc;
        out[0] = static_cast<uint8_t>(count);
        CopyTextPadded(out + 1, data, count);
        return kOk;
    case FieldType::kIString:
        if ((rc = ReserveFieldSpace(field, count + 4, &out)) < 0) return rc;
        PutI32(out, count);
        CopyTextPadded(out + 4, data, count);
        return kOk;
    case FieldType::kImage:
        if ((rc = ReserveFieldSpace(field, count + 4, &out)) < 0) return rc;
        PutI32(out, count);
        // Image data may contain 0 bytes, so it is copied whole, while CopyTextPadded would stop
        // at the first one.
        std::memcpy(out + 4, data, static_cast<size_t>(count));
        return kOk;
    case FieldType::kUChar:
    case FieldType::kChar: {
        int32_t declared = f.Length();
        if ((rc = ReserveFieldSpace(field, declared, &out)) < 0) return rc;
        if (!out) return kOk;
        if (type == FieldType::kChar) {
            CopyTextPadded(out, data, std::min(count, declared));
        } else {
            std::memcpy(out, data, static_cast<size_t>(std::min(count, declared)));
        }
        std::memset(out + std::min(count, declared), 0,
                    static_cast<size_t>(declared - std::min(count, declared)));
        return kOk;
    }
    default:
        return kErrDbNotAllowedHere;
    }
}

// Common end of the number, date and single-byte setters. The numbers arrive little-endian, so
// clearing the field and copying from its start keeps a short value correct in wider storage: a
// kUChar field of 4 bytes set to 7 holds 7, 0, 0, 0.
int RecordBuffer::StoreNumber(int32_t field, FieldType type, const uint8_t* bytes, int32_t n) {
    int rc = TypedField(field, type);
    if (rc < 0) return rc;
    int32_t size = layout_->Field(field).FixedSize();
    uint8_t* out = nullptr;
    if ((rc = ReserveFieldSpace(field, size, &out)) < 0) return rc;
    if (!out) return kErrInsufficientMemory;
    std::memset(out, 0, static_cast<size_t>(size));
    std::memcpy(out, bytes, static_cast<size_t>(std::min(n, size)));
    return kOk;
}

int RecordBuffer::SetDateField(int32_t field, const uint8_t value[8]) {
    return StoreNumber(field, FieldType::kDate, value, 8);
}

int RecordBuffer::SetIntField(int32_t field, int32_t value) {
    uint8_t bytes[4];
    PutI32(bytes, value);
    return StoreNumber(field, FieldType::kInt, bytes, 4);
}

int RecordBuffer::SetUIntField(int32_t field, uint32_t value) {
    uint8_t bytes[4];
    PutU32(bytes, value);
    return StoreNumber(field, FieldType::kUInt, bytes, 4);
}

int RecordBuffer::SetUShortField(int32_t field, uint16_t value) {
    uint8_t bytes[2];
    PutU16(bytes, value);
    return StoreNumber(field, FieldType::kUShort, bytes, 2);
}

int RecordBuffer::SetUcharByteField(int32_t field, uint8_t value) {
    return StoreNumber(field, FieldType::kUChar, &value, 1);
}

// ---- comparisons and keys --------------------------------------------------------------------

int RecordBuffer::CompareRecordKey(const std::vector<KeyField>& keys,
                                   const uint8_t* other) const {
    // The first key field that differs decides the result. Absent values reach CompareFieldValues
    // as null, and every key must name a field of the layout.
    for (const KeyField& key : keys) {
        int d = layout_->Field(key.field).CompareFieldValues(LocateFieldValue(key.field),
                                                             LocateFieldValue(key.field, other),
                                                             key.mode);
        if (d != 0) return d;
    }
    return 0;
}

int RecordBuffer::KeysDiffer(const std::vector<KeyField>& keys, const uint8_t* other) const {
    return CompareRecordKey(keys, other);
}

// Keys that compare equal have to hash alike, so only what the comparison regards may count. Mode
// 0 folds letters. Mode -1 breaks ties by the stored bytes, so texts that differ only in case are
// unequal there and are hashed unfolded.
uint32_t RecordBuffer::KeyHash(const KeyField& key) const {
    const uint8_t* value = LocateFieldValue(key.field);
    if (!value) return 0;
    const FieldDefinition& f = layout_->Field(key.field);
    auto type = static_cast<FieldType>(f.TypeCode());
    if (IsTextType(type)) {
        // Only the bytes the comparison looks at: up to the declared length and, for the types
        // compared as text, up to the first 0 byte.
        const uint8_t* text = GetStringField(key.field);
        int32_t n = std::min(GetFieldLength(key.field), std::max(f.Length(), 0));
        // A kUChar array and a single kChar may hold 0 as data, so a 0 byte does not end the value
        // there.
        bool stops_at_zero = !(type == FieldType::kUChar || (type == FieldType::kChar && n == 1));
        if (stops_at_zero) {
            const void* zero = std::memchr(text, 0, static_cast<size_t>(std::max(n, 0)));
            if (zero) n = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - text);
        }
        return ElfHash(text, std::max(n, 0), key.mode == 0);
    }
    switch (type) {
    case FieldType::kUShort:
        return GetU16(value);
    case FieldType::kShort:
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(GetU16(value))));
    case FieldType::kUInt:
    case FieldType::kInt:
        return GetU32(value);
    case FieldType::kULong:
    case FieldType::kLong:
        return GetU32(value) & 0x7FFFFFFFu;
    case FieldType::kFloat:
    case FieldType::kDouble:
        return static_cast<uint32_t>(ScaledNumber(ReadReal(type, value)));
    case FieldType::kBoolean:
        return value[0];
    case FieldType::kDate:
        // The fields the comparison looks at, so that equal dates hash alike whatever zone.
        return ElfHash(value, 4, false) ^ (static_cast<uint32_t>(value[5]) << 16) ^ GetU16(value + 6);
    default:
        return 0;
    }
}

// Only a first step in ordering: equal prefixes leave the decision to the full comparison. An
// absent value gives 0, as an empty text does. Letters are folded for mode -1 as well as mode 0,
// unlike in KeyHash, because the tie-break by stored bytes comes after the folded pass.
int32_t RecordBuffer::KeyPrefix(const KeyField& key) const {
    const uint8_t* value = LocateFieldValue(key.field);
    if (!value) return 0;
    const FieldDefinition& f = layout_->Field(key.field);
    auto type = static_cast<FieldType>(f.TypeCode());
    bool fold = key.mode <= 0;
    auto byte = [&](const uint8_t* text, int32_t i) {
        return static_cast<uint32_t>(fold ? FoldByte(text[i]) : text[i]);
    };
    switch (type) {
    case FieldType::kString:
    case FieldType::kZString:
    case FieldType::kBString:
    case FieldType::kIString:
    case FieldType::kChar: {
        const uint8_t* text = GetStringField(key.field);
        int32_t n = std::min({GetFieldLength(key.field), 4, std::max(f.Length(), 0)});
        uint32_t prefix = 0;
        // The first byte goes to the top, so the integers order as the texts do: unfolded, "Ab"
        // gives 0x41620000, below "Ac" with 0x41630000. Missing bytes stay 0, which puts "A"
        // before "Ab".
        for (int32_t i = 0; i < n && text[i] != 0; ++i) prefix |= byte(text, i) << (24 - 8 * i);
        // A first byte of 0x80 or more would turn negative and order before plain text:
        // such keys share the largest prefix and the full comparison orders them.
        return prefix >= 0x80000000u ? std::numeric_limits<int32_t>::max()
                                     : static_cast<int32_t>(prefix);
    }
    case FieldType::kUChar: {
        int32_t length = f.Length();
        if (length <= 0) return 0;
        if (length == 1) return static_cast<int32_t>(byte(value, 0));
        if (length == 2) return static_cast<int32_t>(byte(value, 0) << 8 | byte(value, 1));
        if (length == 3)
            return static_cast<int32_t>(byte(value, 0) << 16 | byte(value, 1) << 8 |
                                        byte(value, 2));
        // From four bytes on, the lowest of the 32 bits is dropped so that the result is never
        // negative: 0x80, 0, 0, 1 gives 0x40000000. Values that differ only in that bit share a
        // prefix.
        return static_cast<int32_t>(byte(value, 0) << 23 | byte(value, 1) << 15 |
                                    byte(value, 2) << 7 | byte(value, 3) >> 1);
    }
    case FieldType::kUShort:
        return GetU16(value);
    case FieldType::kShort:
        return static_cast<int16_t>(GetU16(value));
    case FieldType::kUInt: {
        uint32_t number = GetU32(value);
        // Larger numbers would turn negative, so they share the largest prefix. Equal prefixes
        // therefore do not prove equal numbers, and KeyDigestTag does not accept kUInt as the
        // first field.
        return number > 0x7FFFFFFFu ? std::numeric_limits<int32_t>::max()
                                    : static_cast<int32_t>(number);
    }
    case FieldType::kInt:
        return GetI32(value);
    case FieldType::kLong:
        return GetI32(value) < 0 ? -1 : 0;
    case FieldType::kFloat:
    case FieldType::kDouble:
        return ScaledNumber(ReadReal(type, value));
    case FieldType::kBoolean:
        return value[0];
    case FieldType::kDate:
        // Year, then month, day and hour field: the order the comparison uses.
        return static_cast<int32_t>(static_cast<uint32_t>(GetU16(value)) << 15 |
                                    GetU16(value + 2) >> 1);
    default:
        return 0;
    }
}

// Puts text bytes 4 to 10 into the upper 56 bits and a tag into the lowest byte. 0 says that no
// head can be made; a real head differs from it because its tag is at least 1. Heads order keys
// only when their tags match and their prefixes are equal. Unfolded, "abcdefg" in field 0 with
// mode 1 gives 0x6566670000000003.
uint64_t RecordBuffer::KeyHead(const KeyField& key, const uint8_t* image) const {
    // The prefix holds text bytes 0 to 3; the head the 7 after them.
    constexpr int32_t kPrefixBytes = 4;
    constexpr int32_t kHeadEnd = kPrefixBytes + 7;
    if (!layout_ || key.field < 0 || key.field >= layout_->FieldCount()) return 0;
    // Numbers each pair of field and mode within one byte: field 2 with mode 0 gives 1 + 6 + 1 =
    // 8. Field 85 would start at 256, so fields from there on get no head.
    const uint32_t tag = 1u + static_cast<uint32_t>(key.field) * 3u +
                         static_cast<uint32_t>(std::clamp(key.mode, -1, 1) + 1);
    if (tag > 0xFFu) return 0;
    const FieldDefinition& f = layout_->Field(key.field);
    const int32_t declared = f.Length();
    if (declared < kHeadEnd) return 0;
    const uint8_t* value = LocateFieldValue(key.field, image);
    if (!value) return 0;
    const uint8_t* text = value;
    int32_t length = declared;  // zstring and char: the text ends at a 0 byte or here
    switch (static_cast<FieldType>(f.TypeCode())) {
        case FieldType::kString:
            text = value + 2;
            length = GetU16(value);
            break;
        case FieldType::kBString:
            text = value + 1;
            length = value[0];
            break;
        case FieldType::kIString:
            text = value + 4;
            length = GetI32(value);
            break;
        case FieldType::kZString:
        case FieldType::kChar:
            break;
        default:
            return 0;
    }
    const int32_t end = std::min(length, declared);
    const bool fold = key.mode <= 0;
    // Such texts share one saturated prefix, so equal prefixes would not prove the first four
    // bytes equal, and a head that starts after them could order the keys wrongly.
    if (end > 0 && text[0] >= 0x80) return 0;
    uint64_t head = 0;
    bool ended = false;
    // Bytes are read in order up to the first 0, so a zstring is never read past its end.
    for (int32_t i = 0; i < kHeadEnd; ++i) {
        // Once the end is met it holds for the rest of the loop, and `ended` is tested first so
        // that no later byte is read. The four prefix bytes are scanned too because the text may
        // end among them.
        ended = ended || i >= end || text[i] == 0;
        if (i < kPrefixBytes) continue;
        const uint8_t byte = ended ? 0 : fold ? FoldByte(text[i]) : text[i];
        head = head << 8 | byte;
    }
    return head << 8 | tag;
}

namespace {

// The bits of a key field's value in a key digest: 0 when the field has no order-keeping
// encoding there (the digest is not made then).
int32_t DigestBits(const FieldDefinition& f, int mode) {
    switch (static_cast<FieldType>(f.TypeCode())) {
        case FieldType::kUChar:
            // Folded, then (mode -1) as stored: the comparison's two passes.
            return f.Length() != 1 ? 0 : mode < 0 ? 16 : 8;
        case FieldType::kUShort:
        case FieldType::kShort:
            return 16;
        case FieldType::kUInt:
        case FieldType::kInt:
            return 32;
        case FieldType::kBoolean:
            return 8;
        default:
            return 0;
    }
}

// The tag of digest keys: 0 unless there are two to four fields, the first one accepted by
// `first_accepted` and every later one a fixed field (always present: no absent value to order
// before the others) with digest bits, at most `max_bits` of them in all. The tag names each
// field and its mode.
template <typename FirstAccepted>
uint32_t DigestTagOf(const RecordLayout* layout, const std::vector<KeyField>& keys,
                     int32_t max_bits, FirstAccepted first_accepted) {
    if (!layout || keys.size() < 2 || keys.size() > 4) return 0;
    uint32_t tag = 0;
    int32_t bits = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyField& key = keys[i];
        // Below field 84 each pair of field and mode gives a number from 1 to 252, so a tag byte
        // is never 0 and never spills into its neighbour.
        if (key.field < 0 || key.field >= layout->FieldCount() || key.field >= 84) return 0;
        const FieldDefinition& f = layout->Field(key.field);
        if (i == 0) {
            if (!first_accepted(key, f)) return 0;
        } else {
            if (layout->VariableIndex(key.field) >= 0) return 0;
            const int32_t field_bits = DigestBits(f, key.mode);
            if (field_bits == 0) return 0;
            bits += field_bits;
        }
        // Field 2 with mode 0 and then field 5 with mode 1 give 8 and 18, so the tag is 0x0812.
        // The same fields in another order give another tag.
        tag = tag << 8 | (1u + static_cast<uint32_t>(key.field) * 3u +
                          static_cast<uint32_t>(std::clamp(key.mode, -1, 1) + 1));
    }
    return bits <= max_bits ? tag : 0;
}

}  // namespace

uint32_t RecordBuffer::KeyDigestTag(const std::vector<KeyField>& keys) const {
    return DigestTagOf(layout_, keys, 64, [&](const KeyField& key, const FieldDefinition& f) {
        // The prefix is the whole value of a fixed number: equal prefixes, equal first fields.
        const auto type = static_cast<FieldType>(f.TypeCode());
        return layout_->VariableIndex(key.field) < 0 &&
               (type == FieldType::kUShort || type == FieldType::kShort ||
                type == FieldType::kInt || type == FieldType::kBoolean);
    });
}

uint32_t RecordBuffer::ShortKeyDigestTag(const std::vector<KeyField>& keys) const {
    // The limit is 48 bits because ShortKeyDigest uses the other 16 for the text length, which is
    // also why the first field must be of a type with a stored length prefix.
    return DigestTagOf(layout_, keys, 48, [](const KeyField& key, const FieldDefinition& f) {
        // A tie-break mode orders texts equal without regard to case by their bytes: not by
        // what the digest holds.
        const auto type = static_cast<FieldType>(f.TypeCode());
        return key.mode >= 0 && (type == FieldType::kString || type == FieldType::kBString ||
                                 type == FieldType::kIString);
    });
}

// Meant for keys with a nonzero ShortKeyDigestTag: their KeyDigest fills at most the upper 48
// bits, so the shift by 16 drops only zeros. A text length of 3 followed by a kUShort of 5 gives
// 0x0003000500000000.
uint64_t RecordBuffer::ShortKeyDigest(const std::vector<KeyField>& keys,
                                      const uint8_t* image) const {
    const uint8_t* value = LocateFieldValue(keys.front().field, image);
    uint64_t length = 0;
    if (value) {
        switch (static_cast<FieldType>(layout_->Field(keys.front().field).TypeCode())) {
            case FieldType::kString:
                length = GetU16(value);
                break;
            case FieldType::kBString:
                length = value[0];
                break;
            case FieldType::kIString:
                // Without the cap, a length of 65536 would lose its only set bit in the shift by
                // 48 and look like 0.
                length = std::min<uint32_t>(GetU32(value), 0xFFFF);
                break;
            default:
                break;
        }
    }
    return length << 48 | KeyDigest(keys, image) >> 16;
}

// Packs the key fields after the first from the top bit down, so comparing two digests as unsigned
// numbers orders them as the fields would in turn. The keys need a nonzero tag from KeyDigestTag
// or ShortKeyDigestTag, which keeps `used` within 64 and the shift valid.
uint64_t RecordBuffer::KeyDigest(const std::vector<KeyField>& keys, const uint8_t* image) const {
    uint64_t digest = 0;
    int32_t used = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        const KeyField& key = keys[i];
        const FieldDefinition& f = layout_->Field(key.field);
        const uint8_t* value = LocateFieldValue(key.field, image);
        if (!value) return 0;
        uint64_t bits = 0;
        switch (static_cast<FieldType>(f.TypeCode())) {
            case FieldType::kUChar:
                // For mode -1 the folded byte stands above the stored one, so case decides only
                // between letters that fold alike.
                bits = key.mode > 0 ? value[0] : FoldByte(value[0]);
                if (key.mode < 0) bits = bits << 8 | value[0];
                break;
            case FieldType::kUShort:
                bits = GetU16(value);
                break;
            case FieldType::kShort:
                bits = GetU16(value) ^ 0x8000u;  // the sign bit flipped: negatives first
                break;
            case FieldType::kUInt:
                bits = GetU32(value);
                break;
            case FieldType::kInt:
                // Here -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000, so signed order turns into
                // unsigned order.
                bits = GetU32(value) ^ 0x80000000u;
                break;
            case FieldType::kBoolean:
                bits = value[0];
                break;
            default:
                return 0;
        }
        const int32_t width = DigestBits(f, key.mode);
        // A kUShort of 5 and then a kBoolean of 1 are shifted by 48 and 40, which gives
        // 0x0005010000000000.
        used += width;
        digest |= bits << (64 - used);
    }
    return digest;
}

}  // namespace symstore
