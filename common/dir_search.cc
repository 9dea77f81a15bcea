/*
 * Answers directory searches from a process-wide table of numbered slots. Opening a search picks a
 * slot and has ReadListing fill it with filtered, sorted matches; NextDirSearch then hands these
 * out one at a time by moving the slot's index forward. FindFirstFile wraps the opening step and
 * writes the first match back over the caller's pattern. The table has no locking, and a taken
 * slot stays occupied until CloseDirSearch.
 */
#include "common/dir_search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_names.h"
#include "platform/os/os_dir.h"

namespace common {

namespace {

// Read-only and archived play no part in selection, so a mask holding just those bits acts like
// zero.
constexpr int32_t kSelectBits = kAttrDirectory | kAttrHidden | kAttrSystem;

struct DirSearchSlot {
    std::vector<OsDirEntry> listing;  // the matches, sorted; consumed from `next`
    size_t next = 0;
    bool in_use = false;
};

// The slot table: slots_[n - 1] is slot n. Freed slots wait in free_ to be reused first.
class DirSearchTable {
  public:
    DirSearchSlot* Get(int number) {
        if (number < 1 || size_t(number) > slots_.size()) return nullptr;
        return &slots_[size_t(number) - 1];
    }

    // On an empty table slot 1 is made first and the call returns 2, so the shared slot is never
    // handed out here. Growing slots_ can move the slots, so pointers from an earlier Get must not
    // be used afterwards.
    int Take() {
        if (slots_.empty()) slots_.resize(1);  // slot 1 exists from the first use
        if (!free_.empty()) {
            int number = free_.back();
            free_.pop_back();
            return number;
        }
        slots_.emplace_back();
        return int(slots_.size());
    }

    int Default() {
        if (slots_.empty()) slots_.resize(1);
        return 1;
    }

    void Release(int number) {
        DirSearchSlot* slot = Get(number);
        // The in_use test keeps a number from entering free_ twice, which would give one slot to
        // two searches.
        if (slot == nullptr || number == 1 || !slot->in_use) return;
        *slot = DirSearchSlot{};
        free_.push_back(number);
    }

  private:
    std::vector<DirSearchSlot> slots_;
    std::vector<int> free_;
};

DirSearchTable& Slots() {
    static DirSearchTable table;
    return table;
}

// With mask 0 an ordinary file passes and a directory fails the first test. With just the
// directory bit, a file fails the second test, and a hidden directory fails the first.
bool Wanted(const OsDirEntry& entry, int32_t mask) {
    int32_t bits = FileAttributes(entry.name, entry.status) & kSelectBits;
    if ((bits & ~mask) != 0) return false;
    return (mask & kSelectBits) == 0 || (bits & mask) != 0;
}

// The first fetch's failure, as the caller sees it.
int FirstFetchError(int err) {
    int code = MapErrno(err, kErrFileNotFound);
    // A directory that is missing or may not be read looks like an empty one, so a tree walk
    // passes over it instead of ending.
    if (code == kErrFileNotFound || code == kErrAccessDenied) return kErrNoMoreFiles;
    if (code == kErrTooManyOpenFiles || code == kErrInsufficientMemory) return code;
    return kErrFileNotFound;
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return path;
}

// Where the name in a pattern or a result starts: a trailing "/" (a directory named as such,
// or left by FindFirstFile) belongs to the name, not to the directory part.
size_t DirPartLength(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    return size_t(PathPartLength(path));
}

int ReadListing(std::string_view pattern, int32_t mask, std::vector<OsDirEntry>* listing) {
    pattern = WithoutTrailingSlashes(pattern);
    std::string_view name_pattern = NamePart(pattern);
    std::string dir(pattern.substr(0, pattern.size() - name_pattern.size()));
    if (!HasWildcards(name_pattern)) {
        OsDirEntry entry;
        // The pattern is a view whose trailing "/" may have been cut, so a terminated copy is
        // needed.
        int rc = OsStatPath(std::string(pattern).c_str(), &entry.status);
        if (rc != 0) return FirstFetchError(-rc);
        entry.name = name_pattern;
        if (Wanted(entry, mask)) listing->push_back(std::move(entry));
        return 0;
    }
    std::vector<OsDirEntry> all;
    int rc = OsReadDirectory(
        dir.empty() ? "." : dir.c_str(), &all,
        [name_pattern](std::string_view name) { return MatchFileName(name_pattern, name); });
    if (rc != 0) return FirstFetchError(-rc);
    for (OsDirEntry& entry : all) {
        if (Wanted(entry, mask)) listing->push_back(std::move(entry));
    }
    // Names compare by byte value, so "Zeta" comes before "alpha".
    std::sort(listing->begin(), listing->end(),
              [](const OsDirEntry& a, const OsDirEntry& b) { return a.name < b.name; });
    return 0;
}

// Puts `name` (with "/" for a directory) after the first `dir_len` bytes of `path`.
int ReplaceName(char* path, int size, size_t dir_len, const FileInfoRecord& info) {
    size_t name_len = std::strlen(info.name);
    bool is_dir = (info.attributes & kAttrDirectory) != 0;
    // Checked before anything is written, so a failure leaves the path intact. With 4 directory
    // bytes, the directory "src" needs 4 + 3 + 1 bytes and the terminator, so size must be at
    // least 9.
    if (dir_len + name_len + (is_dir ? 1 : 0) >= size_t(size)) return kErrInvalidArgumentValue;
    std::memcpy(path + dir_len, info.name, name_len);
    size_t end = dir_len + name_len;
    if (is_dir) path[end++] = '/';
    path[end] = '\0';
    return 0;
}

}  // namespace

int OpenDirSearch(const char* pattern, int* slot, int32_t mask, FileInfoRecord* out) {
    DirSearchTable& table = Slots();
    int number = *slot == kNewDirSearchSlot ? table.Take() : table.Default();
    *slot = number;
    DirSearchSlot* s = table.Get(number);
    *s = DirSearchSlot{};
    s->in_use = true;
    int rc;
    try {
        rc = ReadListing(pattern, mask, &s->listing);
    } catch (const std::bad_alloc&) {
        rc = kErrInsufficientMemory;
    }
    // The slot stays taken after a failure, with its number in *slot; the caller still has to
    // close it.
    if (rc != 0) return rc;
    return NextDirSearch(number, out);
}

int NextDirSearch(int slot, FileInfoRecord* out) {
    DirSearchSlot* s = Slots().Get(slot);
    if (s == nullptr || !s->in_use) return kErrNoMoreFiles;
    while (s->next < s->listing.size()) {
        // The index moves before the entry is converted, so an entry that FillFileInfo rejects is
        // skipped, not retried.
        const OsDirEntry& entry = s->listing[s->next++];
        if (FillFileInfo(entry.name, entry.status, out) == 0) return 0;
    }
    return kErrNoMoreFiles;
}

void CloseDirSearch(int slot) {
    if (slot == 1 || slot == kNewDirSearchSlot) return;
    Slots().Release(slot);
}

int FindFirstFile(int* slot, char* path, int size, int32_t mask) {
    FileInfoRecord info;
    int rc = OpenDirSearch(path, slot, mask, &info);
    if (rc != 0) {
        CloseDirSearch(*slot);  // a slot taken for this search is of no further use
        *slot = kNewDirSearchSlot;
        return rc;
    }
    return ReplaceName(path, size, DirPartLength(path), info);
}

}  // namespace common
