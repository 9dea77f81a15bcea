#include "engine/macro/builtins/files/file_listing.h"

#include <algorithm>
#include <cstdio>

#include "common/date_time.h"
#include "common/dir_paths.h"
#include "common/directory_walk.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_names.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

constexpr size_t kResultMax = kLstrWorkSize;  // longer paths are refused, never cut

// The listing into a buffer hands its option bits to the directory walk as they are.
static_assert(kListTree == kWalkRecursive && kListPrefix == kWalkWithDirectory &&
              kListVerbose == kWalkLongForm);

// Result of one step of a listing.
constexpr int32_t kEndLeaveRc = 1;

// A letter's attribute bit (or option bit with *is_option); false for another letter.
bool OptionLetter(char letter, int32_t* bit, bool* is_option) {
    static constexpr struct {
        char letter;
        int32_t bit;
        bool option;
    } kLetters[] = {{'R', 0x1, false}, {'H', 0x2, false},       {'S', 0x4, false},
                    {'D', 0x10, false}, {'A', 0x20, false},     {'T', kListTree, true},
                    {'P', kListPrefix, true}, {'V', kListVerbose, true},
                    {'X', kListDirectoriesOnly, true}};
    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 32) : letter;
    for (const auto& l : kLetters) {
        if (l.letter == upper) {
            *bit = l.bit;
            *is_option = l.option;
            return true;
        }
    }
    return false;
}

size_t NameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A file pattern without wildcards becomes a prefix pattern: "ma" gives "ma*.*", "ma.c"
// gives "ma.c*".
std::string PrefixPattern(const std::string& file_pattern) {
    const size_t start = NameStart(file_pattern);
    std::string name = file_pattern.substr(start);
    if (HasWildcards(name)) return file_pattern;
    if (name.find('.') == std::string::npos) name += "*.";
    name += "*";
    return file_pattern.substr(0, start) + name;
}

bool SameDirectory(const FileSearchRecord& r, const OsFileStatus& s) {
    return r.device == s.device && r.inode == s.inode;
}

void CloseRecord(FileSearchRecord& r) {
    if (r.handle == FileSearchRecord::kOpen) r.handle = FileSearchRecord::kNoEnumeration;
    r.entries.clear();
    r.next = 0;
}

// An entry is listed unless it is hidden, a system file or a directory and the mask lacks that
// bit. "." and ".." are never listed.
bool Wanted(const OsDirEntry& entry, int32_t mask) {
    if (entry.name == "." || entry.name == "..") return false;
    constexpr int32_t kExcluding = kAttrHidden | kAttrSystem | kAttrDirectory;
    return (FileAttributes(entry.name, entry.status) & kExcluding & ~mask) == 0;
}

// Reads the entries of the pattern's directory that match its name part (one entry for a name
// without wildcards). 0, or -18 when nothing can be read.
int32_t ReadEntries(const std::string& pattern, int32_t mask, std::vector<OsDirEntry>* out) {
    const size_t start = NameStart(pattern);
    const std::string dir = pattern.substr(0, start);
    const std::string name = pattern.substr(start);
    if (!HasWildcards(name)) {
        OsDirEntry entry;
        if (OsStatPath(pattern.c_str(), &entry.status) != 0) return kErrNoMoreFiles;
        entry.name = name;
        if (Wanted(entry, mask)) out->push_back(std::move(entry));
        return 0;
    }
    std::vector<OsDirEntry> all;
    const int rc = OsReadDirectory(dir.empty() ? "." : dir.c_str(), &all,
                                   [&](std::string_view n) { return MatchFileName(name, n); });
    if (rc != 0 && all.empty()) return kErrNoMoreFiles;
    for (OsDirEntry& entry : all) {
        if (Wanted(entry, mask)) out->push_back(std::move(entry));
    }
    std::sort(out->begin(), out->end(),
              [](const OsDirEntry& a, const OsDirEntry& b) { return a.name < b.name; });
    return 0;
}

class Listing {
  public:
    explicit Listing(std::vector<FileSearchRecord>& records) : records_(records) {}

    // Closes the records from the top; with `innermost` only down to the first marker.
    void Close(bool innermost) {
        while (!records_.empty()) {
            const bool marker = records_.back().handle == FileSearchRecord::kMarker;
            CloseRecord(records_.back());
            records_.pop_back();
            if (marker && innermost) break;
        }
    }

    bool Empty() const { return records_.empty(); }

    void PushMarker(const ParsedOptions& o) {
        FileSearchRecord m;
        m.handle = FileSearchRecord::kMarker;
        m.attributes = o.attributes;
        m.options = o.options;
        m.pattern = o.file_pattern.substr(NameStart(o.file_pattern));
        records_.push_back(std::move(m));
    }

    // A new directory level listing `pattern` (a path with its directory part). False when the
    // directory is one the listing's path already holds.
    bool PushLevel(const std::string& pattern, int32_t attributes) {
        FileSearchRecord level;
        level.dir = pattern.substr(0, NameStart(pattern));
        level.attributes = attributes;
        OsFileStatus status;
        if (OsStatPath(level.dir.empty() ? "." : level.dir.c_str(), &status) == 0) {
            for (size_t i = MarkerIndex() + 1; i < records_.size(); ++i) {
                if (SameDirectory(records_[i], status)) return false;
            }
            level.device = status.device;
            level.inode = status.inode;
        }
        const FileSearchRecord* marker = Marker();
        if (marker) level.options = marker->options, level.pattern = marker->pattern;
        records_.push_back(std::move(level));
        Open(pattern, attributes);
        return true;
    }

    // The next result of the innermost listing: 0 with the text, -2 at its end, kEndLeaveRc at
    // the end of a tree walk, or an error.
    int32_t Next(std::string* result) {
        for (;;) {
            if (records_.empty()) return kErrFileNotFound;
            FileSearchRecord& top = records_.back();
            if (top.handle < 0) return kErrFileNotFound;
            int32_t rc = top.error;
            FileInfoRecord info;
            if (rc == 0 && top.next >= top.entries.size()) rc = kErrNoMoreFiles;
            if (rc == 0) {
                const OsDirEntry& entry = top.entries[top.next++];
                if (FillFileInfo(entry.name, entry.status, &info) != 0) continue;
            }
            if (rc == 0) {
                const bool is_dir = info.attributes & kAttrDirectory;
                if (top.phase == 0) {
                    if ((top.options & kListDirectoriesOnly) && !is_dir) continue;
                    return Format(top, info, result);
                }
                const std::string_view name = info.name;
                if (is_dir && name != "." && name != "..") {
                    const std::string sub = top.dir + std::string(name) + "/";
                    const int32_t attributes = Marker() ? Marker()->attributes : top.attributes;
                    PushLevel(sub + top.pattern, attributes);
                }
                continue;
            }
            if (rc != kErrNoMoreFiles) return rc;
            if (!(top.options & kListTree)) return kErrFileNotFound;
            if (top.phase == 0) {
                top.phase = 1;
                top.attributes |= 0x10;
                const std::string all = top.dir + "*";
                const int32_t attributes = top.attributes;
                CloseRecord(top);
                Open(all, attributes);
                continue;
            }
            CloseRecord(top);
            records_.pop_back();
            if (records_.empty() || records_.back().handle == FileSearchRecord::kMarker) {
                return kEndLeaveRc;
            }
        }
    }

  private:
    // Starts the top level's enumeration; its first result waits for Next.
    void Open(const std::string& pattern, int32_t attributes) {
        FileSearchRecord& top = records_.back();
        top.entries.clear();
        top.next = 0;
        top.error = ReadEntries(pattern, attributes, &top.entries);
        top.handle = FileSearchRecord::kOpen;
    }

    size_t MarkerIndex() const {
        for (size_t i = records_.size(); i-- > 0;) {
            if (records_[i].handle == FileSearchRecord::kMarker) return i;
        }
        return size_t(-1);
    }
    const FileSearchRecord* Marker() const {
        const size_t i = MarkerIndex();
        return i == size_t(-1) ? nullptr : &records_[i];
    }

    int32_t Format(const FileSearchRecord& level, const FileInfoRecord& info,
                   std::string* result) {
        std::string path = level.dir + info.name;
        if (path.size() > kResultMax) return kErrInvalidArgumentValue;
        if (level.options & kListVerbose) {
            // The long line of the listing into a buffer, with the level's directory in front.
            LstrBuf<kResultMax> directory;
            directory.assign(level.dir);
            LstrBuf<kResultMax * 2> line;
            FormatListingLine(info, directory.get(), kWalkLongForm | kWalkWithDirectory,
                              line.get(), line.capacity());
            path.assign(line.view());
        }
        if (info.attributes & kAttrDirectory) path += '/';
        if (path.size() > kResultMax) return kErrInvalidArgumentValue;
        *result = std::move(path);
        return 0;
    }

    std::vector<FileSearchRecord>& records_;
};

}  // namespace

int32_t ParseFileMatchOptions(std::string_view text, ParsedOptions* out) {
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        std::string word;
        if (text[at] == '"') {
            const size_t close = text.find('"', at + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close;
            word = std::string(text.substr(at + 1, end - at - 1));
            at = end + 1;
            out->file_pattern = word;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        word = std::string(text.substr(at, end - at));
        at = end;
        if ((word[0] == '+' || word[0] == '-') && word.size() > 1) {
            const bool set = word[0] == '+';
            for (size_t i = 1; i < word.size(); ++i) {
                int32_t bit = 0;
                bool is_option = false;
                if (!OptionLetter(word[i], &bit, &is_option)) return kErrInvalidOption;
                int32_t& target = is_option ? out->options : out->attributes;
                target = set ? (target | bit) : (target & ~bit);
            }
        } else {
            out->file_pattern = word;
        }
    }
    return 0;
}

void OpListFiles(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t extra = argc; extra > 2; --extra) PopCell(in.vm);
    int32_t state = 0;
    if (argc >= 2 && PopInt(in.vm, &state) != 0) return;
    std::string argument;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        argument.assign(text->view());
    }
    Listing listing(in.file_searches.records);
    if (state == 1 || state == 2) {
        listing.Close(state == 2);
        if (state == 2) {
            PushBytes(in.vm, "", 0);
            return;
        }
    }
    ParsedOptions options;
    if (const int32_t rc = ParseFileMatchOptions(argument, &options); rc != 0) {
        in.ReportMacroError(rc);
        PushBytes(in.vm, "", 0);
        return;
    }
    if (state != 0 && (options.options & kListPrefix)) options.file_pattern = PrefixPattern(options.file_pattern);
    if (listing.Empty()) state = 3;
    if (state == 3) listing.PushMarker(options);
    if (state != 0) listing.PushLevel(options.file_pattern, options.attributes);
    std::string result;
    const int32_t rc = listing.Next(&result);
    if (rc != kEndLeaveRc) in.SetMacroRc(rc);
    if (rc == 0) {
        PushBytes(in.vm, result.data(), int32_t(result.size()));
    } else {
        PushBytes(in.vm, "", 0);
    }
}

void OpInsertFileListing(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t extra = argc; extra > 1; --extra) PopCell(in.vm);
    std::string argument;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if (PopString(in.vm, &text) != 0) return;
        argument.assign(text->view());
    }
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) {
        HaltValueError(in.vm, kErrNotAllowedOnObject);
        return;
    }
    MarkViewRefresh(view, 3);
    ParsedOptions options;
    options.attributes = 0;
    options.options = kListVerbose;
    if (const int32_t rc = ParseFileMatchOptions(argument, &options); rc != 0) {
        SetMacroRc(in.vm, rc);
        return;
    }
    if (options.file_pattern.empty()) options.file_pattern = "*.*";
    char absolute[kResultMax];
    if (const int32_t rc = MakeAbsolutePath(absolute, int(sizeof absolute), options.file_pattern);
        rc != 0) {
        SetMacroRc(in.vm, rc);
        return;
    }
    // The walk takes the directory (up to its last separator) and the name part apart; the
    // option letters T, P and V are its flags for the subdirectories, the directory before
    // each name and the long line.
    const std::string_view path = absolute;
    const size_t cut = path.rfind('/') + 1;
    LstrBuf<kResultMax> directory;
    LstrBuf<kResultMax> pattern;
    directory.assign(path.substr(0, cut));
    pattern.assign(path.substr(cut));
    int32_t row = view->cursor_row;
    int32_t insert_error = 0;
    int32_t rc = WalkDirectory(
        directory.get(), pattern.get(), options.options | kWalkLeadingBlank,
        [&](const lstr* line, const FileInfoRecord& entry) {
            if (insert_error != 0) return;  // the first failed insert ends the listing
            const bool is_directory = entry.attributes & kAttrDirectory;
            if ((options.options & kListDirectoriesOnly) && !is_directory) return;
            const std::string_view name = entry.name;
            if (name == "." || name == "..") return;  // the folder itself and its parent
            // A folder's name ends with "/", as the listing built-in gives it, so that a list
            // of names tells folders from files.
            std::string text(line->view());
            if (is_directory) text += '/';
            insert_error = InsertLineAfterCursor(text.data(), int64_t(text.size()));
            if (insert_error == 0) ++row;
        },
        options.attributes);
    if (insert_error != 0) rc = insert_error;
    SetCursorRow(window, row, 0);
    SetMacroRc(in.vm, rc);
}

}  // namespace engine
