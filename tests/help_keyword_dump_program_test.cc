// The help keywords in the running program as the default start file starts it: the
// "dump_all_api_entries" command lists the editor's own help file (built beside nx) into the
// current buffer as the help viewer's reader reads it, and the help library builds an index
// from that listing whose keyword lookups find every keyword.
#include <dlfcn.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/objects/editor/delete_all_export.h"
#include "engine/macro/exports/api_table.h"
#include "tests/default_macros_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

const std::string kEditorHelp = std::string(NX_TOOLS_DIR) + "/norvex.inf";
constexpr char kHelpTitle[] = "Editor help";

// The keyword names as the reader reads them from the file, one per run of equal names.
std::vector<std::string> ReaderKeywords(const std::string& path) {
    HelpViewState reader;
    std::vector<std::string> names;
    if (OpenHelpFile(reader, path) != 0) return names;
    for (int32_t k = 0; k < reader.tables.Count(kHelpKeywords); ++k) {
        const std::string name(reader.tables.KeywordName(k));
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    CloseHelpFile(reader);
    return names;
}

class HelpKeywordDump : public DefaultMacrosApi {
  protected:
    // A new buffer in a window of its own, current, emptied as the help library empties the
    // buffer it reads keywords from: its window id.
    int32_t NewBuffer(const char* name) {
        EXPECT_EQ(Command("edit " + dir.File(name)), -2016);
        EXPECT_EQ(Command("delete_all"), 0);
        return CurrentWindow()->id;
    }
    // The lines of the current buffer, without their line ends.
    std::vector<std::string> Lines(int32_t window = 0) {
        std::string text(1 << 20, '\0');
        const int n = NXGETTEXT(window, int32_t(text.size()) - 1, 0, text.data());
        text.resize(n > 0 ? size_t(n) : 0);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(HelpKeywordDump, TheCommandListsTheEditorsHelpKeywordsBehindABlank) {
    const std::vector<std::string> keywords = ReaderKeywords(kEditorHelp);
    ASSERT_GT(keywords.size(), 10u) << "the editor's help has keywords";
    NewBuffer("keywords.txt");
    ASSERT_EQ(Command("dump_all_api_entries " + kEditorHelp), 0);
    std::vector<std::string> want;
    for (const std::string& k : keywords) want.push_back(" " + k);
    EXPECT_EQ(Lines(), want);
}

TEST_F(HelpKeywordDump, AMissingOrDamagedHelpFileAnswersItsErrorAndInsertsNothing) {
    const std::string short_file = dir.Write("short.inf", "not a help file");
    // Long enough for a trailer, but the trailer's version is not a help file's.
    const std::string other_file = dir.Write("other.inf", std::string(200, 'x'));
    const struct {
        std::string path;
        int32_t error;
    } cases[] = {
        {dir.File("missing.inf"), kErrFileNotFound},
        {short_file, kErrReadingFile},
        {other_file, kErrIncorrectVersion},
    };
    for (const auto& c : cases) {
        NewBuffer(("dump-" + std::to_string(-c.error) + ".txt").c_str());
        EXPECT_EQ(Command("dump_all_api_entries " + c.path), c.error) << c.path;
        EXPECT_TRUE(Lines().empty()) << c.path;
    }
}

// The library reads each listed help file's keywords with the command into the dump window;
// a lookup of each keyword in the index written then finds it with the help file's title.
TEST_F(HelpKeywordDump, TheHelpLibraryIndexesTheKeywordsTheCommandLists) {
    ASSERT_EQ(LoadDllByName(*session.in, "libnxhlp.so", 'L'), 0);
    void* module =
        dlopen((std::string(NX_TOOLS_DIR) + "/libnxhlp.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << dlerror();
    using AddFiles = int (*)(const char*, int, int, int);
    using HitList = int (*)(const char*, const char*, int, int, int);
    const auto add_files = reinterpret_cast<AddFiles>(dlsym(module, "_HI_ADD_FILES"));
    const auto hit_list = reinterpret_cast<HitList>(dlsym(module, "_HI_HIT_LIST"));
    ASSERT_TRUE(add_files && hit_list);

    const std::string list_file =
        dir.Write("helpfiles.txt", " " + kEditorHelp + "\t" + kHelpTitle + "\n");
    ASSERT_EQ(Command("edit " + list_file), 0);
    const int32_t list = CurrentWindow()->id;
    const int32_t dump = NewBuffer("dump.txt");
    const int32_t hits = NewBuffer("hits.txt");
    const std::string index = dir.File("editor.idx");
    ASSERT_EQ(add_files(index.c_str(), list, dump, 0), 0);

    const std::vector<std::string> keywords = ReaderKeywords(kEditorHelp);
    ASSERT_FALSE(keywords.empty());
    bool first = true;
    for (const std::string& k : keywords) {
        SetCurrentWindow(GetWindowRecord(hits));
        ASSERT_GE(NXDELETEALL(hits), 0);
        ASSERT_EQ(hit_list(k.c_str(), index.c_str(), first ? 1 : 0, hits, 1), 0) << k;
        first = false;
        bool found = false;
        for (const std::string& line : Lines(hits)) {
            found = found || (line.rfind(" " + k, 0) == 0 &&
                              line.find(std::string("\t- ") + kHelpTitle) != std::string::npos);
        }
        EXPECT_TRUE(found) << "keyword \"" << k << "\" is not found in the index";
    }
    dlclose(module);  // the program's own hold stays
    EXPECT_EQ(LoadDllByName(*session.in, "libnxhlp.so", 'U'), 0);
}

}  // namespace
