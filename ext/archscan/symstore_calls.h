// The tag library's functions that the class walker calls, found by name when the library is
// loaded (symstore_binding.h), and the wrappers through which every call goes. A wrapper whose
// function was not found answers -3084 "Invalid function pointer"; otherwise the function's own
// answer: an id or 0 on success, a negative code on failure.
#pragma once

#include <cstdint>

namespace archscan {

// The functions as the tag library exports them (its texts are writable char pointers).
using InsertInstanceFn = int (*)(char* inst_name, char* inst_type, int inst_flags, char* inst_class,
                                 char* inst_args, char* file_name, int linenum);
using MatchInstanceFn = int (*)(char* inst_name, char* inst_type, int inst_flags, char* inst_class,
                                char* inst_args, char* file_name, int linenum, int case_sensitive);
using InsertReferenceFn = int (*)(int refto_id, int refby_id, char* ref_file, int ref_type,
                                  char* file_name, int linenum);
using InsertSimpleFn = int (*)(char* tag_name, int type_id, char* file_name, int linenum,
                               char* class_name, int tag_flags, char* signature);
using SetInheritanceFn = int (*)(char* class_name, char* parents);

// One cell per bound function (null: not found). The library's one set of cells lives as long
// as the library (the design's process-wide binding); tests put functions of their own in.
struct SymstoreCalls {
    InsertInstanceFn insert_instance = nullptr;
    MatchInstanceFn match_instance = nullptr;
    InsertReferenceFn insert_reference = nullptr;
    InsertSimpleFn insert_simple = nullptr;
    SetInheritanceFn set_inheritance = nullptr;
};
SymstoreCalls& BoundSymstore();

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
