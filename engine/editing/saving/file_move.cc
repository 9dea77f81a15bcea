/*
 * MoveOrCopyFile makes one attempt through TryOnce, which picks a rename, a plain copy or a copy
 * with delete, and repeats it at most once after CreateDirectoryPath has made the destination's
 * directory. The helpers pass their codes up unchanged, and Failure turns the final one into a
 * copy/move code with both names in the message slots.
 */
#include "engine/editing/saving/file_move.h"

#include <cerrno>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "engine/editing/saving/file_copy.h"

namespace engine {

namespace {

// A query that fails counts as absent.
bool Exists(const std::string& name) {
    OsFileFacts facts;
    return OsQueryFileFacts(name.c_str(), true, &facts) == 0 && facts.exists;
}

// Whether a failure may come from a missing directory on the destination's side.
bool MissingDirectory(int32_t code) {
    return code == kErrPathNotFound || code == kErrFileNotFound;
}

// Returns 0 when renamed, a negative error, or 1 to ask the caller for a copy instead.
int32_t Move(const std::string& destination, const std::string& source) {
    const int rc = OsRenameOver(source, destination);
    if (rc == 0) return 0;
    if (rc == -EXDEV) return 1;  // another device: copy, check, delete
    return LayerError(rc, kErrWritingFile);
}

// The copy of a move or of a copy with delete-source: the source goes only when the copy
// holds the same bytes.
int32_t CopyThenDelete(const std::string& destination, const std::string& source,
                       const CopyProgress& progress) {
    int32_t rc = CopyFileWithAttributes(source, destination, progress);
    if (rc == 0) rc = CompareFileContents(source.c_str(), destination.c_str());
    if (rc == 0) rc = LayerError(SaveFiles().Unlink(source.c_str()), kErrAccessDenied);
    return rc;
}

int32_t TryOnce(const std::string& destination, const std::string& source, bool copy,
                bool delete_source, const CopyProgress& progress) {
    if (!copy) {
        const int32_t rc = Move(destination, source);
        // Only the 1 for another device gets past this; success and real errors end here.
        if (rc <= 0) return rc;
        return CopyThenDelete(destination, source, progress);
    }
    if (delete_source) return CopyThenDelete(destination, source, progress);
    return CopyFileWithAttributes(source, destination, progress);
}

// A cause without a code of its own is added to slot 2: for destination /b/x the slot holds
// "/b/x", a full stop, two blanks and the cause's text. kErrCopyMoveFailed itself has no further
// cause to add.
int32_t Failure(int32_t code, const std::string& destination, const std::string& source) {
    SetMessageString(1, source.c_str());
    SetMessageString(2, destination.c_str());
    if (code == kErrAccessDenied) return kErrCopyMoveAccessDenied;
    if (code == kErrInsufficientDiskSpace) return kErrCopyMoveDiskFull;
    if (code != kErrCopyMoveFailed) {
        // Every other cause follows the names as the two with texts of their own do.
        const std::string named = destination + ".  " + GetErrorMessage(code, nullptr);
        SetMessageString(2, named.c_str());
    }
    return kErrCopyMoveFailed;
}

}  // namespace

int32_t MoveOrCopyFile(std::string_view destination_name, std::string_view source_name, bool copy,
                       bool delete_source, const CopyProgress& progress) {
    const std::string destination(destination_name), source(source_name);
    OsFileFacts from, to;
    OsQueryFileFacts(source.c_str(), true, &from);
    OsQueryFileFacts(destination.c_str(), true, &to);
    if (from.exists && to.exists && from.device == to.device && from.inode == to.inode) {
        return Failure(kErrCopyMoveFailed, destination, source);
    }
    int32_t rc = TryOnce(destination, source, copy, delete_source, progress);
    // A missing source can give the same codes as a missing directory, so it is looked for first;
    // otherwise directories would be made for nothing. If they cannot be made, the first attempt's
    // code is the one reported.
    if (rc != 0 && MissingDirectory(rc) && Exists(source)) {
        if (CreateDirectoryPath(OsDirectoryOf(destination)) == 0) {
            rc = TryOnce(destination, source, copy, delete_source, progress);
        }
    }
    return rc == 0 ? 0 : Failure(rc, destination, source);
}

// With only /a existing, /a/b/c collects /a/b/c and then /a/b; the second loop runs backwards, so
// each parent is made before its child.
int32_t CreateDirectoryPath(std::string_view directory) {
    // The missing directories, deepest first; the root and anything existing end the climb.
    std::vector<std::string> missing;
    std::string d(directory);
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    while (d.size() > 1 && !Exists(d)) {
        missing.push_back(d);
        const size_t slash = d.rfind('/');
        if (slash == std::string::npos) break;
        // A slash at position 0 leaves "/" itself, whose size of 1 ends the loop.
        d.resize(slash == 0 ? 1 : slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const int rc = SaveFiles().MakeDirectory(it->c_str());
        // Another process may have made the directory since the climb, so EEXIST does not stop the
        // work.
        if (rc != 0 && rc != -EEXIST) return LayerError(rc, kErrPathNotFound);
    }
    return 0;
}

}  // namespace engine
