/*
 * Builds display lines from a folder's lock file, one for each archive whose name matches the
 * pattern. MakeLockFileListing reads the file once, takes the name lines in order, and looks
 * through the lock lines below each to choose its state code. Both codes are padded to fixed
 * widths ahead of the unchanged name line, so the order and width of these columns are part of the
 * format.
 */
#include "ext/nxvcs/versions/lock_file_listing.h"

#include "ext/nxvcs/versions/user_name.h"

#include "common/file_names.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/text_list_file.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/vc_strings.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr size_t kCodeWidth = 5;
constexpr size_t kKindWidth = 6;

}  // namespace

bool ListingPatternMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "^?*$" || pattern == "*" || pattern == "*.*") return true;
    return MatchFileName(pattern, name);
}

int MakeLockFileListing(const std::string& folder, const std::string& pattern,
                        const LockListingCodes& codes, std::vector<std::string>* lines) {
    lines->clear();
    TextLines lock;
    const int status = ReadTextLines(WithSlash(folder) + "nxlocks.nrv", &lock);
    // Unlike the lock queries, which treat a missing file as an empty list, the listing reports it
    // as an error.
    if (status == kVcNewFile) return kVcFileNotFound;
    if (status != 0) return status;
    const std::string user = GetUserId(true).value_or("");
    const std::string kind = PadToWidth(std::to_string(codes.kind_code), kKindWidth);
    for (size_t at = 0; at < lock.lines.size(); ++at) {
        const std::string& name_line = lock.lines[at];
        if (IsTabLine(name_line)) continue;
        const std::string name = name_line.substr(0, name_line.find(kNameFieldSeparator));
        if (!ListingPatternMatches(pattern, name)) continue;
        int code = codes.free_code;
        bool mine = false, others = false;
        for (size_t lock_at = FirstLockLine(lock.lines, static_cast<int>(at));
             lock_at < lock.lines.size() && IsTabLine(lock.lines[lock_at]); ++lock_at) {
            // SplitWords gives no empty word for the leading tab, so the user is word 2 here,
            // while LockLineUser finds it in field 3.
            const std::vector<std::string> words = SplitWords(lock.lines[lock_at], '\t');
            if (words.size() < 3) {
                ShowMessageBox("Error in Lock file");
                // The listing stops here, but the lines collected for earlier archives stay in
                // `lines`.
                return 0;
            }
            // Without a user name every holder counts as another user.
            if (!user.empty() && SameUser(words[2], user)) mine = true;
            else others = true;
        }
        // The user's own lock wins over other holders: an archive held by both gets mine_code.
        if (mine) code = codes.mine_code;
        else if (others) code = (codes.mode & 1) ? codes.locked_code_1 : codes.locked_code_2;
        lines->push_back(" " + kind + " " + PadToWidth(std::to_string(code), kCodeWidth) + ":" + name_line);
    }
    return 1;
}

}  // namespace nxvcs
