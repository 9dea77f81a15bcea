// What the storage allocator needs of tables. A table may keep its record data blocks on lists
// of its own (heads in its definition) instead of the database's shared lists (heads in the
// header); the allocator moves blocks between lists and must find every head that names a block
// it releases. The tables implement this; the header points at the directory of loaded ones.
#pragma once

#include <cstdint>

namespace symstore {

class TableBlockLists {
public:
    virtual bool KeepsOwnLists() const = 0;
    virtual int32_t RoomListHead() const = 0;
    virtual void SetRoomListHead(int32_t position) = 0;
    virtual int32_t FullListHead() const = 0;
    virtual void SetFullListHead(int32_t position) = 0;
    // Sends changed heads to the file (marks the definition's block dirty).
    virtual void MarkListsDirty() = 0;

protected:
    ~TableBlockLists() = default;
};

// The header's array of table objects, in directory order; entries not loaded are null.
class TableDirectory {
public:
    virtual int32_t LoadedTableSlots() const = 0;
    virtual TableBlockLists* LoadedTable(int32_t i) = 0;

protected:
    ~TableDirectory() = default;
};

}  // namespace symstore
