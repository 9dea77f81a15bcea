/*
 * Carries out macro instructions on files and directories named by path, and builds the date-time
 * keys. PopFileName copies each name off the value stack and checks it before the file layer or an
 * Os* call sees it as a zero-terminated string. The ways of answering differ: delete, create and
 * remove give their code both as rc and as the result, rename and touch just push it, and the text
 * queries push "" when the lookup fails, with the code in rc.
 */
#include "engine/macro/builtins/files/file_builtins.h"

#include <cstdio>
#include <string_view>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_info.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "platform/os/clock.h"
#include "platform/os/os_path.h"

namespace engine {

namespace {

// Room for a name with its terminating zero, as the file layer takes names.
constexpr size_t kFileNameRoom = 1024;

// Selects the branch in RunFileSystemOp. The value 2 has no name here and would end in the same
// branch as kRemoveDirectory.
enum FileOperation : int32_t { kDeleteFile = 0, kMakeDirectory = 1, kRemoveDirectory = 3 };

// Pops a file name; -3015 for one that does not fit (or holds a zero byte, which would cut it).
int PopFileName(ValueMemory* vm, std::string* name, bool strip) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    std::string_view view = text->view();
    // Stripping comes before the length check, so blanks around a name do not count towards the
    // limit.
    if (strip) view = TrimBlanksAndTabs(view);
    // The limit includes the terminating zero: 1023 bytes pass and 1024 are refused.
    if (view.size() >= kFileNameRoom || view.find('\0') != std::string_view::npos) {
        return kErrInvalidArgument;
    }
    name->assign(view);
    return 0;
}

int32_t RunFileSystemOp(int32_t operation, const char* name) {
    switch (operation) {
        case kDeleteFile:
            return DeleteFileName(name);
        case kMakeDirectory:
            return CreateDirectory(name);
        // Takes every value other than 0 and 1, so a new operation needs a case of its own or it
        // would remove a directory.
        default: {
            const int rc = OsRemoveDirectory(name);
            // The call gives a negated errno, hence the sign change: -2 goes to MapErrno as 2.
            // Zero or more counts as success.
            return rc < 0 ? MapErrno(-rc, kErrFileNotFound) : 0;
        }
    }
}

// The code as rc and as the result.
int FinishWithCode(ValueMemory* vm, int32_t code) {
    SetMacroRc(vm, code);
    return PushInt(vm, code);
}

int FileDateTimeNow(FileDateTime* out) {
    return EpochToFileDateTime(WallClockNow().seconds, out);
}

}  // namespace

std::string DateTimeKey(const FileDateTime& when) {
    char text[40];
    // 7 March 2024, 09:05 with 30250 milliseconds gives 20240307090530250. The zero padding makes
    // plain text comparison follow time order, as long as the years have equally many digits.
    std::snprintf(text, sizeof text, "%u%02u%02u%02u%02u%05u", unsigned(when.year),
                  unsigned(when.month), unsigned(when.day), unsigned(when.hour),
                  unsigned(when.minute), unsigned(when.milliseconds));
    return text;
}

int BuiltinFileSystemOp(ValueMemory* vm, int32_t argc, int32_t operation) {
    if (argc < 1) return FinishWithCode(vm, kErrInvalidArgument);
    // Surplus arguments lie above the name on the stack, so they must go before it can be popped.
    DropArguments(vm, argc - 1);
    std::string name;
    const int status = PopFileName(vm, &name, true);
    if (status != 0) return FinishWithCode(vm, status);
    return FinishWithCode(vm, RunFileSystemOp(operation, name.c_str()));
}

int BuiltinRenameFile(ValueMemory* vm, int32_t argc) {
    if (argc < 2) {
        DropArguments(vm, argc);
        return PushInt(vm, kErrInvalidArgument);
    }
    DropArguments(vm, argc - 2);
    std::string old_name, new_name;
    // The old name is the second argument and therefore on top. Neither name is stripped, so
    // blanks at the ends stay part of it.
    int status = PopFileName(vm, &old_name, false);
    if (status != 0) {
        // The new name is still on the stack; it is dropped so that the pushed code takes the
        // place of both arguments.
        PopCell(vm);
        return PushInt(vm, status);
    }
    status = PopFileName(vm, &new_name, false);
    if (status != 0) return PushInt(vm, status);
    // RenamePath takes the new name first, the reverse of the order in which the names were
    // popped.
    return PushInt(vm, RenamePath(new_name.c_str(), old_name.c_str()));
}

int BuiltinTouchFile(ValueMemory* vm, int32_t argc) {
    if (argc < 1) return PushInt(vm, kErrInvalidArgument);
    DropArguments(vm, argc - 1);
    std::string name;
    int status = PopFileName(vm, &name, false);
    if (status != 0) return PushInt(vm, status);
    FileDateTime now{};
    status = FileDateTimeNow(&now);
    if (status != 0) return PushInt(vm, status);
    return PushInt(vm, SetFileDateTime(name.c_str(), now));
}

int BuiltinFileDateKey(ValueMemory* vm, int32_t argc) {
    if (argc < 2) {
        DropArguments(vm, argc);
        ReportValueError(vm, kErrInvalidArgument);
        return PushBytes(vm, "", 0);
    }
    DropArguments(vm, argc - 2);
    std::string name;
    // The status is held back because the option is still on the stack and has to be popped either
    // way. A bad option is also answered first when both arguments are wrong.
    const int name_status = PopFileName(vm, &name, false);
    // Starts as a letter other than B, so an option that leaves it unchanged is refused.
    char option = 'U';
    if (PopOptionLetter(vm, &option, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") != 0 || option != 'B') {
        ReportValueError(vm, kErrInvalidArgument);
        return PushBytes(vm, "", 0);
    }
    if (name_status != 0) {
        SetMacroRc(vm, name_status);
        return PushBytes(vm, "", 0);
    }
    FileDateTime when{};
    const int status = GetFileDateTime(name.c_str(), &when);
    if (status != 0) {
        SetMacroRc(vm, status);
        return PushBytes(vm, "", 0);
    }
    const std::string key = DateTimeKey(when);
    return PushBytes(vm, key.data(), int32_t(key.size()));
}

void OpDeleteFile(Interpreter& in) {
    BuiltinFileSystemOp(in.vm, in.FetchByte(), kDeleteFile);
}
void OpCreateDirectory(Interpreter& in) {
    BuiltinFileSystemOp(in.vm, in.FetchByte(), kMakeDirectory);
}
void OpRemoveDirectory(Interpreter& in) {
    BuiltinFileSystemOp(in.vm, in.FetchByte(), kRemoveDirectory);
}
void OpRenameFile(Interpreter& in) {
    BuiltinRenameFile(in.vm, in.FetchByte());
}
void OpTouchFile(Interpreter& in) {
    BuiltinTouchFile(in.vm, in.FetchByte());
}
void OpFileDateKey(Interpreter& in) {
    BuiltinFileDateKey(in.vm, in.FetchByte());
}

int BuiltinCurrentDirectory(ValueMemory* vm, int32_t argc) {
    DropArguments(vm, argc > 1 ? argc - 1 : 0);
    if (argc >= 1) {
        const lstr* drive = nullptr;
        const int status = PopOptionalString(vm, &drive);
        if (status != 0) return status;
        // A null drive, meaning no text was given, is accepted; an empty text or one of two
        // characters is refused. The letter itself is not used after this check.
        if (drive != nullptr && drive->len != 1) {
            ReportValueError(vm, kErrInvalidArgument);
            return PushBytes(vm, "", 0);
        }
    }
    char directory[kFileNameRoom];
    const int status = OsGetCurrentDirectory(directory, int(sizeof directory));
    if (status != 0) {
        // Negative values are negated errno values and need mapping; a positive one is passed on
        // as it is.
        SetMacroRc(vm, status < 0 ? MapErrno(-status, kErrPathNotFound) : status);
        return PushBytes(vm, "", 0);
    }
    // Clears the code of an earlier call, so rc 0 goes with a valid directory text.
    SetMacroRc(vm, 0);
    return PushZString(vm, directory);
}

void OpCurrentDirectory(Interpreter& in) {
    BuiltinCurrentDirectory(in.vm, in.FetchByte());
}

}  // namespace engine
