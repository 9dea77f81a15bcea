// HeaderBlock: the 512-byte header at the start of block 0 of a database file, which names the
// file's format, block size and length, and holds the table directory and the heads of every
// block list the storage allocator keeps. All integers little-endian; 16-bit fields unsigned,
// 32-bit fields signed; -1 is "none".
//
//   offset  width    field
//   0       4        magic, the bytes "NXDB"
//   4       2        format version, written as 1000 (a higher one is refused at open)
//   6       2        block size B (512..65535)
//   8       4        file end: the file's length, a multiple of B
//   12      2        application version (0 at creation)
//   14      32       application type text, cut to 32 bytes
//   46      1        0: ends the application type
//   47      1        open-for-writing marker: 1 while written blocks are not flushed yet
//   48      1        creation parameter B (0..4)
//   49      1        creation parameter A (0..4)
//   50      2        number of tables in the directory (0..64)
//   52      64 x 4   directory: byte-form position of each table definition; unused entries 0
//   308     4        head of the free-block list
//   312     4        head of the shared list of record data blocks with room
//   316     4        head of the shared list of full record data blocks
//   320     4        head of the catalog chain; 512 when the rest of block 0 is its first block
//   324     4        position of the first table definition (tables chain in creation order)
//   328     4        position of the last table definition
//   332     96       comment text, cut to 96 bytes
//   428     1        0: ends the comment
//   429     1        reserved (0)
//   430     2        application type number (0 at creation)
//   432     80       reserved (0)
//
// A file is trusted only as far as Validate() checked it: the block size, the file end (a
// multiple of B, at least one block, and no block position beyond 28 bits), the table count and
// every directory entry and list head (inside the file) are checked whenever an image is
// attached or loaded.
#pragma once

#include <cstdint>
#include <string_view>

#include <memory>
#include <vector>

#include "ext/symstore/blocks/block_object.h"
#include "ext/symstore/database/table_block_lists.h"

namespace symstore {

class TableObject;
struct Database;

namespace header {
inline constexpr int32_t kMagic = 0;
inline constexpr int32_t kVersion = 4;
inline constexpr int32_t kBlockSize = 6;
inline constexpr int32_t kFileEnd = 8;
inline constexpr int32_t kAppVersion = 12;
inline constexpr int32_t kAppType = 14;
inline constexpr int32_t kAppTypeLength = 32;
inline constexpr int32_t kAppTypeEnd = 46;
inline constexpr int32_t kMarker = 47;
inline constexpr int32_t kParameterB = 48;
inline constexpr int32_t kParameterA = 49;
inline constexpr int32_t kTableCount = 50;
inline constexpr int32_t kDirectory = 52;
inline constexpr int32_t kMaxTables = 64;
inline constexpr int32_t kFreeHead = 308;
inline constexpr int32_t kRoomHead = 312;
inline constexpr int32_t kFullHead = 316;
inline constexpr int32_t kCatalogHead = 320;
inline constexpr int32_t kFirstTable = 324;
inline constexpr int32_t kLastTable = 328;
inline constexpr int32_t kComment = 332;
inline constexpr int32_t kCommentLength = 96;
inline constexpr int32_t kCommentEnd = 428;
inline constexpr int32_t kAppTypeNumber = 430;
inline constexpr int32_t kSize = 512;

inline constexpr uint8_t kMagicBytes[4] = {'N', 'X', 'D', 'B'};
inline constexpr uint16_t kFormatVersion = 1000;
inline constexpr int32_t kMaxCreationParameter = 4;
// The rest of block 0 becomes the first catalog block when at least this much is left.
inline constexpr int32_t kMinFirstCatalog = 256;
}  // namespace header

class HeaderBlock : public BlockObject, public TableDirectory {
public:
    // An object without an image, to be loaded from block 0.
    HeaderBlock();
    ~HeaderBlock() override;
    // A private image: all zero, then the application type (cut to 32 bytes), B, the two
    // creation parameters, magic and version 1000.
    HeaderBlock(std::string_view application_type, int32_t block_size, int parameter_a,
                int parameter_b);
    // A header over an existing 512-byte image that it does not own (Validate checks it).
    explicit HeaderBlock(uint8_t* image);

    bool IsSlotted() const override { return false; }
    int32_t Size() const override { return header::kSize; }
    int Validate() const override;

    bool HasMagic() const;
    void SetMagic();
    uint16_t Version() const;
    void SetVersion(uint16_t version);
    int32_t BlockSize() const;
    void SetBlockSize(int32_t block_size);
    int32_t FileEnd() const;
    void SetFileEnd(int32_t file_end);
    uint16_t ApplicationVersion() const;
    void SetApplicationVersion(uint16_t version);
    // The application type: an entry point of this interface; so far only its tests read or
    // write it.
    std::string_view ApplicationType() const;
    void SetApplicationType(std::string_view text);
    uint8_t Marker() const;
    void SetMarker(uint8_t marker);
    uint8_t ParameterA() const;
    uint8_t ParameterB() const;
    int32_t TableCount() const;
    void SetTableCount(int32_t count);
    int32_t DirectoryEntry(int32_t i) const;
    void SetDirectoryEntry(int32_t i, int32_t position);
    int32_t FreeHead() const;
    void SetFreeHead(int32_t position);
    int32_t RoomHead() const;
    void SetRoomHead(int32_t position);
    int32_t FullHead() const;
    void SetFullHead(int32_t position);
    int32_t CatalogHead() const;
    void SetCatalogHead(int32_t position);
    int32_t FirstTable() const;
    void SetFirstTable(int32_t position);
    int32_t LastTable() const;
    void SetLastTable(int32_t position);
    std::string_view Comment() const;
    void SetComment(std::string_view text);
    uint16_t ApplicationTypeNumber() const;
    void SetApplicationTypeNumber(uint16_t number);

    // Whether `position` lies in -1..file end, as every stored head must.
    bool IsHeadInFile(int32_t position) const;

    // The table objects, one per directory entry, loaded on demand (for the allocator's list
    // moves and the table lookups).
    TableDirectory* Tables() { return this; }
    int32_t LoadedTableSlots() const override;
    TableBlockLists* LoadedTable(int32_t i) override;
    // The loaded table object of entry i, or null.
    TableObject* TableAt(int32_t i);
    // Index of the loaded table with this name (letter case aside), or -3921.
    int FindTableIndex(std::string_view name) const;
    // The same, loading the definitions not loaded yet from their directory positions.
    int FindTable(Database db, std::string_view name);
    // Appends a directory entry for a table stored at `position`: -3929 for a taken name,
    // -3947 past 64 tables.
    int AddTableEntry(const TableObject& table, int32_t position);
    int RemoveTableEntry(int32_t i);
    // Lets go of every table object (before the cache goes).
    void ClearTables() const;

private:
    int32_t GetField32(int32_t offset) const;
    void SetField32(int32_t offset, int32_t value);

    // Rebuilt by Validate, which runs whenever the header image is attached or loaded.
    mutable std::vector<std::unique_ptr<TableObject>> tables_;
};

// Writes the image of block 0 of a new database into `block` (block_size bytes): the header of
// HeaderBlock(type, B, A, Bp) with file end B, every list head -1, no tables and the marker 0,
// and, when at least 256 bytes remain behind the header, an empty first catalog data block there
// (next -1) with the catalog head 512; else the catalog head is -1.
void FormatNewDatabase(uint8_t* block, std::string_view application_type, int32_t block_size,
                       int parameter_a, int parameter_b);

}  // namespace symstore
