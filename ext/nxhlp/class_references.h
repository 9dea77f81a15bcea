// The classes a compiled Java class file refers to, for macros that follow class dependencies:
// the class's own name, then the name of every class entry of the constant pool in pool order
// (the class itself, its superclass, its interfaces, every referenced class and array
// descriptor), each as the UTF-8 bytes stored in the file.
//
// The file (all numbers big-endian):
//
//   offset  size  field
//   0       4     magic 0xCAFEBABE
//   4       4     minor and major version
//   8       2     constant-pool count n; slots 1 .. n-1 follow, each a tag byte and then:
//                   1 UTF-8 text: 2-byte length l, l bytes     2 Unicode text: 2-byte length l, 2l bytes
//                   3, 4 integer, float: 4 bytes               5, 6 long, double: 8 bytes, two slots
//                   7 class: 2-byte name index                 8 string: 2-byte index
//                   9, 10, 11, 12 references, name-and-type: 2 + 2 bytes
//   then    2     access flags, 2 this-class index, 2 superclass index
//
// A class file is outside input: every slot must lie inside the file, and every index read from
// the pool (this class, a class entry's name) must name a slot of the right kind; anything else
// makes the file one this reader does not understand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/nxapi.h"

namespace nxhlp {

// The names, element 0 the class's own: 0, or 1 when the bytes are no class file this reader
// understands (`names` is then left empty). An unknown constant tag also writes the line
// "Unknown constant pool type <tag>" to the standard output.
int ReadClassReferences(std::string_view bytes, std::vector<std::string>* names);

}  // namespace nxhlp

extern "C" {

// Empties the array and fills it with the class references of the file: 0; 1 when the file is
// no class file this reader understands (the array is left as it was); the file's read error.
int _JAVAGETCLASSREFLIST(NXPSZ class_file, NXHREFVAR array);

}  // extern "C"
