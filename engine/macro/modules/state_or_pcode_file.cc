/*
 * Tells a state file from a compiled module by the type byte of its first record and sends each
 * down its own path. LoadStateOrPcodeFile reads the file into a pool buffer, then either hands the
 * path to ReadStateFile or links the bytes under the path's last component. ReadStateFileStamp
 * makes the same test from 12 bytes and loads nothing.
 */
#include "engine/macro/modules/state_or_pcode_file.h"

#include <string_view>

#include "common/error_codes.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/modules/state_file.h"
#include "platform/os/os_file.h"

namespace engine {

namespace {

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The record type of the file's first record header; -1 when it has none.
int32_t FirstRecordType(const char* bytes, int32_t length) {
    // The type is byte 3 of the 8-byte header. A shorter file gives -1, which matches no record
    // type, so it goes on to the module linker.
    return length >= 8 ? int32_t(uint8_t(bytes[3])) : -1;
}

}  // namespace

uint32_t ReadStateFileStamp(const char* path, int32_t* version, int32_t* format) {
    const int fd =
        OsOpenFile(path, {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone});
    if (fd < 0) return 0;
    uint8_t head[12];
    const int64_t got = OsRead(fd, head, sizeof head);
    OsClose(fd);
    if (got != int64_t(sizeof head)) return 0;
    *version = GetU16(head);
    *format = head[2];
    // The 12 bytes are the 8-byte header and the first data word. Version and format are already
    // set here, even when another record type makes the result 0.
    return head[3] == kRecordStateWord ? GetU32(head + 8) : 0;
}

int32_t LoadStateOrPcodeFile(Interpreter& in, const char* path, bool allow_duplicates,
                             bool allow_defmain, LoadedStartFile* out) {
    *out = LoadedStartFile{};
    char* bytes = nullptr;
    int32_t length = 0;
    if (const int32_t status = ReadSmallFile(path, &bytes, &length, true); status != 0) {
        return status;
    }
    const int32_t type = FirstRecordType(bytes, length);
    int32_t status = 0;
    if (type == kRecordStateWord) {
        // ReadStateFile works from the path, not from these bytes, so the buffer is released
        // first.
        PoolFree(bytes);
        return ReadStateFile(in, path);
    }
    const std::string_view name = FileNameOf(path);
    if (!allow_duplicates && FindModuleIndex(in, name) > 0) {
        status = kErrModuleAlreadyLoaded;
    } else {
        ModuleImage* image = nullptr;
        status = LinkModuleBytes(in, reinterpret_cast<const uint8_t*>(bytes), size_t(length),
                                 name, &out->module, allow_defmain, &image);
        out->module_file = status == 0;
    }
    PoolFree(bytes);
    return status;
}

}  // namespace engine
