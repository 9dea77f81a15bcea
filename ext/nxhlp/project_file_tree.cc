/*
 * Fills a project tree with one folder per caption and, below it, the files its filter takes. A
 * filter made only of "*." patterns is matched by extension; other filters are tried pattern by
 * pattern against the name without its path. The folders are handled in order and share a record
 * of the files already placed, and the widest name found sets the column width at the end.
 */
#include "ext/nxhlp/project_file_tree.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "ext/nxhlp/help_file_list.h"

using namespace ::common;
using namespace ::platform;

namespace nxhlp {
namespace {

constexpr int kAddAsLastChild = 2;
constexpr int kCollapsed = 0;
constexpr int kLeaf = -1;
constexpr int kColumnMargin = 200;
constexpr char kAllFiles[] = "*.*";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

std::string_view WithoutLeadingBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The ';'-separated patterns of a filter, each without its leading blanks.
std::vector<std::string_view> Patterns(std::string_view filter) {
    // The views point into the filter's own text, which must outlive them. An empty filter gives
    // one empty pattern, so the result is never empty.
    std::vector<std::string_view> out;
    while (true) {
        const size_t semi = filter.find(';');
        out.push_back(WithoutLeadingBlanks(filter.substr(0, semi)));
        if (semi == std::string_view::npos) return out;
        filter.remove_prefix(semi + 1);
    }
}

bool IsExtensionList(std::string_view filter) {
    if (filter == kAllFiles) return true;
    // A single pattern of another form sends the whole filter to PatternTakes: in "*.c;makefile"
    // even "*.c" is then matched that way.
    for (std::string_view p : Patterns(filter))
        if (p.substr(0, 2) != "*.") return false;
    return true;
}

// The filter's patterns are looked up as ";*.ext;" in ";" + the patterns + ";", the blanks
// before each pattern left out.
bool ExtensionListTakes(std::string_view filter, std::string_view file) {
    // "*.c; *.H" becomes ";*.c;*.h;" and the file "Main.H" is looked up as ";*.h;". The semicolons
    // on both sides keep "*.c" from being found inside "*.cpp".
    std::string list = ";";
    for (std::string_view p : Patterns(filter)) list += Lowered(p) + ";";
    const std::string_view name = NameWithoutPath(file);
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        const std::string wanted = ";*" + Lowered(name.substr(dot)) + ";";
        if (list.find(wanted) != std::string::npos) return true;
    }
    // A name without a dot can be taken only here.
    return list.find(";*.*;") != std::string::npos;
}

// Splits the pattern at its first '*': the text before it must begin the name and the text after
// it must end it, both in lower case.
bool PatternTakes(std::string_view pattern, std::string_view name) {
    const size_t star = pattern.find('*');
    const std::string begin = Lowered(pattern.substr(0, star));
    const std::string end =
        star == std::string_view::npos ? std::string() : Lowered(pattern.substr(star + 1));
    const std::string lowered = Lowered(name);
    // Keeps the two parts from overlapping: "ab*ba" needs four characters, so "aba" is refused. It
    // also keeps the subtraction below from wrapping around when the name is shorter than the
    // ending.
    if (lowered.size() < begin.size() + end.size() && star != std::string_view::npos) return false;
    return lowered.compare(0, begin.size(), begin) == 0 &&
           (end.empty() || lowered.compare(lowered.size() - end.size(), end.size(), end) == 0);
}

// A text of the array's element, "" past its end (reading never makes the array grow).
std::string Element(NXHREFVAR array, int index, int length) {
    if (index >= length) return {};
    const lstr* text = NXHVARGETLSTR(NXHVARARRAYEL(array, index));
    if (text == nullptr) return {};
    int32_t size = 0;
    // The text starts with a 32-bit byte count, followed directly by the bytes. Copying the count
    // out makes no demand on the pointer's alignment.
    std::memcpy(&size, text, sizeof size);
    if (size <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text) + sizeof size, size_t(size));
}

std::vector<std::string> Elements(NXHREFVAR array) {
    const int length = NXHVARARRAYLENGTH(array);
    std::vector<std::string> out;
    for (int i = 0; i < length; ++i) out.push_back(Element(array, i, length));
    return out;
}

}  // namespace

bool FilterTakesFile(std::string_view filter, std::string_view file) {
    // The path plays no part in either route, since both match on the name alone.
    if (IsExtensionList(filter)) return ExtensionListTakes(filter, file);
    const std::string_view name = NameWithoutPath(file);
    for (std::string_view pattern : Patterns(WithoutLeadingBlanks(filter)))
        if (PatternTakes(pattern, name)) return true;
    return false;
}

}  // namespace nxhlp

using namespace nxhlp;

extern "C" {

int _INSERTPROJECTFILELIST(NXHREFVAR folders, NXHREFVAR files, NXHREFVAR infos,
                           NXHREFVAR filters, NXHREFVAR pictures, NXPSZ, int, int, int collapsed,
                           int expanded, int) {
    // The first picture serves every file; an empty array gives 0.
    const int file_picture =
        NXHVARARRAYLENGTH(pictures) > 0 ? NXHVARGETI(NXHVARARRAYEL(pictures, 0)) : 0;
    const std::vector<std::string> folder_captions = Elements(folders);
    const std::vector<std::string> file_names = Elements(files);
    // Without files not even the empty folders are added.
    if (folder_captions.empty() || file_names.empty()) return 0;
    const int tree = NXPROPGETI(0, kPropWindowId);
    const int info_count = NXHVARARRAYLENGTH(infos);
    const int filter_count = NXHVARARRAYLENGTH(filters);
    // Shared by all folders, so a later "*.*" folder can tell which files already have a place.
    std::vector<bool> placed(file_names.size(), false);
    int widest = 0;
    for (int k = 0; k < int(folder_captions.size()); ++k) {
        const int folder = NXTREEADDITEM(tree, 0, folder_captions[size_t(k)].c_str(),
                                         kAddAsLastChild, collapsed, expanded, kCollapsed, 0);
        // The files of a folder that could not be added stay unplaced and can still go to a later
        // one.
        if (folder < 0) continue;
        const int info = NXHVARALLOC(k < info_count ? NXHVARARRAYEL(infos, k) : 0);
        // A handle the tree does not accept is freed here, as nothing else would hold it.
        if (info > 0 && NXTREESETUSERINFO(tree, folder, info) != 0) NXHVARFREE(info);
        const std::string filter = Element(filters, k, filter_count);
        // Only the exact filter "*.*" collects leftovers, so folder order matters: after a "*.c"
        // folder it skips main.c, but placed before that folder it takes main.c, which then
        // appears in both. Folders with other filters may repeat a file.
        const bool only_unplaced = filter == kAllFiles;
        for (size_t f = 0; f < file_names.size(); ++f) {
            if (only_unplaced && placed[f]) continue;
            if (!FilterTakesFile(filter, file_names[f])) continue;
            const std::string name(NameWithoutPath(file_names[f]));
            const std::string caption = name + "\t" + file_names[f];
            NXTREEADDITEM(tree, folder, caption.c_str(), kAddAsLastChild, file_picture,
                          file_picture, kLeaf, 0);
            // Only the name before the tab is measured, since the width is used for the first
            // column.
            const int width = NXQTEXTWIDTH(0, name.c_str(), -1);
            if (width > widest) widest = width;
            placed[f] = true;
        }
    }
    int column = 0;
    // The column is widened but never narrowed: with a widest name of 300 the limit is 500, so 450
    // becomes 500 and 600 stays. A width that cannot be read is left alone.
    if (NXCOLWIDTHGET(0, 0, &column) == 0 && column < widest + kColumnMargin)
        NXCOLWIDTHSET(0, 0, widest + kColumnMargin);
    return 0;
}

}  // extern "C"
