/*
 * Keeps the ignored and replaced words in one growing text buffer that is searched as plain text.
 * Adding removes the word's old entry, makes room and appends the new one at the end; removing
 * closes the gap. The buffer is not null-terminated, so length alone marks its end.
 */
#include "engine/editing/spelling/spell_history.h"

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/suballoc.h"

namespace engine {

namespace {

// Offset of the LF that opens the word's entry, or -1.
int32_t FindEntry(const SpellHistory* h, std::string_view word) {
    if (h->text == nullptr || word.empty()) return -1;
    // The LF and "[" around the word make the match exact: "cat" finds neither "cats" nor
    // "bobcat".
    std::string key = "\n";
    key.append(word).push_back('[');
    std::string_view text(h->text, size_t(h->length));
    const size_t at = text.find(key);
    return at == text.npos ? -1 : int32_t(at);
}

// Capacity rises in whole steps: 8200 bytes needed with 8192 held gives 10240. When memory runs
// out, the old buffer and its capacity stay valid.
bool Grow(SpellHistory* h, int32_t needed) {
    int32_t capacity = h->capacity;
    while (capacity < needed) capacity += kHistoryGrowStep;
    if (capacity == h->capacity) return true;
    auto* text = static_cast<char*>(PoolRealloc(h->text, capacity));
    if (text == nullptr) return false;
    h->text = text;
    h->capacity = capacity;
    return true;
}

}  // namespace

int CreateSpellHistory(SpellHistory* h) {
    FreeSpellHistory(h);
    h->text = static_cast<char*>(PoolAlloc(kHistoryStartSize));
    if (h->text == nullptr) return kErrSpellOutOfMemory;
    h->capacity = kHistoryStartSize;
    return 0;
}

void FreeSpellHistory(SpellHistory* h) {
    PoolFree(h->text);
    *h = SpellHistory();
}

int AddHistoryEntry(SpellHistory* h, std::string_view word, std::string_view replacement) {
    // A "[" is allowed in the replacement, because reading it back stops only at the LF.
    if (word.empty() || word.find_first_of("\n[") != word.npos ||
        replacement.find('\n') != replacement.npos) {
        return kErrWordInvalid;
    }
    if (h->text == nullptr) {
        if (const int rc = CreateSpellHistory(h)) return rc;
    }
    // The old entry goes first, so its bytes do not count against the limit below.
    RemoveHistoryEntry(h, word);
    // The 3 are the two LFs and the "[": "teh" with "the" takes 9 bytes.
    const int32_t added = int32_t(word.size() + replacement.size()) + 3;
    if (h->length + added > kHistoryLimit) return kErrWordNotInsertedInHistory;
    if (!Grow(h, h->length + added)) return kErrSpellOutOfMemory;
    char* p = h->text + h->length;
    *p++ = '\n';
    std::memcpy(p, word.data(), word.size());
    p += word.size();
    *p++ = '[';
    std::memcpy(p, replacement.data(), replacement.size());
    p += replacement.size();
    *p++ = '\n';
    h->length += added;
    return 0;
}

void RemoveHistoryEntry(SpellHistory* h, std::string_view word) {
    const int32_t at = FindEntry(h, word);
    if (at < 0) return;
    int32_t end = at + 1;
    while (h->text[end] != '\n') ++end;  // every entry ends with a LF
    ++end;
    // The ranges may overlap, hence memmove. The capacity is kept for later entries.
    std::memmove(h->text + at, h->text + end, size_t(h->length - end));
    h->length -= end - at;
}

bool FindHistoryEntry(const SpellHistory* h, std::string_view word, std::string_view* replacement) {
    const int32_t at = FindEntry(h, word);
    if (at < 0) return false;
    // Skips the opening LF, the word and the "[": for "teh" at 0 the replacement starts at 5. The
    // view handed out points into the buffer, so it must not be used after the history is changed
    // or freed.
    const int32_t from = at + int32_t(word.size()) + 2;
    int32_t end = from;
    while (h->text[end] != '\n') ++end;
    *replacement = std::string_view(h->text + from, size_t(end - from));
    return true;
}

}  // namespace engine
