/*
 * Keeps an ascending array of 32-bit positions inside a raw little-endian image and edits it in
 * place. Lookup, insertion and removal all rest on LowerBound's binary search, which is right only
 * while the slots in use stay sorted. The small field accessors read the image without testing
 * that one is attached; the operations on the array test that first.
 */
#include "ext/symstore/database/position_set.h"

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace position_set;

int32_t PositionSetBlock::Next() const { return GetI32(ConstData() + kNext); }
void PositionSetBlock::SetNext(int32_t position) { PutI32(Data() + kNext, position); }
int32_t PositionSetBlock::Previous() const { return GetI32(ConstData() + kPrevious); }
void PositionSetBlock::SetPrevious(int32_t position) { PutI32(Data() + kPrevious, position); }
int32_t PositionSetBlock::Capacity() const { return GetU16(ConstData() + kCapacity); }
int32_t PositionSetBlock::Count() const { return GetU16(ConstData() + kCount); }
void PositionSetBlock::SetCount(int32_t count) {
    PutU16(Data() + kCount, static_cast<uint16_t>(count));
}
int32_t PositionSetBlock::Slot(int32_t index) const {
    return GetI32(ConstData() + kPositions + 4 * index);
}
void PositionSetBlock::SetSlot(int32_t index, int32_t position) {
    PutI32(Data() + kPositions + 4 * index, position);
}

int32_t PositionSetBlock::Size() const { return ConstData() ? ImageSizeFor(Capacity()) : 0; }

int PositionSetBlock::Validate() const {
    if (!ConstData()) return kOk;
    // The header must fit before its fields are read; the full size is tested later because it
    // depends on the stored capacity.
    if (ImageCapacity() < kHeaderSize) return kErrDbBlockInvalid;
    if (Next() < kNoPosition || Previous() < kNoPosition)
        return kErrDbInvalidSeekPosition;
    if (Count() > Capacity()) return kErrDbTooManySeekPositions;
    if (Size() > ImageCapacity()) return kErrDbBlockInvalid;
    return kOk;
}

int32_t PositionSetBlock::LowerBound(int32_t position) const {
    int32_t low = 0;
    int32_t high = Count();
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (Slot(middle) < position)
            low = middle + 1;
        else
            high = middle;
    }
    // For slots 3, 7, 9 the answer is 1 for 7, 2 for 8 and 3 for 10. A result equal to Count()
    // means that every position is smaller, so callers test it before they read the slot.
    return low;
}

int PositionSetBlock::FindPosition(int32_t position) const {
    if (!ConstData()) return kErrDbSeekPositionNotInSet;
    int32_t at = LowerBound(position);
    return at < Count() && Slot(at) == position ? at : kErrDbSeekPositionNotInSet;
}

int PositionSetBlock::InsertPosition(int32_t position) {
    if (!Data()) return kErrDbInternal;
    int32_t count = Count();
    // Fullness is tested first, so a full set reports kErrDbTooManySeekPositions even for a
    // position it already holds.
    if (count >= Capacity()) return kErrDbTooManySeekPositions;
    int32_t at = LowerBound(position);
    if (at < count && Slot(at) == position) return kErrDbSeekPositionInSet;
    // Going down from the end copies each slot before it is overwritten: inserting 5 into 3, 7, 9
    // moves 9, then 7, and frees slot 1.
    for (int32_t i = count; i > at; --i) SetSlot(i, Slot(i - 1));
    SetSlot(at, position);
    SetCount(count + 1);
    return kOk;
}

int PositionSetBlock::RemovePosition(int32_t position) {
    if (!Data()) return kErrDbInternal;
    int at = FindPosition(position);
    if (at < 0) return at;
    int32_t count = Count();
    for (int32_t i = at; i + 1 < count; ++i) SetSlot(i, Slot(i + 1));
    SetSlot(count - 1, 0);
    SetCount(count - 1);
    return kOk;
}

int32_t PositionSetBlock::PositionAt(int32_t index) const {
    if (!ConstData() || index < 0 || index >= Count()) return kErrDbSeekPositionNotInSet;
    return Slot(index);
}

}  // namespace symstore
