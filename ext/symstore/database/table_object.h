// TableObject: the in-memory view of one stored table definition: a 96-byte header, one
// 48-byte field definition per field in field order, then one 96-byte index definition per
// index. Size = 96 + 48 x fields + 96 x indexes.
//
//   offset  width   field
//   0       4       next table definition in creation order (-1 none)
//   4       4       previous table definition (-1 none)
//   8       2       number of fields (at most 1024)
//   10      2       number of indexes (at most 256)
//   12      4       size F of a record's fixed part
//   16      4       head of the free record slots of a table without variable fields (-1 none)
//   20      4       number of records
//   24      4       first record (-1 none)
//   28      4       last record (-1 none)
//   32      32      table name, at most 32 characters, padded with 0 bytes
//   64      1       0: ends the name
//   65      1       reserved, 0
//   66      2       table flags; bit 0: the table keeps its own record-block lists (68, 72)
//   68      4       head of the table's own list of record data blocks with room (<= 0 none)
//   72      4       head of the table's own list of full record data blocks
//   76      20      reserved, 0
//
// ValidateTable runs whenever a definition is loaded or changed: it checks the counts and
// positions, that the definition fits the bytes it came from, and rebuilds the field and index
// views and the record layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ext/symstore/blocks/block_object.h"
#include "ext/symstore/database/field_definition.h"
#include "ext/symstore/database/index_definition.h"
#include "ext/symstore/database/record_layout.h"
#include "ext/symstore/database/table_block_lists.h"

namespace symstore {

namespace table_image {
inline constexpr int32_t kNext = 0;
inline constexpr int32_t kPrevious = 4;
inline constexpr int32_t kFieldCount = 8;
inline constexpr int32_t kIndexCount = 10;
inline constexpr int32_t kFixedSize = 12;
inline constexpr int32_t kFreeSlots = 16;
inline constexpr int32_t kRecordCount = 20;
inline constexpr int32_t kFirstRecord = 24;
inline constexpr int32_t kLastRecord = 28;
inline constexpr int32_t kName = 32;
inline constexpr int32_t kNameLength = 32;
inline constexpr int32_t kFlags = 66;
inline constexpr int32_t kRoomHead = 68;
inline constexpr int32_t kFullHead = 72;
inline constexpr int32_t kHeaderSize = 96;
inline constexpr int32_t kMaxFields = 1024;
inline constexpr int32_t kMaxIndexes = 256;
inline constexpr uint16_t kOwnBlockLists = 0x0001;
}  // namespace table_image

class TableObject : public BlockObject, public TableBlockLists {
public:
    TableObject() = default;
    ~TableObject() override = default;

    bool IsSlotted() const override { return true; }
    int32_t Size() const override;
    int Validate() const override { return const_cast<TableObject*>(this)->ValidateTable(); }

    // An owned, cleared 96-byte definition with the name (cut to 32) and the flags.
    int InitTableObject(std::string_view name, uint16_t flags);
    // Shares the other's stored image (and block) and its current record position.
    int AssignTable(const TableObject& other);

    int ValidateTable();
    void ComputeFixedLayout();

    void SetTableName(std::string_view name);
    std::string_view Name() const;
    int FindFieldByName(std::string_view name) const;
    int FindIndexByName(std::string_view name) const;

    int AddFieldDefinition(std::string_view name, FieldType type, int32_t length, uint8_t flags);
    int AddFieldFromDefinition(const uint8_t* definition);
    // Up to six key field names.
    int AddIndexDefinition(std::string_view name, IndexKind kind, uint8_t flags, int32_t size,
                           const std::vector<std::string_view>& key_names);
    int AddIndexFromDefinition(const uint8_t* definition);

    int32_t FieldCount() const;
    int32_t IndexCount() const;
    FieldDefinition& Field(int32_t i) { return *fields_[static_cast<size_t>(i)]; }
    IndexDefinition& Index(int32_t i) { return *indexes_[static_cast<size_t>(i)]; }
    const RecordLayout& Layout() const { return layout_; }
    int32_t FixedPartSize() const;
    int32_t RecordCount() const;
    int32_t FirstRecord();
    int32_t LastRecord();
    int32_t FreeSlotHead() const;
    int32_t CurrentPosition() const { return current_; }
    void SetCurrentPosition(int32_t position) { current_ = position; }
    // How many times a record of this table was added, changed or removed through this object
    // (in memory only), for the caches of what its records hold (name_by_id_cache.h).
    uint32_t RecordChanges() const { return record_changes_; }
    void NoteRecordChange() { ++record_changes_; }
    uint16_t TableFlags() const;

    // The allocator's view of the table's own block lists.
    bool KeepsOwnLists() const override;
    int32_t RoomListHead() const override;
    void SetRoomListHead(int32_t position) override;
    int32_t FullListHead() const override;
    void SetFullListHead(int32_t position) override;
    void MarkListsDirty() override { MarkObjectDirty(); }

private:
    int32_t Field32(int32_t offset) const;
    void SetField32(int32_t offset, int32_t value);
    // Makes the image an owned copy of `size` bytes, keeping the present bytes.
    int ResizeImage(int32_t size);
    int32_t FieldOffset(int32_t i) const { return table_image::kHeaderSize + 48 * i; }
    int32_t IndexOffset(int32_t i) const;

    std::vector<std::unique_ptr<FieldDefinition>> fields_;
    std::vector<std::unique_ptr<IndexDefinition>> indexes_;
    RecordLayout layout_;
    int32_t current_ = -1;
    uint32_t record_changes_ = 0;
};

}  // namespace symstore
