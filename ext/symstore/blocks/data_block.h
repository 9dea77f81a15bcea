// DataBlock: the slotted page in which small items (records, small position sets, table
// definitions) are packed. The slot table grows up from the front, the items grow down from the
// end, and items are addressed by slot number so that they may move inside the page.
//
// Image (16-bit fields unsigned; a kind 1 or kind 3 block's image starts at byte 4 of the block,
// the first catalog image at byte 512 of block 0):
//
//   offset  width       field
//   0       4           next data block in its list or chain (image position, -1 none)
//   4       4           previous data block in its list (-1 none)
//   8       2           image size in bytes (B - 4 for a whole block)
//   10      2           number of items
//   12      2           number of slot entries
//   14      2           offset of the lowest item (= image size when empty)
//   16      2 each      slot entries: item offset from the image start; 0 = free slot
//
// Item lengths are not stored: an item runs from its offset to the next higher offset of any
// slot, or to the image end. Every item takes an even number of bytes; an odd length's pad byte
// is 0.
//
// Invariants of a valid image (Validate): 16 + 2 x slot entries <= lowest item <= image size
// <= the bytes available; item count <= slot entries. Slot entries are checked when they are
// used: a non-zero entry must lie in lowest item..image size - 1, else the slot is refused.
//
// Deleting an item either compacts (the items below it move up) or, when that would move 512
// bytes or more for an item of at most 128, leaves a zeroed hole that counts as part of the
// item just below it until that one is deleted or the block is emptied.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_object.h"

namespace symstore {

namespace data_block {
inline constexpr int32_t kNext = 0;
inline constexpr int32_t kPrevious = 4;
inline constexpr int32_t kImageSize = 8;
inline constexpr int32_t kItemCount = 10;
inline constexpr int32_t kSlotEntries = 12;
inline constexpr int32_t kLowestItem = 14;
inline constexpr int32_t kSlotTable = 16;
inline constexpr int32_t kHeaderSize = 16;
// A delete of an item this short with this many bytes below it leaves a hole instead.
inline constexpr int32_t kHoleMaxItem = 128;
inline constexpr int32_t kHoleMinBelow = 512;
}  // namespace data_block

class DataBlock : public BlockObject {
public:
    DataBlock() = default;
    // A private, zeroed image of n bytes, empty.
    explicit DataBlock(int32_t n);

    bool IsSlotted() const override { return false; }
    int32_t Size() const override;
    int Validate() const override;

    // Writes an empty image header of n bytes into `bytes` and attaches them (next and previous
    // are left as they are).
    void InitDataBlockImage(uint8_t* bytes, int32_t n);

    int32_t FreeSpace() const;
    bool IsValidSlot(int32_t slot) const;
    int32_t ItemLength(int32_t slot) const;
    uint8_t* ItemPointer(int32_t slot);
    // 0 with the item's slot, or -3911 when it does not fit, -3925 without an image.
    int InsertItem(int32_t* slot, const uint8_t* bytes, int32_t n);
    // 0, -3912 for a free or bad slot, -3925 without an image.
    int DeleteItem(int32_t slot);

    int32_t Next() const;
    void SetNext(int32_t position);
    int32_t Previous() const;
    void SetPrevious(int32_t position);
    int32_t ImageSize() const;
    int32_t ItemCount() const;
    int32_t SlotEntries() const;
    int32_t LowestItem() const;
    // The raw slot entry (0 for a free slot); slot must be below SlotEntries().
    int32_t SlotEntry(int32_t slot) const;

private:
    void SetSlotEntry(int32_t slot, int32_t offset);
    // Whether a slot entry lies where an item may (in lowest item..image size - 1).
    bool EntryInItemArea(int32_t entry) const;
};

// For slotted loads: where the item of `slot` lies in the data-block image at `image` with
// `available` readable bytes. 0 with its offset and the bytes up to the image end, or -3939.
int LocateSlotItem(const uint8_t* image, int32_t available, int32_t slot, int32_t* offset,
                   int32_t* length);

}  // namespace symstore
