/*
 * Runs the macro built-ins for bookmarks. Each Op function reads the argument count from the code
 * stream, and its Builtin function pops the arguments and calls the bookmark functions. Arguments
 * come off the stack last first, so surplus ones are dropped before the highest useful argument is
 * popped, and the first argument comes last. A failed pop returns before a bookmark is changed.
 * Queries push their result, and the bookmark-info one also fills output variables whose cells its
 * Op function has collected beforehand.
 */
#include "engine/macro/builtins/editing/bookmark_builtins.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/selections/bookmarks.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

// Bookmark changes are reported to the user interface as update reason 7.
constexpr int32_t kBookmarksChanged = 7;

// Surplus arguments lie on top of the stack, so this must run before the other pops: with argc 5
// and used 2 it pops three cells. It does nothing when argc is not above used.
void DropExtra(ValueMemory* vm, int32_t argc, int32_t used) {
    for (int32_t i = used; i < argc; ++i) PopCell(vm);
}

// An optional number argument: `*out` keeps its default when the value is empty.
int PopOptionalNumber(ValueMemory* vm, int32_t* out) {
    const lstr* text = nullptr;
    if (const int status = PopOptionalString(vm, &text); status != 0) return status;
    if (text == nullptr || text->len == 0) return 0;
    return NumberTextToInt(vm, text, out);
}

// An optional text argument, cut to `limit` bytes; absent when left off or empty.
int PopOptionalText(ValueMemory* vm, int32_t limit, std::optional<std::string>* out) {
    const lstr* text = nullptr;
    if (const int status = PopOptionalString(vm, &text); status != 0) return status;
    if (text != nullptr && text->len > 0) {
        *out = std::string(text->view().substr(0, size_t(std::min(text->len, limit))));
    }
    return 0;
}

// Ignoring cell 0 here lets the caller write its outputs one after another without testing which
// of them the macro named.
void SetText(ValueMemory* vm, int32_t cell, const std::string& text) {
    if (cell != 0) SetCellBytes(vm, cell, text.data(), int32_t(text.size()));
}
void SetInt(ValueMemory* vm, int32_t cell, int32_t value) {
    if (cell != 0) SetCellInt(vm, cell, value);
}

}  // namespace

int BuiltinRestoreBookmarks(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 1);
    int32_t mask = kBookmarkRestoreMask;
    if (argc >= 1) {
        if (const int status = PopOptionalNumber(vm, &mask); status != 0) return status;
    }
    RestoreBookmarks(0, mask);
    return 0;
}

int BuiltinDeleteBookmark(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    int32_t free_mark = 1;
    int32_t index = -1;
    int status = 0;
    // The second argument lies above the first and is popped first. With argc 1 only the index is
    // popped and free_mark stays 1.
    if (argc >= 2 && (status = PopOptionalNumber(vm, &free_mark)) != 0) return status;
    if (argc >= 1 && (status = PopOptionalNumber(vm, &index)) != 0) return status;
    // Set only after the arguments have been read, so a failed pop leaves the update reason as it
    // was.
    SetUpdateReason(kBookmarksChanged);
    DeleteBookmark(index, free_mark != 0);
    return 0;
}

int BuiltinAddBookmark(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 9);
    BookmarkRecord entry;
    // Only the flags get their default here; other fields whose arguments are left off keep the
    // values a new BookmarkRecord starts with.
    entry.flags = kBookmarkAddFlags;
    int32_t offset = 0;
    int status = 0;
    // The tests run from the ninth argument down to the first, and each pops only when argc
    // reaches it. With argc 4 the first pop is the line number, followed by flags, mark and name.
    // Changing the order would put values into the wrong fields.
    if (argc >= 9 && (status = PopOptionalText(vm, kBookmarkTextMax, &entry.document_name)) != 0)
        return status;
    if (argc >= 8 && (status = PopOptionalText(vm, kBookmarkTextMax, &entry.file_name)) != 0)
        return status;
    if (argc >= 7 && (status = PopOptionalText(vm, kBookmarkTextMax, &entry.line_text)) != 0)
        return status;
    if (argc >= 6 && (status = PopOptionalNumber(vm, &offset)) != 0) return status;
    if (argc >= 5 && (status = PopOptionalNumber(vm, &entry.column)) != 0) return status;
    if (argc >= 4 && (status = PopOptionalNumber(vm, &entry.line_number)) != 0) return status;
    if (argc >= 3 && (status = PopOptionalNumber(vm, &entry.flags)) != 0) return status;
    if (argc >= 2 && (status = PopOptionalNumber(vm, &entry.mark)) != 0) return status;
    if (argc >= 1) {
        const lstr* name = nullptr;
        if ((status = PopOptionalString(vm, &name)) != 0) return status;
        if (name != nullptr) {
            entry.name = std::string(name->view().substr(
                0, size_t(std::min(name->len, kBookmarkNameMax))));
        }
    }
    entry.offset = offset;
    SetUpdateReason(kBookmarksChanged);
    AddBookmark(entry);
    return 0;
}

int BuiltinBookmarkInfo(ValueMemory* vm, int32_t stacked, const BookmarkInfoCells& cells) {
    DropExtra(vm, stacked, 2);
    int32_t exact = 1;
    int32_t index = -1;
    int status = 0;
    // The count covers stacked arguments only, so 2 means that the flag lies on top of the index.
    if (stacked >= 2 && (status = PopOptionalNumber(vm, &exact)) != 0) return status;
    if (stacked >= 1 && (status = PopOptionalNumber(vm, &index)) != 0) return status;
    BookmarkInfo info;
    const int result = GetBookmarkInfo(index, exact != 0, &info);
    // The texts are written whatever the result, so after an error the variables get what info
    // holds by then. The numbers are written only on success or kErrTextNotSelected; after another
    // error the macro's number variables keep their old values.
    SetText(vm, cells.name, info.name);
    SetText(vm, cells.line_text, info.line_text);
    SetText(vm, cells.file_name, info.file_name);
    SetText(vm, cells.document_name, info.document_name);
    if (result == 0 || result == kErrTextNotSelected) {
        SetInt(vm, cells.mark, info.mark);
        SetInt(vm, cells.flags, info.flags);
        SetInt(vm, cells.buffer_id, info.buffer_id);
        SetInt(vm, cells.line, info.line_number);
        SetInt(vm, cells.column, info.column);
        SetInt(vm, cells.offset, int32_t(info.offset));
    }
    // An error from the lookup is the built-in's ordinary answer: it is pushed for the macro to
    // test and does not halt it.
    return PushInt(vm, result);
}

int BuiltinFindBookmark(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 2);
    int32_t mask = kBookmarkFindMask;
    int status = 0;
    if (argc >= 2 && (status = PopOptionalNumber(vm, &mask)) != 0) return status;
    std::string name;
    if (argc >= 1) {
        const lstr* text = nullptr;
        if ((status = PopOptionalString(vm, &text)) != 0) return status;
        // When the argument is absent, name stays empty and the search still runs with it.
        if (text != nullptr) name.assign(text->view());
    }
    return PushInt(vm, FindBookmark(name, mask));
}

int BuiltinBookmarkCount(ValueMemory* vm, int32_t argc) {
    DropExtra(vm, argc, 0);
    return PushInt(vm, BookmarkCount());
}

void OpRestoreBookmarks(Interpreter& in) {
    BuiltinRestoreBookmarks(in.vm, in.FetchByte());
}
void OpDeleteBookmark(Interpreter& in) {
    BuiltinDeleteBookmark(in.vm, in.FetchByte());
}
void OpAddBookmark(Interpreter& in) {
    BuiltinAddBookmark(in.vm, in.FetchByte());
}
void OpFindBookmark(Interpreter& in) {
    BuiltinFindBookmark(in.vm, in.FetchByte());
}
void OpBookmarkCount(Interpreter& in) {
    BuiltinBookmarkCount(in.vm, in.FetchByte());
}

void OpBookmarkInfo(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    // Argument places (1-based) of the output variables, in argument order.
    BookmarkInfoCells cells;
    // Entry k belongs to entry k of kPlaces, so both lists must keep the same length and order.
    // Places 1 and 6 are left out because the index and the exact-line flag are on the stack, not
    // in the code stream.
    int32_t* const outputs[] = {&cells.name,      &cells.mark,     &cells.flags,
                                &cells.buffer_id, &cells.line,     &cells.column,
                                &cells.offset,    &cells.line_text, &cells.file_name,
                                &cells.document_name};
    constexpr int32_t kPlaces[] = {2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    for (size_t k = 0; k < std::size(kPlaces); ++k) {
        // The places ascend, so the first one beyond argc ends the operands: argc 3 reads two, for
        // name and mark. Reading further would consume bytes of the next instruction.
        if (kPlaces[k] > argc) break;
        const int32_t cell = in.VariableCell(in.FetchU16());
        // Cell 0 would later pass for an output not given, so it is reported here.
        if (cell == 0) {
            in.ReportMacroError(kErrIllegalOpcode);
            return;
        }
        *outputs[k] = cell;
    }
    // Counts the index and, from six arguments on, the flag: argc 0 gives 0, argc 5 gives 1 and
    // argc 6 or more gives 2.
    const int32_t stacked = std::min(argc, 1) + (argc >= 6 ? 1 : 0);
    BuiltinBookmarkInfo(in.vm, stacked, cells);
}

}  // namespace engine
