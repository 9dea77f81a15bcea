/*
 * The C interface of version control. The VC functions turn their C strings into std::string, pass
 * them to the function that does the work and hand its result code back. Running out of memory
 * becomes a result code too, because callers of a C function cannot be expected to handle a C++
 * exception. The flags of the last operation are kept here between calls, behind a getter and a
 * setter, until StopVersionControl clears them.
 */
#include "ext/nxvcs/versions/version_control_exports.h"

#include <new>
#include <string>
#include <vector>

#include "ext/nxvcs/versions/archive_administration.h"
#include "ext/nxvcs/versions/check_in_out.h"
#include "ext/nxvcs/versions/folder_history_listing.h"
#include "ext/nxvcs/versions/history_listings.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/lock_file_listing.h"

namespace nxvcs {
namespace {

// The flags of the most recent check-in or check-out.
int g_last_flags = 0;

// Shared by the handlers below, so a caller sees the same code whichever function ran out of
// memory.
constexpr int kNotEnoughMemory = -8;

// Building a std::string from a null pointer is undefined, so null becomes "". The functions
// behind the entry points therefore cannot tell a left-out argument from an empty one.
std::string TextOf(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

int LastOperationFlags() {
    return g_last_flags;
}

void SetLastOperationFlags(int flags) {
    g_last_flags = flags;
}

// Ends what outlives a single call: a history record still open is dropped, and LastOperationFlags
// gives 0 until flags are set again.
void StopVersionControl() {
    DropOpenHistoryRecord();
    g_last_flags = 0;
}

}  // namespace nxvcs

using namespace nxvcs;

extern "C" {

int VCCHECKIN(NXPSZ work_file, NXPSZ comment, int flags, NXPSZ project_folder) {
    try {
        return CheckIn(TextOf(work_file), TextOf(comment), flags, TextOf(project_folder));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCCHECKOUT(NXPSZ work_file, NXPSZ comment, int flags, int version, NXPSZ project_folder,
               NXPSZ output_folder, NXPSZ label) {
    try {
        return CheckOut(TextOf(work_file), TextOf(comment), flags, version, TextOf(project_folder),
                        TextOf(output_folder), TextOf(label));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCGETFILESTATUS(NXPSZ server_path, int flags, int lock_view) {
    try {
        // GetFileLockStatus also reports through these two, but the C caller gets only the status,
        // so both are discarded.
        std::string locker;
        int count = 0;
        return GetFileLockStatus(TextOf(server_path), flags, &locker, &count, lock_view);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

// The third parameter is unnamed and has no effect; it holds its place so that the arguments after
// it stay in line for callers.
int VCINSERTLOCKFILELIST(NXPSZ folder, NXPSZ filespec, int, int mode, int free_code,
                         int locked_code_1, int locked_code_2, int mine_code, int kind_code) {
    try {
        // Filled by position, so the order here must match the order of the fields in
        // LockListingCodes.
        const LockListingCodes codes{mode, free_code, locked_code_1, locked_code_2, mine_code, kind_code};
        std::vector<std::string> lines;
        const int status = MakeLockFileListing(TextOf(folder), TextOf(filespec), codes, &lines);
        // Runs before the status is looked at, so lines gathered ahead of an error are still
        // inserted.
        for (const std::string& line : lines) {
            NXINSERTLINE(0, line.c_str(), static_cast<int>(line.size()));
        }
        return status;
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCLISTVERSIONS(NXPSZ path, int view, int with_comments) {
    try {
        // Any value but 0 asks for comments, -1 as well as 1; the `recurse` arguments below are
        // read the same way.
        return ListVersions(TextOf(path), view, with_comments != 0);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCDUMPHISTORY(NXPSZ server_path, int view, NXPSZ prefix, int flags) {
    try {
        return DumpHistory(TextOf(server_path), view, TextOf(prefix), flags);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCLISTHISTORY(NXPSZ pattern_path, int recurse, int flags) {
    try {
        return ListHistory(TextOf(pattern_path), recurse != 0, flags);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCLABELARCHIVE(NXPSZ path, NXPSZ label, NXPSZ comment, int recurse) {
    try {
        return LabelArchive(TextOf(path), TextOf(label), TextOf(comment), recurse != 0);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCCREATEDIR(NXPSZ folder, NXPSZ comment) {
    try {
        return CreateServerFolder(TextOf(folder), TextOf(comment));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCDELETEARCHIVE(NXPSZ path, NXPSZ comment) {
    try {
        return DeleteArchive(TextOf(path), TextOf(comment));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCINSERTDELETEDLIST(NXPSZ folder) {
    try {
        return InsertDeletedList(TextOf(folder));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCRECOVERARCHIVE(NXPSZ path, NXPSZ comment) {
    try {
        return RecoverArchive(TextOf(path), TextOf(comment));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

int VCPURGEARCHIVES(NXPSZ path) {
    try {
        return PurgeArchives(TextOf(path));
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

// The version text goes out as a message; the result is 0 and carries no version number.
int NXVCS_VERSION() {
    NXMESSAGE("nxvcs.dll 4.0 revision 1");
    return 0;
}

// Gives null on every call, so a caller must be ready to go on without a folder.
NXPSZ _NTBROWSEFORFOLDER() {
    return nullptr;
}

}  // extern "C"
