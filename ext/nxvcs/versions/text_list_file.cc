/*
 * Turns a list file into lines and back, and runs a change to one as a single read, edit and
 * write. ChangeListFile takes the semaphore before it reads, so the lines handed to the callback
 * are still the file's current ones when WriteTextLines replaces it, as long as other editors
 * change the list the same way.
 */
#include "ext/nxvcs/versions/text_list_file.h"

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/versions/semaphore_file.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {

int ReadTextLines(const std::string& path, TextLines* out) {
    *out = TextLines();
    std::string bytes;
    const int status = ReadWholeFileBytes(path, &bytes);
    if (status == kVcFileNotFound) return kVcNewFile;
    if (status != 0) return status;
    out->existed = true;
    bool eol_known = false;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        // A last line without a line end still counts, while a final line end adds no empty line:
        // "a\nb" and "a\nb\n" both give two lines.
        if (end == std::string::npos) end = bytes.size();
        out->lines.push_back(bytes.substr(at, end - at));
        size_t next = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
        // Mixed line ends become uniform on writing: "a\r\nb\n" is written back as "a\r\nb\r\n".
        if (!eol_known && end < bytes.size()) {
            out->eol = bytes.substr(end, next - end);
            eol_known = true;
        }
        at = next;
    }
    return 0;
}

TextLines ReadViewLines(int view) {
    TextLines text;
    text.existed = true;
    CurrentViewScope scope;
    MakeViewCurrent(view);
    const int32_t count = NXPROPGETI(0, kPropLineCount);
    for (int32_t line = 1; line <= count; ++line) {
        const Bytes bytes = ReadLineOfView(view, line);
        text.lines.emplace_back(bytes.begin(), bytes.end());
    }
    return text;
}

int WriteTextLines(const std::string& path, const TextLines& text) {
    std::string bytes;
    for (const std::string& line : text.lines) bytes += line + text.eol;
    return ReplaceFileContent(path, bytes, true);
}

std::string ListSemaphoreName(const std::string& list_path) {
    return FolderOf(list_path) + "nxsemaph/" + NameOf(list_path);
}

int ChangeListFile(const std::string& path, const std::function<int(TextLines&)>& change) {
    // Declared first, so it outlives the write in the return statement.
    SemaphoreHold hold;
    int status = hold.Take(ListSemaphoreName(path));
    if (status != 0) return status;
    TextLines text;
    status = ReadTextLines(path, &text);
    if (status != 0 && status != kVcNewFile) return status;
    status = change(text);
    // Leaves before the write, so a missing list is not created either.
    if (status == kListUnchanged) return 0;
    if (status != 0) return status;
    return WriteTextLines(path, text);
}

}  // namespace nxvcs
