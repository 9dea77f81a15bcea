// One class turned into entries of the tag library's current database. In tags mode: a tag for
// the class (or interface) and its package, one per field and method, and the class's parent
// list. In references mode: instances for the class, its members and everything its constant
// pool names, and references from the class and its methods' code to them, each with the source
// file and line.
//
// ProcessClass walks the class twice. The first walk reads the pool and the SourceFile
// attribute and emits nothing; then the source file is found (without one, a class still gets
// its tags, but no references), the pool's instances are made (references mode), and the
// second walk emits. Tags
// of one class lie on made-up lines: class and package on 0, every field on 1, the methods on
// 2, 3, ... in their order in the class file.
//
// Errors of the tag library are remembered and each step (class information, fields, methods)
// goes on to its end; the remembered error then ends the walk, so a class whose own tag failed
// gets no member tags. Errors inside a method's code never reach the answer.
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/archscan/class_file_loader.h"

namespace archscan {

// One walk: header, pool, class information, fields, methods, the class's attributes. 0 or
// the first step's negative code.
int Walk(ClassFileLoader& loader);

// The two walks of one class; `entry_name` is the archive entry's name, or null for a class
// file. 0, or the last negative code met (-4130 when the source file could not be resolved).
int ProcessClass(ClassFileLoader& loader, const char* entry_name);

// One class file: -3073 without a name, the reading error, or ProcessClass's answer.
int LoadClassFile(const char* name, uint8_t mode);

// A reference of kind 6 from `owner_id` to the class or interface of an object type
// descriptor (primitive types and arrays of them refer to nothing). References mode with a
// source name and a positive owner only. 0, or the tag library's negative answer other than
// "not found".
int InsertTypeReference(ClassFileLoader& loader, std::string_view descriptor, int32_t owner_id,
                        int line);

}  // namespace archscan
