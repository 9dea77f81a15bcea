// Any bytes as an archive or as a lock file of the server tree (the first byte chooses). An
// archive's table is refused with an error or names headers inside the records, and a history
// record added to a readable archive keeps its table; a lock file gives only plain names, and a
// lock taken in it is then reported as the user's own.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/testing/stand_in_api_table.h"
#include "common/file_time.h"
#include "ext/nxvcs/versions/archive_stream.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/lock_file_listing.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "fuzz/replay.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace nxvcs;

constexpr size_t kMaxInput = 1 << 14;

std::string g_root;  // the server root of this process's tree, with its final "/"

int Execute(int, const char*, const char*) {
    return 0;
}

const char* GetEnv(const char* name) {
    const std::string variable(name);
    if (variable == "KESTOUSERID") return "fuzz";
    if (variable == "KESTOSERVERDIR") return g_root.c_str();
    return nullptr;
}

void RemoveTree() {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

bool Prepare() {
    static ApiFunction table[kApiTableSlots] = {};
    stand_in::PutApi(table, "NXEXECUTE", &Execute);
    stand_in::PutApi(table, "NXGETENV", &GetEnv);
    stand_in::PutMemoryCalls(table);
    NXAPI_INIT(table);
    std::string pattern = nx::fuzz::TempPath("nxvcs-fuzz.XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    g_root = std::string(pattern) + "/";
    atexit(RemoveTree);
    MakeFolderChain(g_root + "p/nxdelta");
    return true;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Write(const std::string& path, const std::string& bytes) {
    SetReadOnly(path, false);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void Archive(const std::string& bytes) {
    const std::string path = g_root + "p/nxdelta/a.c";
    Write(path, bytes);
    int eol = 0;
    DeltaPositionTable table;
    if (ReadArchiveTable(path, &eol, &table) != 0) {
        Check(table.entries.empty());
        return;
    }
    Check(eol == '\n' || eol == '\r');
    int64_t previous = 0;
    for (const int64_t entry : table.entries) {
        Check(entry > previous && entry < table.start && bytes.compare(static_cast<size_t>(entry), 3, ".V ") == 0);
        previous = entry;
    }
    // Every line of the records read forwards, each step moving on.
    int error = 0;
    FileStream* stream = StreamOpenBuffered(path.c_str(), "rb", &error, 64);
    Check(stream != nullptr);
    StreamSeek(stream, 1, 0);
    char line[128];
    int status = 0;
    while (StreamTell(stream) < table.start) {
        const int64_t before = StreamTell(stream);
        MyGetLine(stream, line, &status, sizeof line, eol);
        Check(status != 1 && StreamTell(stream) > before);
    }
    StreamClose(stream);
    // A record added keeps the table and the records before it.
    SystemTime when{};
    Check(WriteHistoryRecord(g_root + "p/a.c", kHistoryUnlocked, when, "", kHistoryOpenAndClose) == 0);
    DeltaPositionTable again;
    Check(ReadArchiveTable(path, &eol, &again) == 0 && again.entries == table.entries && again.start > table.start);
}

void LockFile(const std::string& bytes) {
    const std::string path = g_root + "p/nxlocks.nrv";
    Write(path, bytes);
    std::vector<std::string> names;
    if (ReadNameList(path, &names) == 0) {
        for (const std::string& name : names) Check(IsPlainName(name));
    }
    std::vector<std::string> listing;
    MakeLockFileListing(g_root + "p", "*", LockListingCodes{}, &listing);
    std::string locker;
    int count = 0;
    GetFileLockStatus(g_root + "p/a.c", 1, &locker, &count);
    LockRequest request;
    request.work_path = g_root + "p/a.c";
    request.user = "FUZZ";
    if (MyLockFile(request) == 0) {
        Check(GetFileLockStatus(g_root + "p/a.c", 0, &locker, &count) == kVcLockedByMe);
    }
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    static const bool prepared = Prepare();
    (void)prepared;
    if (size == 0 || size > kMaxInput) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) LockFile(bytes);
    else Archive(bytes);
    return 0;
}
