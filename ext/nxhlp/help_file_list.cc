/*
 * Finds a help file's position by name with a linear scan, and cuts paths off names.
 */
#include "ext/nxhlp/help_file_list.h"

#include "ext/nxhlp/keyword_hash.h"

namespace nxhlp {

int FindHelpFile(const HelpFileList& list, std::string_view name) {
    // Equal lengths turn the prefix test into whole-name equality; the first match wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name.size() == name.size() && StartsWithNoCase(list[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::string_view NameWithoutPath(std::string_view name) {
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace nxhlp
