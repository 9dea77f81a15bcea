/*
 * Connects the macro language to the class-file and archive reader. Starting the library binds the
 * tag library and registers the prototypes; each load export then passes its file name and a mode,
 * references or tags, to one of two loaders and hands the loader's result back to the macro.
 */
#include "ext/archscan/archscan_exports.h"

#include <new>
#include <string_view>

#include "common/error_codes.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_walker.h"
#include "ext/archscan/raw_inflate.h"
#include "ext/archscan/symstore_calls.h"
#include "ext/archscan/zip_archive.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

constexpr char kVersionText[] = "archscan Version 1.0 Revision 1";

// No exception leaves the library: memory running out is the shared code.
template <typename F>
int Guarded(F body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kErrInsufficientMemory;
    }
}

}  // namespace

void StartArchiveLibrary() {
    BindSymstore();
    for (const char* prototype : kArchscanPrototypes) {
        // The prototype's own text picks the flags: "_command void archscan:zlib_version()" gets
        // 0x12, while "int archscan:nxjar_load_refs(...)" gets 0.
        const bool command = std::string_view(prototype).starts_with("_command");
        NXDLLEXPORT(prototype, nullptr, command ? kVersionCommandFlags : 0);
    }
}

void StopArchiveLibrary() {
    UnbindSymstore();
}

}  // namespace archscan

using namespace archscan;

extern "C" {

void ARCHSCAN_VERSION() {
    NXMESSAGE(kVersionText);
}

void ZLIB_VERSION() {
    // The temporary banner string lives until the full expression ends, so the pointer stays valid
    // throughout the call.
    NXMESSAGE(InflateVersionBanner().c_str());
}

int NXCLASS_LOAD_REFS(NXPSZ class_file_name) {
    return Guarded([&] { return LoadClassFile(class_file_name, kModeReferences); });
}

int NXCLASS_LOAD_TAGS(NXPSZ class_file_name) {
    return Guarded([&] { return LoadClassFile(class_file_name, kModeTags); });
}

// Jar and zip exports share LoadArchive with the same modes, so a change there affects both.
int NXJAR_LOAD_REFS(NXPSZ jar_file_name) {
    return Guarded([&] { return LoadArchive(jar_file_name, kModeReferences); });
}

int NXJAR_LOAD_TAGS(NXPSZ jar_file_name) {
    return Guarded([&] { return LoadArchive(jar_file_name, kModeTags); });
}

int NXZIP_LOAD_REFS(NXPSZ zip_file_name) {
    return Guarded([&] { return LoadArchive(zip_file_name, kModeReferences); });
}

int NXZIP_LOAD_TAGS(NXPSZ zip_file_name) {
    return Guarded([&] { return LoadArchive(zip_file_name, kModeTags); });
}

// The name is ignored and no file is opened.
int NXBSC_LOAD_REFS(NXPSZ) {
    return kErrBrowseFilesNotRead;
}

}  // extern "C"
