/*
 * Gives macros their path and file-name functions, and lets them change the current directory and
 * a file's attributes. Each body pops its arguments first and takes a missing path as empty text.
 * Results go back as pushed text, as the macro return code, or as both. Two plain functions, one
 * shortening paths and one applying attribute text, do their work without the macro stack, so
 * other code can call them too.
 */
#include "desktop/objects/builtins/path_builtins.h"

#include <string>

#include "common/chars.h"
#include "common/dir_paths.h"
#include "common/dir_search.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "desktop/frontend/files/find_files.h"
#include "desktop/frontend/processes/program_search.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/files/file_listing.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

constexpr char kPlatformName[] = "OS2386";
constexpr int kPathBytes = 4096;  // longer paths are refused, never cut
// Serves both as the start value of the second attribute parse and as the attribute mask of the
// file search.
constexpr int32_t kAllAttributes =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchived;

// Letters of 204's options by position: P 1, M 2, S 4.
constexpr char kSearchLetters[] = "PMS";
constexpr int32_t kSearchProgram = 0x1;
constexpr int32_t kSearchMacros = 0x2;
constexpr int32_t kSearchNotCurrentFirst = 0x4;

// Removes each quote at either end, paired or not, so a lone leading quote goes too. The result
// points into the caller's storage and must not outlive it.
std::string_view StripQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

int PushText(ValueMemory* vm, std::string_view text) {
    return PushBytes(vm, text.data(), int32_t(text.size()));
}

std::string DirectoryPart(const std::string& pattern) {
    const size_t slash = pattern.rfind('/');
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

}  // namespace

std::string PathRelativeToCurrentDir(std::string_view path) {
    path = StripQuotes(path);
    char current[kPathBytes];
    // A path that is empty or already relative returns before the directory is asked for. A failed
    // query also gives the path back, without its quotes.
    if (path.empty() || path.front() != '/' || QueryCurrentDir(current, kPathBytes, 0) != 0) {
        return std::string(path);
    }
    std::string prefix = current;
    // The closing slash makes the match end at a whole name: with current directory "/home/a", the
    // path "/home/ab/x" stays as it is. The root already ends in a slash and gets no second one.
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    // The path must be longer than the prefix, so "/home/a/" itself comes back whole and not as an
    // empty text.
    if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix) {
        return std::string(path.substr(prefix.size()));
    }
    return std::string(path);
}

int32_t ApplyFileAttributeText(std::string_view text) {
    // Parsed once from no bits and once from all: a bit that the last word naming it sets is
    // set in both, one it clears is clear in both, and one no word names keeps its start value.
    ParsedOptions from_none;
    from_none.attributes = 0;
    if (const int32_t rc = ParseFileMatchOptions(text, &from_none)) return rc;
    ParsedOptions from_all;
    from_all.attributes = kAllAttributes;
    // The same text has just parsed without error, so only the attributes of this second pass are
    // used.
    ParseFileMatchOptions(text, &from_all);
    int slot = kNewDirSearchSlot;
    FileInfoRecord info{};
    if (const int rc = OpenDirSearch(from_none.file_pattern.c_str(), &slot, kAllAttributes, &info)) {
        // The search code -18 is turned into the file-not-found error; other codes go back
        // unchanged.
        return rc == -18 ? kErrFileNotFound : rc;
    }
    CloseDirSearch(slot);
    // The search gives a name without its directory, so the pattern's directory is put back in
    // front before the attributes are written.
    const std::string file = DirectoryPart(from_none.file_pattern) + info.name;
    // With "+R -A", from_none holds R and from_all holds everything but A. A file that has A and H
    // keeps H from the first step and gains R from the second, giving H and R.
    int32_t attributes = (info.attributes & from_all.attributes) | from_none.attributes;
    attributes &= ~kAttrDirectory;
    return SetPathAttributes(file.c_str(), attributes);
}

int PlatformNameBuiltin(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    return PushText(in.vm, kPlatformName);
}

int ChangeDirectoryBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    const std::string path(TrimBlanks(argc >= 1 ? CellText(vm, cells[0]) : std::string()));
    // The drive flag (second argument) has nothing to change beside the directory.
    LstrWork name;
    name.assign(path);
    // A path that did not fit whole into the work string is refused, so the change cannot go to a
    // shortened path.
    if (size_t(name.len) != path.size()) return SetMacroRc(vm, kErrPathNotFound);
    return SetMacroRc(vm, FileSystemOp(kFsChangeDirectory, name));
}

int SearchFileBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    // The stripped view points into a temporary string that ends with this statement, so the name
    // has to be copied here.
    const std::string name(StripQuotes(argc >= 1 ? CellText(vm, cells[0]) : std::string()));
    std::string variable = argc >= 2 ? CellText(vm, cells[1]) : std::string();
    if (variable.empty()) variable = "PATH";
    int32_t bits = 0;
    if (argc >= 3) {
        LstrWork options;
        options.assign(CellText(vm, cells[2]));
        bits = OptionLettersToBits(options, kSearchLetters);
        // An unknown option letter halts the macro, while a file that is not found only sets the
        // return code.
        if (bits < 0) return HaltValueError(vm, kErrInvalidArgument);
    }
    LstrWork wanted;
    wanted.assign(name);
    LstrWork found;
    int macro_flag = (bits & kSearchMacros) ? 1 : 0;
    int shell_flag = 0;
    // Options "MS" give bits 2 + 4 = 6: macro_flag starts at 1, the fourth argument is true
    // because P or M is present, and the last is false because S is present.
    const int rc = SearchProgramInDirs(found, wanted, variable.c_str(),
                                       (bits & (kSearchProgram | kSearchMacros)) != 0,
                                       found.capacity(), &macro_flag, &shell_flag,
                                       (bits & kSearchNotCurrentFirst) == 0);
    if (rc != 0) {
        SetMacroRc(vm, kErrFileNotFound);
        // A failed search still pushes an empty text, so the calling expression gets a value.
        return PushText(vm, "");
    }
    SetMacroRc(vm, 0);
    return PushText(vm, found.view());
}

int AbsolutePathBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    const std::string path = argc >= 1 ? CellText(vm, cells[0]) : std::string();
    char absolute[kPathBytes];
    const int rc = MakeAbsolutePath(absolute, kPathBytes, path);
    SetMacroRc(vm, rc);
    return PushText(vm, rc == 0 ? std::string_view(absolute) : std::string_view());
}

int RelativePathBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    const std::string path = argc >= 1 ? CellText(vm, cells[0]) : std::string();
    // A path outside the current directory comes back unshortened and counts as success.
    SetMacroRc(vm, 0);
    return PushText(vm, PathRelativeToCurrentDir(path));
}

int FileAttributesBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    const std::string text = argc >= 1 ? CellText(vm, cells[0]) : std::string();
    const int32_t rc = ApplyFileAttributeText(text);
    // A bad attribute letter only sets the return code; other results, 0 included, go through
    // SetRcOrReport.
    if (rc == kErrInvalidOption) return SetMacroRc(vm, rc);
    return SetRcOrReport(vm, rc);
}

}  // namespace desktop
