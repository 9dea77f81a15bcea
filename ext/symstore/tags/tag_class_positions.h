// ClassPositions: where the record of each class name an insert met lies in NX_CLASSES, so that
// the next tag of a class already met reads that record at once instead of searching the class
// name index again (a tree's tags name a few thousand classes, each many times, in no order a
// one-entry cache could use).
//
// A position is only a hint: the reader checks that the record found there holds exactly the
// name (and a class id) before using it, and otherwise searches the index as before, so a hint
// that went stale can cost a read but never give another class's id. The tag library never
// deletes or renames a class record, so a hint stays good for as long as the database is open.
// At most kMaxNames names are held; past that the hints start afresh.
//
// The names lie in one open-addressed table (linear probing, at most half full), each entry
// with a mark of its name's hash beside the name, so a question mostly reads one entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace symstore {

class ClassPositions {
  public:
    static constexpr size_t kMaxNames = 8192;

    // The position noted for exactly this name, or 0.
    int32_t Find(std::string_view name) const;
    // Notes where the record of exactly this name lies (a position above 0).
    void Note(std::string_view name, int32_t position);
    // Drops the name's position (its record may have moved).
    void Forget(std::string_view name);

  private:
    struct Entry {
        uint32_t mark = 0;  // of the name's hash, never 0; 0 for a free entry
        int32_t position = 0;
        std::string name;
    };
    static size_t HashOf(std::string_view name);
    static uint32_t MarkOf(size_t hash) { return uint32_t(hash >> 32) | 1; }
    // The entry holding the name, or the free entry where it would go (the table has one).
    size_t Slot(std::string_view name, size_t hash) const;
    // Doubles the table (or makes its first entries); false when memory is short.
    bool Grow();

    std::vector<Entry> entries_;  // a power of two in size, or empty
    size_t count_ = 0;
};

}  // namespace symstore
