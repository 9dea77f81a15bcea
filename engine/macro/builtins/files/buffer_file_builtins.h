// Built-ins about the file behind a buffer and raw file handles: the current buffer's reload
// state (248), the date-time key of a buffer's file (586), and reads (494) and writes (495) on a
// handle the file layer opened.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

// 248: optional value; a value >= 0 is stored first; the reload state. The current window must
// show a view (else the macro halts with -2073).
int BuiltinReloadState(ValueMemory* vm, int32_t argc);
// 586: buffer id (a second argument is ignored); the date-time key of the buffer's file date.
// An invalid id halts the macro with -3015.
int BuiltinBufferFileDateKey(ValueMemory* vm, int32_t argc);
// 494: handle, count; reads up to `count` bytes (at most 1024) into the variable cell `target`;
// the bytes read, 0 on an error (rc then holds the error).
int BuiltinReadFileHandle(ValueMemory* vm, int32_t argc, int32_t target);
// 495: handle, text; writes the whole text; the code (0, or the file layer's error).
int BuiltinWriteFileHandle(ValueMemory* vm, int32_t argc);

void OpReloadState(Interpreter& in);
void OpBufferFileDateKey(Interpreter& in);
void OpReadFileHandle(Interpreter& in);
void OpWriteFileHandle(Interpreter& in);

}  // namespace engine
