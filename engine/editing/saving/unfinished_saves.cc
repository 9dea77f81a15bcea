/*
 * Keeps small note files that tie a save's temporary file to its target, and sorts out the ones
 * left behind. Write and Drop handle the note of a running save, CollectUnfinishedSaves goes
 * through leftovers at start, and DropUnfinishedSavesOf clears this process's own after a later
 * save. The note's name carries the process, device and inode, and its content the two paths. A
 * temporary file is deleted only after StillTheNotedFile has matched it against the name, so a
 * path since reused by another file is left alone.
 */
#include "engine/editing/saving/unfinished_saves.h"

#include <charconv>
#include <string_view>

#include "engine/editing/saving/file_compare.h"
#include "platform/os/os_dir.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_private_file.h"
#include "platform/os/os_process.h"
#include "platform/os/os_save_files.h"
#include "platform/os/os_temp_claim.h"

namespace engine {

namespace {

// The saving process and the temporary file, from a note's name.
bool ParseNoteName(std::string_view name, ProcessFileName* out) {
    return ParseProcessFileName(name, kUnfinishedSavePrefix, out);
}

// One "<length>\n<name>\n" field of a note at text[*at].
bool TakeNoteField(std::string_view text, size_t* at, std::string* out) {
    // The name is taken by its length and not up to a line feed, since a Linux file name may
    // contain one. From "4\n/a/b\n" at 0, the name starts at 2, its closing line feed is at 6 and
    // *at becomes 7.
    const size_t end = text.find('\n', *at);
    if (end == std::string_view::npos) return false;
    size_t length = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + *at, text.data() + end, length);
    // The digits must fill the line exactly, so "4x" is refused, as is a length of 0.
    if (ec != std::errc() || ptr != text.data() + end || length == 0) return false;
    const size_t start = end + 1;
    if (text.size() < start + length + 1 || text[start + length] != '\n') return false;
    *out = std::string(text.substr(start, length));
    *at = start + length + 1;
    return true;
}

// The temporary file and the target a note names; false for a damaged note.
bool ReadNote(const std::string& note, std::string* temp, std::string* file) {
    const int fd = OsOpenFile(note.c_str(), {OsAccess::kRead, OsDisposition::kOpenExisting,
                                             OsShare::kDenyNone});
    if (fd < 0) return false;
    constexpr int64_t kNoteMax = 2 * 4096 + 64;  // two names Linux allows, and their lengths
    std::string text(size_t(kNoteMax), '\0');
    const int64_t got = OsRead(fd, text.data(), kNoteMax);
    OsClose(fd);
    if (got <= 0) return false;
    text.resize(size_t(got));
    size_t at = 0;
    // Both fields must use up the whole text; bytes left over mean a damaged note.
    return TakeNoteField(text, &at, temp) && TakeNoteField(text, &at, file) && at == text.size();
}

// Whether `temp` still is the very file the note was written for: a regular file (not a link)
// with the device and inode the note's name gives.
bool StillTheNotedFile(const std::string& temp, const ProcessFileName& noted) {
    OsFileFacts facts;
    return OsQueryFileFacts(temp.c_str(), false, &facts) == 0 && facts.exists &&
           facts.is_regular && facts.device == noted.device && facts.inode == noted.inode;
}

// The prefix only narrows the list, so callers still check each name with ParseNoteName. The list
// is complete before it is returned, so callers can delete notes while going through it.
std::vector<OsDirEntry> NoteEntries(const std::string& directory) {
    std::vector<OsDirEntry> entries;
    const std::string_view prefix(kUnfinishedSavePrefix);
    OsReadDirectory(directory.c_str(), &entries, [&](std::string_view name) {
        return name.substr(0, prefix.size()) == prefix;
    });
    return entries;
}

}  // namespace

void UnfinishedSaveNote::Write(const std::string& temp, const std::string& file) {
    Drop();
    OsFileFacts facts;
    std::string dir;
    // The temporary file must exist by now, because its device and inode become part of the note's
    // name.
    if (OsQueryFileFacts(temp.c_str(), false, &facts) != 0 || !facts.exists ||
        OsPrivateTempDirectory(&dir) != 0) {
        return;
    }
    // Process 120 with a file on device 8, inode 77, gives "$nrvus.120.8.77".
    std::string path = dir + "/" + kUnfinishedSavePrefix + std::to_string(OsProcessId()) + "." +
                       std::to_string(facts.device) + "." + std::to_string(facts.inode);
    const int fd = OsCreatePrivateFile(path.c_str());
    if (fd < 0) return;
    const std::string text = std::to_string(temp.size()) + "\n" + temp + "\n" +
                             std::to_string(file.size()) + "\n" + file + "\n";
    const bool written = OsWrite(fd, text.data(), int64_t(text.size())) == int64_t(text.size());
    OsClose(fd);
    // A partly written note would be unreadable at the next start, so it is removed at once.
    if (!written) {
        OsDeleteFile(path.c_str());
        return;
    }
    // Set only once the note is whole, so Drop has nothing to delete after a failed Write.
    path_ = std::move(path);
}

void UnfinishedSaveNote::Drop() {
    if (path_.empty()) return;
    OsDeleteFile(path_.c_str());
    path_.clear();
}

std::vector<UnfinishedSave> CollectUnfinishedSaves(const std::string& directory) {
    std::vector<UnfinishedSave> kept;
    for (const OsDirEntry& e : NoteEntries(directory)) {
        ProcessFileName noted;
        if (!e.status.is_regular || !ParseNoteName(e.name, &noted)) continue;
        // A note in this process's own name is from an earlier process of the same id: at start
        // this one has noted nothing yet.
        if (noted.pid != OsProcessId() && OsProcessExists(noted.pid)) continue;
        UnfinishedSave save;
        save.note = directory + "/" + e.name;
        // Only the note goes here. Whatever now lies at the temporary path is not known to be the
        // save's file and is not touched.
        if (!ReadNote(save.note, &save.temp, &save.file) ||
            !StillTheNotedFile(save.temp, noted)) {
            OsDeleteFile(save.note.c_str());
            continue;
        }
        if (FilesHoldSameBytes(save.temp, save.file)) {  // the file has this very text
            // The text goes before its note. If the process ends between the two, the next start
            // finds the note without its file and removes it; the other order could leave a file
            // that no note names.
            OsDeleteFile(save.temp.c_str());
            OsDeleteFile(save.note.c_str());
            continue;
        }
        kept.push_back(std::move(save));
    }
    return kept;
}

std::string UnfinishedSaveQuestion(const UnfinishedSave& save) {
    return "A save of " + save.file + " did not finish; its text is kept in " + save.temp +
           ".\n\n" + OpenKeptTextQuestion(save);
}

std::string OpenKeptTextQuestion(const UnfinishedSave& save) {
    return "Open it? (No leaves it in " + save.temp + " and does not ask again.)";
}

void ForgetUnfinishedSave(const UnfinishedSave& save) {
    OsDeleteFile(save.note.c_str());
}

void DropUnfinishedSavesOf(const std::string& directory, const std::string& file) {
    for (const OsDirEntry& e : NoteEntries(directory)) {
        ProcessFileName noted;
        if (!e.status.is_regular || !ParseNoteName(e.name, &noted) ||
            noted.pid != OsProcessId()) {
            continue;
        }
        const std::string note = directory + "/" + e.name;
        std::string temp, target;
        // Targets are compared as plain strings, so a note is matched only when the file was named
        // in exactly the same way.
        if (!ReadNote(note, &temp, &target) || target != file) continue;
        // A temporary path that now holds another file is left alone, but the note goes either
        // way.
        if (StillTheNotedFile(temp, noted)) OsDeleteFile(temp.c_str());
        OsDeleteFile(note.c_str());
    }
}

}  // namespace engine
