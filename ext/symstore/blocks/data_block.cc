/*
 * Packs variable-length items into one block image whose header fields are read and written in
 * place through fixed byte offsets, so no decoded copy can go stale. An insert takes space from
 * the gap between the slot table and the lowest item; a delete gives it back by sliding items, or
 * leaves zeros behind. Slot numbers stay fixed while offsets change, so callers should keep slots,
 * not offsets. Nothing here calls MarkObjectDirty; that is left to the caller after a change to a
 * cached block.
 */
#include "ext/symstore/blocks/data_block.h"

#include <cstring>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace data_block;

DataBlock::DataBlock(int32_t n) {
    // Offsets and the image size are stored in 16 bits, hence the upper limit; a refused size
    // leaves the object without an image.
    if (n < kHeaderSize || n > 0xFFFF || ReserveBlockObject(n) < 0) return;
    InitDataBlockImage(Data(), n);
}

void DataBlock::InitDataBlockImage(uint8_t* bytes, int32_t n) {
    PutU16(bytes + kImageSize, static_cast<uint16_t>(n));
    PutU16(bytes + kItemCount, 0);
    PutU16(bytes + kSlotEntries, 0);
    PutU16(bytes + kLowestItem, static_cast<uint16_t>(n));
    AttachImage(bytes, n);
}

int32_t DataBlock::Next() const { return GetI32(ConstData() + kNext); }
void DataBlock::SetNext(int32_t position) { PutI32(Data() + kNext, position); }
int32_t DataBlock::Previous() const { return GetI32(ConstData() + kPrevious); }
void DataBlock::SetPrevious(int32_t position) { PutI32(Data() + kPrevious, position); }
int32_t DataBlock::ImageSize() const { return GetU16(ConstData() + kImageSize); }
int32_t DataBlock::ItemCount() const { return GetU16(ConstData() + kItemCount); }
int32_t DataBlock::SlotEntries() const { return GetU16(ConstData() + kSlotEntries); }
int32_t DataBlock::LowestItem() const { return GetU16(ConstData() + kLowestItem); }
int32_t DataBlock::SlotEntry(int32_t slot) const {
    return GetU16(ConstData() + kSlotTable + 2 * slot);
}
void DataBlock::SetSlotEntry(int32_t slot, int32_t offset) {
    PutU16(Data() + kSlotTable + 2 * slot, static_cast<uint16_t>(offset));
}

int32_t DataBlock::Size() const { return ConstData() ? ImageSize() : 0; }

int DataBlock::Validate() const {
    if (!ConstData()) return kOk;
    // Must come first: the checks after it already read header fields.
    if (ImageCapacity() < kHeaderSize) return kErrDbBlockInvalid;
    if (Next() < kNoPosition || Previous() < kNoPosition) return kErrDbInvalidSeekPosition;
    int32_t size = ImageSize();
    int32_t slots = SlotEntries();
    bool sound = size >= kHeaderSize && size <= ImageCapacity() && ItemCount() <= slots &&
                 slots <= size / 2 && LowestItem() <= size &&
                 kSlotTable + 2 * slots <= LowestItem();
    return sound ? kOk : kErrDbBlockInvalid;
}

bool DataBlock::EntryInItemArea(int32_t entry) const {
    return entry >= LowestItem() && entry < ImageSize();
}

int32_t DataBlock::FreeSpace() const {
    if (!ConstData()) return 0;
    int32_t slots = SlotEntries();
    // A new slot entry costs 2 bytes only when no free one can be reused. An empty 1020-byte image
    // offers 1020 - 18 = 1002 bytes; after a 5-byte item, stored as 6, it offers 1014 - 20 = 994.
    // Holes left by deletes are not counted.
    int32_t table = kSlotTable + 2 * (slots + (ItemCount() == slots ? 1 : 0));
    int32_t free = LowestItem() - table;
    return free > 0 ? free : 0;
}

bool DataBlock::IsValidSlot(int32_t slot) const {
    return ConstData() && slot >= 0 && slot < SlotEntries() && SlotEntry(slot) != 0;
}

// Finds the end by scanning for the nearest higher offset, so the result includes the pad byte and
// any hole above the item: a 5-byte item reports 6.
int32_t DataBlock::ItemLength(int32_t slot) const {
    if (!IsValidSlot(slot)) return 0;
    int32_t entry = SlotEntry(slot);
    if (!EntryInItemArea(entry)) return 0;
    int32_t end = ImageSize();
    for (int32_t i = 0, n = SlotEntries(); i < n; ++i) {
        int32_t other = SlotEntry(i);
        if (other > entry && other < end) end = other;
    }
    return end - entry;
}

// The pointer goes stale once DeleteItem compacts the image, since items then move.
uint8_t* DataBlock::ItemPointer(int32_t slot) {
    if (!IsValidSlot(slot)) return nullptr;
    int32_t entry = SlotEntry(slot);
    return EntryInItemArea(entry) ? Data() + entry : nullptr;
}

int DataBlock::InsertItem(int32_t* slot, const uint8_t* bytes, int32_t n) {
    if (!Data() || n <= 0) return kErrDbInternal;
    int32_t need = n + (n & 1);
    if (need > FreeSpace()) return kErrDbBlockFull;
    int32_t slots = SlotEntries();
    int32_t chosen = slots;
    if (ItemCount() != slots) {
        chosen = 0;
        while (chosen < slots && SlotEntry(chosen) != 0) ++chosen;
        // A count below the number of entries promises a free one; a damaged image may not
        // have it, and appending would then leave the count wrong.
        if (chosen == slots) return kErrDbBlockInvalid;
    }
    if (chosen == slots) PutU16(Data() + kSlotEntries, static_cast<uint16_t>(slots + 1));
    int32_t lowest = LowestItem() - need;
    PutU16(Data() + kLowestItem, static_cast<uint16_t>(lowest));
    SetSlotEntry(chosen, lowest);
    PutU16(Data() + kItemCount, static_cast<uint16_t>(ItemCount() + 1));
    // Zeroed before the copy: an odd length leaves this pad byte 0, while an even length
    // overwrites it with the item's last byte.
    Data()[lowest + need - 1] = 0;
    std::memcpy(Data() + lowest, bytes, static_cast<size_t>(n));
    *slot = chosen;
    return kOk;
}

int DataBlock::DeleteItem(int32_t slot) {
    if (!Data()) return kErrDbInternal;
    if (!IsValidSlot(slot)) return kErrDbDeleteItem;
    int32_t off = SlotEntry(slot);
    if (!EntryInItemArea(off)) return kErrDbBlockInvalid;
    // Measured while the slot entry is still set, because ItemLength returns 0 for a free slot.
    int32_t len = ItemLength(slot);
    int32_t lowest = LowestItem();
    int32_t below = off - lowest;
    if (len > 0) {
        if (below >= kHoleMinBelow && len <= kHoleMaxItem) {
            std::memset(Data() + off, 0, static_cast<size_t>(len));
        } else {
            uint8_t* image = Data();
            // The ranges may overlap, so memmove is needed. With lowest 900, an item at 1000 and
            // length 20, bytes 900..999 move to 920..1019, an entry of 940 becomes 960 and lowest
            // becomes 920.
            std::memmove(image + lowest + len, image + lowest, static_cast<size_t>(below));
            for (int32_t i = 0, n = SlotEntries(); i < n; ++i) {
                int32_t entry = SlotEntry(i);
                if (i != slot && entry >= lowest && entry < off) SetSlotEntry(i, entry + len);
            }
            std::memset(image + lowest, 0, static_cast<size_t>(len));
            PutU16(image + kLowestItem, static_cast<uint16_t>(lowest + len));
        }
    }
    SetSlotEntry(slot, 0);
    int32_t count = ItemCount();
    PutU16(Data() + kItemCount, static_cast<uint16_t>(count > 0 ? count - 1 : 0));
    // Only free entries at the table's end are dropped; one in the middle stays, as removing it
    // would renumber the slots after it.
    int32_t used = SlotEntries();
    while (used > 0 && SlotEntry(used - 1) == 0) --used;
    PutU16(Data() + kSlotEntries, static_cast<uint16_t>(used));
    return kOk;
}

// Checks a raw image without a DataBlock, testing that the slot table fits before reading an entry
// from it. The length is an upper bound: entry 1000 in a 1020-byte image gives 20, even if another
// item starts at 1010.
int LocateSlotItem(const uint8_t* image, int32_t available, int32_t slot, int32_t* offset,
                   int32_t* length) {
    if (available < kHeaderSize) return kErrDbInvalidSeekPosition;
    int32_t size = GetU16(image + kImageSize);
    int32_t slots = GetU16(image + kSlotEntries);
    int32_t table_end = kSlotTable + 2 * slots;
    if (size > available || table_end > size) return kErrDbInvalidSeekPosition;
    if (slot < 0 || slot >= slots) return kErrDbInvalidSeekPosition;
    int32_t entry = GetU16(image + kSlotTable + 2 * slot);
    if (entry == 0 || entry < table_end || entry >= size) return kErrDbInvalidSeekPosition;
    *offset = entry;
    *length = size - entry;
    return kOk;
}

}  // namespace symstore
