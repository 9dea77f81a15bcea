// The binding of pasdig to the tag library: pasdig does not link against libsymstore.so but
// loads it itself when it is loaded, and looks up the exports it calls by their upper-cased
// names. A missing library or export shows only when it is needed: its wrapper below does
// nothing and answers 0.
//
// Where the library is found: the module the editor already holds (the macros loaded it), so
// that the databases and lists pasdig fills are the ones the macros read; else the file
// "libsymstore.so" along the absolute directories of NORVEXBIN, then beside the editor program,
// then beside pasdig itself. The current directory is never changed and never searched.
#pragma once

#include <cstdint>
#include <string>

#include "api/nxapi.h"

namespace pasdig {

// The exports pasdig calls, in the order they are looked up (stored in lower case).
inline constexpr const char* kBoundSymstoreNames[] = {
    "tag_insert_simple",       "tag_tree_insert_tag", "tag_list_insert_tag",
    "tag_set_inheritance",     "tag_insert_context",  "tag_end_context",
    "tag_clear_context",       "tag_set_context_parents", "tag_insert_local2",
    "tag_clear_locals",        "tag_set_local_parents",
};

// Their types, as the tag library exports them.
using InsertSimpleFn = int (*)(NXPSZ tag_name, int type_id, NXPSZ file_name, int linenum,
                               NXPSZ class_name, int tag_flags, NXPSZ signature);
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

// One entry-point cell per bound export (null when not found).
struct SymstoreEntries {
    InsertSimpleFn insert_simple = nullptr;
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

// Module helpers. LoadModuleFromDir answers 0 when the load fails; QueryProcByName answers
// null at once for a 0 handle or a null name; FreeModuleHandle ignores 0.
void* LoadModuleFromDir(const std::string& file_name, const std::string& directory);
void* QueryProcByName(void* module, const char* name);
void FreeModuleHandle(void* module);

// The bound library: its handle (0 when it could not be loaded) and its cells.
struct SymstoreBinding {
    void* module = nullptr;
    SymstoreEntries entries;
};

// Finds and loads the tag library as described above, then looks up every export.
void BindSymstore(SymstoreBinding* binding);
// Looks up every export of an already loaded module (the cells of a 0 handle stay null).
void LookUpSymstoreEntries(SymstoreBinding* binding);
// Frees the module and clears the cells.
void UnbindSymstore(SymstoreBinding* binding);

}  // namespace pasdig
