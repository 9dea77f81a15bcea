// The file-copy built-in (opcode 241): (source, destination) copies the file with its
// extended attributes, date and permission bits (engine/editing/saving/file_copy.h); rc and the
// result are the copy's code.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct ValueMemory;
class Interpreter;

int BuiltinCopyFile(ValueMemory* vm, int32_t argc);  // 241: source, destination
void OpCopyFile(Interpreter& in);                     // 241: count byte

}  // namespace engine
