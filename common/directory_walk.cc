/*
 * Turns directory entries into text lines and passes them to the caller's function, for one
 * directory or a whole tree. In a tree, EnterDirectory reports a directory, lists its matches,
 * gathers its subdirectories and pushes a frame; the loop in WalkDirectory then enters the top
 * frame's next subdirectory, or pops the frame once none is left. One matched flag is shared by
 * the whole walk and decides between success and "File not found". The caller's functions run
 * during the walk, between search steps.
 */
#include "common/directory_walk.h"

#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/dir_search.h"
#include "common/error_codes.h"
#include "platform/os/os_path.h"

namespace common {

namespace {

constexpr int32_t kWalkPathSize = kLstrWorkSize;
constexpr int32_t kWalkInputLimit = 255;
// The columns take 2 + 9 + 12 + 8 + 6 = 37 characters, so two blanks normally separate the
// attribute letters from the name.
constexpr int32_t kLongPrefixWidth = 39;

// Both numbers are needed, as an inode number is unique only within its device.
struct DirectoryIdentity {
    uint64_t device;
    uint64_t inode;
};

// A directory the walk is inside: its path (ending in "/" unless empty), its identity, and
// the subdirectories still to enter.
struct WalkFrame {
    std::string path;
    DirectoryIdentity id;
    // Full paths ending in "/", not bare names, so each can be entered as it stands.
    std::vector<std::string> subdirectories;
    size_t next = 0;
};

// "512" in width 9 gets six blanks first. Text wider than its column is not cut; it pushes the
// later columns to the right.
void AppendRightAligned(lstr* out, std::string_view text, int32_t width, int32_t capacity) {
    for (int32_t pad = width - int32_t(text.size()); pad > 0; --pad) {
        AppendBytesToLstr(out, " ", 1, capacity);
    }
    AppendBytesToLstr(out, text.data(), int32_t(text.size()), capacity);
}

// A hidden directory with no other bits set gives "-H-D-".
std::string AttributeLetters(int32_t attributes) {
    std::string letters = "-----";
    const int32_t bits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrDirectory, kAttrArchived};
    for (int i = 0; i < 5; ++i) {
        if (attributes & bits[i]) letters[size_t(i)] = "RHSDA"[i];
    }
    return letters;
}

int IdentityOf(const std::string& path, DirectoryIdentity* id) {
    OsFileStatus status;
    const int rc = OsStatPath(path.empty() ? "." : path.c_str(), &status);
    if (rc != 0) return rc;
    *id = {status.device, status.inode};
    return 0;
}

// Compares only with the directories now on the stack, not with all those visited. That is enough
// to stop a loop, while a directory reached through two separate branches is listed in both.
bool OnWalkPath(const std::vector<WalkFrame>& stack, const DirectoryIdentity& id) {
    for (const WalkFrame& frame : stack) {
        if (frame.id.device == id.device && frame.id.inode == id.inode) return true;
    }
    return false;
}

int SearchError(int rc) {
    return rc < 0 ? rc : kErrNoMoreFiles;
}

// Lists the entries of one directory that match the pattern; *matched is set by any entry.
int ListOneDirectory(const std::string& path, std::string_view pattern, int32_t flags,
                     int32_t mask, const WalkLineFunction& per_line, bool* matched) {
    const std::string search = path + std::string(pattern);
    if (int32_t(search.size()) >= kWalkPathSize) return kErrInvalidArgumentValue;
    // A slot of its own, not the shared slot 1, so a per-line function that searches through slot
    // 1 does not disturb this listing.
    int slot = kNewDirSearchSlot;
    FileInfoRecord entry;
    int rc = OpenDirSearch(search.c_str(), &slot, mask, &entry);
    LstrBuf<kWalkPathSize> directory;
    directory.assign(path);
    LstrBuf<kWalkPathSize * 2> line;
    while (rc == 0) {
        *matched = true;
        FormatListingLine(entry, directory.get(), flags, line.get(), line.capacity());
        if (per_line) per_line(line.get(), entry);
        rc = NextDirSearch(slot, &entry);
    }
    // Also needed when the open failed, since the slot was taken before the listing was read.
    CloseDirSearch(slot);
    return rc == kErrNoMoreFiles ? 0 : SearchError(rc);
}

// The subdirectories of a directory, "." and ".." left out, in the listing's order.
int CollectSubdirectories(const std::string& path, int32_t mask, std::vector<std::string>* out) {
    const std::string search = path + "*";
    int slot = kNewDirSearchSlot;
    FileInfoRecord entry;
    // The directory bit is added so that subdirectories are found even when the caller's mask
    // leaves directories out. Hidden ones still need the hidden bit in that mask.
    int rc = OpenDirSearch(search.c_str(), &slot, mask | kAttrDirectory, &entry);
    while (rc == 0) {
        const std::string_view name = entry.name;
        // The search can return more than directories: with the hidden bit in the mask, a hidden
        // file passes as well.
        if ((entry.attributes & kAttrDirectory) && name != "." && name != "..") {
            const std::string sub = path + std::string(name) + "/";
            if (int32_t(sub.size()) >= kWalkPathSize) {
                CloseDirSearch(slot);
                return kErrInvalidArgumentValue;
            }
            out->push_back(sub);
        }
        rc = NextDirSearch(slot, &entry);
    }
    // The slot is given back before any subdirectory is entered, so the depth of the tree does not
    // add to the slots in use.
    CloseDirSearch(slot);
    return rc == kErrNoMoreFiles ? 0 : SearchError(rc);
}

void CallWith(const WalkDirectoryFunction& fn, const std::string& path) {
    if (!fn) return;
    LstrBuf<kWalkPathSize> text;
    text.assign(path);
    fn(text.get());
}

// Enters a directory: the enter call, its own entries, its subdirectories to visit.
int EnterDirectory(std::vector<WalkFrame>* stack, std::string path, const DirectoryIdentity& id,
                   std::string_view pattern, int32_t flags, int32_t mask,
                   const WalkLineFunction& per_line, const WalkDirectoryFunction& enter,
                   bool* matched) {
    CallWith(enter, path);
    int rc = ListOneDirectory(path, pattern, flags, mask, per_line, matched);
    if (rc != 0) return rc;
    // The path is moved from here on; later steps must use frame.path.
    WalkFrame frame{std::move(path), id, {}, 0};
    rc = CollectSubdirectories(frame.path, mask, &frame.subdirectories);
    stack->push_back(std::move(frame));
    return rc;
}

}  // namespace

void FormatListingLine(const FileInfoRecord& entry, const lstr* directory, int32_t flags, lstr* out,
                       int32_t capacity) {
    out->len = 0;
    if (flags & kWalkLongForm) {
        AppendZToLstrTruncating(out, "  ", capacity);
        if (entry.attributes & kAttrDirectory) {
            AppendZToLstrTruncating(out, " <DIR>   ", capacity);
        } else {
            AppendRightAligned(out, std::to_string(entry.size), 9, capacity);
        }
        LstrBuf<kDateTextCapacity> date;
        LstrBuf<kTimeTextCapacity> time;
        const FileDateTime& w = entry.written;
        // The milliseconds field carries the seconds too: 12500 gives 12. With padding on, 7 March
        // 2026 becomes "3-07-2026" in the normal form, which gets three blanks in its column of
        // 12.
        FormatDateTime(date.get(), time.get(), w.year, w.month, w.day, w.hour, w.minute,
                       w.milliseconds / 1000, "-", true);
        AppendRightAligned(out, date.view(), 12, capacity);
        AppendRightAligned(out, time.view(), 8, capacity);
        AppendRightAligned(out, AttributeLetters(entry.attributes), 6, capacity);
        while (out->len < kLongPrefixWidth && out->len < capacity) out->text()[out->len++] = ' ';
    } else if (flags & kWalkLeadingBlank) {
        AppendZToLstrTruncating(out, " ", capacity);
    }
    if (flags & kWalkWithDirectory) AppendLstr(out, directory, capacity);
    AppendZToLstrTruncating(out, entry.name, capacity);
}

int WalkDirectory(const lstr* directory, const lstr* pattern, int32_t flags,
                  const WalkLineFunction& per_line, int32_t mask,
                  const WalkDirectoryFunction& enter, const WalkDirectoryFunction& leave) {
    if (directory->len > kWalkInputLimit || pattern->len > kWalkInputLimit) {
        return kErrInvalidArgumentValue;
    }
    std::string root(directory->view());
    // An empty directory stays empty: adding "/" would turn the current directory into the root.
    if (!root.empty() && root.back() != '/') root += '/';
    bool matched = false;
    if (!(flags & kWalkRecursive)) {
        // Neither enter nor leave is called without kWalkRecursive.
        const int rc = ListOneDirectory(root, pattern->view(), flags, mask, per_line, &matched);
        if (rc != 0) return rc;
        return matched ? 0 : kErrFileNotFound;
    }
    DirectoryIdentity root_id;
    if (IdentityOf(root, &root_id) != 0) return kErrNoMoreFiles;
    std::vector<WalkFrame> stack;
    int rc = EnterDirectory(&stack, root, root_id, pattern->view(), flags, mask, per_line, enter,
                            &matched);
    // For a directory a/ holding b/ and c/ the calls run: enter a/, lines of a/, enter b/, its
    // lines, leave b/, the same for c/, then leave a/. An error stops the loop at once, without
    // leave calls for the directories still on the stack.
    while (rc == 0 && !stack.empty()) {
        WalkFrame& top = stack.back();
        if (top.next == top.subdirectories.size()) {
            CallWith(leave, top.path);
            stack.pop_back();
            continue;
        }
        // Copied out because EnterDirectory pushes onto the stack, which may move the frames and
        // leave top dangling.
        std::string sub = top.subdirectories[top.next++];
        DirectoryIdentity id;
        // A subdirectory that cannot be examined, for instance one deleted since it was collected,
        // is skipped; the same failure on the root ends the walk.
        if (IdentityOf(sub, &id) != 0 || OnWalkPath(stack, id)) continue;
        rc = EnterDirectory(&stack, std::move(sub), id, pattern->view(), flags, mask, per_line,
                            enter, &matched);
    }
    if (rc != 0) return rc;
    return matched ? 0 : kErrFileNotFound;
}

}  // namespace common
