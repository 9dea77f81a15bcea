/*
 * Packs a file's user attributes into one heap block and replays such a block onto another open
 * file. Reading first collects the names and values in memory while adding up the exact size, then
 * allocates once and fills the block. Writing walks the entries by offset, checking each one
 * against the stored total before using it. PutU32 and GetU32 fix the byte order of the length
 * fields on both sides.
 */
#include "common/file_eas.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "platform/os/os_xattr.h"

namespace common {

namespace {

constexpr size_t kSizeWord = 4;
constexpr size_t kEntryHeader = 5;
constexpr size_t kMaxName = 255;

void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) {
    // Each byte is widened before shifting, so a high top byte cannot overflow a signed int.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

struct Attribute {
    std::string name;
    std::string value;
};

}  // namespace

int ReadFileEAs(int handle, uint8_t** list) {
    *list = nullptr;
    std::vector<std::string> names;
    int rc = OsListUserAttributes(handle, &names);
    if (rc == -ENOTSUP) return 0;
    if (rc != 0) return rc == -ENOMEM ? kErrInsufficientMemory : kErrReadingFile;

    std::vector<Attribute> attributes;
    // The total counts its own word: name "a" with value "xy" makes 4 + 5 + 1 + 2 = 12.
    uint64_t total = kSizeWord;
    for (std::string& name : names) {
        Attribute a{std::move(name), {}};
        rc = OsGetUserAttribute(handle, a.name, &a.value);
        if (rc == -ENODATA) continue;  // removed since the list was taken
        if (rc != 0) return rc == -ENOMEM ? kErrInsufficientMemory : kErrReadingFile;
        if (a.name.empty() || a.name.size() > kMaxName) return kErrReadingFile;
        total += kEntryHeader + a.name.size() + a.value.size();
        attributes.push_back(std::move(a));
    }
    if (attributes.empty()) return 0;
    // The sum is 64-bit, so it is compared before narrowing; passing also means every value length
    // fits its four-byte field.
    if (total > UINT32_MAX) return kErrInsufficientMemory;

    uint8_t* block = static_cast<uint8_t*>(std::malloc(size_t(total)));
    if (block == nullptr) return kErrInsufficientMemory;
    PutU32(block, uint32_t(total));
    uint8_t* at = block + kSizeWord;
    for (const Attribute& a : attributes) {
        at[0] = uint8_t(a.name.size());
        PutU32(at + 1, uint32_t(a.value.size()));
        at += kEntryHeader;
        std::memcpy(at, a.name.data(), a.name.size());
        at += a.name.size();
        std::memcpy(at, a.value.data(), a.value.size());
        at += a.value.size();
    }
    *list = block;
    return 0;
}

int WriteFileEAs(int handle, const uint8_t* list) {
    if (list == nullptr) return 0;
    const uint64_t total = GetU32(list);
    uint64_t at = kSizeWord;
    while (at < total) {
        if (total - at < kEntryHeader) return kErrWritingFile;
        const uint8_t* entry = list + at;
        uint64_t name_len = entry[0];
        uint64_t value_len = GetU32(entry + 1);
        // The header check above keeps this subtraction from wrapping, and 64-bit lengths keep
        // their sum from wrapping.
        if (name_len == 0 || total - at - kEntryHeader < name_len + value_len)
            return kErrWritingFile;
        std::string name(reinterpret_cast<const char*>(entry + kEntryHeader), size_t(name_len));
        std::string value(reinterpret_cast<const char*>(entry + kEntryHeader + name_len),
                          size_t(value_len));
        // A failure stops here, and attributes set by earlier passes stay on the file.
        if (OsSetUserAttribute(handle, name, value) != 0) return kErrWritingFile;
        at += kEntryHeader + name_len + value_len;
    }
    return 0;
}

void FreeFileEAs(uint8_t* list) {
    std::free(list);
}

}  // namespace common
