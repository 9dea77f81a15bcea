#include "ext/nxhlp/nxhlp_exports.h"

#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "ext/nxhlp/help_file_list.h"
#include "ext/nxhlp/help_index_file.h"
#include "ext/nxhlp/help_keyword_table.h"
#include "ext/nxhlp/hit_list.h"
#include "ext/nxhlp/keyword_hash.h"

using namespace ::common;
using namespace ::platform;

namespace nxhlp {
namespace {

constexpr int kLineBytes = 1024;
constexpr size_t kMaxNameLength = 255;
// Help files of at most this many keyword lines are announced once, longer ones with progress.
constexpr int kQuietLineCount = 50;
constexpr int kNoBucketTable = -33;  // "Error reading file": nothing to search

// The library's state between calls (the library is not re-entrant).
struct HelpLibraryState {
    HelpFileList files;            // of the last build or header load
    std::vector<int32_t> offsets;  // bucket table of the last index loaded (empty: none)
    HelpKeywordTable* table = nullptr;  // only while an index is built
};

HelpLibraryState& State() {
    static HelpLibraryState state;
    return state;
}

std::string CurrentLine(int window) {
    char line[kLineBytes];
    const int length = NXGETLINE(window, line, kLineBytes);
    return length > 0 ? std::string(line, static_cast<size_t>(length)) : std::string();
}

// "10%" .. "100%": the share of lines done, rounded up to a multiple of ten.
std::string Progress(int line, int count) {
    const int percent = (line * 100 + count - 1) / count;
    return std::to_string((percent + 9) / 10 * 10) + "%";
}

// Adds the keywords of the current buffer (one per line after one leading character) under
// help file `index`. 0, or 1 when an insertion failed.
int AddKeywords(HelpKeywordTable& table, const std::string& key, int index) {
    NXTOP(0);
    NXUP(0, 1);
    const int count = NXPROPGETI(0, kPropLineCount);
    if (count <= kQuietLineCount) NXMESSAGE(("Adding " + key).c_str());
    while (NXDOWN(0, 1) == 0) {
        const std::string line = CurrentLine(0);
        const int number = NXPROPGETI(0, kPropLineNumber);
        if (count > kQuietLineCount && number % 100 == 0)
            NXMESSAGE(("Adding " + key + " (" + Progress(number, count) + ")").c_str());
        if (line.size() < 2) continue;  // no keyword on the line
        if (!table.Insert(std::string_view(line).substr(1), static_cast<uint8_t>(index))) {
            NXEXECUTE(0, "popup_message An error occured inserting an entry", "");
            return 1;
        }
    }
    return 0;
}

// Reads the help files listed in `list_view` into `table` and `files`.
void GatherKeywords(HelpKeywordTable& table, HelpFileList& files, int list_view, bool no_dump) {
    NXTOP(list_view);
    NXUP(list_view, 1);
    while (NXDOWN(list_view, 1) == 0) {
        const std::string line = CurrentLine(list_view);
        const size_t tab = line.find('\t');
        const std::string name =
            line.size() < 2 ? std::string() : line.substr(1, std::min(tab, line.size()) - 1).substr(0, kMaxNameLength);
        const std::string title = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        const std::string key(NameWithoutPath(name));
        int index = FindHelpFile(files, key);
        if (index < 0) {
            index = static_cast<int>(files.size());
            files.push_back({key, title});
        }
        NXEXECUTE(0, "delete_all", "");
        if (!no_dump) NXEXECUTE(0, ("dump_all_api_entries " + name).c_str(), "");
        AddKeywords(table, key, index);
    }
}

// Loads the header of `path` as the current help-file list and bucket table.
int LoadHeader(const char* path) {
    HelpLibraryState& state = State();
    state.files.clear();
    state.offsets.clear();
    std::string bytes;
    if (int error = ReadIndexBytes(path, &bytes); error != 0) return error;
    HelpIndexHeader header;
    if (int error = ParseHelpIndexHeader(bytes, &header); error != 0) return error;
    state.files = std::move(header.files);
    state.offsets = std::move(header.offsets);
    return 0;
}

}  // namespace

void StartHelpLibrary() {
    State().files.clear();
    State().offsets.clear();
}

void StopHelpLibrary() {
    HelpLibraryState& state = State();
    delete state.table;
    state.table = nullptr;
    state.files = {};
    state.offsets = {};
}

}  // namespace nxhlp

using namespace nxhlp;

extern "C" {

int _HI_ADD_FILES(NXPSZ index_file, int list_view, int dump_window, int no_dump) {
    HelpLibraryState& state = State();
    state.files.clear();
    if (state.table == nullptr) state.table = new HelpKeywordTable;
    state.table->Clear();
    const int saved = NXPROPGETI(0, kPropWindowId);
    NXPROPSETI(0, kPropWindowId, dump_window);
    GatherKeywords(*state.table, state.files, list_view, no_dump != 0);
    NXPROPSETI(0, kPropWindowId, saved);
    NXMESSAGE((std::string("Saving ") + index_file).c_str());
    const int result = WriteHelpIndex(index_file, state.files, *state.table);
    NXMESSAGE("");
    delete state.table;
    state.table = nullptr;
    return result;
}

int _HI_INSERT_HELPFILE_LIST(NXPSZ index_file) {
    std::string bytes;
    if (int error = ReadIndexBytes(index_file, &bytes); error != 0) return error;
    if (bytes.size() < 4) return -1;
    HelpFileList files;
    if (int error = ParseHelpFileNames(bytes, &files); error != 0) return error;
    for (const HelpFileEntry& file : files)
        NXINSERTLINE(0, (" " + file.name + "\t-\t" + file.title).c_str(), -1);
    return 0;
}

int _HI_NEW_IDX_FILE(NXPSZ index_file) {
    return IsHelpIndexFile(index_file);
}

int _HI_HIT_LIST(NXPSZ prefix, NXPSZ index_file, int init_table, int list_window,
                 int complete_match) {
    if (prefix == nullptr || prefix[0] == '\0') return 0;
    const int bucket = KeywordBucket(prefix);
    HelpLibraryState& state = State();
    if (init_table != 0) {
        if (int error = LoadHeader(index_file); error != 0) return error;
    }
    if (state.offsets.empty()) return kNoBucketTable;
    std::string record;
    if (int error = ReadChainRecord(index_file, state.offsets[bucket], &record); error != 0)
        return error;
    std::vector<IndexedKeyword> keywords;
    if (int error = ParseChainEntries(record, state.files.size(), &keywords); error != 0)
        return error;
    for (const std::string& line : HitLines(keywords, state.files, prefix, complete_match != 0))
        NXINSERTLINE(list_window, line.c_str(), -1);
    return 0;
}

void NXHLP_VERSION() {
    NXMESSAGE("nxhlp.dll 3.0 revision 1");
}

}  // extern "C"
