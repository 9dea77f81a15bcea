#include "ext/symstore/blocks/pending_positions.h"

#include <new>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

uint32_t PendingPositions::Probe(int32_t head) const {
    const uint32_t mask = capacity_ - 1;
    uint32_t slot = SlotOf(head);
    while (slots_[slot].head != 0 && slots_[slot].head != head) slot = (slot + 1) & mask;
    return slot;
}

void PendingPositions::EraseSlot(uint32_t slot) {
    const uint32_t mask = capacity_ - 1;
    uint32_t hole = slot;
    for (uint32_t at = (slot + 1) & mask; slots_[at].head != 0; at = (at + 1) & mask) {
        // An entry may fill the hole when its home slot does not lie after the hole (cyclically)
        // up to it: probing from home then passes the hole.
        const uint32_t home = SlotOf(slots_[at].head);
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots_[hole] = slots_[at];
            hole = at;
        }
    }
    slots_[hole].head = 0;
    --lists_;
    --allowance_->lists;
    Charge(*allowance_, -kWriteBytesPerList);
}

void PendingPositions::Charge(PendingAllowance& allowance, int64_t bytes) {
    allowance_ = &allowance;
    bytes_ += bytes;
    allowance.used += bytes;
}

bool PendingPositions::MakeSlot(PendingAllowance& allowance) {
    // A new list takes kWriteBytesPerList of the allowance even where the table has room.
    if (allowance.Full()) return false;
    if (capacity_ != 0 && static_cast<uint32_t>(lists_ + 1) * 4 <= capacity_ * 3) return true;
    const uint32_t grown = capacity_ == 0 ? kFirstSlots : capacity_ * 2;
    // Doubling a large table could take the allowance far past its limit: the lists are
    // written out instead.
    if (capacity_ != 0 &&
        allowance.used + int64_t{capacity_} * int64_t{sizeof(Slot)} > allowance.limit)
        return false;
    std::unique_ptr<Slot[]> table(new (std::nothrow) Slot[grown]());
    if (!table) return false;
    std::unique_ptr<Slot[]> old = std::move(slots_);
    const uint32_t old_capacity = capacity_;
    slots_ = std::move(table);
    capacity_ = grown;
    slot_shift_ = 32 - static_cast<uint32_t>(__builtin_ctz(grown));
    for (uint32_t i = 0; i < old_capacity; ++i)
        if (old[i].head != 0) slots_[Probe(old[i].head)] = old[i];
    Charge(allowance, (static_cast<int64_t>(grown) - old_capacity) * int64_t{sizeof(Slot)});
    return true;
}

int32_t PendingPositions::NewRun(PendingAllowance& allowance) {
    int32_t run = free_run_;
    if (run >= 0) {
        free_run_ = Run(run)[0];
    } else {
        if (runs_made_ == static_cast<int32_t>(chunks_.size()) * kChunkRuns) {
            if (allowance.Full()) return -1;
            std::unique_ptr<int32_t[]> chunk(new (std::nothrow) int32_t[kChunkRuns * kRunInts]);
            if (!chunk) return -1;
            try {
                chunks_.push_back(std::move(chunk));
            } catch (const std::bad_alloc&) {
                return -1;
            }
            Charge(allowance, kChunkBytes);
        }
        run = runs_made_++;
    }
    Run(run)[0] = -1;
    return run;
}

bool PendingPositions::HasRoomFor(int32_t head) const {
    if (capacity_ == 0) return false;
    const bool used_up = allowance_ && allowance_->Full();
    if (lists_ == 0) return !used_up;  // a table with room
    {
        const Slot& slot = slots_[Probe(head)];
        if (slot.head != head)
            return !used_up && static_cast<uint32_t>(lists_ + 1) * 4 <= capacity_ * 3;
        // A list of one position needs a run for its second; a longer one has room in its last
        // run unless that is full.
        if (slot.count > 1 && slot.count % kRunPositions != 0) return true;
    }
    return free_run_ >= 0 || runs_made_ < static_cast<int32_t>(chunks_.size()) * kChunkRuns;
}

int PendingPositions::Hold(PendingAllowance& allowance, int32_t head, int32_t position) {
    if (head <= 0 || (allowance_ && allowance_ != &allowance)) return kErrInsufficientMemory;
    uint32_t at = capacity_ != 0 ? Probe(head) : 0;
    if (capacity_ == 0 || slots_[at].head != head) {
        // A new list: a table slot holding the position.
        if (!MakeSlot(allowance)) return kErrInsufficientMemory;
        at = Probe(head);
        slots_[at] = Slot{head, position, -1, 1};
        ++lists_;
        ++allowance.lists;
        Charge(allowance, kWriteBytesPerList);
        return kOk;
    }
    if (slots_[at].count == 1) {
        // The second position: both go into the list's first run.
        const int32_t run = NewRun(allowance);
        if (run < 0) return kErrInsufficientMemory;
        Run(run)[1] = slots_[at].first;
        slots_[at].first = run;
        slots_[at].last = run;
    } else if (slots_[at].count % kRunPositions == 0) {
        const int32_t run = NewRun(allowance);
        if (run < 0) return kErrInsufficientMemory;
        Run(slots_[at].last)[0] = run;
        slots_[at].last = run;
    }
    Slot& slot = slots_[at];
    Run(slot.last)[1 + slot.count % kRunPositions] = position;
    ++slot.count;
    return kOk;
}

void PendingPositions::Take(int32_t head, std::vector<int32_t>* out) {
    out->clear();
    if (!Holds(head)) return;
    const uint32_t at = Probe(head);
    const Slot slot = slots_[at];
    if (slot.count == 1) {
        out->push_back(slot.first);
        EraseSlot(at);
        if (lists_ == 0) Clear();
        return;
    }
    out->reserve(static_cast<size_t>(slot.count));
    int32_t left = slot.count;
    for (int32_t run = slot.first; left > 0; run = Run(run)[0]) {
        const int32_t* positions = Run(run) + 1;
        const int32_t n = left < kRunPositions ? left : kRunPositions;
        out->insert(out->end(), positions, positions + n);
        left -= n;
    }
    // The list's runs, still linked, go in front of the free list.
    Run(slot.last)[0] = free_run_;
    free_run_ = slot.first;
    EraseSlot(at);
    if (lists_ == 0) Clear();
}

std::vector<int32_t> PendingPositions::Heads() const {
    std::vector<int32_t> heads;
    heads.reserve(static_cast<size_t>(lists_));
    for (uint32_t i = 0; i < capacity_; ++i)
        if (slots_[i].head != 0) heads.push_back(slots_[i].head);
    return heads;
}

void PendingPositions::Clear() {
    if (allowance_) {
        allowance_->used -= bytes_;
        allowance_->lists -= lists_;
    }
    slots_.reset();
    capacity_ = 0;
    slot_shift_ = 32;
    lists_ = 0;
    chunks_.clear();
    chunks_.shrink_to_fit();
    runs_made_ = 0;
    free_run_ = -1;
    allowance_ = nullptr;
    bytes_ = 0;
}

}  // namespace symstore
