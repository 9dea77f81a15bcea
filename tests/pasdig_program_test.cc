// The Pascal tagging library inside the whole program: a macro loads libsymstore.so and
// libpasdig.so with the load built-in, creates a tag database and lists a Pascal file into it
// through nxpas_list_tags; pasdig reaches the tag library the macros loaded, so the macros then
// find its tags. A procedure search in the window editing the file moves the cursor to the
// procedure and answers its description, and goes on with restart 0; so does a search of the
// parameters and locals of a procedure; a listing as lines goes into another window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "ext/pasdig/tests/nested_procedures.h"
#include "tests/files_program_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr char kPascalText[] =
    "unit Geometry;\n"
    "interface\n"
    "type\n"
    "  TShape = class(TObject)\n"
    "    function Area: Double; virtual;\n"
    "  end;\n"
    "function Scale(S: TShape; F: Double): Double;\n"
    "implementation\n"
    "function TShape.Area: Double;\n"
    "begin\n"
    "  Result := 0;\n"
    "end;\n"
    "function Scale(S: TShape; F, G: Double): Double;\n"
    "type TUnit = (uCm, uInch);\n"
    "var I, J: Integer;\n"
    "var Last: Char;\n"
    "begin\n"
    "  Result := S.Area * F;\n"
    "  label 9;\n"
    "end;\n"
    "end.\n";

// The start module edits its files; each other procedure calls one function of the two
// libraries and keeps its result in a global.
constexpr char kStartListing[] = R"(listing 1
entry defmain main
global tag_result
global search_text
extern tag_create_db 2
extern tag_find_equal 1
extern tag_get_detail 2
extern tag_get_inheritance 2
extern tag_close_all_db 0
extern nxpas_list_tags 3
extern pas_proc_search 2
extern pas_lvar_search 2
extern pasdig_version 0
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
proc t_load params 2 command
body
    push_var 0
    push_var 1
    load_dll 2
    push_short 0
    return
endproc
proc t_create params 1 command
body
    push_var 0
    push_short 0
    call 2 tag_create_db
    store tag_result
    push_short 0
    return
endproc
proc t_list params 1 command
body
    push_short 0
    push_var 0
    push_str ""
    call 3 nxpas_list_tags
    store tag_result
    push_short 0
    return
endproc
proc t_lines params 2 command
body
    push_var 0
    push_var 1
    push_str ""
    call 3 nxpas_list_tags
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
proc t_class command
body
    push_short 7
    push_ref tag_result
    call 2 tag_get_detail
    push_short 0
    return
endproc
proc t_type command
body
    push_short 2
    push_ref tag_result
    call 2 tag_get_detail
    push_short 0
    return
endproc
proc t_parents params 1 command
body
    push_var 0
    push_ref tag_result
    call 2 tag_get_inheritance
    push_short 0
    return
endproc
proc t_search params 2 command
body
    push_var 0
    store search_text
    push_ref search_text
    push_var 1
    call 2 pas_proc_search
    store tag_result
    push_short 0
    return
endproc
proc t_local params 3 command
body
    push_var 0
    store search_text
    push_ref search_text
    push_var 1
    push_short 0
    push_var 2
    call 4 pas_lvar_search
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
proc t_version command
body
    call 0 pasdig_version
    push_short 0
    return
endproc
)";

class PasdigProgram : public FilesProgram {
  protected:
    void SetUp() override {
        std::ofstream(source, std::ios::binary) << kPascalText;
        std::ofstream(listing, std::ios::binary) << "declarations:\n";
        std::ofstream(nested, std::ios::binary) << pasdig_test::kNestedProceduresUnit;
        StartEditing({source, listing, nested}, kStartListing);
    }

    void Run(const char* name, std::vector<std::string> texts = {}, int32_t window = 0) {
        std::vector<CallArgument> args;
        for (const std::string& text : texts) args.push_back({kArgZText, 0, text.c_str()});
        ASSERT_EQ(CallNameInWindow(In(), window != 0 ? window : WindowOf(source), name, false,
                                   int32_t(args.size()), args.data()),
                  0)
            << name;
    }
    int Global(const char* global) {
        return NXHVARGETI(NXGETVAR(NXFINDINDEX(global, kNameGlobal)));
    }
    std::string GlobalText(const char* global) {
        return std::string(NXHVARGETLSTR(NXGETVAR(NXFINDINDEX(global, kNameGlobal)))->view());
    }
    int Result(const char* name, std::vector<std::string> texts = {}) {
        Run(name, std::move(texts));
        return Global("tag_result");
    }

    const std::string source = dir.File("geometry.pas");
    const std::string listing = dir.File("listing.txt");
    const std::string nested = dir.File("deep.pas");
};

TEST_F(PasdigProgram, AMacroTagsAPascalFileIntoATagDatabase) {
    Run("t_load", {"symstore", "L"});
    Run("t_load", {"pasdig", "L"});
    ASSERT_GT(NXFINDINDEX("nxpas_list_tags", kNameProcedure | kNameCommand), 0);
    ASSERT_EQ(Result("t_create", {dir.File("project.vtg")}), 0);
    EXPECT_GE(Result("t_list", {source}), 0);

    // The unit, a method in its class, a function in the unit.
    EXPECT_EQ(Result("t_find", {"Geometry"}), 0);
    Run("t_type");
    EXPECT_EQ(Global("tag_result"), 15);
    EXPECT_EQ(Result("t_find", {"Scale"}), 0);
    Run("t_class");
    EXPECT_EQ(GlobalText("tag_result"), "Geometry");
    EXPECT_EQ(Result("t_find", {"Area"}), 0);
    Run("t_class");
    EXPECT_EQ(GlobalText("tag_result"), "Geometry/TShape");
    Run("t_parents", {"Geometry/TShape"});
    EXPECT_EQ(GlobalText("tag_result"), "TObject");
    EXPECT_EQ(Result("t_close_all"), 0);

    Run("t_version");
    EXPECT_EQ(MessageLine().current.view(), "pasdig.dll Version 4.0 Revision 15");
    Run("t_load", {"pasdig", "U"});
    Run("t_load", {"symstore", "U"});
}

// Line output: each declaration of the file as a line after the cursor line of the target
// window, which is not the window the macro runs in.
TEST_F(PasdigProgram, DeclarationsAreListedAsLinesIntoAnotherWindow) {
    Run("t_load", {"pasdig", "L"});
    const int32_t target = WindowOf(listing);
    GoToLine(target, 1);
    Run("t_lines", {std::to_string(target), source}, WindowOf(source));
    EXPECT_EQ(Global("tag_result"), 0);
    char text[1024] = {};
    int32_t passed = 0;
    const int n = NXGETTEXT2(target, int32_t(sizeof text) - 1, 0, text, &passed);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(text, size_t(n)),
              "declarations:\n Geometry(package)\n TShape(Geometry:class)\n"
              " Area(Geometry/TShape:proto)\n Scale(Geometry:proto)\n"
              " Area(Geometry/TShape:func)\n Scale(Geometry:func)\n");
    Run("t_load", {"pasdig", "U"});
}

TEST_F(PasdigProgram, AProcedureSearchMovesToTheProcedureAndGoesOn) {
    Run("t_load", {"symstore", "L"});
    Run("t_load", {"pasdig", "L"});
    const int32_t w = WindowOf(source);
    GoToLine(w, 3);
    Run("t_search", {"Scale", "1"}, w);
    EXPECT_EQ(Global("tag_result"), 0);
    EXPECT_EQ(GlobalText("search_text"), "Scale(Geometry:proto)4096(S:TShape;F:Double)Double");
    EXPECT_EQ(object_api::NXPROPGETI(w, kPropRealLineNumber), 7);
    Run("t_search", {"Scale", "0"}, w);
    EXPECT_EQ(Global("tag_result"), 0);
    EXPECT_EQ(GlobalText("search_text"), "Scale(Geometry:func)4096(S:TShape;F,G:Double)Double");
    EXPECT_EQ(object_api::NXPROPGETI(w, kPropRealLineNumber), 13);
    Run("t_search", {"Scale", "0"}, w);
    EXPECT_EQ(Global("tag_result"), -3022);
    Run("t_load", {"pasdig", "U"});
    Run("t_load", {"symstore", "U"});
}

// A walk over every declaration of the file (an empty description, restart 0 after the first)
// gives what the listing gives, in order and with the same classes: a search that stopped at
// the class goes on inside its body, where Area belongs to Geometry/TShape.
TEST_F(PasdigProgram, AWalkOfSearchesGivesWhatTheListingGives) {
    Run("t_load", {"pasdig", "L"});
    const int32_t w = WindowOf(source);
    GoToLine(w, 1);
    std::string walked = "declarations:\n";
    for (const char* restart = "1";; restart = "0") {
        Run("t_search", {"", restart}, w);
        if (Global("tag_result") != 0) break;
        const std::string answer = GlobalText("search_text");
        walked += " " + answer.substr(0, answer.find(')') + 1) + "\n";
        ASSERT_LT(walked.size(), 1000u);
    }
    EXPECT_EQ(Global("tag_result"), -3022);
    EXPECT_EQ(walked,
              "declarations:\n Geometry(package)\n TShape(Geometry:class)\n"
              " Area(Geometry/TShape:proto)\n Scale(Geometry:proto)\n"
              " Area(Geometry/TShape:func)\n Scale(Geometry:func)\n");
    Run("t_load", {"pasdig", "U"});
}

// A walk through procedures nested two levels deep goes on inside the bodies around the inner
// one: each enclosing procedure is found after its nested ones, with the cursor on its header.
TEST_F(PasdigProgram, AWalkThroughNestedProceduresFindsEachEnclosingOne) {
    Run("t_load", {"pasdig", "L"});
    const int32_t w = WindowOf(nested);
    GoToLine(w, 1);
    std::string walked;
    for (const char* restart = "1";; restart = "0") {
        Run("t_search", {"", restart}, w);
        if (Global("tag_result") != 0) break;
        const std::string answer = GlobalText("search_text");
        walked += answer.substr(0, answer.find(')') + 1) + " " +
                  std::to_string(object_api::NXPROPGETI(w, kPropRealLineNumber)) + "\n";
        ASSERT_LT(walked.size(), 1000u);
    }
    EXPECT_EQ(Global("tag_result"), -3022);
    EXPECT_EQ(walked,
              "Deep(package) 1\nInner(Deep:proc) 6\nMiddle(Deep:proc) 5\n"
              "Sibling(Deep:func) 13\nOuter(Deep:proc) 4\nLast(Deep:func) 19\n");
    Run("t_load", {"pasdig", "U"});
}

// A walk over the parameters and locals of the procedure at the cursor (an empty description,
// restart 0 after the first) reaches each one in order, moving the cursor to it: the second
// name of a parameter group, the values of a local enumeration, both var sections and the
// statement block's label included.
TEST_F(PasdigProgram, AWalkOfLocalSearchesReachesEveryLocalOfTheProcedure) {
    Run("t_load", {"pasdig", "L"});
    const int32_t w = WindowOf(source);
    GoToLine(w, 13);
    const std::string start = std::to_string(NXQROFFSET(w));
    ASSERT_EQ(std::string(kPascalText).find("function Scale(S: TShape; F, G"), std::stoul(start));
    std::string walked;
    std::vector<int> lines;
    for (const char* restart = "1";; restart = "0") {
        Run("t_local", {"", restart, start}, w);
        if (Global("tag_result") != 0) break;
        const std::string answer = GlobalText("search_text");
        walked += answer.substr(0, answer.find(')') + 1) + " ";
        lines.push_back(object_api::NXPROPGETI(w, kPropRealLineNumber));
        ASSERT_LT(walked.size(), 1000u);
    }
    EXPECT_EQ(Global("tag_result"), -3022);
    EXPECT_EQ(walked,
              "S(param) F(param) G(param) TUnit(enum) uCm(TUnit:enumc) uInch(TUnit:enumc) "
              "I(lvar) J(lvar) Last(lvar) 9(label) ");
    EXPECT_EQ(lines, (std::vector<int>{13, 13, 13, 14, 14, 14, 15, 15, 16, 19}));
    Run("t_load", {"pasdig", "U"});
}

}  // namespace
