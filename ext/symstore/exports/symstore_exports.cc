/*
 * Puts the tag library into its start state, shuts it down, and gives macros their entry points
 * for opening, creating, flushing and closing databases. The exports keep no state of their own:
 * each database call goes to the one session manager returned by TheTagDatabases, and its result
 * code goes straight back to the macro. Text results pass through ResultText, and arguments beyond
 * the prototype are picked up by position, counted from 1.
 */
#include "ext/symstore/exports/symstore_exports.h"

#include <cstdint>
#include <string>

#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/tag_prototypes.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/tags/tag_databases.h"

namespace symstore {

namespace {

constexpr char kVersionText[] = "symstore Version 4.0 Revision 1";
constexpr char kCacheSizeVariable[] = "def_tag_cache_size";
constexpr int kGlobalVariableKind = 4;

}  // namespace

void StartTagLibrary() {
    TagDatabases& databases = TheTagDatabases();
    // Must come before the variable is looked up: the early returns below then leave the start
    // settings in force when no cache size is given.
    databases.ResetSettings();
    const int index = NXFINDINDEX(kCacheSizeVariable, kGlobalVariableKind);
    if (index <= 0) return;
    const int cell = NXGETVAR(index);
    // An empty variable is as good as absent (reading it as a number would report an error).
    if (cell == 0 || NXHVARISEMPTY(cell)) return;
    // Kilobytes become bytes. Widening to 64 bits before the multiplication matters from 2097152
    // KB upwards, where the product reaches 2147483648 and no longer fits a 32-bit int.
    databases.SetCacheSize(int64_t(NXHVARGETI(cell)) * 1024);
}

void StopTagLibrary() {
    TheTagDatabases().CloseAll();
    TheTagLists().Clear();
}

}  // namespace symstore

using symstore::TheTagDatabases;

extern "C" {

int SYMSTORE_VERSION() {
    NXMESSAGE(symstore::kVersionText);
    return 0;
}

NXPSZ TAG_CURRENT_DB() {
    const symstore::DatabaseFile* current = TheTagDatabases().Current();
    return symstore::ResultText(current ? current->FileName() : std::string());
}

int TAG_CREATE_DB(NXPSZ file_name) {
    // Stays 0, a tag database, when the macro gives no second argument.
    int kind = 0;
    symstore::OptionalIntArgument(2, &kind);
    return TheTagDatabases().Create(file_name, kind);
}

int TAG_OPEN_DB(NXPSZ file_name) {
    return TheTagDatabases().Open(file_name, false);
}

int TAG_READ_DB(NXPSZ file_name) {
    return TheTagDatabases().Open(file_name, true);
}

int TAG_FLUSH_DB() {
    return TheTagDatabases().Flush();
}

int TAG_CLOSE_DB() {
    std::string name;
    const bool named = symstore::OptionalTextArgument(1, &name);
    int keep = 0;
    symstore::OptionalIntArgument(2, &keep);
    // A missing name is passed as a null pointer, which keeps it distinct from a name that was
    // given but is empty.
    return TheTagDatabases().Close(named ? name.c_str() : nullptr, keep != 0);
}

int TAG_CLOSE_ALL_DB() {
    return TheTagDatabases().CloseAll();
}

int TAG_CURRENT_VERSION() {
    return TheTagDatabases().CurrentVersion();
}

int TAG_SET_DB_COMMENT(NXPSZ comment) {
    return TheTagDatabases().SetComment(comment ? comment : "");
}

NXPSZ TAG_GET_DB_COMMENT() {
    return symstore::ResultText(TheTagDatabases().Comment());
}

int NXDLLREGISTEREXPORTS() {
    int rc = 0;
    for (const char* prototype : symstore::kTagPrototypes) rc = NXDLLEXPORT(prototype, nullptr, 0);
    return rc;
}

}  // extern "C"
