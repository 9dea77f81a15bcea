/*
 * Keeps one record copy per hashed slot, in an array allocated on first use. Put overwrites
 * whatever held the slot, and Clear empties all slots at once by moving the generation on, so Find
 * accepts a slot only when both position and generation match.
 */
#include "ext/symstore/record_image_cache.h"

#include <cstring>
#include <new>

namespace symstore {

const uint8_t* RecordImageCache::Find(int32_t position, int32_t* length) const {
    if (!entries_) return nullptr;
    const Entry& entry = entries_[SlotOf(position)];
    if (entry.position != position || entry.generation != generation_) return nullptr;
    if (length) *length = entry.length;
    return entry.image;
}

void RecordImageCache::Put(int32_t position, const uint8_t* image, int32_t length) {
    if (length < 0 || length > kImageBytes || position <= 0) return;
    if (!entries_) {
        // The parentheses zero the entries; generation 0 is never the current one, so a fresh
        // entry cannot match.
        entries_.reset(new (std::nothrow) Entry[kEntries]());
        if (!entries_) return;
    }
    Entry& entry = entries_[SlotOf(position)];
    entry.position = position;
    entry.generation = generation_;
    entry.length = length;
    std::memcpy(entry.image, image, static_cast<size_t>(length));
}

void RecordImageCache::Forget(int32_t position) {
    if (!entries_) return;
    Entry& entry = entries_[SlotOf(position)];
    // Another position may have taken the slot since, and its copy must stay.
    if (entry.position == position) entry.position = 0;
}

void RecordImageCache::Clear() {
    if (!entries_) return;
    if (++generation_ == 0) {
        // After 2^32 clears an old entry could look current again: start over.
        for (int32_t i = 0; i < kEntries; ++i) entries_[i].position = 0;
        generation_ = 1;
    }
}

void RecordImageCache::Release() {
    entries_.reset();
    generation_ = 1;
}

}  // namespace symstore
