/*
 * Collects positions per chain head and charges their memory to an allowance. Hold binds the
 * object to that allowance and refuses a different one while bound; the binding ends when the
 * charge falls to zero. The allowance must outlive a bound object, because the destructor releases
 * into it.
 */
#include "ext/symstore/pending_positions.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"

namespace symstore {

int PendingPositions::Hold(PendingAllowance& allowance, int32_t head, int32_t position) {
    if (allowance_ && allowance_ != &allowance) return kErrInsufficientMemory;
    if (allowance.Full()) return kErrInsufficientMemory;
    allowance_ = &allowance;
    try {
        auto [it, made] = lists_.try_emplace(head);
        std::vector<int32_t>& list = it->second;
        const auto before = static_cast<int64_t>(list.capacity());
        list.push_back(position);
        // Capacity growth is charged, not positions: a new list that gets capacity 1 costs 4 + 96
        // = 100 bytes, and a later push that fits costs 0.
        const int64_t grown = (static_cast<int64_t>(list.capacity()) - before) * 4 +
                              (made ? kListBytes : 0);
        bytes_ += grown;
        allowance.used += grown;
    } catch (const std::bad_alloc&) {
        auto it = lists_.find(head);
        // A list made just before push_back failed is empty and goes; an older one keeps its
        // positions.
        if (it != lists_.end() && it->second.empty()) lists_.erase(it);
        return kErrInsufficientMemory;
    }
    return kOk;
}

std::vector<int32_t> PendingPositions::Take(int32_t head) {
    auto it = lists_.find(head);
    if (it == lists_.end()) return {};
    std::vector<int32_t> list = std::move(it->second);
    lists_.erase(it);
    Release(static_cast<int64_t>(list.capacity()) * 4 + kListBytes);
    return list;
}

std::vector<int32_t> PendingPositions::Heads() const {
    std::vector<int32_t> heads;
    heads.reserve(lists_.size());
    for (const auto& entry : lists_) heads.push_back(entry.first);
    return heads;
}

void PendingPositions::Clear() {
    lists_.clear();
    Release(bytes_);
}

void PendingPositions::Release(int64_t bytes) {
    bytes = std::min(bytes, bytes_);
    bytes_ -= bytes;
    if (allowance_) allowance_->used -= bytes;
    if (bytes_ == 0) allowance_ = nullptr;
}

}  // namespace symstore
