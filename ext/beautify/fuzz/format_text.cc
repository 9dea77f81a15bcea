// Source files are outside input: any bytes must format without reading outside the input or
// losing text. The first byte picks the language and the options; when the run finds no error,
// the output holds exactly the input's characters other than blanks, tabs and line ends (brace
// placement may move a comment past a brace, so the check counts characters, not their order).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ext/beautify/format_run.h"
#include "fuzz/replay.h"

namespace {

std::string SortedNonBlank(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kOptions[] = {"", "+bs 2 +it +ts 4 -ap", "+bs 4 +bi 2 +ce +ic +eb",
                                           "+bs 0 -isc -icr +scc 30 +eps -ip +ci 2"};
    const uint8_t pick = data[0];
    const auto language = beautify::Language((pick & 3) % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    const std::string out = beautify::FormatText(language, text, kOptions[(pick >> 2) & 3], &error);
    if (error.empty() && SortedNonBlank(out) != SortedNonBlank(text)) std::abort();
    return 0;
}
