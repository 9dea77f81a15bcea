// TagList: one in-memory list of tags (the context, locals or matches list of the current
// buffer), filled by the macros while they parse, with a prefix-search cursor and a cache of
// the innermost entry that holds the cursor.
//
// Ids are positions counted from 1; an id is valid when 1 <= id <= Count(). Ids stay stable
// until the list is cleared at or below them. Missing strings are held as empty strings (every
// rule of the lists treats a missing string and an empty one alike).
//
// Current-entry cache: the position of the entry the last lookup found and a byte range
// (valid_low, valid_high) inside which no other entry starts or ends, so that asking again
// for an offset inside it needs no scan. Every use checks the entry it names again, so clearing
// need not reset it; appending does reset it, since a new entry may lie inside the range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace symstore {

// Whether other entries reach into an entry's byte range.
enum class Nesting : uint8_t { kUnknown, kNo, kYes };

struct TagListEntry {
    std::string tag_file;  // the matches list only
    std::string name;
    std::string type_name;
    std::string file_name;
    int32_t start_line = 0;
    int32_t start_seek = 0;
    int32_t scope_line = 0;
    int32_t scope_seek = 0;
    int32_t end_line = 0;
    int32_t end_seek = 0;  // exclusive
    std::string class_name;
    uint32_t flags = 0;
    std::string signature;
    // Id of the enclosing context entry as given; 0 not given; -1 looked up and none exists.
    int32_t outer_context = 0;
    Nesting nesting = Nesting::kUnknown;
    // The list's count when `nesting` was worked out as kNo: an entry appended since may lie
    // inside, so a kNo from another count is worked out again.
    int32_t nesting_count = 0;
    std::string parents;

    int32_t Size() const { return end_seek - start_seek; }
};

// A prefix search: a null prefix counts as the empty one; a null class admits any class, a
// given one (even "") admits entries of exactly that class.
struct ListSearch {
    const char* prefix = nullptr;
    bool exact = false;
    bool case_sensitive = false;
    // An entry with tag flag 0x100000 is a hit whatever its name.
    bool accept_flagged = false;
    const std::string* class_name = nullptr;
};

// Tag flag of entries that are not real declarations (filtered from listings and trees).
inline constexpr uint32_t kFlagNotDeclaration = 0x100000;

class TagList {
  public:
    int32_t Count() const { return int32_t(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    bool ValidId(int id) const { return id >= 1 && id <= Count(); }
    // Null for an invalid id.
    TagListEntry* Entry(int id) { return ValidId(id) ? &entries_[size_t(id - 1)] : nullptr; }
    const TagListEntry* Entry(int id) const {
        return ValidId(id) ? &entries_[size_t(id - 1)] : nullptr;
    }

    // The new entry's id, or -8 when it cannot be stored (the list is then unchanged).
    int Append(TagListEntry entry);
    // Keeps the entries with ids 1..position (below 0 counts as 0, above the count as the
    // count); resets the cursor. Clearing to 0 gives the memory back.
    void ClearFrom(int32_t position);

    // The search from the cursor on: the id of the hit (the cursor stays on it) or -3901 (the
    // cursor is then left at the count).
    int Search(const ListSearch& search);
    void ResetCursor() { cursor_ = 0; }
    void AdvanceCursor() { ++cursor_; }
    int32_t Cursor() const { return cursor_; }
    void SetCursor(int32_t cursor) { cursor_ = cursor; }

    // The id of the innermost entry of the file holding (line, offset), the first on equal
    // size; 0 when none does.
    int CurrentEntry(std::string_view buffer_name, int32_t line, int32_t offset);
    // Among the other entries enclosing entry `id` with another size, the smallest (the first
    // on equal size): its id, or 0.
    int InnermostEnclosing(int id) const;
    // Among the entries starting at or before the line, the id of the nearest (the first that
    // starts on the line; the earlier on equal distance); 0 when none.
    int Nearest(int32_t line) const;

  private:
    bool Holds(const TagListEntry& entry, std::string_view buffer_name, int32_t line,
               int32_t offset) const;
    void WorkOutNesting(TagListEntry& entry);

    std::vector<TagListEntry> entries_;
    int32_t cursor_ = 0;
    int32_t current_index_ = -1;
    int32_t valid_low_ = 0;
    int32_t valid_high_ = 0;
};

// The library's three lists and the context file name (the file of the entry last given to
// TAG_INSERT_CONTEXT; empty when none).
struct TagLists {
    TagList context;
    TagList locals;
    TagList matches;
    std::string context_file_name;

    // Empties all three lists and forgets the context file name.
    void Clear();
};

// The process's lists (made on first use).
TagLists& TheTagLists();

}  // namespace symstore
