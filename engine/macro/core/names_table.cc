// The names table: entries, the hash index over their names, lookups, insertion with checks,
// deletion, renaming and info texts.
#include "engine/macro/core/names_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/hash_table.h"
#include "common/object_types.h"
#include "common/suballoc.h"

namespace engine {

// A node of the hash index. The sequence number says which of several equal names came last:
// bucket chains put the newest first, but growing the index reverses their order, so lookups
// go by the number rather than by the position in the chain.
struct NameHashNode {
    HashEntry entry;  // first: the chain link and the stored hash
    int32_t index;
    uint64_t sequence;
};

namespace {

// Names index 1 is the predefined global `rc`; it is never deleted.
constexpr int32_t kRcIndex = 1;

bool SameBytes(std::string_view a, std::string_view b, bool no_case) {
    if (a.size() != b.size()) return false;
    if (!no_case) return a == b;
    return CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

bool StartsWith(std::string_view text, std::string_view prefix, bool no_case) {
    return text.size() >= prefix.size() &&
           SameBytes(text.substr(0, prefix.size()), prefix, no_case);
}

uint32_t ObjectTypeOf(uint32_t kind) {
    return (kind & kNameObjectTypeBits) >> kNameObjectTypeShift;
}
bool SharesKind(uint32_t kind, uint32_t mask) {
    return (kind & mask & ~kNameMark) != 0;
}

// A text about to be stored in the heap while another store may move the heap: when it lies
// inside the area it is copied out first. Owns the copy.
class StableText {
  public:
    StableText(const NameHeap* heap, const char* text, int32_t length) : text_(text) {
        const auto* p = reinterpret_cast<const uint8_t*>(text);
        if (text != nullptr && length > 0 && p >= heap->area && p < heap->area + heap->top) {
            copy_ = static_cast<char*>(PoolAlloc(length));
            if (copy_ != nullptr) std::memcpy(copy_, text, size_t(length));
            text_ = copy_;
            failed_ = copy_ == nullptr;
        }
    }
    ~StableText() { PoolFree(copy_); }
    StableText(const StableText&) = delete;
    StableText& operator=(const StableText&) = delete;
    const char* get() const { return text_; }
    bool failed() const { return failed_; }

  private:
    const char* text_;
    char* copy_ = nullptr;
    bool failed_ = false;
};

// ---- Hash index -------------------------------------------------------------------------------

void InsertNode(NamesTable* table, NameHashNode* node, uint32_t hash, int32_t index) {
    node->index = index;
    node->sequence = ++table->hash_sequence;
    InsertHashEntry(&table->hash, &node->entry, hash);
}

int SameIndex(const void* key, const HashEntry* entry) {
    return reinterpret_cast<const NameHashNode*>(entry)->index == *static_cast<const int32_t*>(key);
}

void RemoveNode(NamesTable* table, uint32_t hash, int32_t index) {
    HashEntry* entry = RemoveHashEntry(&table->hash, &index, SameIndex, hash);
    assert(entry != nullptr && "names entry without a hash node");
    PoolFree(entry);
}

NameHashNode* NewNode() {
    return static_cast<NameHashNode*>(PoolAlloc(sizeof(NameHashNode)));
}

int FreeNode(HashEntry* entry, void*) {
    PoolFree(entry);
    return 0;
}

void ClearHash(NamesTable* table) {
    ForEachHashEntry(&table->hash, FreeNode, nullptr);
    ClearHashTable(&table->hash);
}

// ---- Entries ---------------------------------------------------------------------------------

// Takes a free or new entry, zeroed; 0 when the array cannot grow (memory, or the 16-bit
// count would overflow).
int32_t AllocNameEntry(NamesTable* table) {
    if (table->free_head != 0) {
        int32_t index = table->free_head;
        table->free_head = EntryLink16(table->entries[index].data);
        table->entries[index] = NameEntry{};
        return index;
    }
    if (table->count >= table->capacity) {
        int32_t grown = table->capacity + kNamesGrowth;
        if (grown > kNamesMaxEntries) grown = kNamesMaxEntries;
        if (grown <= table->capacity) return 0;
        auto* entries = static_cast<NameEntry*>(
            PoolRealloc(table->entries, int64_t(grown) * int64_t(sizeof(NameEntry))));
        if (entries == nullptr) return 0;
        table->entries = entries;
        table->capacity = grown;
    }
    if (table->count == 0) {
        table->entries[0] = NameEntry{};
        table->count = 1;
    }
    int32_t index = table->count++;
    table->entries[index] = NameEntry{};
    return index;
}

void FreeNameEntry(NamesTable* table, int32_t index) {
    ChangeCallTargets(table);
    table->entries[index] = NameEntry{};
    table->entries[index].data = uint32_t(uint16_t(table->free_head));
    table->free_head = index;
}

int PageIn(NamesTable* table, int32_t index) {
    if (table->entries[index].state & kEntryInMemory) return 0;
    if (table->services.page_in == nullptr) return kErrReadingFile;
    return table->services.page_in(table->services.context, index);
}

void DropData(NamesTable* table, int32_t index) {
    ChangeCallTargets(table);
    if (table->services.drop_data != nullptr) {
        table->services.drop_data(table->services.context, index);
        return;
    }
    NameEntry& entry = table->entries[index];
    if (entry.state & kEntryInMemory) PoolFree(entry.native);
    entry.native = nullptr;
    entry.state &= uint16_t(~kEntryInMemory);
}

void Release(NamesTable* table, int32_t index, uint32_t kind) {
    if (table->services.release != nullptr) {
        table->services.release(table->services.context, index, kind);
    }
}

bool ModuleRefersTo(NamesTable* table, int32_t index) {
    return table->services.module_refers_to != nullptr &&
           table->services.module_refers_to(table->services.context, index);
}

// Unhashes the entry, gives back its heap handles and frees it.
void RemoveEntry(NamesTable* table, int32_t index) {
    ChangeCallTargets(table);
    NameEntry& entry = table->entries[index];
    RemoveNode(table, HashName(EntryName(table, entry)), index);
    FreeNameHeapHandle(table->heap, entry.name);
    FreeNameHeapHandle(table->heap, entry.info);
    FreeNameEntry(table, index);
}

uint16_t EventTableParent(const NameEntry& entry) {
    const auto* data = static_cast<const uint8_t*>(entry.native);
    return uint16_t(data[0] | data[1] << 8);
}

// ---- Lookup ----------------------------------------------------------------------------------

struct Lookup {
    NamesTable* table = nullptr;
    std::string_view name;     // the text looked up (the form part when a control was split off)
    std::string_view control;  // control name, when the text was "form.control"
    bool has_control = false;
    uint32_t mask = 0;
    uint32_t wanted_type = 0;  // object type asked for with the form bit, 0 for any
    int32_t answer = 0;        // best answer so far and the sequence number of its node
    uint64_t answer_sequence = 0;
};

// The answer for a matching entry, or 0 to keep walking.
int32_t Answer(NamesTable* table, const Lookup& lookup, int32_t index) {
    const NameEntry& entry = table->entries[index];
    if (!(entry.kind & kNameForm)) return lookup.has_control ? 0 : index;
    int32_t answer = index << 16;
    if (lookup.has_control) {
        if (table->services.find_control == nullptr) return 0;
        int control = table->services.find_control(table->services.context, index, lookup.control);
        if (control <= 0) return 0;
        answer |= control;
    }
    if (lookup.wanted_type != 0 && ObjectTypeOf(GetNameType(table, answer)) != lookup.wanted_type) {
        return 0;
    }
    return answer;
}

// Hash-walk callback: records the node's answer when it matches and is newer than the best so
// far. Always answers 0 so that the walk sees the whole bucket.
int ConsiderNode(const void* key, const HashEntry* hash_entry) {
    auto* lookup = static_cast<Lookup*>(const_cast<void*>(key));
    const auto* node = reinterpret_cast<const NameHashNode*>(hash_entry);
    if (node->sequence < lookup->answer_sequence) return 0;
    NamesTable* table = lookup->table;
    const NameEntry& entry = table->entries[node->index];
    if (!SharesKind(entry.kind, lookup->mask)) return 0;
    bool no_case = (lookup->mask & kNameNoCase) || (entry.kind & kNameVerbatimKinds);
    if (!SameBytes(EntryName(table, entry), lookup->name, no_case)) return 0;
    int32_t answer = Answer(table, *lookup, node->index);
    if (answer != 0) {
        lookup->answer = answer;
        lookup->answer_sequence = node->sequence;
    }
    return 0;
}

}  // namespace

// ---- Set-up ----------------------------------------------------------------------------------

int InitNamesTable(NamesTable* table, NameHeap* heap) {
    const uint32_t generation = table->call_generation;  // goes on over a new start
    *table = NamesTable{};
    table->call_generation = generation + 1;
    table->heap = heap;
    InitHashTable(&table->hash, kNamesHashBuckets, kNamesHashLoadPercent);
    if (table->hash.buckets == nullptr) return kErrInterpreterOutOfMemory;
    table->entries = static_cast<NameEntry*>(PoolAlloc(kNamesGrowth * int64_t(sizeof(NameEntry))));
    if (table->entries == nullptr) {
        ReleaseHashTable(&table->hash);
        *table = NamesTable{};
        return kErrInterpreterOutOfMemory;
    }
    table->capacity = kNamesGrowth;
    table->entries[0] = NameEntry{};
    table->count = 1;
    return 0;
}

void DestroyNamesTable(NamesTable* table) {
    for (int32_t i = 1; i < table->count; ++i) {
        const NameEntry& entry = table->entries[i];
        if ((entry.kind & kNameOnDemandKinds) && (entry.state & kEntryInMemory)) {
            PoolFree(entry.native);
        }
    }
    ClearHash(table);
    ReleaseHashTable(&table->hash);
    PoolFree(table->entries);
    const uint32_t generation = table->call_generation;
    *table = NamesTable{};
    table->call_generation = generation + 1;
}

int RebuildNameHash(NamesTable* table) {
    ClearHash(table);
    for (int32_t i = 1; i < table->count; ++i) {
        if (table->entries[i].kind == 0) continue;
        NameHashNode* node = NewNode();
        if (node == nullptr) {
            ClearHash(table);
            return kErrInterpreterOutOfMemory;
        }
        InsertNode(table, node, HashName(EntryName(table, table->entries[i])), i);
    }
    return 0;
}

namespace {

// The engine's one names table.
NamesTable g_names;

}  // namespace

NamesTable* EngineNames() {
    return &g_names;
}

// ---- Names -----------------------------------------------------------------------------------

uint32_t HashName(std::string_view name) {
    return SumBytesNoCase(name.data(), name.size());
}

void NormalizeNameDashes(char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '_') text[i] = '-';
    }
}

void RestoreNameUnderscores(char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '-') text[i] = '_';
    }
}

std::string_view EntryName(const NamesTable* table, const NameEntry& entry) {
    const lstr* name = NameHeapLstr(table->heap, entry.name);
    return name == nullptr ? std::string_view() : name->view();
}

int32_t FindName(NamesTable* table, const lstr* name, uint32_t mask) {
    return FindNameBytes(table, name->text(), name->len, mask);
}

int32_t FindNameBytes(NamesTable* table, const char* name, int32_t length, uint32_t mask) {
    if (length < 0 || length > kNameTextMax) return 0;
    char text[kNameTextMax];
    std::memcpy(text, name, size_t(length));
    Lookup lookup;
    lookup.mask = mask;
    lookup.name = std::string_view(text, size_t(length));
    if (!(mask & kNameVerbatimKinds)) {
        NormalizeNameDashes(text, length);
        if (mask & kNameForm) {
            size_t dot = lookup.name.find('.');
            if (dot != std::string_view::npos) {
                lookup.control = lookup.name.substr(dot + 1);
                lookup.name = lookup.name.substr(0, dot);
                lookup.has_control = true;
            }
        }
    }
    if (mask & kNameForm) lookup.wanted_type = ObjectTypeOf(mask);
    lookup.table = table;
    // The compare callback sees every node of the bucket and keeps the newest answer.
    FindHashEntry(&table->hash, &lookup, ConsiderNode, HashName(lookup.name));
    return lookup.answer;
}

int32_t FindNextNameMatch(NamesTable* table, const lstr* prefix, int32_t after, uint32_t mask) {
    char text[kNameTextMax];
    std::string_view wanted;
    if (prefix != nullptr) {
        if (prefix->len < 0 || prefix->len > kNameTextMax) return 0;
        std::memcpy(text, prefix->text(), size_t(prefix->len));
        if (!(mask & kNameVerbatimKinds)) NormalizeNameDashes(text, prefix->len);
        wanted = std::string_view(text, size_t(prefix->len));
    }
    if (after < 0 || after + 1 >= table->count) return 0;
    uint32_t wanted_type = (mask & kNameForm) ? ObjectTypeOf(mask) : 0;
    for (int32_t i = after + 1; i < table->count; ++i) {
        const NameEntry& entry = table->entries[i];
        if (!SharesKind(entry.kind, mask)) continue;
        bool no_case = (mask & kNameNoCase) || (entry.kind & kNamePicture);
        if (!StartsWith(EntryName(table, entry), wanted, no_case)) continue;
        if ((entry.kind & kNameForm) && wanted_type != 0 &&
            ObjectTypeOf(entry.kind) != wanted_type) {
            continue;
        }
        return i;
    }
    return 0;
}

// ---- Adding ----------------------------------------------------------------------------------

int32_t AddNameEntryBytes(NamesTable* table, const char* name, int32_t length,
                          const NameEntry& templ_in, const char* info, int32_t info_length) {
    ChangeCallTargets(table);
    NameEntry templ = templ_in;  // the template may be an entry of the array about to move
    StableText stable_info(table->heap, info, info_length);
    if (stable_info.failed()) return kErrInterpreterOutOfMemory;
    uint16_t name_handle = AllocNameHeapBlock(table->heap, name, length);
    if (name_handle == 0) return kErrInterpreterOutOfMemory;
    uint16_t info_handle = 0;
    if (info != nullptr && info_length >= 0) {
        info_handle = AllocNameHeapBlock(table->heap, stable_info.get(), info_length);
        if (info_handle == 0) {
            FreeNameHeapHandle(table->heap, name_handle);
            return kErrInterpreterOutOfMemory;
        }
    }
    NameHashNode* node = NewNode();
    int32_t index = node == nullptr ? 0 : AllocNameEntry(table);
    if (index == 0) {
        PoolFree(node);
        FreeNameHeapHandle(table->heap, info_handle);
        FreeNameHeapHandle(table->heap, name_handle);
        return kErrInterpreterOutOfMemory;
    }
    NameEntry& entry = table->entries[index];
    entry = templ;
    entry.name = name_handle;
    entry.info = info_handle;
    entry.number1 = 0;
    entry.number2 = 0;
    InsertNode(table, node, HashName(EntryName(table, entry)), index);
    return index;
}

// Insertion with checks:
// 1. Refused with -3015: the module-only bits (prototype, static variable, static procedure),
//    global variables, modules, bit 0x200, kind 0, more than one of procedure, event table,
//    command, picture and form, an empty name or one longer than a work buffer.
// 2. The has-info bit is set exactly when a non-empty info is given.
// 3. A form needs an object type of 2 to 24; a template must be a form (a composite index with
//    control number 0 is accepted). The form's data starts as one zeroed control record with
//    the object type in its first word; the form layer finishes it. Returns index << 16.
// 4. An event table gets a zeroed 2304-byte table; a picture the bytes of its file, and the
//    file name without its directory as its name. Both are kept in memory only.
// 5. A procedure or command starts without a defining module.
int32_t InsertNameChecked(NamesTable* table, std::string_view name, uint32_t kind, const char* info,
                          int32_t info_length, int32_t template_index) {
    constexpr uint32_t kRefused = kNamePrototype | kNameGlobal | kNameStaticVariable |
                                  kNameStaticProcedure | kNameModule | 0x200;
    constexpr uint32_t kExclusive =
        kNameProcedure | kNameEventTable | kNameCommand | kNamePicture | kNameForm;
    uint32_t exclusive = kind & kExclusive;
    if ((kind & kRefused) || kind == 0 || (exclusive & (exclusive - 1)) != 0 || name.empty() ||
        name.size() > size_t(kNameTextMax)) {
        return kErrInvalidArgument;
    }
    if (info != nullptr && info_length < 0) info_length = int32_t(std::strlen(info));
    bool has_info = info != nullptr && info_length > 0;
    kind = has_info ? kind | kNameHasInfo : kind & ~kNameHasInfo;

    char text[kNameTextMax];
    int32_t length = int32_t(name.size());
    std::memcpy(text, name.data(), name.size());
    if (!(kind & kNameVerbatimKinds)) NormalizeNameDashes(text, length);

    NameEntry templ;
    templ.kind = kind;
    int32_t template_form = 0;
    if (kind & kNameForm) {
        uint32_t type = ObjectTypeOf(kind);
        if (type < 2 || type > 24) return kErrInvalidArgument;
        if (template_index != 0) {
            if (template_index > 0xFFFF && (template_index & 0xFFFF) != 0)
                return kErrInvalidArgument;
            template_form = PlainNameIndex(template_index);
            if (!(IsValidNameIndex(table, template_form) & kNameForm)) return kErrInvalidArgument;
        }
        auto* record = static_cast<uint8_t*>(PoolAlloc(kControlRecordBytes));
        if (record == nullptr) return kErrInterpreterOutOfMemory;
        std::memset(record, 0, kControlRecordBytes);
        record[0] = uint8_t(type);
        templ.native = record;
        templ.state = kEntryInMemory | kEntryMemoryOnly;
    } else if (kind & kNameEventTable) {
        auto* events = static_cast<uint8_t*>(PoolAlloc(kEventTableBytes));
        if (events == nullptr) return kErrInterpreterOutOfMemory;
        std::memset(events, 0, kEventTableBytes);
        templ.native = events;
        templ.state = kEntryInMemory | kEntryMemoryOnly;
    } else if (kind & kNamePicture) {
        if (table->services.load_picture == nullptr) return kErrFileNotFound;
        char path[kNameTextMax];
        int32_t path_length = 0;
        void* bytes = nullptr;
        int32_t size = 0;
        int status = table->services.load_picture(table->services.context, name, path, &path_length,
                                                  &bytes, &size);
        if (status < 0) return status;
        std::string_view file(path, size_t(path_length));
        size_t slash = file.rfind('/');
        if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
        length = int32_t(file.size());
        std::memmove(text, file.data(), file.size());
        templ.native = bytes;
        templ.state = kEntryInMemory | kEntryMemoryOnly;
        templ.data = 0;
        int32_t index = AddNameEntryBytes(table, text, length, templ, has_info ? info : nullptr,
                                          has_info ? info_length : -1);
        if (index < 0) {
            PoolFree(bytes);
            return index;
        }
        table->entries[index].number2 = size;
        return index;
    }
    int32_t index = AddNameEntryBytes(table, text, length, templ, has_info ? info : nullptr,
                                      has_info ? info_length : -1);
    if (index < 0) {
        PoolFree(templ.native);
        return index;
    }
    if (kind & kNameEventTable) table->entries[index].number2 = kEventTableBytes;
    if (kind & kNameForm) {
        table->entries[index].number2 = kControlRecordBytes;
        if (table->services.init_form != nullptr) {
            int status = table->services.init_form(table->services.context, index, template_form);
            if (status < 0) {
                DropData(table, index);
                RemoveEntry(table, index);
                return status;
            }
        }
        return index << 16;
    }
    return index;
}

// ---- Deleting --------------------------------------------------------------------------------

// Deletion, by kind, in this order of tests:
// 1. Form: the event tables named like the form, or like it followed by '.', go with it; the
//    form layer releases its links and strings; the data is dropped.
// 2. Global variable: `rc` (index 1) is never deleted; without force a global that a loaded
//    module uses is kept; else its cell is released.
// 3. Picture: data dropped, its bitmap released.
// 4. Event table: every table that inherits from it loses its parent and becomes memory-only
//    (one that cannot be paged in stops the deletion); the data is dropped.
// 5. DLL function: its prototype and DLL link go; without force, when a module refers to it,
//    only the DLL-function bit is cleared and the entry stays as a name without definition.
// 6. Procedure or command: without force, kept while a module refers to it.
// 7. DLL: the library is released and every function it registered is deleted.
// Then the name, the info and the hash node go and the entry is freed.
int32_t DeleteNameEntry(NamesTable* table, int32_t index, bool force) {
    ChangeCallTargets(table);
    if (index > 0xFFFF && (index & 0xFFFF) != 0) return kErrInvalidNameIndex;
    index = PlainNameIndex(index);
    uint32_t kind = IsValidNameIndex(table, index);
    if (kind == 0) return kErrInvalidNameIndex;

    if (kind & kNameForm) {
        std::string_view form = EntryName(table, table->entries[index]);
        char form_name[kNameTextMax];
        size_t form_length = form.size();
        std::memcpy(form_name, form.data(), form_length);
        form = std::string_view(form_name, form_length);
        for (int32_t i = 1; i < table->count; ++i) {
            // Plain event tables only, so the deletion never recurses further.
            uint32_t other = table->entries[i].kind;
            if (i == index || !(other & kNameEventTable) || (other & kNameForm)) continue;
            std::string_view name = EntryName(table, table->entries[i]);
            if (name == form || (name.size() > form.size() && name.substr(0, form.size()) == form &&
                                 name[form.size()] == '.')) {
                DeleteNameEntry(table, i, true);
            }
        }
        Release(table, index, kind);
        DropData(table, index);
    } else if (kind & kNameGlobal) {
        if (index == kRcIndex) return index;
        if (!force && ModuleRefersTo(table, index)) return 0;
        Release(table, index, kind);
    } else if (kind & kNamePicture) {
        DropData(table, index);
        Release(table, index, kind);
    } else if (kind & kNameEventTable) {
        for (int32_t i = 1; i < table->count; ++i) {
            if (i == index || !(table->entries[i].kind & kNameEventTable)) continue;
            int status = PageIn(table, i);
            if (status < 0) return status;
            NameEntry& child = table->entries[i];
            if (EventTableParent(child) == index) {
                auto* data = static_cast<uint8_t*>(child.native);
                data[0] = data[1] = 0;
                child.state |= kEntryMemoryOnly;
            }
        }
        DropData(table, index);
    } else if (kind & kNameDllFunction) {
        NameEntry& entry = table->entries[index];
        FreeNameHeapHandle(table->heap, EntryHigh16(entry.data));
        entry.data = 0;
        entry.native = nullptr;
        Release(table, index, kind);
        if (!force && ModuleRefersTo(table, index)) {
            entry.kind &= ~kNameDllFunction;
            return 0;
        }
    } else if (kind & (kNameProcedure | kNameCommand)) {
        if (!force && ModuleRefersTo(table, index)) return 0;
    } else if (kind & kNameDll) {
        Release(table, index, kind);
        table->entries[index].native = nullptr;
        for (int32_t i = 1; i < table->count; ++i) {
            const NameEntry& function = table->entries[i];
            if (i != index && (function.kind & kNameDllFunction) &&
                !(function.kind & (kNameDll | kNameForm)) && EntryLink16(function.data) == index) {
                DeleteNameEntry(table, i, true);
            }
        }
    }
    RemoveEntry(table, index);
    return index;
}

// ---- Renaming and info -----------------------------------------------------------------------

int RekeyNameEntry(NamesTable* table, int32_t index, uint32_t kind, const char* info,
                   int32_t info_length, const lstr* new_name) {
    ChangeCallTargets(table);
    index = PlainNameIndex(index);
    if (IsValidNameIndex(table, index) == 0) return kErrInvalidNameIndex;
    char text[kNameTextMax];
    std::string_view name =
        new_name != nullptr ? new_name->view() : EntryName(table, table->entries[index]);
    if (name.size() > size_t(kNameTextMax)) return kErrInvalidArgument;
    int32_t length = int32_t(name.size());
    std::memcpy(text, name.data(), name.size());
    if (!(kind & kNameVerbatimKinds)) NormalizeNameDashes(text, length);

    bool has_info = info != nullptr && info_length > 0;
    StableText stable_info(table->heap, info, has_info ? info_length : 0);
    if (stable_info.failed()) return kErrInterpreterOutOfMemory;
    uint16_t name_handle = AllocNameHeapBlock(table->heap, text, length);
    if (name_handle == 0) return kErrInterpreterOutOfMemory;
    uint16_t info_handle = 0;
    if (has_info) {
        info_handle = AllocNameHeapBlock(table->heap, stable_info.get(), info_length);
        if (info_handle == 0) {
            FreeNameHeapHandle(table->heap, name_handle);
            return kErrInterpreterOutOfMemory;
        }
    }
    NameHashNode* node = NewNode();
    if (node == nullptr) {
        FreeNameHeapHandle(table->heap, info_handle);
        FreeNameHeapHandle(table->heap, name_handle);
        return kErrInterpreterOutOfMemory;
    }
    NameEntry& entry = table->entries[index];
    RemoveNode(table, HashName(EntryName(table, entry)), index);
    FreeNameHeapHandle(table->heap, entry.name);
    FreeNameHeapHandle(table->heap, entry.info);
    entry.kind = has_info ? kind | kNameHasInfo : kind & ~kNameHasInfo;
    entry.name = name_handle;
    entry.info = info_handle;
    InsertNode(table, node, HashName(std::string_view(text, size_t(length))), index);
    return 0;
}

int SetNameInfo(NamesTable* table, int32_t index, const char* info, int32_t length) {
    index = PlainNameIndex(index);
    if (IsValidNameIndex(table, index) == 0) return kErrInvalidNameIndex;
    if (info == nullptr || length <= 0) {
        NameEntry& entry = table->entries[index];
        FreeNameHeapHandle(table->heap, entry.info);
        entry.info = 0;
        entry.kind &= ~kNameHasInfo;
        return 0;
    }
    if (table->entries[index].info == 0) {
        uint16_t handle = AllocNameHeapBlock(table->heap, info, length);
        if (handle == 0) return kErrInterpreterOutOfMemory;
        table->entries[index].info = handle;
    } else if (SetNameHeapData(table->heap, table->entries[index].info, info, length) != 0) {
        return kErrInterpreterOutOfMemory;
    }
    table->entries[index].kind |= kNameHasInfo;
    return 0;
}

namespace {

// A form's event tables are named like the form or like "form.control..."; renaming the form
// renames them, and one whose new name is already an event table is deleted instead.
void RenameFormEventTables(NamesTable* table, std::string_view old_form,
                           std::string_view new_form) {
    for (int32_t i = 1; i < table->count; ++i) {
        if (!(table->entries[i].kind & kNameEventTable)) continue;
        std::string_view name = EntryName(table, table->entries[i]);
        if (!(name == old_form ||
              (name.size() > old_form.size() && name.substr(0, old_form.size()) == old_form &&
               name[old_form.size()] == '.'))) {
            continue;
        }
        LstrWork renamed;
        std::string_view rest = name.substr(old_form.size());
        if (new_form.size() + rest.size() > size_t(kNameTextMax)) continue;
        std::memcpy(renamed.bytes, new_form.data(), new_form.size());
        std::memcpy(renamed.bytes + new_form.size(), rest.data(), rest.size());
        renamed.len = int32_t(new_form.size() + rest.size());
        int32_t existing = FindName(table, renamed, kNameEventTable);
        if (existing != 0 && existing != i) {
            DeleteNameEntry(table, i, true);
            continue;
        }
        const NameEntry& entry = table->entries[i];
        LstrWork info;
        info.assign(NameHeapLstr(table->heap, entry.info) != nullptr
                        ? NameHeapLstr(table->heap, entry.info)->view()
                        : std::string_view(""));
        RekeyNameEntry(table, i, entry.kind, info.bytes, info.len, renamed);
    }
}

}  // namespace

int ReplaceNameEntry(NamesTable* table, const lstr* new_name, int32_t index, const char* info,
                     int32_t info_length, int32_t template_index) {
    ChangeCallTargets(table);
    index = PlainNameIndex(index);
    uint32_t kind = IsValidNameIndex(table, index);
    if (kind == 0) return kErrInvalidNameIndex;
    if (new_name->len < 0 || new_name->len > kNameTextMax) return kErrInvalidArgument;
    if ((kind & kNameEventTable) || ((kind & kNameForm) && template_index == 0)) {
        // The event tables of a menu template keep their names when it is renamed.
        if ((kind & kNameForm) && ObjectTypeOf(kind) != kTypeMenu) {
            LstrWork old_form;
            old_form.assign(EntryName(table, table->entries[index]));
            LstrWork new_form;
            new_form.assign(new_name->view());
            NormalizeNameDashes(new_form.bytes, new_form.len);
            RenameFormEventTables(table, old_form.view(), new_form.view());
        }
        return RekeyNameEntry(table, index, kind, info, info_length, new_name);
    }
    int status = PageIn(table, index);
    if (status < 0) return status;
    table->entries[index].state |= kEntryMemoryOnly;
    int32_t fresh = InsertNameChecked(table, new_name->view(), kind & ~kNameHasInfo, info,
                                      info_length, template_index);
    if (fresh < 0) return fresh;
    fresh = PlainNameIndex(fresh);
    if (fresh != index) {
        // The old index takes the new entry; the old data, now at the other index, goes.
        NameEntry& a = table->entries[index];
        NameEntry& b = table->entries[fresh];
        RemoveNode(table, HashName(EntryName(table, a)), index);
        RemoveNode(table, HashName(EntryName(table, b)), fresh);
        NameEntry swap = a;
        a = b;
        b = swap;
        NameHashNode* node_a = NewNode();
        NameHashNode* node_b = NewNode();
        assert(node_a != nullptr && node_b != nullptr);  // two were just freed
        InsertNode(table, node_a, HashName(EntryName(table, table->entries[index])), index);
        InsertNode(table, node_b, HashName(EntryName(table, table->entries[fresh])), fresh);
        DeleteNameEntry(table, fresh, true);
        // The bitmap cached under the old index was made from the old data.
        if (kind & kNamePicture) Release(table, index, kNamePicture);
    }
    return 0;
}

// ---- Purging ---------------------------------------------------------------------------------

namespace {

constexpr int32_t kEventSlots = 575;
constexpr int32_t kEventSlotsOffset = 4;  // after the parent and the reserved 16-bit words

void Unmark(NamesTable* table, int32_t index) {
    index = PlainNameIndex(index);
    if (index >= 1 && index < table->count) table->entries[index].kind &= ~kNameMark;
}

// Clears the slots of every event table that name an entry that is gone (plain indexes only:
// module << 16 | symbol bindings are left alone). A table that cannot be paged in is skipped.
void ClearDanglingEventSlots(NamesTable* table) {
    for (int32_t i = 1; i < table->count; ++i) {
        if (!(table->entries[i].kind & kNameEventTable) || PageIn(table, i) < 0) continue;
        NameEntry& events = table->entries[i];
        auto* data = static_cast<uint8_t*>(events.native);
        bool changed = false;
        for (int32_t slot = 0; slot < kEventSlots; ++slot) {
            uint8_t* word = data + kEventSlotsOffset + 4 * slot;
            uint32_t value = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                             uint32_t(word[3]) << 24;
            if (value == 0 || value > 0xFFFF || IsValidNameIndex(table, int32_t(value)) != 0) {
                continue;
            }
            std::memset(word, 0, 4);
            changed = true;
        }
        if (changed) table->entries[i].state |= kEntryMemoryOnly;
    }
}

}  // namespace

void PurgeUnusedNames(NamesTable* table) {
    ChangeCallTargets(table);
    const NamesServices& services = table->services;
    for (int32_t i = 1; i < table->count; ++i) {
        NameEntry& entry = table->entries[i];
        // A DLL function is defined by its library (or by the program when the link is -1).
        bool defined = (entry.kind & kNameDllFunction)
                           ? EntryLink16(entry.data) != 0
                           : services.defined_by_module != nullptr &&
                                 services.defined_by_module(services.context, i);
        bool code = (entry.kind & (kNameProcedure | kNameCommand)) && !defined;
        if (code || (entry.kind & (kNameGlobal | kNamePicture))) entry.kind |= kNameMark;
    }
    if (services.report_used != nullptr) services.report_used(services.context, table, Unmark);
    bool deleted_code = false;
    for (int32_t i = 1; i < table->count; ++i) {
        uint32_t kind = table->entries[i].kind;
        if (!(kind & kNameMark)) continue;
        table->entries[i].kind = kind & ~kNameMark;
        bool keep_picture =
            (kind & kNamePicture) && StartsWith(EntryName(table, table->entries[i]), "_", false);
        if (keep_picture || i == kRcIndex) continue;
        if (DeleteNameEntry(table, i, true) == i && (kind & (kNameProcedure | kNameCommand))) {
            deleted_code = true;
        }
    }
    if (deleted_code) ClearDanglingEventSlots(table);
}

// ---- Texts and types -------------------------------------------------------------------------

uint32_t GetNameType(NamesTable* table, int32_t index) {
    uint32_t kind = IsValidNameIndex(table, index);
    if (index <= 0xFFFF || (index & 0xFFFF) == 0) return kind;
    if (!(kind & kNameForm) || table->services.control_type == nullptr) return 0;
    int type = table->services.control_type(table->services.context, index >> 16, index & 0xFFFF);
    if (type <= 0) return 0;
    return kNameForm | uint32_t(type) << kNameObjectTypeShift;
}

int32_t GetNameText(NamesTable* table, int32_t index, char* out, int32_t size) {
    uint32_t kind = IsValidNameIndex(table, index);
    if (kind == 0) return 0;
    std::string_view name = EntryName(table, table->entries[PlainNameIndex(index)]);
    int32_t length = 0;
    auto put = [&](std::string_view text) {
        size_t n = std::min(text.size(), size_t(size - length));
        std::memcpy(out + length, text.data(), n);
        length += int32_t(n);
    };
    if (index <= 0xFFFF || (index & 0xFFFF) == 0) {
        put(name);
        return length;
    }
    if (!(kind & kNameForm) || table->services.control_name == nullptr) return 0;
    char control[kNameTextMax];
    int control_length =
        table->services.control_name(table->services.context, index >> 16, index & 0xFFFF, control);
    if (control_length < 0) return 0;
    put(name);
    put(".");
    put(std::string_view(control, size_t(control_length)));
    return length;
}

int32_t GetNameInfo(NamesTable* table, int32_t index, char* out, int32_t size) {
    if (IsValidNameIndex(table, index) == 0) return 0;
    const lstr* info = NameHeapLstr(table->heap, table->entries[PlainNameIndex(index)].info);
    if (info == nullptr) return 0;
    int32_t n = std::min(info->len, size);
    std::memcpy(out, info->text(), size_t(n));
    return n;
}

}  // namespace engine
