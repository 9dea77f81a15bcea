// The tag types: the 38 built-in types every tag database, archscan and pasdig share (a fixed
// number and name each, and the bit each sets in the filter words of type filters), and the
// numbers of the types a database adds by name. Numbers never move: they are stored with every
// tag.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

struct BuiltinTagType {
    int32_t id;
    std::string_view name;
    uint32_t filter;
};

inline constexpr int32_t kBuiltinTagTypeCount = 38;
// Types a database adds get ids from here on, in steps of two; ids are 8-bit.
inline constexpr int32_t kFirstAddedTagType = 128;
inline constexpr int32_t kLastTagTypeId = 255;
// The filter word of every id outside 0 to 38.
inline constexpr uint32_t kOtherTypeFilter = 0x10000;

// Id 0 ("no type") first, then 1 to 38 in id order.
inline constexpr std::array<BuiltinTagType, kBuiltinTagTypeCount + 1> kBuiltinTagTypes = {{
    {0, "", 0x2},           {1, "proc", 0x2},          {2, "proto", 0x4},
    {3, "define", 0x8},     {4, "typedef", 0x40},      {5, "gvar", 0x20},
    {6, "struct", 0x80},    {7, "enumc", 0x10},        {8, "enum", 0x10},
    {9, "class", 0x80},     {10, "union", 0x100},      {11, "label", 0x200},
    {12, "interface", 0x400}, {13, "constr", 0x2},     {14, "destr", 0x2},
    {15, "package", 0x800}, {16, "var", 0x1000},       {17, "lvar", 0x8000},
    {18, "const", 0x2000},  {19, "func", 0x2},         {20, "prop", 0x4000},
    {21, "prog", 0x800},    {22, "lib", 0x800},        {23, "param", 0x8000},
    {24, "import", 0x10000}, {25, "friend", 0x10000},  {26, "database", 0x20000},
    {27, "table", 0x20000}, {28, "column", 0x20000},   {29, "index", 0x20000},
    {30, "view", 0x20000},  {31, "trigger", 0x20000},  {32, "form", 0x40000},
    {33, "menu", 0x40000},  {34, "control", 0x40000},  {35, "eventtab", 0x40000},
    {36, "procproto", 0x4}, {37, "task", 0x400},       {38, "include", 0x80000},
}};
static_assert([] {
    for (size_t i = 0; i < kBuiltinTagTypes.size(); ++i)
        if (kBuiltinTagTypes[i].id != static_cast<int32_t>(i)) return false;
    return true;
}());

// The built-in name of ids 0 to 38 (id 0: the empty name); null for any other id.
inline const char* BuiltinTypeName(int32_t id) {
    return id >= 0 && id <= kBuiltinTagTypeCount ? kBuiltinTagTypes[size_t(id)].name.data()
                                                 : nullptr;
}

// The id 1 to 38 whose name equals `name` byte for byte (letter case counts); 0 for the empty
// name, -1 when no built-in type has the name.
inline int32_t BuiltinTypeId(std::string_view name) {
    for (const BuiltinTagType& type : kBuiltinTagTypes)
        if (type.name == name) return type.id;
    return -1;
}

inline uint32_t TypeFilterWord(int32_t id) {
    return id >= 0 && id <= kBuiltinTagTypeCount ? kBuiltinTagTypes[size_t(id)].filter
                                                 : kOtherTypeFilter;
}

}  // namespace common
