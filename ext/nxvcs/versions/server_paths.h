// Where things are in the server tree. For a server folder F (KESTOSERVERDIR or a folder below
// it) and a source file N kept in it:
//
//   F/N                 server copy: the newest version, whole, kept read-only
//   F/nxdelta/N         the archive of N (delta_archive_format.h)
//   F/nxlocks.nrv       the lock file of every archive of F (lock_file.h)
//   F/nxsemaph/N        semaphore of N, present while one editor changes N (semaphore_file.h)
//   F/nxdir.nrv         names of F's sub-folders; F/nxdeldir.nrv names of deleted ones
//   F/nxdel.nrv         name lines of F's deleted archives
//   F/nxdhist.nrv       history records of F itself
//   F/nxlabel.nrv       labels given to F
//   KESTOSERVERDIR/nxpurge/R/N   purge history of N, R being F relative to the server root
//
// Paths are POSIX paths: "/" separates, names compare byte for byte as the file system does,
// there are no drives and no share names. Every name that comes from a user or from a shared
// list file is checked before it becomes a path part: it is a plain name (not "", "." or "..",
// no "/"), so no server path can lead out of the server tree.
#pragma once

#include <string>
#include <string_view>

namespace nxvcs {

// Not "", "." or "..", no "/" or NUL byte, at most 255 bytes.
bool IsPlainName(std::string_view name);
// Parts separated by "/" (runs of "/" count as one), each plain; "" is allowed.
bool IsSafeRelativePath(std::string_view path);

// Folder of a path with its final "/" ("" when there is none), and the name after it.
std::string FolderOf(std::string_view path);
std::string NameOf(std::string_view path);
// `folder` with a "/" added when it lacks one (an empty folder stays empty).
std::string WithSlash(std::string_view folder);

// The server path (the server copy's path) of an absolute work path, and an optional project
// folder below the server root:
//   1. a work path that already begins with KESTOSERVERDIR is returned as it is;
//   2. with a project folder: root + folder + the work file's name;
//   3. with KESTOUSERDIR: root + the work path after KESTOUSERDIR; a work path outside it gives
//      -4011 (no message);
//   4. else root + the work path without its leading "/".
// 0, -4001 without KESTOSERVERDIR, or -52 (after a message box) when a name or folder would
// lead out of the tree.
int GetArchivePath(std::string* out, std::string_view work_path, std::string_view project_folder);

// Where a checked-out version goes: output folder + name; else without KESTOUSERDIR the name
// made absolute against the current directory; else KESTOUSERDIR + the server path after
// KESTOSERVERDIR. 0 or -52.
int GetWorkFilePath(std::string* out, std::string_view server_path, std::string_view output_folder);

std::string GetDeltaFileName(std::string_view server_path);
std::string GetLockFileName(std::string_view server_path);
std::string GetSemaphoreFileName(std::string_view server_path);
// The list beside a path in its folder: "nxdir.nrv", "nxdel.nrv", "nxdeldir.nrv".
std::string GetListFileName(std::string_view path, const char* list_name);
// The history file of a folder: folder + "/" when missing + "nxdhist.nrv".
std::string GetFolderHistoryName(std::string_view folder);
// KESTOSERVERDIR + "nxpurge" + R + name; R is "/" and the folder of the server path (for a path
// in a "nxdelta" folder, the folder above it) after the server root.
std::string GetPurgeHistoryFileName(std::string_view server_path);
// "/" followed by what remains of `folder` after its longest common beginning with the root.
std::string RelativeToServer(std::string_view folder);

// `path` made absolute against the current directory and normalised ("." and ".." removed);
// the path as given when that fails.
std::string AbsolutePath(const std::string& path);

// Whether `server_path` names a file below KESTOSERVERDIR by safe names only.
bool IsInServerTree(std::string_view server_path);

}  // namespace nxvcs
