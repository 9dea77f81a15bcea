// The texts of the string constants that push_str pushes, each kept in a string payload of its
// own so that a push shares the block (value_cell.h, shared strings) instead of copying the
// bytes. The table holds one share of each payload; the value memory keeps the table, and
// destroying the memory gives the shares up.
//
// A constant is named by the address of its text in its module's image, together with the
// names table's call generation at the time its payload was made: loading, paging or freeing an
// image bumps the generation, so an entry of an older generation may name text that is no
// longer there and is made again. Entries are direct-mapped by address; a constant that finds
// another constant's entry takes it over. Long constants are not kept: they are pushed as
// copies, and the large-string question is asked as for any copy.
#pragma once

#include <cstdint>
#include <string_view>

struct ValueMemory;

struct ConstantTexts {
    static constexpr int32_t kEntries = 64;
    // Constants up to this many bytes are kept.
    static constexpr int32_t kMostKeptBytes = 1024;
    struct Entry {
        const char* text = nullptr;
        uint32_t generation = 0;
        int32_t payload = 0;  // 0 while the entry holds nothing
    };
    Entry entries[kEntries] = {};
};

// Pushes the constant's text: 0, or an error as PushBytes returns it.
int PushConstantText(ValueMemory* vm, std::string_view text, uint32_t generation);
// Gives up the table's shares.
void ReleaseConstantTexts(ValueMemory* vm);
