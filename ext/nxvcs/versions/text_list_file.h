// The plain text files of the server tree (the lock file and the folder lists): lines read
// whole, changed in memory, and written back through a replacement file, so that a crash never
// leaves half a list. A change runs under the list's own semaphore (F/nxsemaph/<list name>), so
// two editors changing entries of different archives of one folder at the same moment never
// lose either change. Reads take no semaphore: a reader sees the old or the new file whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nxvcs {

struct TextLines {
    std::vector<std::string> lines;
    std::string eol = "\n";  // the file's own line end (LF for a new file)
    bool existed = false;
};

// Splits at LF, CR LF or CR; the first line end found names the file's. 0, -2016 for a missing
// file (no lines), or the read error.
int ReadTextLines(const std::string& path, TextLines* out);

// The lines of an editor view (a list the caller already has open).
TextLines ReadViewLines(int view);

// The whole new content of the file, each line with the file's line end; read-only after.
int WriteTextLines(const std::string& path, const TextLines& text);

// What a change asks for: write the lines back, leave the file alone, or fail with a code.
inline constexpr int kListUnchanged = 1;

// Takes the list's semaphore, reads the list (a missing one as empty), runs `change` on it and
// writes the result when it returns 0. The change's result (0 for kListUnchanged), the
// semaphore's -2039, or the read or write error.
int ChangeListFile(const std::string& path, const std::function<int(TextLines&)>& change);

// The semaphore that guards changes of a list file.
std::string ListSemaphoreName(const std::string& list_path);

}  // namespace nxvcs
