// The help files of an index, in order of addition: a help file's position is the one-byte
// index its keywords carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nxhlp {

struct HelpFileEntry {
    std::string name;   // without path
    std::string title;
};

using HelpFileList = std::vector<HelpFileEntry>;

// The position of the help file named `name` (ASCII case ignored), or -1.
int FindHelpFile(const HelpFileList& list, std::string_view name);

// The name of a help file without its path (after the last '\', '/' or ':').
std::string_view NameWithoutPath(std::string_view name);

}  // namespace nxhlp
