/*
 * Copies files through the save file layer and compares them afterwards. CopyFileWithAttributes
 * settles both names and refuses unsuitable destinations, then gives a temporary file the extended
 * attributes, bytes, time and permission bits, in that order, and renames it into place; a failure
 * on the way unlinks it. CopyFileBytes is the loop underneath and also serves callers with
 * descriptors of their own, which it leaves open.
 */
#include "engine/editing/saving/file_copy.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/error_codes.h"
#include "common/file_eas.h"
#include "common/file_replace.h"
#include "common/messages.h"

namespace engine {

namespace {

uint8_t g_fallback_buffer[kCopyFallbackSize];

std::string_view StripName(std::string_view name) {
    auto strip = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    while (!name.empty() && strip(name.front())) name.remove_prefix(1);
    while (!name.empty() && strip(name.back())) name.remove_suffix(1);
    return name;
}

// The copy buffer: from the heap, else the static one (a copy must work when memory is short).
struct CopyBuffer {
    std::unique_ptr<uint8_t[]> owned{new (std::nothrow) uint8_t[kCopyBufferSize]};
    uint8_t* data() { return owned ? owned.get() : g_fallback_buffer; }
    // Must follow the same choice as data(): the heap size paired with the static array would run
    // past its 2000 bytes.
    int64_t size() const { return owned ? kCopyBufferSize : kCopyFallbackSize; }
};

// Copies the extended attributes and every byte of `in` to `out`. 0 or an error.
int32_t CopyContents(int in, int out, const CopyProgress& progress) {
    uint8_t* eas = nullptr;
    int32_t rc = ReadFileEAs(in, &eas);
    if (rc == 0) rc = WriteFileEAs(out, eas);
    FreeFileEAs(eas);
    return rc != 0 ? rc : CopyFileBytes(in, out, progress);
}

}  // namespace

int32_t CopyFileBytes(int in, int out, const CopyProgress& progress) {
    CopyBuffer buffer;
    SaveFileLayer& files = SaveFiles();
    int64_t copied = 0;
    for (;;) {
        // A read may return fewer bytes than asked for, so exactly the count it gave is written,
        // and only a count of 0 ends the copy.
        const int64_t got = files.Read(in, buffer.data(), buffer.size());
        if (got < 0) return LayerError(got, kErrReadingFile);
        if (got == 0) return 0;
        if (int32_t w = WriteAllThrough(out, buffer.data(), got); w != 0) return w;
        copied += got;
        if (progress) progress(copied);
    }
}

namespace {

int32_t SameFileError(std::string_view source, std::string_view destination) {
    SetMessageString(1, std::string(source).c_str());
    SetMessageString(2, std::string(destination).c_str());
    return kErrCopyMoveFailed;
}

}  // namespace

int32_t CopyFileWithAttributes(std::string_view source_name, std::string_view destination_name,
                               const CopyProgress& progress) {
    const std::string source(StripName(source_name));
    std::string destination;
    if (int32_t rc = ResolveWriteTarget(StripName(destination_name), &destination); rc != 0) {
        return rc;
    }
    OsFileFacts from, to;
    if (int rc = OsQueryFileFacts(source.c_str(), true, &from); rc != 0) {
        return LayerError(rc, kErrReadingFile);
    }
    if (!from.exists) return kErrFileNotFound;
    if (int rc = OsQueryFileFacts(destination.c_str(), true, &to); rc != 0) {
        return LayerError(rc, kErrReadingFile);
    }
    if (to.exists && to.device == from.device && to.inode == from.inode) {
        return SameFileError(source, destination);
    }
    // Renaming over a file needs write permission on its directory, not on the file, so a
    // read-only destination has to be refused here.
    if (to.exists && (!to.is_regular || !to.writable)) return kErrAccessDenied;

    SaveFileLayer& files = SaveFiles();
    const int in = files.OpenRead(source.c_str());
    if (in < 0) return LayerError(in, kErrReadingFile);
    std::string temp;
    OsTempFileClaim claim;
    const int32_t out = CreateTempFileIn(OsDirectoryOf(destination), &temp, &claim);
    if (out < 0) {
        files.Close(in);
        return out;
    }
    int32_t rc = CopyContents(in, out, progress);
    files.Close(in);
    // The time is set after the last byte, because each write would move it on again.
    if (rc == 0) rc = LayerError(files.SetModificationTime(out, from.mtime_ns), kErrWritingFile);
    if (rc == 0) {
        // From this call on the descriptor is no longer closed here; only the branch that skips
        // the call closes it.
        rc = FinishTempFile(out, from);  // the source's permission bits
    } else {
        files.Close(out);
    }
    if (rc == 0) rc = LayerError(OsRenameOver(temp, destination), kErrWritingFile);
    if (rc != 0) files.Unlink(temp.c_str());
    return rc;
}

// While the files still agree, rc is 1. It becomes 0 when both reads reach the end together, or an
// error code at the first difference or failed read. There is no static fallback buffer: without
// both heap buffers the result is an error, so a source is not deleted on an unfinished check.
int32_t CompareFileContents(const char* first, const char* second) {
    SaveFileLayer& files = SaveFiles();
    const int a = files.OpenRead(first);
    if (a < 0) return LayerError(a, kErrReadingFile);
    const int b = files.OpenRead(second);
    if (b < 0) {
        files.Close(a);
        return LayerError(b, kErrReadingFile);
    }
    std::unique_ptr<uint8_t[]> left(new (std::nothrow) uint8_t[kCopyBufferSize]);
    std::unique_ptr<uint8_t[]> right(new (std::nothrow) uint8_t[kCopyBufferSize]);
    int32_t rc = left && right ? 1 : kErrNotEnoughMemory;
    while (rc == 1) {
        const int64_t x = files.Read(a, left.get(), kCopyBufferSize);
        const int64_t y = files.Read(b, right.get(), kCopyBufferSize);
        // Errors are sorted out first, because a negative count would turn into a huge length for
        // memcmp. When both reads fail, the first file's error is returned.
        if (x < 0 || y < 0) {
            rc = LayerError(x < 0 ? x : y, kErrReadingFile);
        } else if (x != y || std::memcmp(left.get(), right.get(), size_t(x)) != 0) {
            rc = kErrCopyMoveFailed;
        } else if (x == 0) {
            rc = 0;
        }
    }
    files.Close(a);
    files.Close(b);
    return rc;
}

}  // namespace engine
