/*
 * Finds the command for a help topic in "(keyword,command)" text and puts the topic into it. Load
 * gathers the files of a list into one block, Lookup runs FindHelpCommand over each file's part of
 * it, and the caller then passes the result through SubstituteHelpTopic. Load has to succeed
 * before Lookup can find anything, since an empty cache has no files to search.
 */
#include "desktop/frontend/help/help_index.h"

#include <new>

#include "common/chars.h"
#include "common/command_words.h"
#include "common/error_codes.h"
#include "common/program_lookup.h"
#include "common/small_file.h"
#include "common/suballoc.h"

namespace desktop {

namespace {

constexpr int kPathCapacity = 4096;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Reads one index file whole and appends it to the block; 0 or the read error (std::bad_alloc
// when the block cannot grow).
int32_t AppendFile(const char* path, std::string* block) {
    char* data = nullptr;
    int32_t length = 0;
    if (int rc = ReadSmallFile(path, &data, &length, false); rc != 0) return rc;
    // The buffer belongs to this function once the read succeeds, so it is freed on both ways out;
    // the exception goes on to Load, which turns it into an error code.
    try {
        block->append(data, size_t(length));
    } catch (...) {
        PoolFree(data);
        throw;
    }
    PoolFree(data);
    return 0;
}

}  // namespace

bool HelpKeywordMatches(std::string_view keyword, std::string_view topic) {
    // Without this an entry with an empty keyword, "(,command)", would match an empty topic.
    if (topic.empty()) return false;
    // Walks both texts in step. With "ed*" and "Editor" the first two letters agree, then "*"
    // differs from "i" and matches; with "ED" the topic ends at place 2, before the "*" is looked
    // at.
    for (size_t k = 0;; ++k) {
        const bool keyword_ends = k >= keyword.size() || keyword[k] == ',';
        const bool topic_ends = k >= topic.size();
        if (keyword_ends) return topic_ends;
        if (topic_ends) return false;  // the topic ran out inside the keyword
        if (UpperByte(uint8_t(keyword[k])) != UpperByte(uint8_t(topic[k])))
            return keyword[k] == '*';
    }
}

bool FindHelpCommand(std::string_view index, std::string_view topic, std::string* command) {
    size_t at = 0;
    while ((at = index.find('(', at)) != std::string_view::npos) {
        const size_t keyword = at + 1;
        // The keyword ends at its ",", which must come before the entry's ")" on its line.
        size_t comma = keyword;
        while (comma < index.size() && index[comma] != ',' && index[comma] != ')' &&
               index[comma] != '(' && !IsLineEnd(index[comma]))
            ++comma;
        // Stopping at a "(" lets the search restart on it: in "(a (b,run)" the first "(" is
        // dropped and "(b,run)" is still found.
        if (comma >= index.size() || index[comma] != ',') {
            at = comma;  // not an entry: go on at the next "(" or line end
            continue;
        }
        size_t close = comma + 1;
        while (close < index.size() && index[close] != ')' && !IsLineEnd(index[close])) ++close;
        if (close >= index.size() || index[close] != ')') {
            at = close;
            continue;
        }
        const std::string_view text = index.substr(comma + 1, close - comma - 1);
        // An entry that is too long or does not match only moves the search on, so a later entry
        // with the same keyword can still answer.
        if (text.size() <= kMaxHelpCommand &&
            HelpKeywordMatches(index.substr(keyword, comma - keyword), topic)) {
            command->assign(text);
            return true;
        }
        at = close + 1;
    }
    return false;
}

std::string SubstituteHelpTopic(std::string_view command, std::string_view topic) {
    const size_t tilde = command.find('~');
    if (tilde == std::string_view::npos) return std::string(command);
    std::string_view before = command.substr(0, tilde);
    std::string_view after = command.substr(tilde + 1);
    // The quoted topic brings its own quotes, so a surrounding pair has to go: view "~" is split
    // into view " and ", and both quotes are dropped. A quote on one side only stays.
    if (before.ends_with('"') && after.starts_with('"')) {
        before.remove_suffix(1);
        after.remove_prefix(1);
    }
    std::string out(before);
    out += QuoteCommandWord(topic);
    out += after;
    return out;
}

int32_t HelpIndexCache::Load(std::string_view index_files) {
    // The list is compared as written, so other spacing loads again, and a list already held is
    // not read again from disk. The test for empty keeps an empty request from matching an empty
    // cache and returning 0.
    if (!index_files_.empty() && index_files == index_files_) return 0;
    Clear();
    if (TrimBlanksAndTabs(index_files).empty()) return kErrFileNotFound;
    try {
        return Rebuild(index_files);
    } catch (const std::bad_alloc&) {
        Clear();
        return kErrInsufficientMemory;
    }
}

int32_t HelpIndexCache::Rebuild(std::string_view index_files) {
    std::string block;
    std::vector<FileSpan> files;
    std::string_view rest = index_files;
    while (true) {
        const size_t plus = rest.find('+');
        const std::string_view name = TrimBlanksAndTabs(rest.substr(0, plus));
        // An empty part fails the whole list: "a.ndx+" reads the first file and then returns here,
        // with the members still untouched.
        if (name.empty()) return kErrFileNotFound;
        char path[kPathCapacity];
        if (FindProgramFile(path, sizeof path, name, kBookshelfVariable, kLookupExisting) != 0)
            return kErrFileNotFound;
        FileSpan span;
        span.start = block.size();
        if (int32_t rc = AppendFile(path, &block); rc != 0) return rc;
        span.length = block.size() - span.start;
        files.push_back(span);
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
    }
    // The members change only after every file was read. If the last assignment throws, Load
    // clears all three again.
    block_ = std::move(block);
    files_ = std::move(files);
    index_files_.assign(index_files);
    return 0;
}

bool HelpIndexCache::Lookup(std::string_view topic, std::string* command) const {
    // A view, so that taking each file's part copies nothing. Searching file by file keeps an
    // entry from running over the end of one file into the next.
    const std::string_view block = block_;
    for (const FileSpan& file : files_)
        if (FindHelpCommand(block.substr(file.start, file.length), topic, command)) return true;
    return false;
}

void HelpIndexCache::Clear() {
    index_files_.clear();
    block_.clear();
    // clear() alone may keep the block's memory reserved.
    block_.shrink_to_fit();
    files_.clear();
}

HelpIndexCache& HelpIndexes() {
    static HelpIndexCache cache;
    return cache;
}

}  // namespace desktop
