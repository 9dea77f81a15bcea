// The engine's own environment: a copy of the process environment handed over at start, which
// every part of the program reads, macros and extension libraries change, and programs the
// editor starts receive. Changes never reach the process's own environment.
//
// The block: zero-terminated entries "name=value", then one more zero byte (an empty block is a
// single zero byte). Entries keep the order in which they were added; a changed variable moves
// to the end. Names compare without regard to case. An entry without '=' has an empty value.
//
// One enumeration cursor serves every search: GetEnvValue leaves it behind the entry it found,
// SetEnvValue puts it at the start of the new block.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct EnvTable {
    char* block = nullptr;  // null only before InitEnvironment; from AllocOrEvict (C heap)
    int64_t size = 0;       // bytes of the block, the final zero included
    int64_t cursor = 0;     // offset of the next entry to examine
};

// Builds the block from a null-terminated array of entries (a null array counts as empty; empty
// entries are skipped, as they would end the block). 0 or -3002, the old block kept on failure.
int InitEnvironment(EnvTable* env, const char* const* entries);
void DestroyEnvironment(EnvTable* env);
// The block, for starting programs.
const char* GetEnvironmentBlock(const EnvTable* env);

// The value of the first entry whose name equals `name` without regard to case; null when none.
// Valid until the next change.
const char* GetEnvValue(EnvTable* env, std::string_view name);
// Removes the variable's entry and, with a value, appends name=value at the end. 0 or -3002
// (the old block stays).
int SetEnvValue(EnvTable* env, std::string_view name, const char* value);

// Decides whether an entry's name part passes a search for `name`.
using EnvCompare = bool (*)(std::string_view entry_name, std::string_view name);
bool EnvNameEquals(std::string_view entry_name, std::string_view name);
// The two agree over the length of the shorter, without regard to case (so an empty prefix
// matches every entry): the listing of variables by prefix.
bool EnvPrefixAgrees(std::string_view entry_name, std::string_view prefix);
// The next entry from the cursor (from the start with `restart`) whose name part passes; the
// cursor moves past it. Null at the end of the block.
const char* FindEnvEntry(EnvTable* env, std::string_view name, bool restart, EnvCompare compare);
// The name part of an entry: the text before its first '=', or all of it.
std::string_view EnvEntryName(const char* entry);

// The engine's environment.
EnvTable* EngineEnvironment();

}  // namespace engine
