// The tag library's functions that the class walker calls, bound when this library starts (the
// shared binding, ext/dllglue/symstore_binding.h), and the wrappers through which every call
// goes. A wrapper whose function was not found answers -3084 "Invalid function pointer";
// otherwise the function's own answer: an id or 0 on success, a negative code on failure.
#pragma once

#include <cstdint>

#include "ext/dllglue/symstore_binding.h"

namespace archscan {

// The cells of the bound functions (null: not found). The library's one set of cells lives as
// long as the library (the design's process-wide binding); tests put functions of their own in.
using SymstoreCalls = dllglue::SymstoreEntries;
SymstoreCalls& BoundSymstore();
// Library start: binds the tag library (the cells stay null when it cannot be found); library
// end: frees it and clears the cells.
void BindSymstore();
void UnbindSymstore();

// Tag type numbers of the tag database that the walker writes.
inline constexpr int kTagProto = 2;
inline constexpr int kTagClass = 9;
inline constexpr int kTagInterface = 12;
inline constexpr int kTagPackage = 15;
inline constexpr int kTagVar = 16;
inline constexpr int kTagFunc = 19;

// Reference kinds (ref_type) of the reference database.
inline constexpr int kRefCall = 2;          // a method's code calls a method
inline constexpr int kRefFieldUse = 3;      // a method's code reads or writes a field
inline constexpr int kRefPackage = 4;       // the class uses a package
inline constexpr int kRefParent = 5;        // the class extends or implements
inline constexpr int kRefDeclaredType = 6;  // a field, method or local variable's type
inline constexpr int kRefClassUse = 7;      // a method's code makes, casts or tests a class

// Null texts stay null: the tag library tells "none" from "empty" for some of them.
int InsertInstance(const char* name, const char* type, const char* class_name,
                   const char* arguments, const char* file_name, int line);
int MatchInstance(const char* name, const char* type, const char* class_name, bool case_sensitive);
int InsertReference(int refto_id, int refby_id, const char* ref_file, int ref_type,
                    const char* file_name, int line);
int InsertSimpleTag(const char* name, int type_id, const char* file_name, int line,
                    const char* class_name, int tag_flags, const char* signature);
int SetInheritance(const char* class_name, const char* parents);

}  // namespace archscan
