// FieldDefinition: one typed field of a table, over its 48-byte stored definition, and the
// comparison of two stored values of the field: the single ordering that every index,
// duplicate-key check and record comparison uses.
//
//   offset  width   field
//   0       4       declared length (signed)
//   4       4       byte offset of the value in the record's fixed part (fixed fields only)
//   8       1       type code (FieldType)
//   9       1       flags (field_flags)
//   10      32      name, at most 32 characters, padded with 0 bytes
//   42      1       0: ends the name
//   43      5       reserved, 0
//
// Case modes of comparison: +1 exact, 0 without regard to case, -1 without regard to case with
// an exact comparison breaking ties. Folding maps A-Z to a-z only; folded bytes compare as
// unsigned numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/field_type.h"

namespace symstore {

namespace field_flags {
inline constexpr uint8_t kOptional = 0x01;    // may be empty; else required (-3914)
inline constexpr uint8_t kIndexFlag2 = 0x02;  // key field of an index added with flag 0x02
inline constexpr uint8_t kIndexFlag4 = 0x04;  // key field of an index added with flag 0x04
inline constexpr uint8_t kExact = 0x08;       // case mode +1
inline constexpr uint8_t kFixedNull = 0x10;   // fixed even when optional; all-zero = empty
inline constexpr uint8_t kCaseTieBreak = 0x20;  // case mode -1
}  // namespace field_flags

namespace field_image {
inline constexpr int32_t kLength = 0;
inline constexpr int32_t kFixedOffset = 4;
inline constexpr int32_t kType = 8;
inline constexpr int32_t kFlags = 9;
inline constexpr int32_t kName = 10;
inline constexpr int32_t kNameLength = 32;
inline constexpr int32_t kNameEnd = 42;
inline constexpr int32_t kSize = 48;
}  // namespace field_image

class FieldDefinition {
public:
    // An own, cleared image: the name (cut to 32), the type (flags + 0x10 for boolean and
    // date), the length and the flags.
    FieldDefinition(std::string_view name, FieldType type, int32_t length, uint8_t flags);
    // A view over a stored 48-byte image (an own cleared image when null).
    explicit FieldDefinition(uint8_t* image = nullptr);
    FieldDefinition(const FieldDefinition&) = delete;
    FieldDefinition& operator=(const FieldDefinition&) = delete;

    int32_t Length() const;
    void SetLength(int32_t length);
    int32_t FixedOffset() const;
    void SetFixedOffset(int32_t offset);
    int32_t TypeCode() const { return image_[field_image::kType]; }
    void SetType(FieldType type);
    uint8_t Flags() const { return image_[field_image::kFlags]; }
    void SetFlags(uint8_t flags);
    std::string_view Name() const;
    void SetName(std::string_view name);

    // +1, 0 or -1 from the flags.
    int CaseMode() const;
    // 1 when values live in the variable part, 0 in the fixed part, -3934 for a bad type.
    int StoredVariable() const { return stored_variable_; }
    // The field's share of the fixed part, or -3934.
    int32_t FixedSize() const;
    // 1 or 0, or -3934.
    int Searchable() const;
    // -1, 0 or 1 for two stored values of this field (prefixes included; null = absent).
    int CompareFieldValues(const uint8_t* a, const uint8_t* b, int mode) const;

private:
    // The test-support header (testing/field_definition_testing.h) reads the image.
    friend const uint8_t* FieldImage(const FieldDefinition& field);

    void DeriveStoredVariable();

    uint8_t own_[field_image::kSize] = {};
    uint8_t* image_;
    int16_t stored_variable_ = 0;
};

// Compares two texts: at most min(max, len1, len2) bytes, stopping after the first 0 byte of s1,
// by `mode`; equal common parts order by length.
int CompareText(const uint8_t* s1, const uint8_t* s2, int32_t max, int32_t len1, int32_t len2,
                int mode);

// A-Z to a-z; every other byte unchanged.
inline uint8_t FoldByte(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

}  // namespace symstore
