// The built-ins that work on files by name: delete a file (218), create (219) and remove
// (221) a directory, rename (246), touch (365) and the file's date-time key (455). A name that
// does not fit the editor's name buffer is refused with -3015 "Invalid argument", never cut.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_time.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// The sortable text of a date-time: the year, then month, day, hour and minute with two
// digits each, then the milliseconds within the minute with five digits.
std::string DateTimeKey(const FileDateTime& when);

// 218, 219, 221: one name (blanks stripped at both ends); rc and the result are the code.
int BuiltinFileSystemOp(ValueMemory* vm, int32_t argc, int32_t operation);
// 246: new name, old name (a third argument is ignored); the code.
int BuiltinRenameFile(ValueMemory* vm, int32_t argc);
// 365: a name (a second argument is ignored); sets its modification time to now; the code.
int BuiltinTouchFile(ValueMemory* vm, int32_t argc);
// 455: option (only "B"; else -3015 reported), name; the date-time key, or "" with rc the
// error when the file cannot be found.
int BuiltinFileDateKey(ValueMemory* vm, int32_t argc);

void OpDeleteFile(Interpreter& in);
void OpCreateDirectory(Interpreter& in);
void OpRemoveDirectory(Interpreter& in);
void OpRenameFile(Interpreter& in);
void OpTouchFile(Interpreter& in);
void OpFileDateKey(Interpreter& in);

// 194: optional drive letter (one character; there is only one drive, so any letter names it);
// the current directory. Another argument is -3015; rc is the code, the result "" on an error.
int BuiltinCurrentDirectory(ValueMemory* vm, int32_t argc);
void OpCurrentDirectory(Interpreter& in);

}  // namespace engine
