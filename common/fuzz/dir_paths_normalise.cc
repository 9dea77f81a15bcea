// Paths come from users, macros, command lines and project files: any byte run, split into a
// path and a base directory, must normalise without overrunning the result. A result must be
// absolute, free of ".", ".." and empty steps, agree with a reference made from a plain stack
// of steps, and (unless it ends in a quote, which is taken off) stay the same when normalised
// again.
#include <string>
#include <string_view>
#include <vector>

#include "common/dir_paths.h"
#include "fuzz/replay.h"

namespace common {

namespace {

// The obvious way: a stack of steps, joined with "/".
std::string Reference(std::string_view path, std::string_view dir) {
    while (path.starts_with('"')) path.remove_prefix(1);
    while (path.ends_with('"')) path.remove_suffix(1);
    std::vector<std::string_view> steps;
    auto add = [&](std::string_view text) {
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find('/', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view step = text.substr(at, end - at);
            if (step == "..") {
                if (!steps.empty()) steps.pop_back();
            } else if (!step.empty() && step != ".") {
                steps.push_back(step);
            }
            at = end + 1;
        }
    };
    if (!path.starts_with('/')) add(dir);
    add(path);
    std::string out;
    for (std::string_view s : steps) out += "/" + std::string(s);
    if (out.empty()) out = "/";
    if (path.ends_with('/') && out != "/") out += "/";
    return out;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.find('\0') != std::string_view::npos) return 0;  // names are zero-terminated
    size_t split = input.find('\n');
    std::string_view path = input.substr(0, split);
    std::string dir = "/base";
    if (split != std::string_view::npos) dir += "/" + std::string(input.substr(split + 1));

    char out[256];
    int rc = MakeAbsolutePathIn(out, sizeof out, path, dir);
    std::string expected = Reference(path, dir);
    if (rc != 0) {
        if (out[0] != '\0' || expected.size() < sizeof out) __builtin_trap();
        return 0;
    }
    std::string_view result(out);
    if (result != expected) __builtin_trap();
    if (!result.starts_with('/') || result.find("//") != std::string_view::npos ||
        result.find("/./") != std::string_view::npos ||
        result.find("/../") != std::string_view::npos) {
        __builtin_trap();
    }
    char again[256];
    if (result.ends_with('"')) return 0;  // quotes around a path are dropped: not a fixed point
    if (MakeAbsolutePathIn(again, sizeof again, result, "/elsewhere") != 0 ||
        std::string_view(again) != result) {
        __builtin_trap();
    }
    return 0;
}

}  // namespace common
