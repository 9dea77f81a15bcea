// The names table: the engine's one dictionary of everything a macro refers to by name
// (commands, procedures, global variables, event tables, forms and their controls, pictures,
// modules, extension libraries and their functions).
//
// Each thing is an entry addressed by its names index, a small positive number that stays fixed
// while the entry lives (compiled modules, event tables and the state file store it). Entry 0 is
// reserved and never valid. Forms and their controls are also addressed by a composite index,
// form index << 16 | control number (0 = the form itself); every operation that takes an index
// accepts both.
//
// Three pieces: an entry array (it moves when it grows: never keep an entry pointer across a
// call that can add), the names heap holding each entry's name and info text, and a hash index
// over the names. The hash of a name is the sum of its upper-cased bytes, so lookups with and
// without regard to case land in the same bucket; among equal matches the one added last wins.
//
// Names are stored normalised: every kind except module, picture and DLL has each '_' turned
// into '-'. Lookups normalise a copy of the caller's text, never the text itself.
//
// Invariants: 1 <= count <= capacity <= 32767 (the state file keeps them in signed 16-bit
// words); an entry below count with kind 0 is on the free list (linked through the low 16 bits
// of its data word) and in no hash bucket; every other entry below count has a name handle and
// exactly one hash node.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/hash_table.h"
#include "engine/macro/core/names_heap.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Kind bits of an entry; the same bits are the masks of every lookup.
enum NameKind : uint32_t {
    kNameProcedure = 0x1,
    kNamePrototype = 0x2,  // module symbols only
    kNameGlobal = 0x4,
    kNameEventTable = 0x8,
    kNameCommand = 0x10,
    kNameStaticVariable = 0x20,   // module symbols only
    kNameStaticProcedure = 0x40,  // module symbols only
    kNameModule = 0x80,
    kNamePicture = 0x100,
    kNameForm = 0x400,  // bits 11 to 15 hold the object type of the form or control
    kNameHasInfo = 0x10000,
    kNameFunctionTarget = 0x20000,  // module symbols only
    kNameDllFunction = 0x40000,     // together with procedure or command
    kNameDll = 0x80000,
    kNameControlRef = 0x100000,  // module symbols only
    kNameMark = 0x80000000u,     // on an entry: purge mark; in a mask: compare without case
};
inline constexpr uint32_t kNameNoCase = 0x80000000u;
inline constexpr int kNameObjectTypeShift = 11;
inline constexpr uint32_t kNameObjectTypeBits = 0xF800;
// Kinds whose data lives in the state file and is paged in on demand.
inline constexpr uint32_t kNameOnDemandKinds =
    kNameModule | kNameEventTable | kNamePicture | kNameForm;
// Kinds whose names keep their underscores and always match without regard to case.
inline constexpr uint32_t kNameVerbatimKinds = kNameModule | kNamePicture | kNameDll;

// State bits of on-demand entries.
enum EntryState : uint16_t {
    kEntryInMemory = 1,
    kEntryHasDefinit = 2,
    kEntryHasDefmain = 4,
    kEntryMemoryOnly = 8,  // not backed by the open state file, never evicted
    kEntryResident = 0x10,
};

inline constexpr int32_t kNamesMaxEntries = 32767;
inline constexpr int32_t kNamesGrowth = 50;
inline constexpr int32_t kNameTextMax = 1024;  // names and info texts, as the work buffers carry
inline constexpr int32_t kEventTableBytes = 2304;
inline constexpr int32_t kControlRecordBytes = 120;

// An entry as kept in memory. Its 24-byte state-file layout is drawn in names_records.h; the
// native pointer never reaches a file.
struct NameEntry {
    uint32_t kind = 0;
    uint16_t name = 0;    // names-heap handle of the name
    uint16_t info = 0;    // names-heap handle of the info text, 0 when none
    int32_t number1 = 0;  // packed size (event tables, forms) or a free number for macros
    int32_t number2 = 0;  // data size (on-demand kinds) or a second free number
    // procedure/command: module index (low 16, signed) | code offset << 16;
    // DLL function: DLL index (low 16) | prototype handle << 16; global: global-cell index;
    // on-demand kinds: file offset of the data in the open state file.
    uint32_t data = 0;
    uint16_t state = 0;  // EntryState bits; a p-code procedure's argument-bit mask
    uint8_t extra = 0;   // a p-code procedure's minimum argument count
    uint8_t reserved = 0;
    // The data block of an on-demand entry whose state has kEntryInMemory, the library handle of
    // a DLL, or the bound entry of a DLL function (null until its first call).
    void* native = nullptr;
};

inline int16_t EntryLink16(uint32_t data) {
    return static_cast<int16_t>(data & 0xFFFF);
}
inline uint16_t EntryHigh16(uint32_t data) {
    return static_cast<uint16_t>(data >> 16);
}

struct NamesTable;

// What the names table needs of the layers that own forms, pictures, modules, event-table
// paging, global cells and libraries. Every hook is optional; a missing one behaves as noted.
struct NamesServices {
    void* context = nullptr;
    // Control number (> 0) of the form's control whose name property is exactly `name`; 0 when
    // there is none; a negative error when the form cannot be paged in. Missing: 0.
    int (*find_control)(void* context, int32_t form, std::string_view name) = nullptr;
    // Object type of control `control` (> 0) of the form, 0 when there is no such control or the
    // form cannot be paged in. Missing: 0.
    int (*control_type)(void* context, int32_t form, int32_t control) = nullptr;
    // The control's name into `out` (at most kNameTextMax bytes); its length, or a negative
    // error. Missing: empty.
    int (*control_name)(void* context, int32_t form, int32_t control, char* out) = nullptr;
    // Brings an on-demand entry's data into memory (sets kEntryInMemory and native); 0 or a
    // paging error. Missing: data not in memory gives -33 "Error reading file".
    int (*page_in)(void* context, int32_t index) = nullptr;
    // Drops an entry's cached data. Missing: a block in memory is freed.
    void (*drop_data)(void* context, int32_t index) = nullptr;
    // True when a loaded module's symbol refers to the entry (globals: kinds 36 and 164;
    // procedures, commands and DLL functions: kind 35). Missing: false.
    bool (*module_refers_to)(void* context, int32_t index) = nullptr;
    // Before a form or picture goes, or a DLL function or DLL is unbound, or a global loses its
    // cell: frees what the owning layer keeps for it (module links to a form, control string
    // properties, a loaded bitmap, a global cell, a loaded library). Missing: nothing.
    void (*release)(void* context, int32_t index, uint32_t kind) = nullptr;
    // Finishes a new form at `form` (default properties, name property, registration), copying
    // the controls of `template_form` when it is not 0; 0 or an error. Missing: the form keeps
    // its one zeroed control record with the object type in its first word.
    int (*init_form)(void* context, int32_t form, int32_t template_form) = nullptr;
    // Finds a picture file by name (NORVEXBITMAPS search, absolute path) and reads it: the path
    // into `path` (at most kNameTextMax bytes) with its length, the bytes in a new sub-allocator
    // block. 0 or an error. Missing: -2 "File not found".
    int (*load_picture)(void* context, std::string_view name, char* path, int32_t* path_length,
                        void** data, int32_t* size) = nullptr;
    // True when a loaded module defines the procedure or command. Missing: false.
    bool (*defined_by_module)(void* context, int32_t index) = nullptr;
    // Calls `unmark(table, index)` for every entry that something still uses: the pictures
    // named by picture properties of the forms' controls (stopping at the first form that
    // cannot be paged in) and the entries that loaded modules' symbols link to. Missing: none.
    void (*report_used)(void* context, NamesTable* table,
                        void (*unmark)(NamesTable* table, int32_t index)) = nullptr;
};

struct NameHashNode;

struct NamesTable {
    NameEntry* entries = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;      // entries used, entry 0 included
    int32_t free_head = 0;  // first free entry, 0 when none
    int16_t reserved = 0;   // kept through the state file unchanged
    NameHeap* heap = nullptr;
    // Hash index over the names: nodes of {chain link, hash, names index, sequence number}.
    ChainedHashTable hash = {};
    uint64_t hash_sequence = 0;
    NamesServices services;
    // Goes up at every change that may move where a call by name goes: an entry added,
    // changed, renamed or removed, a procedure bound, taken over or unbound, a module's image
    // loaded, paged in, paged out or freed. The interpreter keeps the targets its call sites
    // found together with the value it found them at and uses none found at an older value.
    // It never goes back: a table read from a state file goes on from the old table's value.
    uint32_t call_generation = 0;
};

// What every change of the kind above calls.
inline void ChangeCallTargets(NamesTable* table) {
    ++table->call_generation;
}

inline constexpr uint32_t kNamesHashBuckets = 2000;
inline constexpr int32_t kNamesHashLoadPercent = 75;

// Sets up the hash index and the entry array with entry 0 over `heap`; 0 or -3002.
int InitNamesTable(NamesTable* table, NameHeap* heap);
// Frees the entry array, the hash index and every data block in memory (not the heap).
void DestroyNamesTable(NamesTable* table);
// Empties the hash index and inserts every valid entry in index order; 0 or -3002 (the index
// is then empty).
int RebuildNameHash(NamesTable* table);
// The engine's table over the engine's names heap.
NamesTable* EngineNames();

// Sum of the upper-cased bytes.
uint32_t HashName(std::string_view name);
// '_' -> '-' in place, and back.
void NormalizeNameDashes(char* text, int32_t length);
void RestoreNameUnderscores(char* text, int32_t length);

// A composite index (form << 16 | control) names its form's entry.
inline int32_t PlainNameIndex(int32_t index) {
    return index > 0xFFFF ? index >> 16 : index;
}
// Inline, as every call by names index looks its target up.
// The entry's kind when 1 <= index < count (a composite index uses its form part), else 0.
inline uint32_t IsValidNameIndex(const NamesTable* table, int32_t index) {
    index = PlainNameIndex(index);
    if (index < 1 || index >= table->count) return 0;
    return table->entries[index].kind;
}
// The entry of a valid plain index (composite: its form), else null. Valid until the next add.
inline NameEntry* GetNameEntry(NamesTable* table, int32_t index) {
    index = PlainNameIndex(index);
    if (index < 1 || index >= table->count || table->entries[index].kind == 0) return nullptr;
    return &table->entries[index];
}
// The stored name of a valid entry.
std::string_view EntryName(const NamesTable* table, const NameEntry& entry);

// Names index of the first entry whose kind shares a bit with `mask` and whose name matches
// (forms as composite indexes; "form.control" finds a control when the mask has the form bit);
// 0 when none. The name is not changed.
int32_t FindName(NamesTable* table, const lstr* name, uint32_t mask);
int32_t FindNameBytes(NamesTable* table, const char* name, int32_t length, uint32_t mask);
// The next index above `after` whose kind shares a bit with the mask and whose name starts
// with the prefix (null: any); 0 at the end. Plain indexes, forms included.
int32_t FindNextNameMatch(NamesTable* table, const lstr* prefix, int32_t after, uint32_t mask);

// Adds an entry copied from the template under the (already normalised) name with the info
// text (info_length < 0: none); numbers 1 and 2 start at 0. The new index or -3002, in which
// case nothing is left behind.
int32_t AddNameEntryBytes(NamesTable* table, const char* name, int32_t length,
                          const NameEntry& templ, const char* info, int32_t info_length);

// Checks the kind, builds the entry's data and adds it; see names_table.cc. The index
// (composite for forms), -3015 for a bad kind or name, -3002 for memory, or a loader's error.
int32_t InsertNameChecked(NamesTable* table, std::string_view name, uint32_t kind, const char* info,
                          int32_t info_length, int32_t template_index);

// The index when the entry was deleted, 0 when it was kept because a loaded module refers to
// it, -3029 for a bad index or a control, or the paging error that stopped the deletion.
int32_t DeleteNameEntry(NamesTable* table, int32_t index, bool force);

// New name (null: the current one, normalised again for the kind) and info (a non-empty info
// sets the has-info bit, else none); 0 or -3002 with the entry unchanged.
int RekeyNameEntry(NamesTable* table, int32_t index, uint32_t kind, const char* info,
                   int32_t info_length, const lstr* new_name);
// 0, -3029 for a bad index, -3002 when the text cannot be stored. An empty info removes it.
int SetNameInfo(NamesTable* table, int32_t index, const char* info, int32_t length);
// Renames an event table or form in place, or re-creates a picture or templated form under
// the same index; 0 or an error.
int ReplaceNameEntry(NamesTable* table, const lstr* new_name, int32_t index, const char* info,
                     int32_t info_length, int32_t template_index);

// Deletes what nothing uses: procedures and commands that no loaded module defines, global
// variables and pictures that nothing refers to (pictures whose names begin with '_' are kept).
// Event-table slots left pointing at deleted procedures or commands are cleared. No entry keeps
// the mark bit afterwards.
void PurgeUnusedNames(NamesTable* table);

// Name text (a control: "form.control"), empty for a bad index; into `out`, returns the length
// (at most kNameTextMax + 1 + kNameTextMax bytes are written).
int32_t GetNameText(NamesTable* table, int32_t index, char* out, int32_t size);
// Kind bits; for a control 0x400 | its object type << 11; 0 for a bad index or a control
// beyond the form.
uint32_t GetNameType(NamesTable* table, int32_t index);
// Info text, empty when none or for a bad index; into `out`, returns the length.
int32_t GetNameInfo(NamesTable* table, int32_t index, char* out, int32_t size);

}  // namespace engine
