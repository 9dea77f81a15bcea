// The engine's environment block.
#include "engine/macro/core/environment.h"

#include <cstdlib>
#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/storage/text_storage.h"

namespace engine {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// Takes ownership of block and frees the old one, so every pointer earlier handed out into the old
// block dies here. Callers finish copying from the old block first, and resetting the cursor keeps
// it from indexing the new block with a stale offset.
void Replace(EnvTable* env, char* block, int64_t size) {
    std::free(env->block);
    env->block = block;
    env->size = size;
    env->cursor = 0;
}

}  // namespace

// Two passes over the same array: the first adds up the bytes, the second copies. Both must skip
// the same entries or the copy would overrun the size. With "A=1", "" and "B=2" the size is 1 + 4
// + 4 = 9.
int InitEnvironment(EnvTable* env, const char* const* entries) {
    int64_t size = 1;
    for (const char* const* e = entries; e != nullptr && *e != nullptr; ++e) {
        if (**e != '\0') size += int64_t(std::strlen(*e)) + 1;
    }
    auto* block = static_cast<char*>(AllocOrEvict(size_t(size)));
    if (block == nullptr) return kErrInterpreterOutOfMemory;
    char* at = block;
    for (const char* const* e = entries; e != nullptr && *e != nullptr; ++e) {
        size_t n = std::strlen(*e);
        if (n == 0) continue;
        std::memcpy(at, *e, n + 1);
        at += n + 1;
    }
    *at = '\0';
    Replace(env, block, size);
    return 0;
}

void DestroyEnvironment(EnvTable* env) {
    std::free(env->block);
    *env = EnvTable{};
}

const char* GetEnvironmentBlock(const EnvTable* env) {
    return env->block != nullptr ? env->block : "";
}

// When there is no '=', find gives npos and substr returns the whole text. An entry that begins
// with '=' has an empty name.
std::string_view EnvEntryName(const char* entry) {
    std::string_view text(entry);
    return text.substr(0, text.find('='));
}

bool EnvNameEquals(std::string_view entry_name, std::string_view name) {
    return SameNoCase(entry_name, name);
}

bool EnvPrefixAgrees(std::string_view entry_name, std::string_view prefix) {
    size_t n = entry_name.size() < prefix.size() ? entry_name.size() : prefix.size();
    return SameNoCase(entry_name.substr(0, n), prefix.substr(0, n));
}

// The cursor is advanced before the comparison, so a call without restart resumes behind the last
// match. At the end it stays on the final zero byte, and further calls keep returning null until a
// restart.
const char* FindEnvEntry(EnvTable* env, std::string_view name, bool restart, EnvCompare compare) {
    if (env->block == nullptr) return nullptr;
    if (restart) env->cursor = 0;
    while (env->block[env->cursor] != '\0') {
        const char* entry = env->block + env->cursor;
        env->cursor += int64_t(std::strlen(entry)) + 1;
        if (compare(EnvEntryName(entry), name)) return entry;
    }
    return nullptr;
}

const char* GetEnvValue(EnvTable* env, std::string_view name) {
    const char* entry = FindEnvEntry(env, name, true, EnvNameEquals);
    if (entry == nullptr) return nullptr;
    const char* equals = std::strchr(entry, '=');
    // An entry without '=' yields a pointer to its own terminating zero, so the caller sees an
    // empty value rather than the null that means no such variable.
    return equals != nullptr ? equals + 1 : entry + std::strlen(entry);
}

int SetEnvValue(EnvTable* env, std::string_view name, const char* value) {
    const char* current = FindEnvEntry(env, name, true, EnvNameEquals);
    int64_t current_length = current != nullptr ? int64_t(std::strlen(current)) + 1 : 0;
    int64_t value_length = value != nullptr ? int64_t(std::strlen(value)) : 0;
    int64_t old_size = env->block != nullptr ? env->size : 1;
    // The extra 2 covers '=' and the terminator. Setting "a" to "22" in a 9-byte block holding A=1
    // and B=2 gives 9 - 4 + 1 + 2 + 2 = 10 bytes: B=2, a=22 and the final zero. The new entry
    // takes the caller's spelling of the name.
    int64_t size = old_size - current_length +
                   (value != nullptr ? int64_t(name.size()) + value_length + 2 : 0);
    auto* block = static_cast<char*>(AllocOrEvict(size_t(size)));
    if (block == nullptr) return kErrInterpreterOutOfMemory;
    char* at = block;
    for (const char* entry = GetEnvironmentBlock(env); *entry != '\0';) {
        size_t n = std::strlen(entry) + 1;
        // Compared by address, not by name, so exactly the entry the search returned is left out.
        if (entry != current) {
            std::memcpy(at, entry, n);
            at += n;
        }
        entry += n;
    }
    if (value != nullptr) {
        std::memcpy(at, name.data(), name.size());
        at += name.size();
        *at++ = '=';
        std::memcpy(at, value, size_t(value_length) + 1);
        at += value_length + 1;
    }
    *at = '\0';
    // Must come last: name and value may point into the old block, for instance at a result of
    // GetEnvValue.
    Replace(env, block, size);
    return 0;
}

namespace {

// The engine's one environment table.
EnvTable g_environment;

}  // namespace

// The cursor is shared along with the table, so a running FindEnvEntry enumeration loses its place
// when GetEnvValue or SetEnvValue is called in between.
EnvTable* EngineEnvironment() {
    return &g_environment;
}

}  // namespace engine
