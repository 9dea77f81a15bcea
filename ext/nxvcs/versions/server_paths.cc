/*
 * Translates between work paths and server paths, and derives from a server path the names of the
 * files that go with it. The translations take their roots from the environment at each call, and
 * paths they build below a root are first checked for parts such as .. that could lead out of it.
 * The functions that only append a fixed folder or file name are plain string work: they neither
 * check their argument nor touch the disk.
 */
#include "ext/nxvcs/versions/server_paths.h"

#include <optional>

#include "common/dir_paths.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/vc_codes.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr int kPathBufferSize = 4096;

std::string_view WithoutLeadingSlashes(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Root + rest, when every part of rest is a plain name; else -52 after a message box.
int JoinBelowRoot(std::string* out, const std::string& root, std::string_view rest) {
    // A leading slash is dropped rather than refused, so the rest of an absolute path can be hung
    // below the root.
    rest = WithoutLeadingSlashes(rest);
    if (rest.empty() || !IsSafeRelativePath(rest)) {
        ShowMessageBox(Format("'%.*s' cannot be used as a path in the server tree.",
                              static_cast<int>(rest.size()), rest.data()));
        return kVcInvalidArgument;
    }
    *out = WithSlash(root) + std::string(rest);
    return 0;
}

}  // namespace

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\0') return false;
    }
    return true;
}

bool IsSafeRelativePath(std::string_view path) {
    // Empty parts before a slash are let through, so a//b and a/ pass while a/../b does not. An
    // empty path passes too, so a caller that needs a name has to test for that itself.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && !IsPlainName(part)) return false;
        if (part.empty() && slash == std::string_view::npos) return false;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string WithSlash(std::string_view folder) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    return out;
}

int GetArchivePath(std::string* out, std::string_view work_path, std::string_view project_folder) {
    out->clear();
    const std::optional<std::string> root = GetServerDir();
    if (!root) return kVcNoServerDir;
    if (StartsWith(work_path, *root)) {
        if (!IsSafeRelativePath(WithoutLeadingSlashes(work_path.substr(root->size())))) {
            // The rest .. is sure to be refused, so this call serves to show the message box and
            // return its code, with *out left empty.
            return JoinBelowRoot(out, *root, "..");
        }
        *out = std::string(work_path);
        return 0;
    }
    const std::string name = NameOf(work_path);
    const std::string_view folder = WithoutLeadingSlashes(project_folder);
    // A project folder replaces the work path's own folders: with root /srv and project p/q,
    // /home/u/a.c becomes /srv/p/q/a.c.
    if (!folder.empty()) {
        if (!IsPlainName(name)) return JoinBelowRoot(out, *root, "..");
        return JoinBelowRoot(out, *root, WithSlash(folder) + name);
    }
    const std::optional<std::string> user_dir = GetUserDir();
    if (user_dir) {
        // Below the work root the folders are kept: with /home/u/ as work root and /srv as server
        // root, /home/u/x/a.c becomes /srv/x/a.c.
        if (!StartsWith(work_path, *user_dir)) return kVcNotInTree;
        return JoinBelowRoot(out, *root, work_path.substr(user_dir->size()));
    }
    // With neither a project nor a work root the whole work path is hung below the root, so
    // /home/u/a.c becomes /srv/home/u/a.c.
    return JoinBelowRoot(out, *root, work_path);
}

int GetWorkFilePath(std::string* out, std::string_view server_path, std::string_view output_folder) {
    out->clear();
    const std::string name = NameOf(server_path);
    if (!IsPlainName(name)) return kVcInvalidArgument;
    // An explicit output folder wins over the work root and takes only the file's name, not its
    // folders on the server.
    if (!output_folder.empty()) {
        *out = WithSlash(output_folder) + name;
        return 0;
    }
    const std::optional<std::string> user_dir = GetUserDir();
    if (!user_dir) {
        char absolute[kPathBufferSize];
        const int status = MakeAbsolutePath(absolute, kPathBufferSize, name);
        if (status != 0) return status;
        *out = absolute;
        return 0;
    }
    // The reverse of the work root mapping in GetArchivePath: /srv/x/a.c goes back to
    // /home/u/x/a.c.
    const std::optional<std::string> root = GetServerDir();
    if (!root || !StartsWith(server_path, *root)) return kVcNotInTree;
    const std::string_view rest = WithoutLeadingSlashes(server_path.substr(root->size()));
    if (!IsSafeRelativePath(rest)) return kVcInvalidArgument;
    *out = WithSlash(*user_dir) + std::string(rest);
    return 0;
}

std::string GetDeltaFileName(std::string_view server_path) {
    return FolderOf(server_path) + "nxdelta/" + NameOf(server_path);
}

std::string GetLockFileName(std::string_view server_path) {
    return FolderOf(server_path) + "nxlocks.nrv";
}

std::string GetSemaphoreFileName(std::string_view server_path) {
    return FolderOf(server_path) + "nxsemaph/" + NameOf(server_path);
}

std::string GetListFileName(std::string_view path, const char* list_name) {
    return FolderOf(path) + list_name;
}

std::string GetFolderHistoryName(std::string_view folder) {
    return WithSlash(folder) + "nxdhist.nrv";
}

std::string RelativeToServer(std::string_view folder) {
    const std::string root = GetServerDir().value_or("");
    // Comparing byte by byte makes a final slash on either side irrelevant: for /srv/x/ the roots
    // /srv and /srv/ both give /x/, and the folder /srv under the root /srv/ gives a single slash.
    size_t common = 0;
    while (common < root.size() && common < folder.size() && root[common] == folder[common]) {
        ++common;
    }
    return "/" + std::string(WithoutLeadingSlashes(folder.substr(common)));
}

std::string GetPurgeHistoryFileName(std::string_view server_path) {
    std::string folder = FolderOf(server_path);
    constexpr std::string_view kDeltaFolder = "nxdelta/";
    // Only a whole last folder is cut off: x/nxdelta/ becomes x/, while x/mynxdelta/ stays because
    // no slash stands before the match.
    if (folder.size() >= kDeltaFolder.size() &&
        folder.compare(folder.size() - kDeltaFolder.size(), kDeltaFolder.size(), kDeltaFolder) == 0 &&
        (folder.size() == kDeltaFolder.size() || folder[folder.size() - kDeltaFolder.size() - 1] == '/')) {
        folder.resize(folder.size() - kDeltaFolder.size());
    }
    // With root /srv, both /srv/x/a.c and /srv/x/nxdelta/a.c lead to /srv/nxpurge/x/a.c, so a file
    // and its counterpart in nxdelta share one history.
    return WithSlash(GetServerDir().value_or("")) + "nxpurge" + WithSlash(RelativeToServer(folder)) +
           NameOf(server_path);
}

std::string AbsolutePath(const std::string& path) {
    char absolute[kPathBufferSize];
    // A failure is not reported: the caller gets the path back as given, which may still be
    // relative.
    if (MakeAbsolutePath(absolute, kPathBufferSize, path) != 0) return path;
    return absolute;
}

bool IsInServerTree(std::string_view server_path) {
    const std::optional<std::string> root = GetServerDir();
    if (!root || !StartsWith(server_path, *root)) return false;
    const std::string_view rest = WithoutLeadingSlashes(server_path.substr(root->size()));
    // The path must name something below the root, so the root itself and a path with a final
    // slash are turned down; IsSafeRelativePath alone would accept both. The test for empty has to
    // come before back().
    return !rest.empty() && IsSafeRelativePath(rest) && rest.back() != '/';
}

}  // namespace nxvcs
