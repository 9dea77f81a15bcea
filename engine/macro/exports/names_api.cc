// The names-table and environment exports over the engine's instances.
#include "engine/macro/exports/names_api.h"

#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/names_table.h"

namespace engine {

namespace {

// A null text counts as length 0, so callers can build an empty string_view from a null name.
int32_t Length(const char* text) {
    return text == nullptr ? 0 : int32_t(std::strlen(text));
}

// The length is stored before the buffer is looked at, so a null buffer or a size of 0 still
// measures the text. "abcdef" into size 4 writes "abc" and a zero, with 7 in `*length`.
void CopyOut(std::string_view text, char* buffer, int size, int* length) {
    if (length != nullptr) *length = int(text.size()) + 1;
    if (buffer == nullptr || size <= 0) return;
    size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

int InitEngineNamesTable() {
    // The heap comes first because the table is set up on top of it. Whatever the heap's failure
    // code, the caller sees out of memory.
    if (InitNameHeap() != 0) return kErrInterpreterOutOfMemory;
    return InitNamesTable(EngineNames(), EngineNameHeap());
}

int NXFINDINDEX(const char* name, int mask) {
    if (name == nullptr) return 0;
    return FindNameBytes(EngineNames(), name, Length(name), uint32_t(mask));
}

int NXNAMEMATCH(const char* prefix, int after, int mask) {
    if (prefix == nullptr) return FindNextNameMatch(EngineNames(), nullptr, after, uint32_t(mask));
    LstrWork text;
    // A prefix too long for the work string is answered as no match, before the assignment that
    // could not hold it whole.
    if (Length(prefix) > text.capacity()) return 0;
    text.assign(prefix);
    return FindNextNameMatch(EngineNames(), text, after, uint32_t(mask));
}

int NXNAMETYPE(int index) {
    return int(GetNameType(EngineNames(), index));
}

int NXNAMENAME(int index, char* buffer, int size, int* length) {
    char text[2 * kNameTextMax + 1];
    int32_t n = GetNameText(EngineNames(), index, text, int32_t(sizeof text));
    CopyOut(std::string_view(text, size_t(n)), buffer, size, length);
    return 0;
}

int NXNAMEINFO(int index, char* buffer, int size, int* length) {
    char text[kNameTextMax];
    int32_t n = GetNameInfo(EngineNames(), index, text, int32_t(sizeof text));
    CopyOut(std::string_view(text, size_t(n)), buffer, size, length);
    return 0;
}

int NXNAMEINSERT(const char* name, int kind, const char* info, int template_index) {
    return InsertNameChecked(EngineNames(), std::string_view(name, size_t(Length(name))),
                             uint32_t(kind), info, Length(info), template_index);
}

int NXNAMEREPLACE(int index, const char* name, const char* info, int template_index) {
    NamesTable* table = EngineNames();
    // The result is used as kind bits, so the one mask test below refuses both an index without a
    // kind and an entry of another kind.
    uint32_t kind = IsValidNameIndex(table, index);
    if (!(kind & (kNameEventTable | kNamePicture | kNameForm))) return kErrInvalidNameIndex;
    LstrWork new_name;
    if (Length(name) > new_name.capacity()) return kErrInvalidArgument;
    // A null name goes on as the empty name; unlike a null info, it does not stand for the current
    // value.
    new_name.assign(name == nullptr ? "" : name);
    char current[kNameTextMax];
    int32_t info_length = Length(info);
    // The present info is read into a local array that lasts until the replacement returns, and
    // its length replaces the 0 that a null info measured.
    if (info == nullptr) {
        info_length = GetNameInfo(table, index, current, kNameTextMax);
        info = current;
    }
    return ReplaceNameEntry(table, new_name, index, info, info_length, template_index);
}

int NXNAMESETINFO(int index, const char* info, int length) {
    // The text is measured only when there is one; a null info goes on with its length unchanged.
    if (info != nullptr && length < 0) length = Length(info);
    return SetNameInfo(EngineNames(), index, info, length);
}

int NXNAMEDELETE(int index, int force) {
    return DeleteNameEntry(EngineNames(), index, force != 0);
}

const char* NXGETENV(const char* name) {
    return GetEnvValue(EngineEnvironment(), std::string_view(name, size_t(Length(name))));
}

int NXSETENV(const char* name, const char* value) {
    return SetEnvValue(EngineEnvironment(), std::string_view(name, size_t(Length(name))), value);
}

}  // namespace engine
