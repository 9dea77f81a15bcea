/*
 * Keeps the call frames in one pool-allocated array: Init must succeed before an entry is used,
 * and Grow and ShrinkTo replace pointer and capacity only once reallocation succeeds.
 */
#include "engine/macro/core/frame.h"

#include <new>

#include "common/error_codes.h"
#include "common/suballoc.h"

namespace engine {

FrameStack::~FrameStack() {
    PoolFree(entries_);
}

int32_t FrameStack::Init() {
    PoolFree(entries_);
    entries_ = static_cast<CallFrame*>(PoolAlloc(int64_t(sizeof(CallFrame)) * kStep));
    if (!entries_) return kErrInterpreterOutOfMemory;
    for (int32_t i = 0; i < kStep; ++i) new (&entries_[i]) CallFrame();
    capacity_ = kStep;
    depth = 0;
    return 0;
}

int32_t FrameStack::Grow() {
    if (depth >= kRefuseAtDepth) return 1;
    const int32_t grown = capacity_ + kStep;
    auto* moved =
        static_cast<CallFrame*>(PoolRealloc(entries_, int64_t(sizeof(CallFrame)) * grown));
    if (!moved) return 1;
    // Only the added tail is constructed, entries 100 to 199 on the first growth; the live frames
    // below keep their contents.
    for (int32_t i = capacity_; i < grown; ++i) new (&moved[i]) CallFrame();
    entries_ = moved;
    capacity_ = grown;
    return 0;
}

void FrameStack::ShrinkTo(int32_t entries) {
    // Entry [depth] is still in use, so at depth 5 a request for 3 keeps 6.
    if (entries < depth + 1) entries = depth + 1;
    if (entries >= capacity_) return;
    auto* moved =
        static_cast<CallFrame*>(PoolRealloc(entries_, int64_t(sizeof(CallFrame)) * entries));
    if (!moved) return;  // keeping the larger array is harmless
    entries_ = moved;
    capacity_ = entries;
}

}  // namespace engine
