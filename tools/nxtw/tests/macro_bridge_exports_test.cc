// The API exports that the macros answer: global variables read by name, macros called by
// name with their arguments and variables, and the quoting of names put into command text.
#include "engine/macro/exports/macro_bridge_exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/saving/save_options.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/testing/null_command_environment.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr std::string_view kMacros = R"(
listing 1
global _project_name
global _defining_macro
global old_search_string
global got
proc setup
body
    push_str "norvex"
    store _project_name
    push_short 3
    store _defining_macro
    push_str "needle"
    store old_search_string
    push_short 0
    return
endproc
proc save params 1 command
body
    push_var 0
    store got
    push_short 7
    return
endproc
proc name params 1 command
body
    push_var 0
    store got
    push_short 0
    return
endproc
proc find params 2 command
body
    push_var 0
    push_str "|"
    concat
    push_var 1
    concat
    store got
    push_short 4
    return
endproc
proc cur_word params 3
body
    push_short 5
    store 0
    push_var 2
    push_str "+"
    concat
    store got
    push_str "word"
    return
endproc
proc _open_temp_view params 4 optional 1
default 4
    push_str "<none>"
body
    push_short 11
    store 1
    push_short 22
    store 2
    push_var 3
    store got
    push_short 0
    return
endproc
proc _BufEdit params 5
body
    push_var 0
    push_var 4
    concat
    store got
    push_short 42
    return
endproc
proc save_pos params 1
body
    push_str "12 3 40"
    store 0
    push_short 0
    return
endproc
)";

// Counts the calls to SelectHostCallbacks, so a test can tell how many command exports got as far
// as choosing the callbacks. SelectWindow answers 0, so choosing a window succeeds.
struct HostCallbackEnvironment : NullCommandEnvironment {
    std::vector<int32_t> selected;
    int host_selections = 0;
    int32_t SelectWindow(int32_t window) override {
        selected.push_back(window);
        return 0;
    }
    void SelectHostCallbacks() override { ++host_selections; }
};

class MacroBridgeExports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_.Load(kMacros));
        m_.in.commands = &commands_;
        // The listing only declares the globals; their values exist once setup has run, so it
        // follows the load.
        m_.Run("setup");
    }
    Machine m_;
    HostCallbackEnvironment commands_;
};

TEST_F(MacroBridgeExports, GlobalsAreReadByNameAndMissingOnesAreEmpty) {
    // The exports take no interpreter argument, so the scope must be alive around the calls for
    // them to find the globals of m_.
    ApiInterpreterScope scope(m_.in);
    char text[64];
    int length = -1;
    EXPECT_EQ(NXGETPROJECTNAME(text, sizeof text, &length), 0);
    EXPECT_STREQ(text, "norvex");
    // The length counts the terminator: six letters and the zero byte make 7. A missing variable
    // gives 0 instead, not 1.
    EXPECT_EQ(length, 7);
    // A null buffer still tells the size needed.
    length = -1;
    EXPECT_EQ(NXGETPROJECTNAME(nullptr, 0, &length), 0);
    EXPECT_EQ(length, 7);
    // Too small a buffer gets what fits, terminated.
    EXPECT_EQ(NXGETPROJECTNAME(text, 4, &length), 0);
    // Four bytes hold three letters and the terminator, and the export still answers 0 for the cut
    // text.
    EXPECT_STREQ(text, "nor");
    EXPECT_EQ(NXMACROQDEFINING(), 3);
    // The answer is a character, not a yes or no: 'n' is the first letter of the "needle" that
    // setup stored in old_search_string.
    EXPECT_EQ(NXQNEXTOCCURRENCEENABLED(), 'n');
    // Variables this module does not define.
    EXPECT_EQ(NXGETEMULATION(text, sizeof text, &length), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(NXMACROQDEFINED(), 0);
    EXPECT_EQ(NXQMFLAST_ENABLED(), 0);
    EXPECT_EQ(NXQDEFAULTEVENTTAB(), 0);
}

TEST_F(MacroBridgeExports, CommandsGetQuotedNamesAndTheirWindowsHostCallbacks) {
    ApiInterpreterScope scope(m_.in);
    // A name that looks like options and holds a quote stays one name.
    const char* tricky = "my \"odd\" +O name; quit";
    // The answer 7 is the macro's own return value, passed on by the export. The text the macro
    // received is then parsed back with ParseSaveOptions, which proves the quoting by its effect
    // and not by its exact spelling.
    EXPECT_EQ(NXCOMMANDSAVE(0, tricky, "+FR"), 7);
    const std::string sent = m_.Global("got");
    SaveOptions options;
    ASSERT_EQ(ParseSaveOptions(sent, 0, &options), 0) << sent;
    EXPECT_EQ(options.name, tricky);
    SaveOptions plain;
    ASSERT_EQ(ParseSaveOptions("+FR", 0, &plain), 0);
    EXPECT_EQ(options.bits, plain.bits);  // +O in the name changed nothing
    EXPECT_EQ(commands_.host_selections, 1);

    // With a null name the macro gets the options alone, without an empty pair of quotes in front.
    EXPECT_EQ(NXCOMMANDSAVE(0, nullptr, "+FR"), 7);
    EXPECT_EQ(m_.Global("got"), "+FR");

    EXPECT_EQ(NXCOMMANDNAME(0, "a \\ b"), 0);
    // The single backslash of the name arrives doubled inside the quotes.
    EXPECT_EQ(m_.Global("got"), R"("a \\ b")");
    EXPECT_EQ(NXCOMMANDFIND(0, "needle", "-i"), 4);
    EXPECT_EQ(m_.Global("got"), "needle|-i");
    // Two saves, one name and one find make four selections.
    EXPECT_EQ(commands_.host_selections, 4);

    // A window id that names no window runs nothing.
    m_.Run("setup");
    EXPECT_EQ(NXCOMMANDFIND(4711, "x", ""), kErrInvalidObjectHandle);
    // The listing has no replace macro, and the export then answers 0, the same value a macro
    // could return for success.
    EXPECT_EQ(NXCOMMANDREPLACE(0, "a", "b", ""), 0);  // no such macro
}

TEST_F(MacroBridgeExports, MacroVariablesComeBackThroughTheOutValues) {
    ApiInterpreterScope scope(m_.in);
    char word[16];
    int start = 0, length = 0;
    // The macro's return value is the word, copied into the buffer, while the start comes back
    // through its first parameter. The length 5 is four letters and the terminator.
    EXPECT_EQ(NXCURWORD(0, word, sizeof word, &start, 2, &length), 0);
    EXPECT_STREQ(word, "word");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(m_.Global("got"), "1+");  // kind 2: the second flag is set

    int temp = 0, before = 0;
    EXPECT_EQ(NXOPENTEMPVIEW(0, "f.c", &temp, &before, nullptr), 0);
    EXPECT_EQ(temp, 11);
    EXPECT_EQ(before, 22);
    EXPECT_EQ(m_.Global("got"), "<none>");
    EXPECT_EQ(NXOPENTEMPVIEW(0, "f.c", &temp, &before, "+x"), 0);
    EXPECT_EQ(m_.Global("got"), "+x");

    EXPECT_EQ(NXBUFEDIT(1, 2, 3, 4, 5), 42);
    // The macro joins its first and fifth parameters, so "15" shows that the arguments arrive in
    // order and none is lost.
    EXPECT_EQ(m_.Global("got"), "15");

    char saved[kSavedPositionBytes + 1];
    EXPECT_EQ(NXSAVEPOS(0, saved, sizeof saved), 0);
    EXPECT_STREQ(saved, "12 3 40");

    // A macro that does not exist: the word exports answer 1, the print record stays zeroed.
    EXPECT_EQ(NXMOUCURWORD(0, 1, 2, 3, 4, word, sizeof word, &start, 0, &length), 1);
    // The buffer still held "word" from the earlier call, so the export must have emptied it.
    EXPECT_STREQ(word, "");
    // Filled with 0xAB first, so that zeros afterwards can only come from the export.
    std::vector<uint8_t> record(kPrintConfigBytes, 0xAB);
    EXPECT_EQ(NXPRINTGETCONFIG(0, record.data()), 0);
    EXPECT_EQ(record, std::vector<uint8_t>(kPrintConfigBytes, 0));
}

// With no scope alive the exports do not fail alike: text reads give an empty string and length 0,
// the temp view answers 1, the save 0 and the buffer edit kErrStringNotFound. Null out pointers
// are accepted on this path.
TEST(MacroBridgeOutsideACall, EveryExportAnswersAsForAMissingName) {
    char text[8] = "junk";
    int length = 9;
    EXPECT_EQ(NXGETPROJECTNAME(text, sizeof text, &length), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(NXOPENTEMPVIEW(0, "f", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(NXCOMMANDSAVE(0, "f", ""), 0);
    EXPECT_EQ(NXBUFEDIT(1, 2, 3, 4, 5), kErrStringNotFound);
    EXPECT_EQ(NXBUFGETNAME(987654, text, sizeof text, &length), kErrInvalidObjectHandle);
}

}  // namespace
