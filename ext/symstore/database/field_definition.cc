/*
 * Reads and writes a field definition directly in its byte image, and compares two stored values
 * according to the field's type. The image is either the object's own buffer or memory handed in
 * by the caller. Whether the field is stored as variable is not in the image but derived from type
 * and flags, so changes to these must go through SetType or SetFlags. The comparisons give -1, 0
 * or 1, and their mode has the same meaning as the result of CaseMode.
 */
#include "ext/symstore/database/field_definition.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/database/date_time_value.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace field_image;

namespace {

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// strncmp-like: at most n bytes, stopping after the first 0 byte of s1.
int CompareBytesToZero(const uint8_t* s1, const uint8_t* s2, int32_t n, bool fold) {
    for (int32_t i = 0; i < n; ++i) {
        uint8_t a = fold ? FoldByte(s1[i]) : s1[i];
        uint8_t b = fold ? FoldByte(s2[i]) : s2[i];
        if (a != b) return a < b ? -1 : 1;
        // Bytes behind a common end do not count, so leftovers after a shorter text in a
        // fixed-length field have no effect.
        if (s1[i] == 0) break;
    }
    return 0;
}

// Unlike CompareBytesToZero, this goes on past 0 bytes, as raw data may contain them anywhere.
int CompareBytes(const uint8_t* s1, const uint8_t* s2, int32_t n, bool fold) {
    for (int32_t i = 0; i < n; ++i) {
        uint8_t a = fold ? FoldByte(s1[i]) : s1[i];
        uint8_t b = fold ? FoldByte(s2[i]) : s2[i];
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// Raw bytes of a fixed length: exact, folded, or folded with an exact tie-break.
int CompareRaw(const uint8_t* a, const uint8_t* b, int32_t n, int mode) {
    // A positive mode is exact, 0 is folded, and a negative mode is folded but still gives an
    // order to values that differ only before folding.
    if (mode > 0) return CompareBytes(a, b, n, false);
    int d = CompareBytes(a, b, n, true);
    return d == 0 && mode < 0 ? CompareBytes(a, b, n, false) : d;
}

template <typename T>
int CompareNumbers(T a, T b) {
    return a < b ? -1 : a == b ? 0 : 1;
}

float GetFloat(const uint8_t* p) {
    // The number is assembled from its stored bytes and copied as bits, which needs no alignment
    // of the source and breaks no aliasing rule.
    uint32_t bits = GetU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double GetDouble(const uint8_t* p) {
    // The low half comes first in the stored bytes.
    uint64_t bits = GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

int CompareText(const uint8_t* s1, const uint8_t* s2, int32_t max, int32_t len1, int32_t len2,
                int mode) {
    // Stored lengths may exceed the field's maximum or be negative; the smallest one limits the
    // comparison, and below zero no bytes are compared.
    int32_t n = std::max(0, std::min({max, len1, len2}));
    int d;
    if (mode > 0) {
        d = CompareBytesToZero(s1, s2, n, false);
    } else {
        d = CompareBytesToZero(s1, s2, n, true);
        // The exact tie-break is used only for equal lengths; otherwise the length decides below.
        // For abc and abcd the first 3 bytes agree, so 3 < 4 gives -1.
        if (len1 == len2 && d == 0 && mode < 0) d = CompareBytesToZero(s1, s2, n, false);
    }
    if (d != 0) return d;
    return len1 == len2 ? 0 : len1 < len2 ? -1 : 1;
}

FieldDefinition::FieldDefinition(std::string_view name, FieldType type, int32_t length,
                                 uint8_t flags)
    : image_(own_) {
    SetName(name);
    SetLength(length);
    // The flags are written before SetType, which may add kFixedNull to them and then derives the
    // stored form; written afterwards, they would erase that bit.
    image_[kFlags] = flags;
    SetType(type);
}

// Works on the caller's image in place, so that memory must outlive this object and the setters
// change it. Null falls back to the object's own buffer.
FieldDefinition::FieldDefinition(uint8_t* image) : image_(image ? image : own_) {
    DeriveStoredVariable();
}

int32_t FieldDefinition::Length() const { return GetI32(image_ + kLength); }
void FieldDefinition::SetLength(int32_t length) { PutI32(image_ + kLength, length); }
int32_t FieldDefinition::FixedOffset() const { return GetI32(image_ + kFixedOffset); }
void FieldDefinition::SetFixedOffset(int32_t offset) { PutI32(image_ + kFixedOffset, offset); }

void FieldDefinition::SetType(FieldType type) {
    image_[kType] = static_cast<uint8_t>(type);
    // These two types always get kFixedNull here, which keeps an optional field from being treated
    // as variable for that reason.
    if (type == FieldType::kBoolean || type == FieldType::kDate)
        image_[kFlags] |= field_flags::kFixedNull;
    DeriveStoredVariable();
}

void FieldDefinition::SetFlags(uint8_t flags) {
    // Replaces the whole byte, so kFixedNull set earlier by SetType remains only if the caller
    // passes it again.
    image_[kFlags] = flags;
    DeriveStoredVariable();
}

std::string_view FieldDefinition::Name() const {
    const char* name = reinterpret_cast<const char*>(image_ + kName);
    // The view points into the image: it shows later changes by SetName and ends with the image.
    // The limit covers a name that fills the whole field without a 0 byte.
    return std::string_view(name, strnlen(name, kNameLength));
}

void FieldDefinition::SetName(std::string_view name) {
    size_t n = std::min(name.size(), static_cast<size_t>(kNameLength));
    // Clears the whole field including the byte after the longest name, so a cut name still ends
    // in 0. The argument must not be a view of this same name, as it would be wiped before the
    // copy.
    std::memset(image_ + kName, 0, kNameLength + 1);
    if (n > 0) std::memcpy(image_ + kName, name.data(), n);
}

int FieldDefinition::CaseMode() const {
    // When both flags are set, exact comparison wins over the tie-break.
    if (Flags() & field_flags::kExact) return 1;
    if (Flags() & field_flags::kCaseTieBreak) return -1;
    return 0;
}

// Leaves 1 for variable, 0 for fixed, or a negative code for an unknown type. An optional int
// without kFixedNull gives 1 although its type has a fixed size.
void FieldDefinition::DeriveStoredVariable() {
    const FieldTypeInfo* info = FieldTypeOf(TypeCode());
    if (!info) {
        stored_variable_ = kErrDbFieldInvalid;
        return;
    }
    bool optional_free = (Flags() & field_flags::kOptional) && !(Flags() & field_flags::kFixedNull);
    stored_variable_ = info->variable || optional_free ? 1 : 0;
}

int32_t FieldDefinition::FixedSize() const {
    const FieldTypeInfo* info = FieldTypeOf(TypeCode());
    if (!info) return kErrDbFieldInvalid;
    // Character fields take their declared length; the other fixed types take the size in the type
    // table. The optional flag plays no part here, so an optional int still reports its fixed
    // size.
    if (info->type == FieldType::kUChar || info->type == FieldType::kChar) return Length();
    return info->variable ? 0 : info->fixed_size;
}

int FieldDefinition::Searchable() const {
    const FieldTypeInfo* info = FieldTypeOf(TypeCode());
    // An unknown type gives a negative code, so callers should test for a result above 0, not for
    // a non-zero one.
    return info ? (info->searchable ? 1 : 0) : kErrDbFieldInvalid;
}

int FieldDefinition::CompareFieldValues(const uint8_t* a, const uint8_t* b, int mode) const {
    // Also covers two nulls, which are equal; a single null sorts before any value.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    int32_t length = Length();
    switch (static_cast<FieldType>(TypeCode())) {
    case FieldType::kString:
        // The string types differ in the length stored before the text: two bytes here, one for
        // kBString, four for kIString and none for kZString, where the field length stands in for
        // both.
        return CompareText(a + 2, b + 2, length, GetU16(a), GetU16(b), mode);
    case FieldType::kZString:
        return CompareText(a, b, length, length, length, mode);
    case FieldType::kBString:
        return CompareText(a + 1, b + 1, length, a[0], b[0], mode);
    case FieldType::kIString:
        return CompareText(a + 4, b + 4, length, GetI32(a), GetI32(b), mode);
    case FieldType::kUChar:
        return CompareRaw(a, b, length == 1 ? 1 : length, mode);
    case FieldType::kChar:
        if (length == 1) return CompareRaw(a, b, 1, mode);
        // Longer kChar fields compare as text and stop at a 0 byte, while kUChar compares all its
        // bytes.
        return CompareText(a, b, length, length, length, mode);
    case FieldType::kUShort:
        return CompareNumbers(GetU16(a), GetU16(b));
    case FieldType::kShort:
        // The cast restores the sign: the bytes FF FF are -1 here and sort before 0, but count as
        // 65535 in a kUShort.
        return CompareNumbers(static_cast<int16_t>(GetU16(a)), static_cast<int16_t>(GetU16(b)));
    case FieldType::kUInt:
    case FieldType::kULong:
        return CompareNumbers(GetU32(a), GetU32(b));
    case FieldType::kInt:
    case FieldType::kLong:
        return CompareNumbers(GetI32(a), GetI32(b));
    case FieldType::kFloat: {
        float x = GetFloat(a), y = GetFloat(b);
        return x < y ? -1 : x == y ? 0 : 1;
    }
    case FieldType::kDouble: {
        double x = GetDouble(a), y = GetDouble(b);
        return x < y ? -1 : x == y ? 0 : 1;
    }
    case FieldType::kBoolean:
        return CompareNumbers(a[0], b[0]);
    case FieldType::kDate:
        return CompareDateTime(a, b);
    case FieldType::kImage: {
        int32_t len1 = GetI32(a), len2 = GetI32(b);
        // Images compare exactly whatever the mode is, over the part that both have within the
        // field length. If that part is equal the full stored lengths decide, subtracted in 64
        // bits so the difference cannot overflow.
        int32_t n = std::max(0, std::min({length, len1, len2}));
        if (int d = CompareBytes(a + 4, b + 4, n, false)) return d;
        return Sign(int64_t{len1} - len2);
    }
    }
    // Reached for a type code without a case above, whose values thus all compare as equal.
    return 0;
}

// The test-support functions (testing/field_definition_testing.h).

const uint8_t* FieldImage(const FieldDefinition& field) {
    return field.image_;
}

std::string_view FieldTypeName(const FieldDefinition& field) {
    const FieldTypeInfo* info = FieldTypeOf(field.TypeCode());
    // An unknown type code gives an empty view.
    return info ? info->name : std::string_view();
}

}  // namespace symstore
