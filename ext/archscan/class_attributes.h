// The attribute lists of a class, its fields, its methods and a method's Code attribute.
//
// Each attribute is found by its name (compared by exact length and bytes) and handled:
// SourceFile sets the class's source name once; Code reads the method's code, its line table
// and local variables and then scans the bytecode for references (references mode, with a
// source name); ConstantValue, Exceptions, LineNumberTable and LocalVariableTable check their
// lengths. Other attributes are stepped over. Each attribute must lie inside the image, and
// the next one is read from where its declared length ends, whatever its handler read.
#pragma once

#include <cstdint>

#include "ext/archscan/class_file_loader.h"

namespace archscan {

// Reads the attribute list of a class, a field or a method at the cursor; `owner_id` is the
// instance of the method whose references its code makes (0 for others). 0; a read error, or
// the SourceFile handler's -4129, ends the list with that code. The answers of the other
// handlers (and of the attributes of a Code attribute) are not passed on.
int ReadAttributes(ClassFileLoader& loader, int32_t owner_id);

}  // namespace archscan
