/*
 * Cuts paths and command lines held in length-prefixed strings. Stripping and word taking shorten
 * the caller's string in place; the relative form is built in a separate output. String views
 * point into the caller's text, so their bytes must be taken before that text changes.
 */
#include "desktop/frontend/files/path_pieces.h"

#include <cstring>
#include <string_view>

#include "common/file_names.h"
#include "desktop/frontend/files/lstr_file_wrappers.h"

namespace desktop {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

}  // namespace

void StripPathParts(lstr* path, char letter) {
    const char option = letter == 'E' || letter == 'e' ? 'E' : letter == 'P' || letter == 'p' ? 'P' : 'B';
    const std::string_view kept = StripFileName(path->view(), option);
    // The kept part is a slice of the path's own text. For /a/b.c without its directory, b.c
    // starts at 3 and moves to the front; the ranges can overlap, hence memmove.
    const int32_t start = int32_t(kept.data() - path->text());
    if (start > 0) std::memmove(path->text(), kept.data(), kept.size());
    path->len = int32_t(kept.size());
}

void TakeFirstWord(lstr* line, lstr* out, int32_t capacity) {
    StripLstr(line, 'B', ' ', false);
    out->len = 0;
    if (line->len == 0 || line->text()[0] != '"') {
        PopWordLstr(line, out, capacity);
        return;
    }
    const std::string_view text = line->view();
    // For the line "a b" c the closing quote is at 4, so 3 bytes are copied, rest goes from 5 over
    // the blank to 6, and c remains.
    size_t close = text.find('"', 1);
    const size_t word_end = close == std::string_view::npos ? text.size() : close;
    CopyBytesToLstr(out, text.data() + 1, int32_t(word_end - 1), capacity);
    size_t rest = close == std::string_view::npos ? text.size() : close + 1;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    DeleteFromLstr(line, 1, int32_t(rest));
}

void RelativePathLstr(lstr* out, const lstr* path) {
    const std::string_view unquoted = Unquoted(path->view());
    // Stored first, so that each early return below leaves the unquoted path as the result.
    CopyBytesToLstr(out, unquoted.data(), int32_t(unquoted.size()), kLstrWorkSize);
    if (unquoted.size() < 2 || unquoted[0] != '/' || unquoted[1] == '/') return;
    LstrBuf<kShortNameSize + 1> directory;
    if (GetCurrentDirLstr(directory.get(), 0) != 0) return;
    // The closing slash keeps /work from matching /workshop/f.c; the root directory already ends
    // in one. The buffer has one byte more than the longest directory for it.
    if (LastCharOfLstr(directory.get()) != '/') AppendZToLstr(directory.get(), "/", directory.capacity());
    const std::string_view dir = directory.view();
    const size_t directory_part = size_t(PathPartLength(unquoted));
    // Names are case-sensitive: the directory must be a prefix byte for byte.
    if (directory_part >= dir.size() && unquoted.starts_with(dir)) {
        const std::string_view relative = unquoted.substr(dir.size());
        CopyBytesToLstr(out, relative.data(), int32_t(relative.size()), kLstrWorkSize);
    }
}

}  // namespace desktop
