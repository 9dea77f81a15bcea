/*
 * Finds a form's controls by name through a hash table kept in one heap block. The block starts
 * with the chain heads, followed by entries linked by offsets from its start. It is built on the
 * first lookup by two walks over the form's window tree, one to measure and one to fill, and stays
 * until it is discarded; the next lookup then builds it afresh. A change to an object's name or to
 * the tree therefore calls for DiscardFormNameTable.
 */
#include "desktop/objects/object_name_table.h"

#include <cstring>

#include "common/block_heap.h"
#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_name_hash.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// Entry fields, from the entry's offset.
constexpr int32_t kEntryNext = 0;
constexpr int32_t kEntryId = 4;
constexpr int32_t kEntryLength = 8;
constexpr int32_t kEntryName = 12;

// Copies the bytes because an offset in the block need not be aligned for an int32_t.
int32_t ReadWord(const char* table, int32_t at) {
    int32_t value = 0;
    std::memcpy(&value, table + at, sizeof value);
    return value;
}

void WriteWord(char* table, int32_t at, int32_t value) {
    std::memcpy(table + at, &value, sizeof value);
}

// The walk's state: the form whose table is built, the block (0 while measuring) and the
// running offset.
struct TableWalk {
    const WindowRecord* form;
    int32_t table;
    int32_t offset;
};

intptr_t AddEntryStep(WindowRecord* object, void* data) {
    auto* walk = static_cast<TableWalk*>(data);
    return AddObjectNameEntry(object, walk->form, walk->table, &walk->offset);
}

// Only forms of the object model keep a table; a form an extension library hosts finds its
// controls itself.
bool KeepsNameTable(const WindowRecord* form) {
    // Null is allowed, so callers can pass on the result of a form search untested.
    return form != nullptr && form->object_type == kTypeForm && !HasApiHost(form);
}

// Measures, allocates and fills the form's table; 0 or -3002.
int32_t BuildNameTable(WindowRecord* form) {
    // Entries start after the heads, so no entry has offset 0 and 0 can mark the end of a chain.
    TableWalk walk{form, 0, kNameTableHeadBytes};
    FindInWindowTree(form, &walk, &AddEntryStep, false, false);
    const int32_t size = walk.offset;
    const int32_t table = AllocBlock(nullptr, size, 0, 0);
    if (table == 0) return kErrInterpreterOutOfMemory;
    // Zeroed heads make all chains empty before the first entry is linked.
    std::memset(GetBlockData(table), 0, size_t(size));
    // The offset starts over, and the second walk must meet the same objects and names as the
    // first, or the entries would not fit the measured size.
    walk = TableWalk{form, table, kNameTableHeadBytes};
    FindInWindowTree(form, &walk, &AddEntryStep, false, false);
    form->name_table = table;
    return 0;
}

}  // namespace

intptr_t AddObjectNameEntry(WindowRecord* object, const WindowRecord* form, int32_t table,
                            int32_t* offset) {
    // The form itself, editor windows and the parts of a combo cannot be found by name.
    if (object == form || IsEditorWindowObject(object) || ComboOfPart(object) != nullptr) return 0;
    const std::string_view name = GetPropertyString(object, kPropName);
    if (name.empty()) return 0;
    const int32_t at = *offset;
    *offset += NameTableEntryRoom(int32_t(name.size()));
    // While measuring, only the offset moves on. The room has to cover 12 bytes of fields, the
    // name and its terminator, at least 15 bytes for "Ok".
    if (table == 0) return 0;
    // Nothing allocates in the string space during the walk, so the block stays where it is.
    char* data = GetBlockData(table);
    const int32_t head = HashObjectName(name) * 4;
    // The new entry goes to the front of its chain, so of two objects with the same name the one
    // walked later is found first.
    WriteWord(data, at + kEntryNext, ReadWord(data, head));
    WriteWord(data, at + kEntryId, object->id);
    WriteWord(data, at + kEntryLength, int32_t(name.size()));
    std::memcpy(data + at + kEntryName, name.data(), name.size());
    data[at + kEntryName + int32_t(name.size())] = 0;
    WriteWord(data, head, at);
    return 0;
}

int32_t LookUpFormObjectName(WindowRecord* form, std::string_view name, int32_t bucket,
                             int32_t excluded_id) {
    if (!KeepsNameTable(form)) return 0;
    if (bucket < 0 || bucket >= kNameTableBuckets) return 0;
    if (form->name_table == 0) {
        // The error code leaves through the same result as an id, so callers must not take a
        // nonzero result for a found object.
        if (const int32_t status = BuildNameTable(form); status != 0) return status;
    }
    const char* data = GetBlockData(form->name_table);
    for (int32_t at = ReadWord(data, bucket * 4); at != 0; at = ReadWord(data, at + kEntryNext)) {
        const int32_t id = ReadWord(data, at + kEntryId);
        const std::string_view entry(data + at + kEntryName,
                                     size_t(ReadWord(data, at + kEntryLength)));
        // The bytes must match exactly, although names differing only in case share a chain.
        // Skipping excluded_id lets a caller look for another object with the same name.
        if (entry == name && (excluded_id == 0 || id != excluded_id)) return id;
    }
    return 0;
}

int32_t FindFormObjectByName(std::string_view name, int32_t bucket, int32_t excluded_id) {
    WindowRecord* current = CurrentWindow();
    if (current == nullptr) return 0;
    return LookUpFormObjectName(FindObjectForm(current), name, bucket, excluded_id);
}

void DiscardFormNameTable(WindowRecord* object) {
    // Any object of the form will do, and FreeObjectNameTable accepts null when there is no form.
    if (object != nullptr) FreeObjectNameTable(FindObjectForm(object));
}

void FreeObjectNameTable(WindowRecord* object) {
    if (object == nullptr || object->name_table == 0) return;
    FreeBlockHandle(object->name_table);
    // Clearing the handle makes a second call harmless and tells the next lookup to rebuild.
    object->name_table = 0;
}

}  // namespace desktop
