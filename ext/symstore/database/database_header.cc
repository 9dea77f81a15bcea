/*
 * Reads and writes the header's fields in place at fixed offsets, checks the header image, and
 * keeps table objects in memory beside the directory. Slot i of tables_ stands for directory entry
 * i, so adding or removing a table changes both. Validate fills the slots with objects that have
 * no image, FindTable loads them from their directory positions, and FindTableIndex sees only the
 * loaded ones. The plain setters change bytes and nothing else; AddTableEntry and RemoveTableEntry
 * also mark the header dirty. FormatNewDatabase builds block 0 of a new file.
 */
#include "ext/symstore/database/database_header.h"

#include <algorithm>
#include <memory>
#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/data_block.h"
#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace header;

namespace {

// Copies at most `width` bytes of `text` to `field`, zero-fills the rest of it and the
// terminator byte after it.
void PutCutText(uint8_t* field, int32_t width, std::string_view text) {
    size_t n = std::min(text.size(), static_cast<size_t>(width));
    // The extra byte is the terminator. For the application type this clears bytes 14 to 46 and
    // stops just short of the marker at 47.
    std::memset(field, 0, static_cast<size_t>(width) + 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n > 0) std::memcpy(field, text.data(), n);
}

// The view points into the image and holds only as long as the image does. It ends at the first
// zero byte, or at `width` when the text fills the field.
std::string_view GetCutText(const uint8_t* field, int32_t width) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string_view(text, strnlen(text, static_cast<size_t>(width)));
}

}  // namespace

HeaderBlock::HeaderBlock() = default;
HeaderBlock::~HeaderBlock() = default;

HeaderBlock::HeaderBlock(std::string_view application_type, int32_t block_size,
                         int parameter_a, int parameter_b) {
    // A constructor cannot return the error, so the fields are just left unset.
    if (ReserveBlockObject(kSize) < 0) return;
    uint8_t* image = Data();
    PutCutText(image + kAppType, kAppTypeLength, application_type);
    SetBlockSize(block_size);
    image[kParameterA] = static_cast<uint8_t>(parameter_a);
    image[kParameterB] = static_cast<uint8_t>(parameter_b);
    SetMagic();
    SetVersion(kFormatVersion);
    SetApplicationVersion(0);
}

HeaderBlock::HeaderBlock(uint8_t* image) {
    AttachImage(image, kSize);
}

int32_t HeaderBlock::GetField32(int32_t offset) const { return GetI32(ConstData() + offset); }
void HeaderBlock::SetField32(int32_t offset, int32_t value) { PutI32(Data() + offset, value); }

bool HeaderBlock::HasMagic() const {
    return std::memcmp(ConstData() + kMagic, kMagicBytes, sizeof kMagicBytes) == 0;
}
void HeaderBlock::SetMagic() { std::memcpy(Data() + kMagic, kMagicBytes, sizeof kMagicBytes); }
uint16_t HeaderBlock::Version() const { return GetU16(ConstData() + kVersion); }
void HeaderBlock::SetVersion(uint16_t version) { PutU16(Data() + kVersion, version); }
int32_t HeaderBlock::BlockSize() const { return GetU16(ConstData() + kBlockSize); }
// The field has 16 bits: 65535 is the largest size it can hold, and 65536 would be stored as 0.
// The range has to be checked before the call, as CreateDatabaseFile does.
void HeaderBlock::SetBlockSize(int32_t block_size) {
    PutU16(Data() + kBlockSize, static_cast<uint16_t>(block_size));
}
int32_t HeaderBlock::FileEnd() const { return GetField32(kFileEnd); }
void HeaderBlock::SetFileEnd(int32_t file_end) { SetField32(kFileEnd, file_end); }
uint16_t HeaderBlock::ApplicationVersion() const { return GetU16(ConstData() + kAppVersion); }
void HeaderBlock::SetApplicationVersion(uint16_t version) {
    PutU16(Data() + kAppVersion, version);
}
std::string_view HeaderBlock::ApplicationType() const {
    return GetCutText(ConstData() + kAppType, kAppTypeLength);
}
void HeaderBlock::SetApplicationType(std::string_view text) {
    PutCutText(Data() + kAppType, kAppTypeLength, text);
}
uint8_t HeaderBlock::Marker() const { return ConstData()[kMarker]; }
void HeaderBlock::SetMarker(uint8_t marker) { Data()[kMarker] = marker; }
uint8_t HeaderBlock::ParameterA() const { return ConstData()[kParameterA]; }
uint8_t HeaderBlock::ParameterB() const { return ConstData()[kParameterB]; }
int32_t HeaderBlock::TableCount() const { return GetU16(ConstData() + kTableCount); }
void HeaderBlock::SetTableCount(int32_t count) {
    PutU16(Data() + kTableCount, static_cast<uint16_t>(count));
}
// The index is not checked. Entry 63 lies at 52 + 4 * 63 = 304, the last one before the free-list
// head at 308; an index of 64 would read that head.
int32_t HeaderBlock::DirectoryEntry(int32_t i) const { return GetField32(kDirectory + 4 * i); }
void HeaderBlock::SetDirectoryEntry(int32_t i, int32_t position) {
    SetField32(kDirectory + 4 * i, position);
}
int32_t HeaderBlock::FreeHead() const { return GetField32(kFreeHead); }
void HeaderBlock::SetFreeHead(int32_t position) { SetField32(kFreeHead, position); }
int32_t HeaderBlock::RoomHead() const { return GetField32(kRoomHead); }
void HeaderBlock::SetRoomHead(int32_t position) { SetField32(kRoomHead, position); }
int32_t HeaderBlock::FullHead() const { return GetField32(kFullHead); }
void HeaderBlock::SetFullHead(int32_t position) { SetField32(kFullHead, position); }
int32_t HeaderBlock::CatalogHead() const { return GetField32(kCatalogHead); }
void HeaderBlock::SetCatalogHead(int32_t position) { SetField32(kCatalogHead, position); }
int32_t HeaderBlock::FirstTable() const { return GetField32(kFirstTable); }
void HeaderBlock::SetFirstTable(int32_t position) { SetField32(kFirstTable, position); }
int32_t HeaderBlock::LastTable() const { return GetField32(kLastTable); }
void HeaderBlock::SetLastTable(int32_t position) { SetField32(kLastTable, position); }
std::string_view HeaderBlock::Comment() const {
    return GetCutText(ConstData() + kComment, kCommentLength);
}
void HeaderBlock::SetComment(std::string_view text) {
    PutCutText(Data() + kComment, kCommentLength, text);
}
uint16_t HeaderBlock::ApplicationTypeNumber() const {
    return GetU16(ConstData() + kAppTypeNumber);
}
void HeaderBlock::SetApplicationTypeNumber(uint16_t number) {
    PutU16(Data() + kAppTypeNumber, number);
}

bool HeaderBlock::IsHeadInFile(int32_t position) const {
    return position >= kNoPosition && position <= FileEnd();
}

int HeaderBlock::Validate() const {
    // An object without an image has nothing to check and passes.
    if (!ConstData()) return kOk;
    // The capacity test comes first, so that no field is read from an image shorter than the
    // header.
    if (ImageCapacity() < kSize || !HasMagic()) return kErrDbMagic;
    if (ParameterB() > kMaxCreationParameter || ParameterA() > kMaxCreationParameter ||
        FileEnd() < 0)
        return kErrDbHeaderInvalid;
    // Everything later divides by B and indexes blocks by the file end: a damaged file must not
    // get that far with a block size or length that no database can have.
    int32_t block_size = BlockSize();
    // The minimum size is tested first, which also keeps a block size of 0 from reaching the
    // division. With B = 8192 a file end of 16384 passes, while 20480 leaves a remainder of 4096
    // and is refused.
    if (block_size < kMinBlockSize || FileEnd() < block_size || FileEnd() % block_size != 0 ||
        FileEnd() - block_size >= kBlockPositionLimit)
        return kErrDbHeaderInvalid;
    if (TableCount() > kMaxTables) return kErrDbTooManyTables;
    for (int32_t i = 0; i < TableCount(); ++i)
        if (!IsHeadInFile(DirectoryEntry(i))) return kErrDbInvalidSeekPosition;
    for (int32_t head : {RoomHead(), FullHead(), FreeHead(), FirstTable(), LastTable()})
        if (!IsHeadInFile(head)) return kErrDbInvalidSeekPosition;
    // Every earlier table object is destroyed here, so pointers obtained from TableAt do not
    // outlive a new check of the header. The new objects are empty; no table definition is read
    // yet.
    tables_.clear();
    for (int32_t i = 0; i < TableCount(); ++i) tables_.push_back(std::make_unique<TableObject>());
    return kOk;
}

void HeaderBlock::ClearTables() const { tables_.clear(); }

int32_t HeaderBlock::LoadedTableSlots() const { return static_cast<int32_t>(tables_.size()); }

// Null means either that the index is out of range or that the table in this slot has no image
// yet.
TableObject* HeaderBlock::TableAt(int32_t i) {
    if (i < 0 || i >= LoadedTableSlots()) return nullptr;
    TableObject* table = tables_[static_cast<size_t>(i)].get();
    return table->ConstData() ? table : nullptr;
}

TableBlockLists* HeaderBlock::LoadedTable(int32_t i) { return TableAt(i); }

int HeaderBlock::FindTableIndex(std::string_view name) const {
    // An empty name matches no table, not even one whose stored name is empty.
    if (name.empty()) return kErrDbTableNotFound;
    for (int32_t i = 0; i < LoadedTableSlots(); ++i) {
        const TableObject& table = *tables_[static_cast<size_t>(i)];
        if (!table.ConstData()) continue;
        std::string_view other = table.Name();
        // The lengths must be compared first: std::equal reads as many bytes from `name` as
        // `other` has.
        if (other.size() == name.size() &&
            std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                return FoldByte(static_cast<uint8_t>(a)) == FoldByte(static_cast<uint8_t>(b));
            }))
            return i;
    }
    return kErrDbTableNotFound;
}

// Loads every definition that has no image yet, not just the one asked for, and then searches by
// name. Tables already loaded are left alone.
int HeaderBlock::FindTable(Database db, std::string_view name) {
    for (int32_t i = 0; i < LoadedTableSlots() && i < TableCount(); ++i) {
        TableObject& table = *tables_[static_cast<size_t>(i)];
        if (table.ConstData()) continue;
        // Usable positions are narrower here than in IsHeadInFile: -1, 0 (the header's own block)
        // and the file end itself are all passed over. A slot that fails is put back to having no
        // image, so the next call tries it again.
        int32_t position = DirectoryEntry(i);
        // A definition that does not load is passed over.
        if (position <= 0 || position >= FileEnd() ||
            table.LoadBlockObject(*db.cache, position) < 0)
            table.AttachImage(nullptr, 0);
    }
    return FindTableIndex(name);
}

// The name check covers loaded tables only. A caller that needs it to cover the whole directory
// runs FindTable first, which loads the rest.
int HeaderBlock::AddTableEntry(const TableObject& table, int32_t position) {
    if (FindTableIndex(table.Name()) >= 0) return kErrDbTableExists;
    int32_t count = TableCount();
    if (count >= kMaxTables) return kErrDbTooManyTables;
    // The old count is the new entry's index: with 3 tables the entry goes to index 3 and the
    // count becomes 4.
    SetTableCount(count + 1);
    SetDirectoryEntry(count, position);
    MarkObjectDirty();
    while (LoadedTableSlots() < count) tables_.push_back(std::make_unique<TableObject>());
    // The slots were filled up to `count` first, so this object lands at the same index as its
    // directory entry.
    auto entry = std::make_unique<TableObject>();
    entry->AssignTable(table);
    tables_.push_back(std::move(entry));
    return kOk;
}

// Closes the gap so that the used entries stay contiguous: removing entry 0 of {a, b, c} leaves
// {b, c, 0} and a count of 2. Indexes above i drop by one, so those held by callers go stale. Only
// the directory and the table object change here; the table's blocks are not touched.
int HeaderBlock::RemoveTableEntry(int32_t i) {
    int32_t count = TableCount();
    if (i < 0 || i >= count) return kErrDbTableNotFound;
    for (int32_t j = i; j + 1 < count; ++j) SetDirectoryEntry(j, DirectoryEntry(j + 1));
    SetDirectoryEntry(count - 1, 0);
    SetTableCount(count - 1);
    MarkObjectDirty();
    // Destroys the table object of entry i. The others stay at their addresses, since the vector
    // holds pointers, and move down in step with the directory.
    if (i < LoadedTableSlots()) tables_.erase(tables_.begin() + i);
    return kOk;
}

void FormatNewDatabase(uint8_t* block, std::string_view application_type, int32_t block_size,
                       int parameter_a, int parameter_b) {
    std::memset(block, 0, static_cast<size_t>(block_size));
    HeaderBlock made(application_type, block_size, parameter_a, parameter_b);
    std::memcpy(block, made.ConstData(), kSize);
    // From here the fields are set in the caller's block; `made` only supplied the first 512
    // bytes.
    HeaderBlock header(block);
    // The new file consists of block 0 alone.
    header.SetFileEnd(block_size);
    header.SetFreeHead(kNoPosition);
    header.SetRoomHead(kNoPosition);
    header.SetFullHead(kNoPosition);
    header.SetFirstTable(kNoPosition);
    header.SetLastTable(kNoPosition);
    header.SetMarker(0);
    // A block of 512 bytes leaves nothing behind the header, so the catalog head becomes -1. A
    // block of 8192 leaves 7680 bytes, which become the first catalog block at position 512. The
    // smallest block size that gets one is 768.
    if (block_size - kSize >= kMinFirstCatalog) {
        header.SetCatalogHead(kSize);
        DataBlock catalog;
        PutI32(block + kSize + data_block::kNext, kNoPosition);
        catalog.InitDataBlockImage(block + kSize, block_size - kSize);
    } else {
        header.SetCatalogHead(kNoPosition);
    }
}

}  // namespace symstore
