// The texts of the string constants that push_str pushes, each kept in a string payload of its
// own so that a push shares the block (value_cell.h, shared strings) instead of copying the
// bytes. The table holds one share of each payload; the value memory keeps the table, and
// destroying the memory gives the shares up.
//
// A constant is named by a key, the address of its record in its module's image, together
// with the names table's call generation at the time its payload was made: loading, paging or
// freeing an image bumps the generation, so an entry of an older generation may name text that
// is no longer there and is made again. A push that finds its key's entry of this generation
// needs neither the record nor the text. Entries are direct-mapped by key; a constant that
// finds another constant's entry takes it over. Long constants are not kept: they are pushed
// as copies, and the large-string question is asked as for any copy.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;

struct ConstantTexts {
    static constexpr int32_t kEntries = 64;
    // Constants up to this many bytes are kept.
    static constexpr int32_t kMostKeptBytes = 1024;
    struct Entry {
        const void* key = nullptr;
        uint32_t generation = 0;
        int32_t payload = 0;  // 0 while the entry holds nothing
    };
    Entry entries[kEntries] = {};
};

// The entry a key maps to.
inline ConstantTexts::Entry& ConstantEntry(ConstantTexts& table, const void* key) {
    return table.entries[(reinterpret_cast<uintptr_t>(key) >> 2) % ConstantTexts::kEntries];
}
// The payload slot the table holds for this key in this generation; 0 when none.
inline int32_t KeptConstantPayload(ConstantTexts& table, const void* key, uint32_t generation) {
    const ConstantTexts::Entry& entry = ConstantEntry(table, key);
    return entry.key == key && entry.generation == generation ? entry.payload : 0;
}
// Pushes the constant of this key when the table holds it for this generation: 0; else
// kNotKept and nothing is pushed (the constant's text is then read and PushConstantText called).
// Another error: as PushBytes returns it.
inline constexpr int kNotKept = 1;
int PushKeptConstant(ValueMemory* vm, const void* key, uint32_t generation);
// Pushes the constant's text, kept under the key: 0, or an error as PushBytes returns it.
int PushConstantText(ValueMemory* vm, const void* key, std::string_view text, uint32_t generation);
// Gives up the table's shares.
void ReleaseConstantTexts(ValueMemory* vm);

}  // namespace engine
