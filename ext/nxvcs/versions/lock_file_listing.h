// The listing of a folder's lock file for the user interface: one line per archive whose name
// matches a file pattern, showing a kind code and the user's lock state code, then the name
// line itself:   " " kind(6) " " state(5) ":" name line
// The state is `mine` when a lock line is the user's, `locked_1` (mode bit 0 set) or
// `locked_2` when only others hold it, `free` when nobody does. The codes mean what the calling
// macros make of them.
#pragma once

#include <string>
#include <vector>

namespace nxvcs {

struct LockListingCodes {
    int mode = 0;
    int free_code = 0;
    int locked_code_1 = 0;
    int locked_code_2 = 0;
    int mine_code = 0;
    int kind_code = 0;
};

// Whether an archive name matches the listing's pattern: "^?*$", "*" and "*.*" match every
// name; any other pattern is a file pattern ("*" any run, "?" one byte), matched against the
// name as the file system compares names.
bool ListingPatternMatches(const std::string& pattern, const std::string& name);

// The listing's lines for the lock file of `folder`. 1 at the end of the lock file; 0 after the
// message box "Error in Lock file" for a lock line without user; or the open error.
int MakeLockFileListing(const std::string& folder, const std::string& pattern,
                        const LockListingCodes& codes, std::vector<std::string>* lines);

}  // namespace nxvcs
