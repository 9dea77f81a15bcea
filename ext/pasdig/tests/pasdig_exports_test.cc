// The four macro functions of pasdig behind a stand-in editor, with a stand-in for the tag
// library's list, tree and context exports (which the tag library gains separately): line
// output into a window, the searches and their resumption, context, locals, tree and list
// output, a file that cannot be opened, and a tag library that is not there.
#include "ext/pasdig/pasdig_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/pasdig/tests/nested_procedures.h"
#include "api/testing/stand_in_editor.h"
#include "symstore_stand_in.h"

using namespace ::common;
using namespace ::platform;

namespace pasdig {
namespace {

using pasdig_test::SymstoreStandIn;
using Lines = std::vector<std::string>;

constexpr char kUnit[] =
    "unit Unit1;\n"
    "interface\n"
    "type\n"
    "  TFoo = class(TObject)\n"
    "    constructor Create;\n"
    "  end;\n"
    "  TForm1 = class\n"
    "    procedure Button1Click(Sender: TObject);\n"
    "  end;\n"
    "implementation\n"
    "procedure TForm1.Button1Click(Sender: TObject);\n"
    "begin\n"
    "end;\n"
    "function Max(a, b: Integer): Integer;\n"
    "begin\n"
    "end;\n"
    "function Max(a, b, c: Integer): Integer;\n"
    "begin\n"
    "end;\n"
    "end.\n";

class PasdigExports : public ::testing::Test {
  protected:
    void SetUp() override {
        editor = &stand_in::Editor::Reset();
        source = AddWindow("/src/unit1.pas", kUnit);
        output = AddWindow("output", "");
        StartPasdigLibrary();
        symstore = &SymstoreStandIn::Install(&BoundSymstore().entries);
    }
    void TearDown() override { StopPasdigLibrary(); }

    int ListTags(const std::string& target, std::string file, int flags = -1, int control = 0) {
        Lines args = {target, file, ""};
        if (flags >= 0) args.insert(args.end(), {std::to_string(flags), std::to_string(control)});
        editor->SetArguments(args);
        return NXPAS_LIST_TAGS(std::atoi(target.c_str()), file.data(), nullptr);
    }
    // A search for `description`; the answer and what the description variable then holds.
    std::pair<int, std::string> Search(const std::string& description, int restart,
                                       bool locals = false) {
        const int cell = editor->Text(description);
        editor->SetArguments({description, std::to_string(restart)});
        const int rc = locals ? PAS_LVAR_SEARCH(cell, restart) : PAS_PROC_SEARCH(cell, restart);
        return {rc, editor->TextOf(cell)};
    }
    int CursorLine() { return editor->cursor_line(source); }
    // A window showing `text` as the buffer `name`, its cursor on the first line; its id.
    int AddWindow(const std::string& name, const std::string& text) {
        const int id = editor->AddView(name, "");
        editor->SetViewText(id, text);
        return id;
    }
    // The lines the library inserted into the (empty) output window, in order.
    Lines Inserted() { return editor->Lines(output); }
    // Whether the source window shows the text it was given: the library inserted nothing.
    bool SourceUnchanged() { return editor->ViewText(source) == source_text; }
    void SetSource(const std::string& text) {
        source_text = text;
        editor->SetViewText(source, text);
    }
    // The nodes given user information and the cells given to them, by node.
    std::vector<std::pair<int, int>> TreeUserInfo() {
        std::vector<std::pair<int, int>> given;
        for (size_t node = 0; node < editor->tree.size(); ++node)
            if (editor->tree[node].user_info != 0)
                given.emplace_back(int(node), editor->tree[node].user_info);
        return given;
    }

    stand_in::Editor* editor = nullptr;
    std::string source_text = kUnit;
    SymstoreStandIn* symstore = nullptr;
    int source = 0, output = 0;
};

TEST_F(PasdigExports, LinesGoAfterTheCursorOfTheTargetWindow) {
    EXPECT_EQ(ListTags(std::to_string(output), ""), 0);
    EXPECT_EQ(Inserted(),
              (Lines{" Unit1(package)", " TFoo(Unit1:class)", " Create(Unit1/TFoo:proto)",
                     " TForm1(Unit1:class)", " Button1Click(Unit1/TForm1:procproto)",
                     " Button1Click(Unit1/TForm1:proc)", " Max(Unit1:func)", " Max(Unit1:func)"}));
    EXPECT_TRUE(SourceUnchanged());
    // Line numbers instead of names, only with a target.
    editor->SetViewText(output, "");
    EXPECT_EQ(ListTags(std::to_string(output), "", 1), 0);
    EXPECT_EQ(Inserted(),
              (Lines{"1", "4", "5", "7", "8", "11", "14", "17"}));
    EXPECT_EQ(ListTags("0", "/no/such/target/file.pas", 1), -2);
    // Parents go to the database's class list in line output.
    EXPECT_EQ(symstore->calls, (Lines{"inheritance Unit1/TFoo TObject",
                                      "inheritance Unit1/TFoo TObject"}));
}

TEST_F(PasdigExports, SearchesFindTheNextMatchAndResume) {
    // By name: the cursor goes to the declaration and the description describes it.
    EXPECT_EQ(Search("Button1Click", 1),
              std::make_pair(0, std::string("Button1Click(Unit1/TForm1:procproto)4096(Sender:TObject)")));
    EXPECT_EQ(CursorLine(), 8);
    // Restart 0 goes on after it.
    EXPECT_EQ(Search("Button1Click", 0),
              std::make_pair(0, std::string("Button1Click(Unit1/TForm1:proc)0(Sender:TObject)")));
    EXPECT_EQ(CursorLine(), 11);
    EXPECT_EQ(Search("Button1Click", 0).first, kErrStringNotFound);
    // A ":proc" search asks for functions: the two Max functions, one after the other.
    EXPECT_EQ(Search("Max(Unit1:proc)", 1),
              std::make_pair(0, std::string("Max(Unit1:func)4096(a,b:Integer)Integer")));
    EXPECT_EQ(CursorLine(), 14);
    EXPECT_EQ(Search("Max(Unit1:proc)", 0),
              std::make_pair(0, std::string("Max(Unit1:func)4096(a,b,c:Integer)Integer")));
    EXPECT_EQ(CursorLine(), 17);
    EXPECT_EQ(Search("Max(Unit1:proc)", 0).first, kErrStringNotFound);
    // The class names the unit: TForm1 alone finds nothing.
    EXPECT_EQ(Search("Create(TFoo:proto)", 1).first, kErrStringNotFound);
    EXPECT_EQ(Search("Create(Unit1/TFoo:proto)", 1).first, 0);
    EXPECT_EQ(CursorLine(), 5);
    // A failed search leaves the description as it was.
    EXPECT_EQ(Search("Absent", 1), std::make_pair(kErrStringNotFound, std::string("Absent")));
    // Searches write nowhere.
    EXPECT_TRUE(symstore->calls.empty());
    EXPECT_TRUE(Inserted().empty());
}

// A walk over every declaration (an empty description, restart 0 after the first) answers
// what the listing lists, in order and with the same class and type: a search that stopped in
// a class body, a type, var or const section, an enumeration or a list of names goes on
// inside it.
TEST_F(PasdigExports, AWalkResumedInsideListsAnswersWhatTheListingLists) {
    constexpr char kShapes[] =
        "unit Geo;\n"
        "interface\n"
        "const\n"
        "  Small = 1;\n"
        "  Large = 2;\n"
        "type\n"
        "  TShape = class(TObject)\n"
        "  private\n"
        "    FSize: Integer;\n"
        "  public\n"
        "    function Area: Double; virtual;\n"
        "    procedure Grow;\n"
        "  end;\n"
        "  TCircle = class(TShape)\n"
        "    function Area: Double; override;\n"
        "  end;\n"
        "  TSize = Integer;\n"
        "  TColor = (Red, Green);\n"
        "var\n"
        "  Count: Integer;\n"
        "  Left, Right: Integer;\n"
        "  Total: Double;\n"
        "implementation\n"
        "function TShape.Area: Double;\n"
        "begin\n"
        "end;\n"
        "end.\n";
    source = AddWindow("/src/geo.pas", kShapes);
    editor->current_ = source;
    ASSERT_EQ(ListTags(std::to_string(output), ""), 0);
    const Lines listed = Inserted();
    ASSERT_GE(listed.size(), 12u);
    Lines walked;
    for (int restart = 1;; restart = 0) {
        const auto [rc, answer] = Search("", restart);
        if (rc != 0) break;
        walked.push_back(" " + answer.substr(0, answer.find(')') + 1));
        ASSERT_LE(walked.size(), listed.size() + 1);
    }
    EXPECT_EQ(walked, listed);
}

// Procedures nested two levels deep: a walk that stopped at an inner one goes on inside the
// bodies around it, so each enclosing procedure is still found, after its own nested ones as
// the listing gives it, and its statements are never read as declarations.
TEST_F(PasdigExports, AWalkThroughNestedProceduresFindsEachEnclosingOne) {
    source = AddWindow("/src/deep.pas", pasdig_test::kNestedProceduresUnit);
    editor->current_ = source;
    ASSERT_EQ(ListTags(std::to_string(output), ""), 0);
    const Lines listed = Inserted();
    ASSERT_EQ(listed, (Lines{" Deep(package)", " Inner(Deep:proc)", " Middle(Deep:proc)",
                             " Sibling(Deep:func)", " Outer(Deep:proc)", " Last(Deep:func)"}));
    Lines walked;
    std::vector<int> lines;
    for (int restart = 1;; restart = 0) {
        const auto [rc, answer] = Search("", restart);
        if (rc != 0) break;
        walked.push_back(" " + answer.substr(0, answer.find(')') + 1));
        lines.push_back(CursorLine());
        ASSERT_LE(walked.size(), listed.size() + 1);
    }
    EXPECT_EQ(walked, listed);
    EXPECT_EQ(lines, (std::vector<int>{1, 6, 5, 13, 4, 19}));
    // A search by name for the enclosing procedure from the top passes the nested ones.
    EXPECT_EQ(Search("Outer", 1).first, 0);
    EXPECT_EQ(CursorLine(), 4);
    EXPECT_EQ(Search("Last", 0).first, 0);
    EXPECT_EQ(CursorLine(), 19);
}

// A procedure nested in a class method or a constructor is found with flags of its own (the
// outer one's class-method or constructor flag is not its), and a definition with the register
// directive is found as one.
TEST_F(PasdigExports, NestedProceduresAndDirectivesKeepTheirOwnFlags) {
    constexpr char kMethods[] =
        "unit M;\n"
        "interface\n"
        "implementation\n"
        "class procedure TFoo.Outer;\n"
        "  procedure Inner;\n"
        "  begin\n"
        "  end;\n"
        "begin\n"
        "end;\n"
        "constructor TFoo.Create;\n"
        "  function Helper: Integer;\n"
        "  begin\n"
        "  end;\n"
        "begin\n"
        "end;\n"
        "procedure Fast(A: Integer); register;\n"
        "begin\n"
        "end;\n"
        "end.\n";
    source = AddWindow("/src/m.pas", kMethods);
    editor->current_ = source;
    EXPECT_EQ(ListTags("0", "", 0x40), 0);
    EXPECT_EQ(symstore->calls,
              (Lines{"clear contexts", "context 1 M package  0 1 1",
                     "context 2 Inner proc M/TFoo 0 5 7", "context 3 Outer proc M/TFoo 2 4 9",
                     "context 4 Helper func M/TFoo 0 11 13",
                     "context 5 Create func M/TFoo 512 10 15",
                     "context 6 Fast proc M 4096 16 18", "end 1 19"}));
    // A walk of searches finds each (the flags show where a signature is described).
    Lines walked;
    for (int restart = 1;; restart = 0) {
        const auto [rc, answer] = Search("", restart);
        if (rc != 0) break;
        walked.push_back(answer);
        ASSERT_LE(walked.size(), 8u);
    }
    EXPECT_EQ(walked, (Lines{"M(package)", "Inner(M/TFoo:proc)", "Outer(M/TFoo:proc)",
                             "Helper(M/TFoo:func)0()Integer", "Create(M/TFoo:func)",
                             "Fast(M:proc)4096(A:Integer)"}));
}

TEST_F(PasdigExports, ASearchAfterAListingStartsAgain) {
    EXPECT_EQ(Search("Max", 1).first, 0);
    ASSERT_EQ(ListTags(std::to_string(output), ""), 0);
    // The listing's input is not the search's: restart 0 starts from the top again.
    EXPECT_EQ(Search("Max", 0).first, 0);
    EXPECT_EQ(CursorLine(), 14);
}

TEST_F(PasdigExports, ContextOutputOpensAndClosesContexts) {
    EXPECT_EQ(ListTags("0", "", 0x40), 0);
    EXPECT_EQ(symstore->calls,
              (Lines{"clear contexts",
                     "context 1 Unit1 package  0 1 1",
                     "context 2 TFoo class Unit1 4096 4 0",
                     "context parents 2 TObject",
                     "context 3 Create proto Unit1/TFoo 4608 5 5",
                     "end 2 6",
                     "context 4 TForm1 class Unit1 4096 7 0",
                     "context 5 Button1Click procproto Unit1/TForm1 4096 8 8",
                     "end 4 9",
                     "context 6 Button1Click proc Unit1/TForm1 0 11 13",
                     "context 7 Max func Unit1 4096 14 16",
                     "context 8 Max func Unit1 4096 17 19",
                     "end 1 20"}));
}

// Contexts nested 40 deep: the 32 outer ones are kept and each closes itself; the 8 inner
// ones are refused and close nothing, never an outer one.
TEST_F(PasdigExports, TheContextStackRefusesDepth33Cleanly) {
    std::string text = "type\n";
    for (int i = 1; i <= 40; ++i) text += "C" + std::to_string(i) + " = class\n";
    for (int i = 40; i >= 1; --i) text += "end;\n";
    SetSource(text);
    EXPECT_EQ(ListTags("0", "", 0x40), 0);
    Lines ends;
    for (const std::string& call : symstore->calls)
        if (call.rfind("end ", 0) == 0) ends.push_back(call);
    Lines want;
    for (int id = 32; id >= 1; --id) want.push_back("end " + std::to_string(id) + " " +
                                                    std::to_string(41 + (40 - id) + 1));
    EXPECT_EQ(ends, want);
}

// A context the tag library gives no id for is refused the same way.
TEST_F(PasdigExports, AContextWithoutIdClosesNothing) {
    symstore->context_answer = -3939;
    EXPECT_EQ(ListTags("0", "", 0x40), 0);
    for (const std::string& call : symstore->calls) EXPECT_NE(call.rfind("end ", 0), 0u) << call;
}

TEST_F(PasdigExports, LocalsAreTheProcedureAtTheStart) {
    SetSource("function Sum(const A: Integer; B: TShape): Integer;\n"
              "type TLocal = class(TBase) end;\nvar I: Integer;\nbegin\nend;\n");
    editor->SetArguments({"0", "", "", "64"});
    EXPECT_EQ(PAS_LIST_LOCALS(0, nullptr, nullptr), 0);
    EXPECT_EQ(symstore->calls,
              (Lines{"clear locals 0", "local 1 A param  16 1 Integer",
                     "local 2 B param  0 1 TShape", "local 3 TLocal class  0 2 ",
                     "local parents 3 TBase", "local 4 I lvar  0 3 Integer"}));
    // A local search moves to the local and describes it.
    EXPECT_EQ(Search("I(lvar)", 1, true), std::make_pair(0, std::string("I(lvar)0()Integer")));
    EXPECT_EQ(CursorLine(), 3);
}

// A walk over a procedure's parameters and locals (an empty description, restart 0 after the
// first) answers what the locals listing lists, in order: it goes on inside a parameter group,
// a var list of several names, an enumeration's values, the const and var sections, and the
// labels of the statement block.
TEST_F(PasdigExports, AWalkOfLocalSearchesAnswersWhatTheLocalsListingLists) {
    SetSource("procedure TForm1.Paint(const A, B: Integer; var C: TShape);\n"
              "label 10;\n"
              "const Limit = 3; Step = 1;\n"
              "type TMode = (mRed, mGreen);\n"
              "var I, J: Integer;\n"
              "    Mode: TMode;\n"
              "  procedure Inner(X: Integer);\n"
              "  begin\n"
              "  end;\n"
              "var Last: Char;\n"
              "begin\n"
              "  begin I := 1; end;\n"
              "  label 20;\n"
              "end;\n");
    ASSERT_EQ(ListTags(std::to_string(output), ""), 0);
    editor->SetViewText(output, "");
    editor->SetArguments({std::to_string(output), "", ""});
    ASSERT_EQ(PAS_LIST_LOCALS(output, nullptr, nullptr), 0);
    const Lines listed = Inserted();
    ASSERT_EQ(listed, (Lines{" A(param)", " B(param)", " C(param)", " 10(label)", " Limit(const)",
                             " Step(const)", " TMode(enum)", " mRed(TMode:enumc)",
                             " mGreen(TMode:enumc)", " I(lvar)", " J(lvar)", " Mode(lvar)",
                             " Inner(proc)", " Last(lvar)", " 20(label)"}));
    Lines walked;
    for (int restart = 1;; restart = 0) {
        const auto [rc, answer] = Search("", restart, true);
        if (rc != 0) break;
        walked.push_back(" " + answer.substr(0, answer.find(')') + 1));
        ASSERT_LE(walked.size(), listed.size() + 1);
    }
    EXPECT_EQ(walked, listed);
    // A search by name goes on to the next local of that name only.
    EXPECT_EQ(Search("J(lvar)", 1, true), std::make_pair(0, std::string("J(lvar)0()Integer")));
    EXPECT_EQ(CursorLine(), 5);
    EXPECT_EQ(Search("J(lvar)", 0, true).first, kErrStringNotFound);
}

TEST_F(PasdigExports, TreeOutputShowsTheTypesOfTheProctreeMask) {
    editor->globals["def_proctree_flags"] = editor->Int(0x2);
    EXPECT_EQ(ListTags("3", "", 0x4 | 0x8, 77), 0);
    EXPECT_EQ(symstore->calls,
              (Lines{"tree 77 3 1 -1 1 Button1Click proc 11 Unit1/TForm1",
                     "tree 77 3 1 -1 1 Max func 14 Unit1", "tree 77 3 1 -1 1 Max func 17 Unit1"}));
    // Each node holds its start line in a cell of its own.
    ASSERT_EQ(TreeUserInfo().size(), 3u);
    EXPECT_EQ(editor->IntOf(TreeUserInfo()[0].second), 11);
    EXPECT_EQ(TreeUserInfo()[2].first, 3);
    // Without a control nothing is shown.
    symstore->calls.clear();
    EXPECT_EQ(ListTags("3", "", 0x4, 0), 0);
    EXPECT_TRUE(symstore->calls.empty());
}

TEST_F(PasdigExports, ListOutputShowsEveryDeclaration) {
    EXPECT_EQ(ListTags("3", "", 0x10, 9), 0);
    ASSERT_EQ(symstore->calls.size(), 8u);
    EXPECT_EQ(symstore->calls[2], "list 9 1 60 Create proto 5 Unit1/TFoo");
}

TEST_F(PasdigExports, AFileThatCannotBeOpenedChangesNothing) {
    TempDir dir;
    EXPECT_LT(ListTags("0", dir.File("absent.pas"), 0x40), 0);
    EXPECT_TRUE(symstore->calls.empty());
    // A file that exists is read through the editor's file calls.
    const std::string file = dir.File("small.pas");
    std::ofstream(file) << "program Small;\nbegin\nend.\n";
    EXPECT_EQ(ListTags(std::to_string(output), file), 0);
    EXPECT_EQ(Inserted(), (Lines{" Small(prog)"}));
}

TEST_F(PasdigExports, WithoutTheTagLibraryDatabaseOutputStoresNothing) {
    BoundSymstore().entries = dllglue::SymstoreEntries{};
    EXPECT_EQ(ListTags("0", ""), 0);
    EXPECT_EQ(ListTags("0", "", 0x40), 0);
    EXPECT_TRUE(SourceUnchanged());
}

}  // namespace
}  // namespace pasdig
