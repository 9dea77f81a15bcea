// PositionSetBlock: a stored, sorted array of record seek positions. The B-tree keeps, for
// every key, a chain of such sets listing the records that carry the key.
//
// Image (little-endian):
//
//   offset  width     field
//   0       4         next set of the chain (seek position, -1 none)
//   4       4         previous set of the chain (-1 none)
//   8       2         capacity: number of position slots
//   10      2         count of positions in use
//   12      4 each    positions, strictly ascending in slots 0..count-1; slots from count on 0
//
// Size = capacity x 4 + 12. With block size B the largest capacity is M = (B - 16) / 4, a set
// that fills a block: such a set is a kind 7 block of its own (position = block position + 4);
// a smaller one is an item of a record data block (slot-form position).
//
// Validate checks that the image's size fits the bytes it was loaded from, so a damaged
// capacity can never make the set read past its item or block.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_object.h"

namespace symstore {

namespace position_set {
inline constexpr int32_t kNext = 0;
inline constexpr int32_t kPrevious = 4;
inline constexpr int32_t kCapacity = 8;
inline constexpr int32_t kCount = 10;
inline constexpr int32_t kPositions = 12;
inline constexpr int32_t kHeaderSize = 12;

// M: the capacity of a set that fills a whole block of `block_size` bytes.
inline constexpr int32_t MaxCapacity(int32_t block_size) { return (block_size - 16) / 4; }
inline constexpr int32_t ImageSizeFor(int32_t capacity) { return capacity * 4 + kHeaderSize; }
}  // namespace position_set

class PositionSetBlock : public BlockObject {
public:
    bool IsSlotted() const override { return true; }
    int32_t Size() const override;
    int Validate() const override;

    int32_t Next() const;
    void SetNext(int32_t position);
    int32_t Previous() const;
    void SetPrevious(int32_t position);
    int32_t Capacity() const;
    int32_t Count() const;

    // Index of `position` in the set, or -3953.
    int FindPosition(int32_t position) const;
    // 0, -3925 without an image, -3952 when full, -3954 when already present.
    int InsertPosition(int32_t position);
    // 0, -3925 without an image, -3953 when absent.
    int RemovePosition(int32_t position);
    // The position at `index`, or -3953 outside 0..count-1.
    int32_t PositionAt(int32_t index) const;

private:
    int32_t Slot(int32_t index) const;
    void SetSlot(int32_t index, int32_t position);
    void SetCount(int32_t count);
    // The index of the first slot whose position is >= `position` (binary search).
    int32_t LowerBound(int32_t position) const;
};

}  // namespace symstore
