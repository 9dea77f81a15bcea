// The macro-callable functions of the help-index library and the library-wide state behind
// them: the help-file list of the last build or header load and the bucket table of the last
// index loaded.
#pragma once

#include "api/nxapi.h"

namespace nxhlp {

// Library start (forgets any list and loaded table) and end (frees them).
void StartHelpLibrary();
void StopHelpLibrary();

// The prototypes, in the order they are registered; the version command is registered with
// kVersionCommandFlags, the others with 0. Prototypes of functions this library does not
// export are registered all the same, so macros can name them.
inline constexpr int kVersionCommandFlags = 0x12;
inline constexpr const char* kVersionPrototype = "_command void nxhlp:nxhlp_version()";
inline constexpr const char* kHelpPrototypes[] = {
    "int nxhlp:ntSupportOpenDialog()",
    "NXPSZ nxhlp:ntOpenDialog(int TemplateId,int owner_wid,NXPSZ pszTitle,NXPSZ pszInitialWildCards,NXPSZ pszFileFilters,int NTOFNFlags,int NXOFNFlags,NXPSZ pszDefaultExt,NXPSZ pszInitialFilename,NXPSZ pszInitialDirectory,NXPSZ pszRetrieveName,NXPSZ pszHelpItem)",
    "int nxhlp:NTShellExecute(NXPSZ pszOperation,NXPSZ pszFilename,NXPSZ pszParams,NXPSZ pszDir)",
    "NXPSZ nxhlp:NTNetGetConnection(NXPSZ DriveString)",
    "int nxhlp:_SaveSelDisp(NXPSZ pszFilename,NXPSZ pszFileDate)",
    "int nxhlp:_RestoreSelDisp(NXPSZ pszFilename,NXPSZ pszFileDate,int RestoreSelDisp,int RestoreLineModify)",
    "int nxhlp:_associatefiletypetonx(NXPSZ pszExtnodot)",
    "int nxhlp:_registernx(NXPSZ pszExeFilename)",
    "NXPSZ nxhlp:_ntRegQueryValue(int ConstantHkey,NXPSZ pszPath,NXPSZ pszDefault)",
    "int nxhlp:_ntRegFindFirstValue(int iRootKey,NXPSZ nxpszSubKeyName,NXHREFVAR hvarVarName,NXHREFVAR hvarValVal,int FindFirst)",
    "int nxhlp:_ntRegFindFirstSubKey(int iRootKey,NXPSZ nxpszSubKeyPath,NXHREFVAR hvarVarName,int FindFirst)",
    "int nxhlp:_winhelpfind(NXPSZ pszFilename,NXPSZ pszKeyword,int HelpType,int ListBoxFormat)",
    "NXPSZ nxhlp:_winhelptitle(NXPSZ pszFilename)",
    "int nxhlp:_hi_add_files(NXPSZ,int,int,int)",
    "int nxhlp:_hi_insert_helpfile_list(NXPSZ)",
    "int nxhlp:_hi_new_idx_file(NXPSZ)",
    "NXPSZ nxhlp:_ntgetdefaultprintinfo()",
    "int  nxhlp:_hi_hit_list(NXPSZ pszHelpPrefix,NXPSZ pszFilename, int InitTable, int LBWid, int CompleteMatch)",
    kVersionPrototype,
    "int nxhlp:_JavaGetClassRefList(NXPSZ pszClassFilename,NXHREFVAR hvarArray)",
    "int nxhlp:_InsertProjectFileList(NXHREFVAR,NXHREFVAR,NXHREFVAR,NXHREFVAR,NXHREFVAR,NXPSZ,int,int,int,int,int)",
    "void nxhlp:_FreeSccDll()",
};

}  // namespace nxhlp

extern "C" {

// Builds an index of every help file listed in `list_view` (lines: one character, the help
// file's name, TAB, its title), reading each help file's keywords into `dump_window` with the
// editor's "dump_all_api_entries" command (not run when `no_dump` is set), and writes it to
// `index_file`. The result of writing the file.
int _HI_ADD_FILES(NXPSZ index_file, int list_view, int dump_window, int no_dump);

// Inserts a line " name\t-\ttitle" per help file of the index into the current buffer. 0; -1
// when the file holds fewer than four bytes; the open error; -53 for a damaged list.
int _HI_INSERT_HELPFILE_LIST(NXPSZ index_file);

// 1 when the file starts with the index marker, 0 when not, the open error.
int _HI_NEW_IDX_FILE(NXPSZ index_file);

// Inserts into the list `list_window` a line per keyword of the index that matches `prefix`
// (hit_list.h), loading the index's header first when `init_table` is set. 0 (also for an
// empty prefix), or a negative error: the open error, -3000 for a wrong marker, -33 for an
// empty bucket or when no header is loaded, -53 for a damaged file.
int _HI_HIT_LIST(NXPSZ prefix, NXPSZ index_file, int init_table, int list_window,
                 int complete_match);

// Shows the library's version on the message line.
void NXHLP_VERSION();

}  // extern "C"
