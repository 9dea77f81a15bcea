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
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> positions_;
};

}  // namespace symstore
