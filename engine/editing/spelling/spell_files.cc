/*
 * Takes the spell checker's stores from file names to loaded data, and the user lists back to
 * disk. OpenSpellChecker turns the names held in the checker into paths with FindSpellFile, hands
 * them to InitSpellChecker for loading, and marks the checker open last. The main dictionary and
 * the common list are required, so a failure of either undoes the whole opening, while the user
 * lists and the history may be absent. Reloading replaces a single store and leaves the open mark
 * as it is.
 */
#include "engine/editing/spelling/spell_files.h"

#include "common/dir_paths.h"
#include "common/messages.h"
#include "common/program_lookup.h"
#include "engine/editing/spelling/spell_checker.h"
#include "platform/os/os_process.h"

namespace engine {

namespace {

constexpr int kPathBufferSize = kSpellPathMax + 1;

// Cuts at the last slash: "/opt/dict/main.dat" gives "/opt/dict", and a path without a slash gives
// an empty string.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string EnvValue(const char* name) {
    const char* value = OsGetEnv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

// A variable that is set but empty counts as unset, so the next one is tried. NORVEXCONFIG is
// taken as it stands; the other two get a subdirectory appended.
std::string SpellConfigDirectory() {
    std::string dir = EnvValue("NORVEXCONFIG");
    if (!dir.empty()) return dir;
    dir = EnvValue("XDG_CONFIG_HOME");
    if (!dir.empty()) return dir + "/norvex";
    dir = EnvValue("HOME");
    return dir.empty() ? std::string() : dir + "/.config/norvex";
}

std::string FindSpellFile(const std::string& name, const std::string& directory) {
    if (name.empty()) return {};
    char found[kPathBufferSize];
    char absolute[kPathBufferSize];
    // A file on VURIZORAVA hides one of the same name on PATH. Only these two searches ask for an
    // existing file; the fallbacks below just build a path, which gives a user dictionary its
    // place before its first save.
    if (FindProgramFile(found, kPathBufferSize, name, "VURIZORAVA", kLookupExisting) == 0 ||
        FindProgramFile(found, kPathBufferSize, name, "PATH", kLookupExisting) == 0) {
        return MakeAbsolutePath(absolute, kPathBufferSize, found) == 0 ? absolute : std::string();
    }
    if (directory.empty()) {
        return MakeAbsolutePath(absolute, kPathBufferSize, name) == 0 ? absolute : std::string();
    }
    return MakeAbsolutePathIn(absolute, kPathBufferSize, name, directory) == 0 ? absolute
                                                                               : std::string();
}

// The main dictionary is searched for only when no configuration directory is known. That search
// passes an empty directory, since the directory is the very thing being worked out.
std::string SpellDataDirectory(const SpellChecker* c) {
    const std::string directory = SpellConfigDirectory();
    return directory.empty() ? DirectoryOf(FindSpellFile(c->file_names[kSpellMain], std::string()))
                             : directory;
}

int InitSpellChecker(SpellChecker* c, const char* main_path, const char* common_path,
                     const char* user_path1, const char* user_path2) {
    int rc = LoadMainDictionary(&c->main, main_path);
    if (rc == 0) rc = LoadCommonWords(&c->common, common_path);
    if (rc != 0) {
        // Frees whatever was loaded before the failure, so a failed opening leaves no half-filled
        // checker behind.
        CloseSpellChecker(c);
        return rc;
    }
    // The checker works without user dictionaries or history that could not be had.
    LoadUserDictionaries(c, user_path1, user_path2);
    // The result can be ignored because AddHistoryEntry creates the buffer itself when there is
    // none.
    CreateSpellHistory(&c->history);
    return 0;
}

// The file names and the option word stay, so OpenSpellChecker can open the same checker again.
void CloseSpellChecker(SpellChecker* c) {
    FreeMainDictionary(&c->main);
    UnloadWordList(&c->common);
    UnloadWordList(&c->user[0]);
    UnloadWordList(&c->user[1]);
    FreeSpellHistory(&c->history);
    c->open = false;
}

int OpenSpellChecker(SpellChecker* c) {
    const std::string main = FindSpellFile(c->file_names[kSpellMain], std::string());
    const std::string directory = SpellDataDirectory(c);
    const std::string common = FindSpellFile(c->file_names[kSpellCommon], directory);
    const std::string user1 = FindSpellFile(c->file_names[kSpellUser1], directory);
    const std::string user2 = FindSpellFile(c->file_names[kSpellUser2], directory);
    // A main dictionary that is not found is reported under its own name.
    const int rc =
        InitSpellChecker(c, main.empty() ? c->file_names[kSpellMain].c_str() : main.c_str(),
                         common.c_str(), user1.c_str(), user2.c_str());
    if (rc != 0) return rc;
    c->repeats = (c->option_word & kSpellOptionRepeats) != 0;
    c->skip_upper = (c->option_word & kSpellOptionSkipUpper) != 0;
    c->open = true;
    return 0;
}

// A failed opening leaves the mark false, so the next call tries the whole opening again.
int EnsureSpellCheckerOpen(SpellChecker* c) {
    return c->open ? 0 : OpenSpellChecker(c);
}

int LoadUserDictionaries(SpellChecker* c, const char* path1, const char* path2) {
    const int rc = LoadUserList(&c->user[0], path1);
    if (rc != 0) return rc;
    return LoadUserList(&c->user[1], path2);
}

int SaveUserDictionaries(SpellChecker* c, const char* path1, const char* path2) {
    const int first = SaveWordList(&c->user[0], path1);
    // Kept before the second save, which may overwrite the message string with its own file name.
    const std::string first_name = MessageStringSlot[0];
    const int second = SaveWordList(&c->user[1], path2);
    if (first == 0) return second;
    SetMessageString(1, first_name.c_str());  // the message names the failure reported
    return first;
}

int ReloadSpellFile(SpellChecker* c, const char* path, char which) {
    switch (which) {
        case '1':
            return LoadUserList(&c->user[0], path);
        case '2':
            return LoadUserList(&c->user[1], path);
        case 'C':
            return LoadCommonWords(&c->common, path);
        case 'M':
            return LoadMainDictionary(&c->main, path);
        default:
            return 0;
    }
}

// An empty path would leave a user list as it is, so the bare name is passed when no path could be
// made. The main dictionary is searched without the data directory, which may itself derive from
// that dictionary.
int ReloadNamedSpellFile(SpellChecker* c, char which) {
    const std::string& name = c->file_names[SpellFileOfLetter(which)];
    const std::string path =
        FindSpellFile(name, which == 'M' ? std::string() : SpellDataDirectory(c));
    return ReloadSpellFile(c, path.empty() ? name.c_str() : path.c_str(), which);
}

SpellFile SpellFileOfLetter(char which) {
    switch (which) {
        case 'C':
            return kSpellCommon;
        case 'M':
            return kSpellMain;
        case '1':
            return kSpellUser1;
        default:
            return kSpellUser2;
    }
}

}  // namespace engine
