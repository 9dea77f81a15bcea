#include "common/dir_paths.h"

#include <cerrno>
#include <cstring>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "platform/os/os_path.h"

namespace common {

namespace {

// Longest absolute path the system hands to the file functions (PATH_MAX), terminator included.
constexpr int kScratchSize = 4096;

std::string_view StripQuotes(std::string_view path) {
    while (path.starts_with('"')) path.remove_prefix(1);
    while (path.ends_with('"')) path.remove_suffix(1);
    return path;
}

// An absolute path being built in the caller's buffer. Invariant: text[0..len) is "/" or an
// absolute path without a trailing "/", and len < size (room for the terminator).
struct PathBuilder {
    char* text;
    int size;
    int len;

    bool Append(std::string_view part) {
        if (size_t(len) + part.size() >= size_t(size)) return false;
        std::memcpy(text + len, part.data(), part.size());
        len += int(part.size());
        return true;
    }

    void Up() {
        while (len > 1 && text[len - 1] != '/') --len;
        if (len > 1) --len;  // drop the "/" too, unless it is the root
    }

    // Adds the steps of a relative path (or of an absolute one, its leading "/" ignored).
    bool AddSteps(std::string_view path) {
        size_t at = 0;
        while (at < path.size()) {
            size_t end = path.find('/', at);
            if (end == std::string_view::npos) end = path.size();
            std::string_view step = path.substr(at, end - at);
            at = end + 1;
            if (step.empty() || step == ".") continue;
            if (step == "..") {
                Up();
                continue;
            }
            if (len > 1 && !Append("/")) return false;
            if (!Append(step)) return false;
        }
        return true;
    }
};

int Fail(char* out, int size, int rc) {
    if (size > 0) out[0] = '\0';
    return rc;
}

// Starts `b` at the root or at the current directory.
int Start(PathBuilder* b, std::string_view path) {
    if (path.starts_with('/')) {
        return b->Append("/") ? 0 : kErrInvalidArgumentValue;
    }
    int rc = QueryCurrentDir(b->text, b->size, 0);
    if (rc != 0) return rc;
    b->len = int(std::strlen(b->text));
    return 0;
}

int Finish(PathBuilder* b, std::string_view path) {
    if (path.ends_with('/') && b->len > 1 && !b->Append("/")) return kErrInvalidArgumentValue;
    b->text[b->len] = '\0';
    return 0;
}

}  // namespace

int QueryCurrentDir(char* out, int size, int drive) {
    int rc = OsGetCurrentDirectory(out, size);
    if (rc == -ERANGE) return Fail(out, size, kErrInvalidArgumentValue);
    if (rc != 0) return Fail(out, size, MapErrno(-rc, kErrPathNotFound));
    return 0;
}

int ChangeDirectory(const char* path) {
    return MapErrno(-OsChangeDirectory(path), kErrPathNotFound);
}

int MakeAbsolutePath(char* out, int size, std::string_view path) {
    return MakeAbsolutePathIn(out, size, path, {});
}

int MakeAbsolutePathIn(char* out, int size, std::string_view path, std::string_view directory) {
    if (size <= 0) return kErrInvalidArgumentValue;
    path = StripQuotes(path);
    // Built in a scratch buffer first, so that steps which fold away later ("long/..") do not
    // count against the caller's size; only the result must fit.
    char scratch[kScratchSize];
    PathBuilder b{scratch, kScratchSize, 0};
    int rc;
    if (path.starts_with('/') || directory.empty()) {
        rc = Start(&b, path);
    } else {
        // The directory first, made absolute the same way; then the path's steps after it.
        rc = Start(&b, directory);
        if (rc == 0 && !b.AddSteps(directory)) rc = kErrInvalidArgumentValue;
    }
    if (rc == 0 && !b.AddSteps(path)) rc = kErrInvalidArgumentValue;
    if (rc == 0) rc = Finish(&b, path);
    if (rc == 0 && b.len >= size) rc = kErrInvalidArgumentValue;
    if (rc != 0) return Fail(out, size, rc);
    std::memcpy(out, scratch, size_t(b.len) + 1);
    return 0;
}

}  // namespace common
