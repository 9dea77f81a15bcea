// Database files are outside input: a damaged or foreign file must open with an error or read
// cleanly, never read outside a block. The input is written to a file, opened read-only with
// its header checked, and then every block is read by its kind: data blocks with every item,
// position sets as single sets and as chains, the free list and the record lists through the
// allocator (whose changes stay in the cache: this cache has no writer).
#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/data_block.h"
#include "ext/symstore/blocks/database_handle.h"
#include "ext/symstore/database/database_header.h"
#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/position_chain.h"
#include "ext/symstore/database/position_set.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/database/table_records.h"
#include "fuzz/replay.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Reads every item of a data block, and every item of a record block as a position set too.
uint32_t ReadDataBlock(HeaderBlock& header, DatabaseCache& cache, int32_t image,
                       BlockKind kind) {
    DataBlock block;
    if (LoadListBlock(header, cache, block, image, kind) < 0) return 0;
    uint32_t sum = static_cast<uint32_t>(block.FreeSpace());
    for (int32_t slot = 0; slot < block.SlotEntries(); ++slot) {
        int32_t length = block.ItemLength(slot);
        const uint8_t* item = block.ItemPointer(slot);
        if (!item) continue;
        for (int32_t i = 0; i < length; ++i) sum += item[i];
        if (kind != BlockKind::kRecordData) continue;
        int32_t first[4];
        sum += static_cast<uint32_t>(ReadSetPositions(header, cache, image + slot, first, 4));
        sum += static_cast<uint32_t>(CountChainPositions(header, cache, image + slot));
        sum += static_cast<uint32_t>(PositionAtOrdinal(header, cache, image + slot, 1));
    }
    return sum;
}

uint32_t ReadEveryBlock(HeaderBlock& header, DatabaseCache& cache) {
    int32_t size = header.BlockSize();
    uint32_t sum = 0;
    for (int32_t at = size; at < header.FileEnd(); at += size) {
        uint8_t* block = cache.FetchCacheBlock(at, true);
        if (!block) break;  // the file is shorter than its header says
        int32_t image = at + kKindWordSize;
        switch (KindOfBlock(block)) {
        case BlockKind::kFree:
            sum += GetU32(block + kKindWordSize);
            break;
        case BlockKind::kCatalog:
        case BlockKind::kRecordData:
            sum += ReadDataBlock(header, cache, image, KindOfBlock(block));
            break;
        case BlockKind::kPositionSet: {
            PositionSetBlock set;
            if (LoadPositionSet(header, cache, set, image) == 0)
                sum += static_cast<uint32_t>(set.PositionAt(set.Count() - 1));
            sum += static_cast<uint32_t>(CountChainPositions(header, cache, image));
            break;
        }
        default:
            break;
        }
    }
    if (header.CatalogHead() == header::kSize)
        sum += ReadDataBlock(header, cache, header::kSize, BlockKind::kCatalog);
    return sum;
}

// Reads every table the directory names: its records along the chain, and each index from its
// first entry on, looking its first record up again by its key.
uint32_t ReadTables(HeaderBlock& header, DatabaseCache& cache) {
    constexpr int32_t kSteps = 2000;
    Database db{&header, &cache};
    uint32_t sum = 0;
    header.FindTable(db, "\x01");  // loads every definition that loads
    for (int32_t i = 0; i < header.LoadedTableSlots(); ++i) {
        TableObject* table = header.TableAt(i);
        if (!table) continue;
        RecordBuffer record;
        int32_t at = table->FirstRecord();
        for (int32_t steps = 0; at > 0 && steps < kSteps; ++steps) {
            if (ReadRecordAt(db, *table, at, record) < 0) break;
            sum += static_cast<uint32_t>(record.RecordLength());
            at = GetI32(record.ConstData());
        }
        for (int32_t k = 0; k < table->IndexCount(); ++k) {
            IndexAccess* access = table->Index(k).GetIndexAccess(db, *table);
            if (!access) continue;
            int rc = access->First(db);
            int32_t first = access->CurrentPosition();
            for (int32_t steps = 0; rc == 0 && steps < kSteps; ++steps) {
                sum += static_cast<uint32_t>(access->CurrentPosition());
                rc = access->Next(db);
            }
            if (first > 0 && ReadRecordAt(db, *table, first, record) == 0)
                sum += static_cast<uint32_t>(access->Search(db, record, first, 1));
        }
    }
    return sum;
}

// Drives the allocator over the file's own lists; every result is an error code or a success.
void ChangeInCache(HeaderBlock& header, DatabaseCache& cache) {
    uint8_t item[30] = {1, 2, 3};
    StoredItem stored;
    StoreCatalogItem(header, cache, item, sizeof item, &stored);
    if (StoreItem(header, cache, item, sizeof item, nullptr, nullptr, &stored) == 0)
        DeleteStoredItem(header, cache, stored.position, nullptr);
    AllocatedBlock block;
    if (AllocateBlock(header, cache, BlockKind::kBTreeNode, &block) == 0)
        FreeBlock(header, cache, block.position);
    int32_t head = header.RoomHead();
    if (head > 0) {
        DeleteStoredItem(header, cache, head, nullptr);
        AddPositionToChain(header, cache, &head, 4, nullptr);
        RemovePositionFromChain(header, cache, &head, 4, nullptr);
    }
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    static TempDir dir("nxfuzz.");
    static const std::string path = dir.File("fuzz.db");
    int out = CreateDatabaseHandle(path.c_str());
    if (out < 0) return 0;
    WriteAll(out, data, static_cast<int32_t>(size));
    NXFILECLOSE(out);

    int handle = OpenDatabaseHandle(path.c_str(), true);
    if (handle < 0) return 0;
    uint8_t first[header::kSize];
    if (NXFILEREAD(handle, first, header::kSize) == header::kSize) {
        HeaderBlock probe(first);
        if (probe.Validate() == 0) {
            NodePool pool;
            DatabaseCache cache(pool);
            int32_t block_size = probe.BlockSize();
            if (cache.InitCache(nullptr, handle, block_size, 16 * block_size) == 0) {
                {
                    HeaderBlock header;
                    if (header.LoadRawBlockObject(cache, 0) == 0) {
                        KeepBlock(header.Block());
                        volatile uint32_t sink = ReadEveryBlock(header, cache);
                        sink = sink + ReadTables(header, cache);
                        (void)sink;
                        ChangeInCache(header, cache);
                    }
                    header.ClearTables();
                }
                cache.CloseCache(false);
            }
        }
    }
    NXFILECLOSE(handle);
    return 0;
}
