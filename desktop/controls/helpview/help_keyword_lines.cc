#include "desktop/controls/helpview/help_keyword_lines.h"

#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"

namespace desktop {

namespace {

constexpr size_t kKeywordLineChars = 1023;
// The current window's number of lines.

// An emptied buffer still holds one empty line. True, with the cursor on it, when the current
// buffer is that; the cursor moves only in a buffer of one line.
bool OnTheOnlyEmptyLine() {
    if (object_api::NXPROPGETI(0, kPropLineCount) != 1) return false;
    NXTOP();  // the first line
    return NXQLINELENGTH(0) == 0;
}

}  // namespace

void InsertHelpKeywordLines(const HelpTables& tables) {
    std::string_view previous;
    for (int32_t k = 0; k < tables.Count(kHelpKeywords); ++k) {
        const std::string_view name = tables.KeywordName(k);
        if (k > 0 && name == previous) continue;  // one line per run of equal names
        std::string line(1, ' ');
        line += name.substr(0, kKeywordLineChars);
        NXINSERTLINE(line.data(), int32_t(line.size()));
        previous = name;
    }
}

int DumpHelpFileKeywords(const char* help_file) {
    // A viewer state without a window: the reader fills its tables, nothing is drawn.
    HelpViewState reader;
    const int32_t rc = OpenHelpFile(reader, help_file != nullptr ? help_file : "");
    if (rc == 1) return kErrIncorrectVersion;
    if (rc != 0) return rc;
    // The keywords take the place of an emptied buffer's empty line, so that every line of the
    // filled buffer is a keyword's (a reader of the lines would take it for an empty keyword).
    const bool replace_empty_line = OnTheOnlyEmptyLine();
    InsertHelpKeywordLines(reader.tables);
    if (replace_empty_line && reader.tables.Count(kHelpKeywords) > 0) {
        NXTOP();
        NXDELETELINE();
    }
    CloseHelpFile(reader);
    return 0;
}

}  // namespace desktop
