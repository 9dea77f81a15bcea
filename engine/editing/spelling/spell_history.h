// SpellHistory: the words ignored or given a replacement while the program runs.
//
// One text buffer of entries, each LF, the word, "[", the replacement (empty for an ignored
// word) and LF, so an entry is found by searching for LF + word + "[". A word holds no LF and
// no "[", a replacement no LF. The buffer starts at 8192 bytes, grows by 2048 and never passes
// 1,499,999 bytes. A word has at most one entry: adding it again replaces the old one.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kHistoryStartSize = 8192;
inline constexpr int32_t kHistoryGrowStep = 2048;
inline constexpr int32_t kHistoryLimit = 1'499'999;

struct SpellHistory {
    char* text = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
};

// An empty history with its first 8192 bytes; 0 or -3510.
int CreateSpellHistory(SpellHistory* history);
// Appends an entry (created first when the history was freed). 0; -3541 "Word is invalid" for
// an empty word or one with a LF or "[", or a replacement with a LF; -3543 "Word cannot be
// inserted into spell history" past the limit; -3510.
int AddHistoryEntry(SpellHistory* history, std::string_view word, std::string_view replacement);
// Removes the entry of exactly that word, if any.
void RemoveHistoryEntry(SpellHistory* history, std::string_view word);
void FreeSpellHistory(SpellHistory* history);
// The entry of exactly that word: true with its replacement (empty: the word is ignored).
bool FindHistoryEntry(const SpellHistory* history, std::string_view word,
                      std::string_view* replacement);

}  // namespace engine
