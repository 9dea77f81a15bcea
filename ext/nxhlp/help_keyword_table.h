// HelpKeywordTable: the keywords of the help files being indexed, in hashed buckets; each
// bucket is a chain kept in ascending keyword order (CompareKeywords).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ext/nxhlp/keyword_hash.h"
#include "ext/nxhlp/keyword_pool.h"

namespace nxhlp {

struct HelpKeywordEntry {
    uint8_t help_file;  // position in the help-file list
    uint8_t length;
    const char* text;   // `length` bytes, no terminator
    HelpKeywordEntry* next;
    std::string_view keyword() const { return {text, length}; }
};

// Keywords are cut to this many characters (their length is one byte in the index file).
inline constexpr size_t kMaxKeywordLength = 255;

class HelpKeywordTable {
  public:
    HelpKeywordTable() { Clear(); }

    // Adds a keyword of a help file; a keyword equal (without case) to one already in the
    // same help file is dropped; equal keywords of other help files go after the existing
    // ones. False when memory runs out.
    bool Insert(std::string_view keyword, uint8_t help_file);
    // Empties every bucket, forgets the insertion cursor and frees the pool.
    void Clear();

    const HelpKeywordEntry* Chain(int bucket) const { return heads_[bucket]; }

  private:
    KeywordPool pool_;
    HelpKeywordEntry* heads_[kBucketCount];
    // The insertion cursor: bucket and entry of the last insertion (a sorted run of keywords
    // then walks each chain once).
    int cursor_bucket_ = -1;
    HelpKeywordEntry* cursor_entry_ = nullptr;
    // Every (help file, upper-cased keyword) already added. The chain order compares letters
    // without case but takes its sign from the characters as written, which is not transitive
    // around the characters between 'Z' and 'a'; an equal keyword may then lie beyond the place
    // where the walk stops, so duplicates are found here rather than by the walk.
    std::unordered_set<std::string> added_;
};

}  // namespace nxhlp
