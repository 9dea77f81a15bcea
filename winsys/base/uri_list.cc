/*
 * Turns the text of a URI list into local file paths. FilePathsFromUriList cuts the text into
 * lines, LocalPathOf strips scheme and authority, and DecodePath turns what is left into bytes. A
 * line that fails at one step is skipped and the rest still count. The views passed between the
 * steps point into the caller's text; the decoded path is an owned string.
 */
#include "winsys/base/uri_list.h"

#include "common/chars.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// The percent-decoded path; false when it does not decode to a name.
bool DecodePath(std::string_view encoded, std::string* path) {
    path->clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Both digits must be there: "%4" at the end fails, while "%41" gives 4 * 16 + 1 = 65,
            // the letter A.
            if (i + 2 >= encoded.size()) return false;
            const int high = HexDigitValue(encoded[i + 1]), low = HexDigitValue(encoded[i + 2]);
            if (high < 0 || low < 0) return false;
            c = char(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so a raw NUL and "%00" are both refused.
        if (c == '\0') return false;
        path->push_back(c);
    }
    return !path->empty() && path->front() == '/';
}

// The path part of a local "file:" URI; false for anything else.
bool LocalPathOf(std::string_view uri, std::string_view host, std::string_view* path) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !EqualNoCase(uri.substr(0, kScheme.size()), kScheme))
        return false;
    uri.remove_prefix(kScheme.size());
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const size_t slash = uri.find('/');
        if (slash == std::string_view::npos) return false;
        const std::string_view authority = uri.substr(0, slash);
        // With an empty `host`, just an empty authority or "localhost" passes.
        if (!authority.empty() && !EqualNoCase(authority, "localhost") &&
            !(!host.empty() && EqualNoCase(authority, host)))
            return false;
        // Keeps the slash, which DecodePath requires at the front.
        uri.remove_prefix(slash);
    }
    // A query or fragment has no place in a file's URI.
    if (uri.find_first_of("?#") != std::string_view::npos) return false;
    *path = uri;
    return true;
}

}  // namespace

std::vector<std::string> FilePathsFromUriList(std::string_view list, std::string_view host,
                                              size_t max_length) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The last line may lack a newline; the empty view then ends the loop.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string_view encoded;
        std::string path;
        if (!LocalPathOf(line, host, &encoded) || !DecodePath(encoded, &path)) continue;
        // Measured in decoded bytes, so "%41" counts as one.
        if (path.size() > max_length) continue;
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace winsys
