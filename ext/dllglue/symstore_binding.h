// The binding of an extension library to the tag library, for the libraries that call the tag
// library without linking against libsymstore.so (the class and archive library, the Pascal
// tagging library): the library is loaded at run time and the exports called are looked up by
// their upper-cased names. A missing library or export is not reported here; each caller's own
// wrapper decides what a missing cell answers.
//
// Where the library is found (SymstoreSearch): the module the editor already holds (the macros
// loaded it), so that the databases and lists filled are the ones the macros read; else the
// file "libsymstore.so" along the absolute directories of NORVEXBIN, then beside the editor
// program, then beside the calling library itself. Or only the file beside the editor program.
// The current directory is never changed and never searched.
#pragma once

#include <string>

#include "api/api_types.h"

namespace dllglue {

// The exports, as the tag library exports them (its texts are writable char pointers).
using InsertSimpleFn = int (*)(NXPSZ tag_name, int type_id, NXPSZ file_name, int linenum,
                               NXPSZ class_name, int tag_flags, NXPSZ signature);
using InsertInstanceFn = int (*)(NXPSZ inst_name, NXPSZ inst_type, int inst_flags,
                                 NXPSZ inst_class, NXPSZ inst_args, NXPSZ file_name, int linenum);
using MatchInstanceFn = int (*)(NXPSZ inst_name, NXPSZ inst_type, int inst_flags,
                                NXPSZ inst_class, NXPSZ inst_args, NXPSZ file_name, int linenum,
                                int case_sensitive);
using InsertReferenceFn = int (*)(int refto_id, int refby_id, NXPSZ ref_file, int ref_type,
                                  NXPSZ file_name, int linenum);
using TreeInsertTagFn = int (*)(int tree_wid, int tree_index, int include_tab, int force_leaf,
                                int tree_flags, NXPSZ tag_name, NXPSZ type_name,
                                NXPSZ file_name, int linenum, NXPSZ class_name, int tag_flags,
                                NXPSZ signature);
using ListInsertTagFn = int (*)(int list_wid, int include_tab, int indent_x, NXPSZ tag_name,
                                NXPSZ type_name, NXPSZ file_name, int linenum,
                                NXPSZ class_name, int tag_flags, NXPSZ signature);
using SetParentsByNameFn = int (*)(NXPSZ class_name, NXPSZ parents);
using InsertContextFn = int (*)(int outer_context, NXPSZ tag_name, NXPSZ tag_type,
                                NXPSZ file_name, int start_linenum, int start_seekpos,
                                int scope_linenum, int scope_seekpos, int end_linenum,
                                int end_seekpos, NXPSZ class_name, int tag_flags,
                                NXPSZ signature);
using EndContextFn = int (*)(int context_id, int end_linenum, int end_seekpos);
using ClearContextFn = int (*)();
using SetParentsByIdFn = int (*)(int id, NXPSZ parents);
using InsertLocalFn = int (*)(NXPSZ tag_name, NXPSZ tag_type, NXPSZ file_name,
                              int start_linenum, int start_seekpos, int scope_linenum,
                              int scope_seekpos, int end_linenum, int end_seekpos,
                              NXPSZ class_name, int tag_flags, NXPSZ signature);
using ClearLocalsFn = int (*)(int local_id);

// One entry-point cell per bound export (null when not found); tests put functions of their
// own in.
struct SymstoreEntries {
    InsertSimpleFn insert_simple = nullptr;
    InsertInstanceFn insert_instance = nullptr;
    MatchInstanceFn match_instance = nullptr;
    InsertReferenceFn insert_reference = nullptr;
    TreeInsertTagFn tree_insert_tag = nullptr;
    ListInsertTagFn list_insert_tag = nullptr;
    SetParentsByNameFn set_inheritance = nullptr;
    InsertContextFn insert_context = nullptr;
    EndContextFn end_context = nullptr;
    ClearContextFn clear_context = nullptr;
    SetParentsByIdFn set_context_parents = nullptr;
    InsertLocalFn insert_local2 = nullptr;
    ClearLocalsFn clear_locals = nullptr;
    SetParentsByIdFn set_local_parents = nullptr;
};

// The bound library: its handle (null when it could not be loaded) and its cells.
struct SymstoreBinding {
    void* module = nullptr;
    SymstoreEntries entries;
};

// Module helpers. LoadModuleFromDir loads `directory`/`file_name` and answers null when the
// load fails or the path is not absolute; QueryProcByName answers null at once for a null
// handle or name; FreeModuleHandle ignores null.
void* LoadModuleFromDir(const std::string& file_name, const std::string& directory);
void* QueryProcByName(void* module, const char* name);
void FreeModuleHandle(void* module);

// The places the tag library is looked for.
enum class SymstoreSearch {
    // The module the editor holds, NORVEXBIN, beside the editor, beside the calling library; a
    // module loaded afresh is started as the editor's loader would.
    kEditorsModuleFirst,
    // The file beside the editor program alone (the module the editor holds when it loaded it
    // from there).
    kBesideEditor,
};

// Finds and loads the tag library as described above, then looks up every export.
void BindSymstore(SymstoreBinding* binding, SymstoreSearch search);
// Looks up every export of an already loaded module (the cells of a null handle stay null).
void LookUpSymstoreEntries(SymstoreBinding* binding);
// Frees the module and clears the cells.
void UnbindSymstore(SymstoreBinding* binding);

}  // namespace dllglue
