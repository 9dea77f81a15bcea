// The tag library inside the whole program: a macro loads libsymstore.so with the load
// built-in, the editor calls its registration export, and the 120 functions it registers are
// then known to the names table as the library's functions, in the order registered. Macros
// create, open, comment, flush and close tag and reference databases through them, the results
// coming back through the editor's own marshalling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/windows/main_frame.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "tests/program_launch.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Each procedure calls one function of the library and keeps its result in a global.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
global tag_result
extern tag_create_db 2
extern tag_open_db 1
extern tag_read_db 1
extern tag_flush_db 0
extern tag_close_db 2
extern tag_close_all_db 0
extern tag_current_db 0
extern tag_current_version 0
extern tag_set_db_comment 1
extern tag_get_db_comment 0
extern symstore_version 0
extern tag_insert_tag 7
extern tag_find_equal 1
extern tag_get_detail 2
extern tag_insert_instance 7
extern tag_match_instance 8
proc main params 1
body
    push_short 0
    return
endproc
proc t_load params 1 command
body
    push_str "symstore"
    push_var 0
    load_dll 2
    push_short 0
    return
endproc
proc t_create params 2 command
body
    push_var 0
    push_var 1
    call 2 tag_create_db
    store tag_result
    push_short 0
    return
endproc
proc t_open params 1 command
body
    push_var 0
    call 1 tag_open_db
    store tag_result
    push_short 0
    return
endproc
proc t_read params 1 command
body
    push_var 0
    call 1 tag_read_db
    store tag_result
    push_short 0
    return
endproc
proc t_flush command
body
    call 0 tag_flush_db
    store tag_result
    push_short 0
    return
endproc
proc t_close params 2 command
body
    push_var 0
    push_var 1
    call 2 tag_close_db
    store tag_result
    push_short 0
    return
endproc
proc t_close_all command
body
    call 0 tag_close_all_db
    store tag_result
    push_short 0
    return
endproc
proc t_current command
body
    call 0 tag_current_db
    store tag_result
    push_short 0
    return
endproc
proc t_version command
body
    call 0 tag_current_version
    store tag_result
    push_short 0
    return
endproc
proc t_set_comment params 1 command
body
    push_var 0
    call 1 tag_set_db_comment
    store tag_result
    push_short 0
    return
endproc
proc t_announce command
body
    call 0 symstore_version
    store tag_result
    push_short 0
    return
endproc
proc t_insert params 3 command
body
    push_var 0
    push_str "proc"
    push_var 1
    push_short 3
    push_var 2
    push_short 0
    push_str "int\x01void"
    call 7 tag_insert_tag
    store tag_result
    push_short 0
    return
endproc
proc t_find params 1 command
body
    push_var 0
    call 1 tag_find_equal
    store tag_result
    push_short 0
    return
endproc
proc t_class_tail command
body
    push_short 7
    push_ref tag_result
    call 2 tag_get_detail
    push_short 0
    return
endproc
proc t_add_instance params 1 command
body
    push_var 0
    push_str "func"
    push_short 0
    push_str "Shape"
    push_str "int"
    push_str ""
    push_short 0
    call 7 tag_insert_instance
    store tag_result
    push_short 0
    return
endproc
proc t_match params 1 command
body
    push_var 0
    push_str ""
    push_short 0
    push_str ""
    push_str "long n"
    push_str ""
    push_short 0
    push_short 0
    call 8 tag_match_instance
    store tag_result
    push_short 0
    return
endproc
proc t_get_comment command
body
    call 0 tag_get_db_comment
    store tag_result
    push_short 0
    return
endproc
)";

// Calls the library through the command procedures of the start module. Run hands over text
// arguments, the procedure leaves the library's answer in the global tag_result, and Result or
// TextResult reads it as a number or as text. SetUp does not load the library, so a test has to
// run t_load with "L" before it calls a library function.
class SymstoreProgram : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Set before the launch, so the directory is already in force when t_load asks for
        // "symstore" by its bare name.
        SetDllFallbackDirectories({NX_TEST_EXTENSION_DIR});
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(kStartListing));
    }
    void TearDown() override {
        ProgramTest::TearDown();
        // Emptied only after the program has been torn down, so that the next test does not
        // inherit the directory.
        SetDllFallbackDirectories({});
    }

    // Runs the procedure as the command line would, with text arguments.
    void Run(const char* name, std::vector<std::string> texts = {}) {
        std::vector<CallArgument> args;
        // The argument keeps a pointer into the string and not a copy. The loop variable has to be
        // a reference for that, and texts has to live until the call below has returned.
        for (const std::string& text : texts) args.push_back({kArgZText, 0, text.c_str()});
        // The 0 expected here says that the procedure was found and ran. A library function that
        // refuses its arguments still gives 0 here, and its negative code is in tag_result.
        ASSERT_EQ(CallNameInWindow(*session.in, CurrentWindow()->id, name, false,
                                   int32_t(args.size()), args.data()),
                  0)
            << name;
    }
    int Result(const char* name, std::vector<std::string> texts = {}) {
        // A failed ASSERT inside Run leaves only Run. Result then goes on and returns what
        // tag_result held from an earlier call, so the first failure reported is the one to look
        // at.
        Run(name, std::move(texts));
        return NXHVARGETI(NXGETVAR(NXFINDINDEX("tag_result", kNameGlobal)));
    }
    std::string TextResult(const char* name) {
        Run(name);
        const lstr* text = NXHVARGETLSTR(NXGETVAR(NXFINDINDEX("tag_result", kNameGlobal)));
        // The text is copied out, because the next procedure to store into tag_result replaces it.
        return std::string(text->view());
    }
};

TEST_F(SymstoreProgram, LoadingRegistersEveryFunctionInOrder) {
    // (The names the start module calls are in the names table from its start.)
    EXPECT_EQ(NXFINDINDEX("tag_find_prefix", kNameProcedure | kNameCommand), 0);
    Run("t_load", {"L"});
    const char* const first_and_last[] = {"symstore_version", "tag_current_db",
                                          "tag_tree_select_bitmap", "tag_tree_compare_args",
                                          "tag_list_class_tags"};
    for (const char* name : first_and_last) {
        const int index = NXFINDINDEX(name, kNameProcedure | kNameCommand);
        ASSERT_GT(index, 0) << name;
        // Some of these names, such as tag_current_db, have entries from the start module's extern
        // lines. An index above 0 proves nothing for them, while the library function bit does.
        EXPECT_NE(NXNAMETYPE(index) & kNameDllFunction, 0) << name;
    }
    // Registration order: each later function has a later names entry.
    const std::vector<std::string> order = {
        "tag_insert_file_start", "tag_get_info", "tag_tree_make_caption",
        "tag_tree_prepare_expand", "tag_tree_select_bitmap", "tag_tree_set_user_info",
        "tag_find_closest",
        "tag_get_instance_info", "tag_next_refer_by", "tag_insert_context",
        "tag_set_context_parents", "tag_insert_local", "tag_current_local", "tag_insert_match",
        "tag_get_detail2", "tag_check_access_level", "tag_list_globals_of_type",
        "tag_is_parent_class", "tag_list_class_tags"};
    // None of the names in the list has an extern line, since such a name would have its entry
    // from the start and break the order. Starting from 0 also makes a name that is not found,
    // with index 0, fail the comparison.
    int previous = 0;
    for (const std::string& name : order) {
        const int index = NXFINDINDEX(name.c_str(), kNameProcedure | kNameCommand);
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
    // The version command shows itself on the message line.
    EXPECT_EQ(Result("t_announce"), 0);
    EXPECT_EQ(MessageLine().current.view(), "symstore Version 4.0 Revision 1");

    // Running t_load with "U" unloads the library, and the lookup that succeeded in between gives
    // 0 again, as before the load.
    Run("t_load", {"U"});
    EXPECT_EQ(NXFINDINDEX("tag_find_prefix", kNameProcedure | kNameCommand), 0);
}

TEST_F(SymstoreProgram, MacrosCreateOpenCommentAndCloseDatabases) {
    Run("t_load", {"L"});
    const std::string tags = dir.File("project.vtg");
    const std::string refs = dir.File("project.vtr");
    const std::string reserved = dir.File("reserved.vtg");

    EXPECT_EQ(TextResult("t_current"), "");
    // Without a current database the version is a negative code. With one it is a positive number
    // that tells the kinds apart: 4100 for the tag database and 4000 for the reference database
    // below.
    EXPECT_EQ(Result("t_version"), -3962);
    // Numbers travel as text as well. Type "2" is refused, while "0" and "1" are accepted further
    // down, and the refusal must not leave a file behind.
    EXPECT_EQ(Result("t_create", {reserved, "2"}), -3908);
    EXPECT_EQ(TempDir::Read(reserved), "<missing>");

    EXPECT_EQ(Result("t_create", {tags, "0"}), 0);
    EXPECT_EQ(TextResult("t_current"), tags);
    EXPECT_EQ(Result("t_version"), 4100);
    EXPECT_EQ(Result("t_set_comment", {"my project"}), 0);
    EXPECT_EQ(Result("t_insert", {"main", dir.File("main.c"), ""}), 0);
    // An empty tag name is refused with its own code, and the database stays usable for the
    // insertion that follows.
    EXPECT_EQ(Result("t_insert", {"", dir.File("main.c"), ""}), -3914);
    EXPECT_EQ(Result("t_insert", {"draw", dir.File("main.c"), "geo:Shape"}), 0);
    EXPECT_EQ(Result("t_find", {"draw"}), 0);
    // The detail is that of the tag found last, so the find has to come directly before. It
    // arrives through a reference to tag_result and not as a return value. For the class
    // "geo:Shape" it is the part after the colon.
    EXPECT_EQ(TextResult("t_class_tail"), "Shape");
    // The search ignores case but wants the whole name: "MAIN" finds main, while "mai" gives the
    // not-found code -3901.
    EXPECT_EQ(Result("t_find", {"MAIN"}), 0);
    EXPECT_EQ(Result("t_find", {"mai"}), -3901);
    EXPECT_EQ(Result("t_flush"), 0);
    // Creating the second database makes it the current one, so the instance calls below work on
    // the reference database.
    EXPECT_EQ(Result("t_create", {refs, "1"}), 0);
    EXPECT_EQ(Result("t_version"), 4000);
    const int instance = Result("t_add_instance", {"area"});
    EXPECT_GT(instance, 0);
    // The match ignores case too and returns the number that the insertion gave, so "AREA" leads
    // back to the instance of "area".
    EXPECT_EQ(Result("t_match", {"AREA"}), instance);
    EXPECT_EQ(Result("t_match", {"size"}), -3901);

    // Reading the tag database makes it current again. t_get_comment names no file, so this step
    // decides whose comment it returns.
    EXPECT_EQ(Result("t_read", {tags}), 0);
    EXPECT_EQ(TextResult("t_get_comment"), "my project");
    // Closed with keep: still the current database.
    EXPECT_EQ(Result("t_close", {tags, "1"}), 0);
    EXPECT_EQ(TextResult("t_current"), tags);
    // An empty name closes the current database, and with "0" in place of "1" nothing stays
    // current.
    EXPECT_EQ(Result("t_close", {"", "0"}), 0);
    EXPECT_EQ(TextResult("t_current"), "");
    // Two different failures: closing a database that was not opened gives a library code, and
    // opening a file that does not exist gives -2.
    EXPECT_EQ(Result("t_close", {dir.File("never.vtg"), "0"}), -3958);
    EXPECT_EQ(Result("t_open", {dir.File("never.vtg")}), -2);

    // One database is opened first, so that closing them all has a current database to let go of.
    EXPECT_EQ(Result("t_open", {refs}), 0);
    EXPECT_EQ(Result("t_close_all"), 0);
    EXPECT_EQ(TextResult("t_current"), "");
}

}  // namespace
