/*
 * Loads word lists from text files, looks words up, adds and deletes entries, and writes the text
 * back. The text buffer holds the only copy of the words: chain nodes carry offsets into it, so a
 * change to the text must keep those offsets in step. Loading runs through ReadListFile and then
 * TakeText, which picks the separator and builds the chains before it sets `loaded`. Adding,
 * deleting and saving check that flag, while a lookup needs only the chains. Lookups return views
 * into the text, so a later add, delete or unload can leave them stale.
 */
#include "engine/editing/spelling/spell_word_list.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_io.h"
#include "common/hash_table.h"
#include "common/messages.h"
#include "common/suballoc.h"
#include "platform/os/os_file_replace.h"

namespace engine {

namespace {

// Names "<file>.tmp<n>" tried for the new file before a save gives up.
constexpr int32_t kTempNameTries = 100;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}
// A NUL or "[" ends the word but not its line: what follows up to the line end stays in the text
// and belongs to no entry.
bool EndsListWord(char c) {
    return c == '\0' || IsLineEnd(c) || c == '[';
}

// A list file read whole into a buffer with `room` bytes to spare.
struct ListFile {
    // Belongs to whoever receives the struct; TakeText hands it on to the list.
    char* text = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    int open_error = 0;  // the open's error; 0 when it opened
    bool too_large = false;
    bool read_failed = false;
    bool no_memory = false;
};

ListFile ReadListFile(const char* path, int32_t limit, int32_t room) {
    ListFile file;
    const int handle = NXFILEOPEN(path, kOpenReadDenyWrite);
    if (handle < 0) {
        file.open_error = handle;
        return file;
    }
    const int64_t size = NXFILESEEK(handle, 0, 2);
    if (size < 0 || NXFILESEEK(handle, 0, 0) != 0) {
        file.read_failed = true;
    } else if (size > limit) {
        file.too_large = true;
    } else {
        // The size is at most `limit` here, so narrowing it to 32 bits loses nothing.
        file.capacity = int32_t(size) + room;
        file.text = static_cast<char*>(PoolAlloc(file.capacity > 0 ? file.capacity : 1));
        if (file.text == nullptr) {
            file.no_memory = true;
        } else if (NXFILEREAD(handle, file.text, int32_t(size)) != size) {
            // A count below the file's size is a failure too. The buffer is freed here because the
            // loaders return on read_failed without looking at the text.
            file.read_failed = true;
            PoolFree(file.text);
            file.text = nullptr;
        } else {
            file.length = int32_t(size);
        }
    }
    NXFILECLOSE(handle);
    return file;
}

// Only the first line end counts: "a\r\nb\n" gives CR LF, "a\rb" a lone CR. For the lone CR,
// separator[1] still holds LF, but the length of 1 keeps it from being written.
void DetectSeparator(WordList* list) {
    list->separator[0] = '\n';
    list->separator_length = 1;
    for (int32_t i = 0; i < list->length; ++i) {
        if (list->text[i] == '\n') return;
        if (list->text[i] == '\r') {
            const bool pair = i + 1 < list->length && list->text[i + 1] == '\n';
            list->separator[0] = '\r';
            list->separator[1] = '\n';
            list->separator_length = pair ? 2 : 1;
            return;
        }
    }
}

bool EnterWord(WordList* list, int32_t offset) {
    auto* node = static_cast<ChainNode*>(PoolAlloc(sizeof(ChainNode)));
    if (node == nullptr) return false;
    node->word = uintptr_t(offset);
    // The hash is taken from the text itself, so the word's bytes must be in place and covered by
    // `length` before this call.
    PushChainNode(node, list->chains, WordListHash(ListWordAt(list, offset)));
    return true;
}

// Enters every word of the text; false when memory ran out (the list is then unloaded).
bool BuildChains(WordList* list) {
    if (AllocChainTable(&list->chains, kWordListChains) != 0) return false;
    for (int32_t i = 0; i < list->length;) {
        if (IsLineEnd(list->text[i])) {
            ++i;
            continue;
        }
        // One entry for each line that is not empty, at the line's first byte. In
        // "ab[x]\r\n\r\ncd" the entries are at 0 and 9: the skip below passes over "[x]", and the
        // empty line adds nothing.
        if (!EnterWord(list, i)) return false;
        while (i < list->length && !IsLineEnd(list->text[i])) ++i;
    }
    return true;
}

// Takes over the file's buffer. If the chains cannot be built, the unload frees the buffer and the
// nodes entered so far, so the caller has nothing to release.
int TakeText(WordList* list, const ListFile& file) {
    list->text = file.text;
    list->length = file.length;
    list->capacity = file.capacity;
    DetectSeparator(list);
    if (!BuildChains(list)) {
        UnloadWordList(list);
        return kErrSpellOutOfMemory;
    }
    list->loaded = true;
    return 0;
}

// What a chain search looks for. Deleting sets `exact`, so only the same capitals match; lookups
// leave it false and may narrow the matches with `take`.
struct WordKey {
    const WordList* list;
    std::string_view word;
    bool exact;
    // Of the entries that match, only one this takes (when given).
    const std::function<bool(std::string_view)>* take = nullptr;
};

int MatchesKey(const void* key, const ChainNode* node) {
    const auto* k = static_cast<const WordKey*>(key);
    std::string_view entry = ListWordAt(k->list, int32_t(node->word));
    // The sizes must agree before the comparison without case, which takes one length for both
    // words.
    if (entry.size() != k->word.size()) return 0;
    if (k->exact) return entry == k->word;
    if (CompareBytesNoCase(entry.data(), k->word.data(), int32_t(entry.size())) != 0) return 0;
    return k->take == nullptr || (*k->take)(entry);
}

int FreeNode(ChainNode* node, void*) {
    PoolFree(node);
    return 0;
}

struct RemovedRange {
    int32_t at;
    int32_t count;
};

int LowerLaterOffset(ChainNode* node, void* user) {
    const auto* removed = static_cast<const RemovedRange*>(user);
    // The removed word's node is already gone, so no entry that stays begins inside the cut. With
    // "ab\ncd\nef\n", deleting "cd" cuts 3 bytes at 3: "ef" goes from 6 to 3 and "ab" stays at 0.
    if (int32_t(node->word) > removed->at) node->word -= uintptr_t(removed->count);
    return 0;
}

// Grows in whole steps of kUserListRoom: a capacity of 2048 that must hold 2049 bytes becomes
// 4096. On failure the list keeps its old buffer and capacity. On success the text may have moved,
// so pointers into it must be taken again.
bool GrowText(WordList* list, int32_t needed) {
    if (needed <= list->capacity) return true;
    int32_t capacity = list->capacity;
    while (capacity < needed) capacity += kUserListRoom;
    auto* text = static_cast<char*>(PoolRealloc(list->text, capacity));
    if (text == nullptr) return false;
    list->text = text;
    list->capacity = capacity;
    return true;
}

int WriteErrorStatus(int error) {
    if (error == kErrFileNotFound || error == kErrAccessDenied) return kErrSpellAccessDenied;
    if (error == kErrWritingFile || error == kErrInsufficientDiskSpace) return kErrSpellDiskFull;
    return kErrUpdatingUserDictionary;
}

// The permission bits a rewritten file keeps: the old file's, or those of a new file.
uint32_t PermissionsFor(const std::string& file) {
    OsFileFacts facts;
    OsQueryFileFacts(file.c_str(), true, &facts);
    return OsModeFor(facts);
}

// The new file beside `file` that takes its place: "<file>.tmp", or "<file>.tmp<n>" while that
// name is taken. The descriptor, with the name in *temp, or -errno.
int CreateTempBeside(const std::string& file, std::string* temp) {
    // The new file sits in the target's own directory because a rename can replace a file in one
    // step only within one file system.
    return OsCreateUnderFreeName(
        [&file](int32_t n) { return file + ".tmp" + (n == 0 ? "" : std::to_string(n)); },
        kTempNameTries, temp);
}

// Writes the whole text to the new file `handle` with the given permission bits, flushed to the
// disk; the handle is closed. 0 or the spell status of the failure.
int WriteDurably(int handle, const WordList* list, uint32_t permissions) {
    int rc = list->length > 0 ? WriteAll(handle, list->text, list->length) : 0;
    if (rc != 0) {
        SaveFiles().Close(handle);
        return WriteErrorStatus(rc);
    }
    // `step` tells which stage of sealing failed. A failed mode change ends as
    // kErrSpellAccessDenied and a failed sync as kErrSpellDiskFull; other failures go through the
    // errno mapping.
    OsReplaceStep step = OsReplaceStep::kNone;
    const int sealed = OsSealNewFile(handle, {.mode = permissions}, &step);
    if (sealed == 0) return 0;
    if (step == OsReplaceStep::kMode) return WriteErrorStatus(kErrAccessDenied);
    if (step == OsReplaceStep::kSync) return WriteErrorStatus(kErrWritingFile);
    return WriteErrorStatus(MapErrno(-sealed, kErrClosingFile));
}

}  // namespace

// Lower-casing puts all capitalisations of a word in one chain, which the search without case
// depends on: "TeX" and "tex" both give 116 + 101 + 120 = 337. Words with the same letters in
// another order share the chain as well, so a match still needs the full comparison.
int32_t WordListHash(std::string_view word) {
    uint32_t sum = 0;
    for (char c : word) sum += LowerByte(uint8_t(c));
    return int32_t(sum % kWordListChains);
}

std::string_view ListWordAt(const WordList* list, int32_t offset) {
    int32_t end = offset;
    while (end < list->length && !EndsListWord(list->text[end])) ++end;
    return std::string_view(list->text + offset, size_t(end - offset));
}

void UnloadWordList(WordList* list) {
    if (list->chains != nullptr) {
        // The nodes go first, since they can be reached only through the table. The path and the
        // separator are left as they were.
        ForEachChainNode(list->chains, kWordListChains, FreeNode, nullptr);
        PoolFree(list->chains);
    }
    PoolFree(list->text);
    list->chains = nullptr;
    list->text = nullptr;
    list->length = list->capacity = 0;
    list->loaded = false;
}

int LoadCommonWords(WordList* list, const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    UnloadWordList(list);
    const ListFile file = ReadListFile(path, kCommonListLimit, 1);
    // Set before the checks, so each error below finds the file's name in slot 1.
    SetMessageString(1, path);
    if (file.open_error == kErrFileNotFound) return kErrSpellFileNotFound;
    if (file.open_error != 0) return kErrOpeningCommonWordDictionary;
    if (file.too_large) return kErrCommonWordDictionaryTooLarge;
    if (file.read_failed) return kErrReadingCommonWordDictionary;
    if (file.no_memory) return kErrSpellOutOfMemory;
    return TakeText(list, file);
}

int LoadUserList(WordList* list, const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    UnloadWordList(list);
    std::strncpy(list->path, path, kSpellPathMax);
    // strncpy writes no NUL when the path fills all kSpellPathMax bytes.
    list->path[kSpellPathMax] = '\0';
    ListFile file = ReadListFile(path, kUserListLoadLimit, kUserListRoom);
    SetMessageString(1, path);
    if (file.open_error == kErrFileNotFound) {
        // A missing file becomes an empty list: the fresh struct clears open_error, and the buffer
        // has room for the first words. TakeText then marks the list loaded, so it can be added to
        // and saved.
        file = ListFile();
        file.capacity = kUserListRoom;
        file.text = static_cast<char*>(PoolAlloc(file.capacity));
        file.no_memory = file.text == nullptr;
    } else if (file.open_error != 0 || file.read_failed) {
        return kErrReadingUserDictionary;
    }
    if (file.too_large) return kErrUserDictionaryTooLarge;
    if (file.no_memory) return kErrSpellOutOfMemory;
    return TakeText(list, file);
}

int AddListWord(WordList* list, std::string_view word) {
    if (!list->loaded) return kErrUserDictionaryNotLoaded;
    if (word.size() > size_t(kListWordMax)) return kErrWordTooLarge;
    // The explicit length 4 makes the NUL one of the refused characters. Each of the four would
    // end the word early when it is read back from the text.
    if (word.empty() || word.find_first_of(std::string_view("\r\n[\0", 4)) != word.npos) {
        return kErrWordInvalid;
    }
    // With LF as separator, adding "cd" to "ab" needs 2 + 1 * 2 = 4 bytes: the text becomes
    // "ab\ncd\n" and the new offset is 3. If the text already ends with a line end, one separator
    // is enough.
    const bool needs_break = list->length > 0 && !IsLineEnd(list->text[list->length - 1]);
    const int32_t added = int32_t(word.size()) + list->separator_length * (needs_break ? 2 : 1);
    if (list->length + added > kUserListGrowLimit) {
        SetMessageString(1, list->path);
        return kErrUserDictionaryTooLarge;
    }
    if (!GrowText(list, list->length + added)) return kErrSpellOutOfMemory;
    const int32_t old_length = list->length;
    if (needs_break) {
        std::memcpy(list->text + list->length, list->separator, size_t(list->separator_length));
        list->length += list->separator_length;
    }
    const int32_t offset = list->length;
    std::memcpy(list->text + offset, word.data(), word.size());
    list->length += int32_t(word.size());
    std::memcpy(list->text + list->length, list->separator, size_t(list->separator_length));
    list->length += list->separator_length;
    if (!EnterWord(list, offset)) {
        // Dropping the length takes back the word and any separator put before it; the grown
        // capacity stays.
        list->length = old_length;
        return kErrSpellOutOfMemory;
    }
    return 0;
}

int DeleteListWord(WordList* list, std::string_view word) {
    if (!list->loaded) return kErrUserDictionaryNotLoaded;
    WordKey key{list, word, true};
    // One node at most is taken out, so a word that was added twice is still found after one
    // delete.
    ChainNode* node = RemoveChainNode(list->chains, WordListHash(word), MatchesKey, &key);
    if (node == nullptr) return 0;
    const int32_t at = int32_t(node->word);
    PoolFree(node);
    // The word's whole line goes, and the one line end after it (LF, CR LF or CR).
    int32_t end = at;
    while (end < list->length && !IsLineEnd(list->text[end])) ++end;
    // Takes one line end at most: CR LF goes as a pair, but of two LFs the second stays.
    if (end < list->length && list->text[end] == '\r') ++end;
    if (end < list->length && list->text[end] == '\n') ++end;
    std::memmove(list->text + at, list->text + end, size_t(list->length - end));
    list->length -= end - at;
    RemovedRange removed{at, end - at};
    ForEachChainNode(list->chains, kWordListChains, LowerLaterOffset, &removed);
    return 0;
}

std::string_view FindListWord(const WordList* list, std::string_view word) {
    return FindListWordWhere(list, word, [](std::string_view) { return true; });
}

std::string_view FindListWordWhere(const WordList* list, std::string_view word,
                                   const std::function<bool(std::string_view)>& take) {
    if (list->chains == nullptr || word.empty()) return {};
    // The key borrows `take` and the word, which the caller keeps alive for the length of the
    // search.
    WordKey key{list, word, false, &take};
    const ChainNode* node = FindChainNode(&key, MatchesKey, list->chains, WordListHash(word));
    return node != nullptr ? ListWordAt(list, int32_t(node->word)) : std::string_view();
}

int SaveWordList(const WordList* list, const char* path) {
    const char* target = path != nullptr && *path != '\0' ? path : list->path;
    if (!list->loaded || *target == '\0') return 0;
    // The file replaced is the one the path names after following its symbolic links, so a
    // link stays a link and the file it points to gets the new text; a link that points nowhere
    // names the file to create. A chain too long to be anything but a loop is refused.
    std::string file;
    if (OsFollowLinks(target, &file) != 0) {
        SetMessageString(1, target);
        return kErrOpeningUserDictionary;
    }
    // Read before the rename, while the old file is still there to give its bits.
    const uint32_t permissions = PermissionsFor(file);
    std::string temp;
    const int handle = CreateTempBeside(file, &temp);
    if (handle < 0) {
        SetMessageString(1, target);
        return kErrOpeningUserDictionary;
    }
    int rc = WriteDurably(handle, list, permissions);
    if (rc == 0) {
        // Reached only once the new text is complete and flushed, so the old file is replaced by a
        // whole one or not at all.
        const int renamed = OsRenameOver(temp, file, false);
        if (renamed != 0) {
            rc = renamed == -EACCES || renamed == -EPERM ? kErrSpellAccessDenied
                                                         : kErrUpdatingUserDictionary;
        }
    }
    if (rc == 0) return 0;
    // Every failure after the temporary file was created comes here, so none leaves it behind.
    SaveFiles().Unlink(temp.c_str());
    SetMessageString(1, target);
    return rc;
}

}  // namespace engine
