/*
 * Gathers the history records of a server folder, and on request of everything below it, as
 * display lines and inserts them into the editor text. CollectFolderTreeHistory checks the path
 * against the server root, then walks the server tree, the purge tree or both as the flags ask.
 * The server tree is walked through its name lists, the purge tree by reading directories. Both
 * walks hand each file to CollectRecords, which filters by flags and appends to the one Collector
 * passed down the recursion.
 */
#include "ext/nxvcs/versions/folder_history_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/lock_file_listing.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/text_list_file.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

enum class Source { kArchive, kFolderHistory, kPurgeHistory };

struct Collector {
    size_t root_length = 0;  // the server root without its final "/"
    int flags = 0;
    std::vector<FolderHistoryLine> lines;
};

const char* KindWord(char kind) {
    switch (kind) {
        case 'B': return "Labeled ";
        case 'D': return "Deleted ";
        case 'L': return "Checked Out ";
        case 'N': return "Comment: ";
        case 'P': return "Purged ";
        case 'R': return "Recovered ";
        case 'U': return "Unlocked ";
        case 'V': return "Updated ";
        default: return "";
    }
}

int RecordBit(char kind) {
    switch (kind) {
        case 'B': return kHistoryLabels;
        case 'D': return kHistoryDeletions;
        case 'L': return kHistoryLocks;
        case 'P':
        case 'R': return kHistoryPurgesAndRecoveries;
        case 'U': return kHistoryUnlocks;
        case 'V': return kHistoryVersions;
        default: return 0;
    }
}

// The comment bit of the records a ".N" may follow.
int CommentBit(char kind) {
    switch (kind) {
        case 'B': return kHistoryLabelComments;
        case 'U': return kHistoryUnlockComments;
        case 'V': return kHistoryVersionComments;
        default: return 0;
    }
}

// With root "/srv", the archive "/srv/src/nxdelta/a.c" shows as "/src/a.c", and the purge history
// "/srv/nxpurge/src/a.c" shows the same. The last "/nxdelta/" is the one removed, so a source
// folder of that name higher up stays in the path.
std::string DisplayName(const std::string& file, Source source, size_t root_length) {
    std::string name = file.substr(std::min(root_length, file.size()));
    switch (source) {
        case Source::kFolderHistory: return FolderOf(name);
        case Source::kPurgeHistory: return name.rfind("/nxpurge", 0) == 0 ? name.substr(8) : name;
        case Source::kArchive: {
            const size_t delta = name.rfind("/nxdelta/");
            return delta == std::string::npos ? name : name.substr(0, delta) + name.substr(delta + 8);
        }
    }
    return name;
}

// The records of one file. Literal lines announced by ".I n" are passed over whole, so text that
// looks like a record never shows as one.
void CollectRecords(const std::string& file, Source source, Collector* out) {
    TextLines text;
    if (ReadTextLines(file, &text) != 0) return;
    const std::string name = DisplayName(file, source, out->root_length);
    char current = 0;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const std::string& line = text.lines[i];
        if (line.size() < 2 || line[0] != '.') continue;
        const char kind = line[1];
        if (kind == 'I') {
            // For ".I 3" at index 10, i becomes 13 and the loop's own step moves it to 14, past
            // the three literals. The maximum with 0 keeps a negative count from moving i
            // backwards.
            i += static_cast<size_t>(std::max(0L, std::atol(line.c_str() + 2)));
            continue;
        }
        const std::string rest = line.size() > 3 ? line.substr(3) : "";
        if (kind == 'N') {
            // `current` is the kind of the record the comment belongs to. A ".N" leaves it
            // unchanged, so all lines of a longer comment are judged alike, by a flag tested apart
            // from the record's own.
            if ((out->flags & CommentBit(current)) != 0) {
                out->lines.push_back({name + "\t" + KindWord('N') + rest, true});
            }
            continue;
        }
        if (kind == 'C') continue;
        current = kind;
        if ((out->flags & RecordBit(kind)) != 0) out->lines.push_back({name + "\t" + KindWord(kind) + rest, false});
    }
}

// `folder` must end in "/", since list names are appended directly. The pattern selects files
// only; sub-folders are entered whatever their names. A list that cannot be read is passed over,
// so the listing goes on with the rest.
void CollectFolderHistory(const std::string& folder, const std::string& pattern, bool recurse, Collector* out) {
    std::vector<std::string> names;
    for (const char* list : {"nxlocks.nrv", "nxdel.nrv"}) {
        if (ReadNameList(folder + list, &names) != 0) continue;
        for (const std::string& name : names) {
            if (ListingPatternMatches(pattern, name)) CollectRecords(folder + "nxdelta/" + name, Source::kArchive, out);
        }
    }
    // The folder's own history is read below this return, so this walk lists it only when
    // recursing.
    if (!recurse) return;
    // A folder without sub-folders still has its own history and its deleted sub-folders.
    if (ReadNameList(folder + "nxdir.nrv", &names) == 0) {
        for (const std::string& sub : names) CollectFolderHistory(folder + sub + "/", pattern, recurse, out);
    }
    const std::string history = GetFolderHistoryName(folder);
    if ((out->flags & kHistoryFolderFiles) != 0 && FileExistsAt(history)) {
        CollectRecords(history, Source::kFolderHistory, out);
    }
    if (ReadNameList(folder + "nxdeldir.nrv", &names) == 0) {
        for (const std::string& sub : names) CollectFolderHistory(folder + sub + "/", pattern, recurse, out);
    }
}

// The purge tree holds files named as the archives were; links are never followed.
void CollectPurgeHistory(const std::string& folder, const std::string& pattern, bool recurse, Collector* out) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> files, folders;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Following these two entries would make the recursion below run in circles.
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (lstat((folder + name).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) folders.push_back(name);
        if (S_ISREG(info.st_mode)) files.push_back(name);
    }
    // The directory is closed before the descent, so a deep tree does not hold one open handle per
    // level.
    closedir(dir);
    for (const std::string& name : files) {
        if (name == "nxdhist.nrv") {
            if ((out->flags & kHistoryFolderFiles) != 0) CollectRecords(folder + name, Source::kFolderHistory, out);
        } else if (ListingPatternMatches(pattern, name)) {
            CollectRecords(folder + name, Source::kPurgeHistory, out);
        }
    }
    if (!recurse) return;
    for (const std::string& name : folders) CollectPurgeHistory(folder + name + "/", pattern, recurse, out);
}

}  // namespace

std::vector<FolderHistoryLine> CollectFolderTreeHistory(const std::string& pattern_path, bool recurse, int flags) {
    const std::optional<std::string> root = GetServerDir();
    const std::string folder = FolderOf(pattern_path);
    std::string pattern = NameOf(pattern_path);
    if (pattern.empty()) pattern = "*";
    Collector out;
    out.flags = flags;
    if (!root || folder.rfind(*root, 0) != 0 || !IsSafeRelativePath(folder.substr(root->size()))) return {};
    // For root "/srv/" this is 5 - 1 = 4, so that names cut at this length keep their leading "/";
    // DisplayName relies on it when it looks for "/nxpurge" at the start.
    out.root_length = root->size() - (root->back() == '/' ? 1 : 0);
    if ((flags & kHistoryServerTree) != 0) CollectFolderHistory(folder, pattern, recurse, &out);
    if ((flags & kHistoryPurgeTree) != 0) {
        CollectPurgeHistory(WithSlash(*root) + "nxpurge" + RelativeToServer(folder), pattern, recurse, &out);
    }
    return out.lines;
}

int ListHistory(const std::string& pattern_path, bool recurse, int flags) {
    const std::vector<FolderHistoryLine> lines = CollectFolderTreeHistory(pattern_path, recurse, flags);
    // The same code is returned for a refused path, a pattern without matches and flags that
    // select nothing.
    if (lines.empty()) return kVcFileNotFound;
    for (const FolderHistoryLine& line : lines) {
        if (!line.comment) GoToLine(0);
        InsertAfterCurrent(line.text);
    }
    return 0;
}

}  // namespace nxvcs
