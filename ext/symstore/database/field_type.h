// The seventeen field types of database tables, one record each: name, whether values live in
// a record's variable part, the size of a fixed value, the largest declared length a field may
// have (0: no limit), and whether a field of the type may be an index key. Numbers never move:
// they are stored in every table definition.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace symstore {

enum class FieldType : uint8_t {
    kString = 0,    // 16-bit length, then the bytes
    kZString = 1,   // bytes ending with a 0 byte
    kBString = 2,   // one length byte, then the bytes
    kIString = 3,   // 32-bit length, then the bytes
    kUChar = 4,     // exactly the declared length of raw bytes
    kChar = 5,      // exactly the declared length of text bytes
    kUShort = 6,
    kShort = 7,
    kUInt = 8,
    kInt = 9,
    kULong = 10,    // 32-bit unsigned in the first four bytes of eight
    kLong = 11,     // 32-bit signed in the first four bytes of eight
    kFloat = 12,    // IEEE single
    kDouble = 13,   // IEEE double
    kBoolean = 14,  // 0 unset, 1 false, 2 true
    kDate = 15,     // DateTimeValue
    kImage = 16,    // 32-bit length, then the bytes
};

struct FieldTypeInfo {
    FieldType type;
    std::string_view name;
    bool variable;
    int32_t fixed_size;
    int32_t length_limit;
    bool searchable;
};

inline constexpr int32_t kFieldTypeCount = 17;

inline constexpr std::array<FieldTypeInfo, kFieldTypeCount> kFieldTypes = {{
    {FieldType::kString, "string", true, 0, 65536, true},
    {FieldType::kZString, "zstring", true, 0, 65536, true},
    {FieldType::kBString, "bstring", true, 0, 256, true},
    {FieldType::kIString, "istring", true, 0, 0, true},
    {FieldType::kUChar, "uchar", false, 1, 256, true},
    {FieldType::kChar, "char", false, 1, 256, true},
    {FieldType::kUShort, "ushort", false, 2, 1, true},
    {FieldType::kShort, "short", false, 2, 1, true},
    {FieldType::kUInt, "uint", false, 4, 1, true},
    {FieldType::kInt, "int", false, 4, 1, true},
    {FieldType::kULong, "ulong", false, 8, 1, true},
    {FieldType::kLong, "long", false, 8, 1, true},
    {FieldType::kFloat, "float", false, 4, 1, true},
    {FieldType::kDouble, "double", false, 8, 1, true},
    {FieldType::kBoolean, "boolean", false, 1, 1, true},
    {FieldType::kDate, "date", false, 8, 1, true},
    {FieldType::kImage, "image", true, 0, 0, false},
}};

static_assert(kFieldTypes.size() == 17);
static_assert([] {
    for (int32_t i = 0; i < kFieldTypeCount; ++i)
        if (static_cast<int32_t>(kFieldTypes[i].type) != i) return false;
    return true;
}());

// The type's record, or null for a code above 16.
inline const FieldTypeInfo* FieldTypeOf(int32_t code) {
    return code >= 0 && code < kFieldTypeCount ? &kFieldTypes[code] : nullptr;
}

}  // namespace symstore
