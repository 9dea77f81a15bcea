/*
 * Pages the data of names entries in from the open state file and frees it again under a byte
 * limit. LoadNameData goes through the hook to PageIn, which makes room, reads and checks the
 * block, hangs it on the entry and puts the index at the front of the ring. The ring and the where
 * map describe the same set of indexes, so they are changed together. Blocks belong to the
 * entries, not to the ring. InstallCacheServices must run before the names table can page.
 */
#include "engine/macro/modules/module_cache.h"

#include <cstring>
#include <memory>

#include "common/error_codes.h"
#include "common/messages.h"
#include "common/suballoc.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/modules/run_length.h"
#include "platform/os/os_file.h"

namespace engine {

namespace {

constexpr uint16_t kUncounted = kEntryMemoryOnly | kEntryResident;
constexpr const char* kRetryTitle = "Error";

// These kinds lie run-length packed on disk: number 1 is the packed length and number 2 the
// unpacked one. Other kinds are stored as they are, number 2 bytes long.
bool IsPackedKind(uint32_t kind) {
    return kind & (kNameEventTable | kNameForm);
}

// Reads exactly `count` bytes at `offset`; false on any shortfall.
bool ReadAt(int fd, int64_t offset, void* out, int64_t count) {
    if (fd < 0 || OsSeek(fd, offset, 0) != offset) return false;
    return OsRead(fd, out, count) == count;
}

void Unlink(ModuleCache& cache, int32_t index) {
    auto it = cache.where.find(index);
    if (it == cache.where.end()) return;
    cache.ring.erase(it->second);
    cache.where.erase(it);
}

void Touch(ModuleCache& cache, int32_t index) {
    auto it = cache.where.find(index);
    if (it != cache.where.end()) {
        // Splicing moves the list node without invalidating iterators, so the one held in the map
        // stays right.
        cache.ring.splice(cache.ring.begin(), cache.ring, it->second);
        return;
    }
    cache.ring.push_front(index);
    cache.where[index] = cache.ring.begin();
}

// Frees the data block of entry `index` (when it has one in memory).
void FreeEntryBlock(NamesTable* names, int32_t index) {
    // The data word is left alone, so the block can be read again from its file offset; ring
    // membership is the caller's to undo.
    NameEntry* entry = GetNameEntry(names, index);
    if (!entry) return;
    ChangeCallTargets(names);  // a module's image goes
    if (entry->state & kEntryInMemory) PoolFree(entry->native);
    entry->native = nullptr;
    entry->state &= uint16_t(~kEntryInMemory);
}

int32_t PageIn(Interpreter& in, int32_t index) {
    NameEntry* entry = GetNameEntry(in.names, index);
    if (!entry || !(entry->kind & kNameOnDemandKinds)) return kErrInvalidArgument;
    if (entry->state & kEntryInMemory) {
        Touch(in.cache, index);
        return 0;
    }
    // Room is made before the read, while this entry is not yet in memory, so the block about to
    // arrive cannot be chosen for eviction.
    ReserveCacheSpace(in, entry->number2);
    entry = GetNameEntry(in.names, index);
    int32_t status = 0;
    void* block = ReadEntryDataFromFile(in.cache.paging_fd, *entry, &status);
    // A failed read may be retried (a removable disk put back); cancel leaves the data on disk.
    while (!block && status == kErrReadingFile &&
           in.host->AskYesNo(kRetryTitle, GetErrorMessage(kErrSpillFileIo, nullptr))) {
        // Looked up again by index, since a pointer from before the question would not survive a
        // move of the entry array.
        entry = GetNameEntry(in.names, index);
        block = ReadEntryDataFromFile(in.cache.paging_fd, *entry, &status);
    }
    if (!block) return status;
    entry = GetNameEntry(in.names, index);
    entry->native = block;
    entry->state |= kEntryInMemory;
    ChangeCallTargets(in.names);
    if (entry->kind & kNameModule) {
        auto* image = static_cast<ModuleImage*>(block);
        image->names_index = index;
        image->resident = entry->state & kEntryResident;
    }
    Touch(in.cache, index);
    return 0;
}

int PageInHook(void* context, int32_t index) {
    auto& in = *static_cast<Interpreter*>(context);
    const int32_t status = PageIn(in, index);
    // The macro that needed the data stops with the error shown.
    if (status != 0 && in.frames.depth > 0) in.HaltMacroWithError(status);
    return status;
}

void DropHook(void* context, int32_t index) {
    auto& in = *static_cast<Interpreter*>(context);
    Unlink(in.cache, index);
    FreeEntryBlock(in.names, index);
}

bool Evictable(Interpreter& in, int32_t index) {
    const NameEntry* entry = GetNameEntry(in.names, index);
    if (!entry || !(entry->kind & kNameOnDemandKinds) || !(entry->state & kEntryInMemory)) {
        return false;
    }
    if (entry->state & kUncounted) return false;
    return !(entry->kind & kNameModule) || IsModuleIdle(in, index);
}

}  // namespace

int32_t LoadNameData(NamesTable* names, int32_t index) {
    const NameEntry* entry = GetNameEntry(names, index);
    if (!entry) return kErrInvalidArgument;
    if (names->services.page_in) return names->services.page_in(names->services.context, index);
    return (entry->state & kEntryInMemory) ? 0 : kErrReadingFile;
}

void MakeNameDataResident(NamesTable* names, int32_t index) {
    ChangeCallTargets(names);
    NameEntry* entry = GetNameEntry(names, index);
    if (!entry || !(entry->state & kEntryInMemory)) return;
    // The block stays in the ring; the bit alone ends its counting. With the offset zeroed,
    // nothing ties it to the older data on disk.
    entry->state |= kEntryMemoryOnly;
    entry->data = 0;
}

void InstallCacheServices(Interpreter& in) {
    in.names->services.page_in = PageInHook;
    in.names->services.drop_data = DropHook;
}

void RegisterCacheBlock(Interpreter& in, int32_t index) {
    Touch(in.cache, index);
}

// Neither the limit nor Evictable is asked here, so the caller must know that the block is no
// longer in use.
void EvictEntry(Interpreter& in, int32_t index) {
    Unlink(in.cache, index);
    FreeEntryBlock(in.names, index);
}

int64_t CountedCacheBytes(Interpreter& in) {
    int64_t total = 0;
    for (int32_t index : in.cache.ring) {
        const NameEntry* entry = GetNameEntry(in.names, index);
        if (entry && (entry->state & kEntryInMemory) && !(entry->state & kUncounted)) {
            total += entry->number2;
        }
    }
    return total;
}

void ReserveCacheSpace(Interpreter& in, int64_t incoming) {
    ModuleCache& cache = in.cache;
    if (cache.limit <= 0) return;
    int64_t total = CountedCacheBytes(in) + incoming;
    auto it = cache.ring.end();
    // Walks from the back. With a limit of 204800, 200000 bytes counted and 10000 incoming, the
    // total is 210000 and at least 5200 bytes have to go. Skipped entries keep their place.
    while (total > cache.limit && it != cache.ring.begin()) {
        --it;
        const int32_t index = *it;
        if (!Evictable(in, index)) continue;
        total -= GetNameEntry(in.names, index)->number2;
        // The call returns the element after the removed one, so the next step back lands on the
        // one before it: removing C from A, B, C gives the end, then B.
        it = cache.ring.erase(it);
        cache.where.erase(index);
        FreeEntryBlock(in.names, index);
    }
}

void SetCacheLimit(Interpreter& in, int64_t limit) {
    const bool evict = in.cache.limit != 0 && limit != 0;
    in.cache.limit = limit;
    if (evict) ReserveCacheSpace(in, 0);
}

void ClosePagingFile(ModuleCache& cache) {
    if (cache.paging_fd >= 0) OsClose(cache.paging_fd);
    // With -1 stored, a second close does nothing and ReadAt refuses the descriptor.
    cache.paging_fd = -1;
}

void ClearCacheRing(ModuleCache& cache) {
    cache.ring.clear();
    cache.where.clear();
}

void* ReadEntryDataFromFile(int fd, const NameEntry& entry, int32_t* status) {
    *status = kErrReadingFile;
    const int64_t size = entry.number2;
    const int64_t stored = IsPackedKind(entry.kind) ? entry.number1 : size;
    // The status starts as a read error, so the early returns for damaged sizes need not set it.
    if (size < 0 || stored < 0 || size > INT32_MAX || stored > INT32_MAX) return nullptr;
    if ((entry.kind & kNameEventTable) && size != kEventTableBytes) return nullptr;
    if ((entry.kind & kNameForm) && (size < kControlRecordBytes || size % kControlRecordBytes)) {
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size_t(stored) + 1]);
    if (!bytes) {
        *status = kErrInterpreterOutOfMemory;
        return nullptr;
    }
    if (!ReadAt(fd, entry.data, bytes.get(), stored)) return nullptr;
    if (entry.kind & kNameModule) {
        if (CheckModuleImage(bytes.get(), int32_t(size)) != 0) return nullptr;
        ModuleImage* image = CreateModuleImage(bytes.get(), int32_t(size));
        *status = image ? 0 : kErrInterpreterOutOfMemory;
        return image;
    }
    auto* block = static_cast<uint8_t*>(PoolAlloc(size > 0 ? size : 1));
    if (!block) {
        *status = kErrInterpreterOutOfMemory;
        return nullptr;
    }
    if (IsPackedKind(entry.kind)) {
        // Unpacking to more or fewer bytes than number 2 counts as damage, and the new block is
        // given back.
        if (RleDecode(block, size, bytes.get(), stored) != size) {
            PoolFree(block);
            return nullptr;
        }
    } else {
        std::memcpy(block, bytes.get(), size_t(size));
    }
    *status = 0;
    return block;
}

ModuleImage* Interpreter::PageInModuleData(int32_t index) {
    // The kind is not tested before the cast, so the index must be that of a module.
    if (LoadNameData(names, index) != 0) return nullptr;
    const NameEntry* entry = GetNameEntry(names, index);
    return entry && (entry->state & kEntryInMemory) ? static_cast<ModuleImage*>(entry->native)
                                                    : nullptr;
}

}  // namespace engine
