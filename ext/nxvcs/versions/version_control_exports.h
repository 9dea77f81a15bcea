// The macro-callable functions of version control, and the prototypes the library registers,
// in their order.
#pragma once

#include "api/nxapi.h"

namespace nxvcs {

struct RegisteredPrototype {
    const char* text;
    int flags;
};

// Every prototype the library registers at start, in order. Each binds, upper-cased, to the
// export of the same name; "GetColorInfo" has none, so a macro call of it fails at binding.
inline constexpr RegisteredPrototype kLibraryPrototypes[] = {
    {"void Diff(int,int,int,int,int,int,NXPSZ,int,NXHREFVAR,int,int,int)", 0},
    {"void SmartDiff(int,int,int,int,NXPSZ,int,NXHREFVAR,int,int)", 0},
    {"int DiffFilesMatched()", 0},
    {"int MergeNumConflicts()", 0},
    {"int MergeFiles(int,int,int,int,int,int)", 0},
    {"_command void nxvcs_version", 18},
    {"int VCCheckIn(NXPSZ,NXPSZ,int,NXPSZ)", 0},
    {"int VCCheckOut(NXPSZ,NXPSZ,int,int,NXPSZ,NXPSZ,NXPSZ)", 0},
    {"int VCListVersions(NXPSZ,int,int)", 0},
    {"int VCGetFileStatus(NXPSZ,int,int)", 0},
    {"int VCDumpHistory(NXPSZ,int,NXPSZ,int)", 0},
    {"int VCListHistory(NXPSZ,int,int)", 0},
    {"int VCGetFileStatus(NXPSZ,int,int)", 0},
    {"int VCInsertLockFileList(NXPSZ,NXPSZ,int,int,int,int,int,int,int)", 0},
    {"int VCDeleteArchive(NXPSZ,NXPSZ)", 0},
    {"int VCPurgeArchives(NXPSZ)", 0},
    {"int VCInsertDeletedList(NXPSZ)", 0},
    {"int VCRecoverArchive(NXPSZ,NXPSZ)", 0},
    {"int VCCreateDir(NXPSZ,NXPSZ)", 0},
    {"int VCLabelArchive(NXPSZ,NXPSZ,NXPSZ,int)", 0},
    {"int dlltest(int,int,int)", 0},
    {"NXPSZ GetColorInfo(int,int)", 0},
    {"void DiffFreeAllColorInfo(int)", 0},
    {"void DiffTextChangeCallback(int,int)", 0},
    {"void DiffClearAllColorInfo(int)", 0},
    {"int  FastCompare(int,long,int,long)", 0},
    {"int  DiffUpdateColorInfo(int,int,int,int,int)", 0},
    {"void DiffIntraLineColoring(int,int)", 0},
    {"NXPSZ _ntBrowseForFolder()", 0},
};

// The flags of the most recent check-in or check-out (the lock queries of a folder deletion use
// them).
int LastOperationFlags();
void SetLastOperationFlags(int flags);

// Library end: drops what the version-control side may still hold open.
void StopVersionControl();

}  // namespace nxvcs

extern "C" {

// Checks the work file in (check_in_out.h): 0, -2 (no work file), -2038 (declined), -4006
// (not locked and declined), -4008 (no changes, without flag 0x20), 1 (merge declined, or the
// file would go into the server root), or the error of a step.
int VCCHECKIN(NXPSZ work_file, NXPSZ comment, int flags, NXPSZ project_folder);

// Checks a version out (0: the newest; a label overrides it) and locks it unless flag 0x04: 0,
// -2 (no archive), -4003, -2038, or the error of a step (a failed rebuild takes no lock).
int VCCHECKOUT(NXPSZ work_file, NXPSZ comment, int flags, int version, NXPSZ project_folder,
               NXPSZ output_folder, NXPSZ label);

// The user's lock state of the archive at `server_path` (lock_file.h): -4003, -4005, -4006,
// -4007, or the read error. A non-zero `lock_view` is an editor view holding the lock file.
int VCGETFILESTATUS(NXPSZ server_path, int flags, int lock_view);

// Inserts the listing of the lock file of `folder` after the current line of the current view
// (lock_file_listing.h). 1, 0 for a damaged lock line, or the open error.
int VCINSERTLOCKFILELIST(NXPSZ folder, NXPSZ filespec, int dos_filespec, int mode, int free_code,
                         int locked_code_1, int locked_code_2, int mine_code, int kind_code);

// The versions of an archive into a view (history_listings.h); 0 or the open error.
int VCLISTVERSIONS(NXPSZ path, int view, int with_comments);

// The history of an archive into a view, by record kinds in `flags`; 0 or the open error.
int VCDUMPHISTORY(NXPSZ server_path, int view, NXPSZ prefix, int flags);

// The history of a folder tree into the current view (folder_history_listing.h); 0, or -2 when
// nothing was collected.
int VCLISTHISTORY(NXPSZ pattern_path, int recurse, int flags);

// Labels an archive, or a folder (path ending with "/") and with `recurse` its sub-folders.
int VCLABELARCHIVE(NXPSZ path, NXPSZ label, NXPSZ comment, int recurse);

// Archive administration (archive_administration.h): a server folder made, an archive or folder
// deleted, the deleted ones listed into the current view, recovered, or purged for good.
int VCCREATEDIR(NXPSZ folder, NXPSZ comment);
int VCDELETEARCHIVE(NXPSZ path, NXPSZ comment);
int VCINSERTDELETEDLIST(NXPSZ folder);
int VCRECOVERARCHIVE(NXPSZ path, NXPSZ comment);
int VCPURGEARCHIVES(NXPSZ path);

// Shows the library's version on the message line; 0.
int NXVCS_VERSION();

// There is no folder browser: a null text.
NXPSZ _NTBROWSEFORFOLDER();

}  // extern "C"
