// The bookmark built-ins: re-attaching a file's bookmarks, deleting, adding, querying and
// finding entries, and their count.
//
// Optional arguments left off or empty take their defaults. Built-in 578 names its output
// variables as variable operands: after the count byte, one two-byte operand for each variable
// argument among the arguments given, in argument order; its stacked arguments are the index
// and, when given, the exact-line flag.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct ValueMemory;

int BuiltinRestoreBookmarks(ValueMemory* vm, int32_t argc);  // 575: [mask -1]
int BuiltinDeleteBookmark(ValueMemory* vm, int32_t argc);    // 576: index [, free mark 1]
// 577: name, mark [, flags 3, line -1, column 0, offset 0, line text, file name, document name]
int BuiltinAddBookmark(ValueMemory* vm, int32_t argc);
int BuiltinFindBookmark(ValueMemory* vm, int32_t argc);   // 579: name [, mask 2]; pushes
int BuiltinBookmarkCount(ValueMemory* vm, int32_t argc);  // 580: pushes the count

// Where 578's outputs go: the cell of each output variable, 0 for one not given.
struct BookmarkInfoCells {
    int32_t name = 0, mark = 0, flags = 0, buffer_id = 0;
    int32_t line = 0, column = 0, offset = 0, line_text = 0, file_name = 0, document_name = 0;
};
// 578: index, name var [, mark var, flags var, buffer-id var, exact line 1, line var, column
// var, offset var, line-text var, file-name var, document-name var]; pushes the result.
// `stacked` counts the stacked arguments (the index, and the flag when given).
int BuiltinBookmarkInfo(ValueMemory* vm, int32_t stacked, const BookmarkInfoCells& cells);

void OpRestoreBookmarks(Interpreter& in);
void OpDeleteBookmark(Interpreter& in);
void OpAddBookmark(Interpreter& in);
void OpBookmarkInfo(Interpreter& in);
void OpFindBookmark(Interpreter& in);
void OpBookmarkCount(Interpreter& in);

}  // namespace engine
