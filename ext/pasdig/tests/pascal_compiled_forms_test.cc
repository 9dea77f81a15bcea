// Pascal forms found in real sources that the tagger lost or mis-tagged, each as a small unit
// with exactly the declarations it gives. Every unit compiles with fpc 3.2.2; where fpc is
// installed, the test compiles each one, so a unit that stops being valid Pascal is caught.
#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/tests/temp_dir.h"
#include "recorded_parse.h"

using namespace ::common;
using namespace ::platform;

// POSIX leaves this declaration to the program. It stands outside the namespaces because inside
// them it would name a different variable, which nothing defines.
extern char** environ;

namespace pasdig {
namespace {

using testing::ParseEvents;
using Events = std::vector<std::string>;

// One Pascal source with the events expected from it. The same source serves two tests: one
// compares the events, the other hands the file to the compiler, so it has to be both complete and
// valid.
struct Unit {
    const char* file;  // fpc wants a unit in a file of its own name
    const char* what;
    const char* source;
    Events want;
};

const Unit kUnits[] = {
    {"branches.pas", "every branch of a conditional is read while each leaves the blocks as it found them; branches that each open a statement block give one block, and what follows the endif is kept",
     "unit Branches;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "{$ifdef UNIX}\n"
     "procedure OnUnix;\n"
     "{$else}\n"
     "procedure OnOther;\n"
     "{$endif}\n"
     "procedure Pick(A: Boolean);\n"
     "implementation\n"
     "{$ifdef UNIX}\n"
     "procedure OnUnix; begin end;\n"
     "{$else}\n"
     "procedure OnOther; begin end;\n"
     "{$endif}\n"
     "procedure Pick(A: Boolean);\n"
     "begin\n"
     "{$ifdef FAST}\n"
     "  if A then begin\n"
     "{$else}\n"
     "  {$ifdef CHECKED} if not A then begin {$endif}\n"
     "  if A and True then begin\n"
     "{$endif}\n"
     "    A := False;\n"
     "  end;\n"
     "end;\n"
     "{$if defined(CPU64)}\n"
     "procedure Wide; begin end;\n"
     "{$elseif defined(CPU32)}\n"
     "procedure Narrow; begin end;\n"
     "{$else}\n"
     "procedure Neither; begin end;\n"
     "{$endif}\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 Branches | 0 ", "36 OnUnix |Branches 1000 ", "36 OnOther |Branches 1000 ", "36 Pick |Branches 1000 |A:Boolean", "1 OnUnix |Branches 1000 ", "1 OnOther |Branches 1000 ", "1 Pick |Branches 1000 |A:Boolean", "1 Wide |Branches 1000 ", "1 Narrow |Branches 1000 ", "1 Neither |Branches 1000 ", "1 After |Branches 1000 ", "end 35"}},
    {"trace.pas", "a procedure whose header and begin stand in both branches of a conditional is one procedure; a case label's branches each opening a block",
     "unit Trace;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "procedure Log(const S: string);\n"
     "implementation\n"
     "{$ifdef DEBUG}\n"
     "procedure Log(const S: string);\n"
     "begin\n"
     "  WriteLn(S);\n"
     "{$else}\n"
     "procedure Log(const S: string);\n"
     "begin\n"
     "{$endif}\n"
     "end;\n"
     "procedure After;\n"
     "begin\n"
     "  case 1 of\n"
     "    1: {$ifdef DEBUG} begin Log('one'); {$else} begin {$endif} end;\n"
     "  end;\n"
     "end;\n"
     "procedure Last; begin end;\n"
     "end.\n",
     {"15 Trace | 0 ", "36 Log |Trace 1000 |const S:string", "1 Log |Trace 1000 |const S:string", "1 After |Trace 1000 ", "1 Last |Trace 1000 ", "end 22"}},
    {"arrrec.pas", "an inline record as an array's element type, for a field, a record's field and a variable, keeps the rest of its list and the class of later methods",
     "unit ArrRec;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "type\n"
     "  TTable = class\n"
     "    Rows: array[0..3] of record\n"
     "      Key: Integer;\n"
     "      Value: string;\n"
     "    end;\n"
     "    Count: Integer;\n"
     "    procedure Clear;\n"
     "  end;\n"
     "  TGrid = record\n"
     "    Cells: array[0..1] of record A, B: Byte; end;\n"
     "    Size: Integer;\n"
     "  end;\n"
     "var\n"
     "  Cells: array of packed record\n"
     "    X, Y: Integer;\n"
     "    Inner: record Z: Integer; end;\n"
     "  end;\n"
     "  Total: Integer;\n"
     "implementation\n"
     "procedure TTable.Clear; begin Count := 0; end;\n"
     "end.\n",
     {"15 ArrRec | 0 ", "9 TTable |ArrRec 1000 ", "16 Rows TTable|ArrRec 1000 array[0..3] of record", "16 Count TTable|ArrRec 1000 Integer", "36 Clear TTable|ArrRec 1000 ", "end 12", "6 TGrid |ArrRec 1000 ", "16 Cells TGrid|ArrRec 1000 array[0..1] of record", "16 Size TGrid|ArrRec 1000 Integer", "end 16", "5 Cells |ArrRec 1000 array of packed record", "5 Total |ArrRec 1000 Integer", "1 Clear TTable|ArrRec 0 ", "end 25"}},
    {"procobj.pas", "a parameterless procedure of object type in a procedure's skipped type section is no procedure named object",
     "unit ProcObj;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "type\n"
     "  TNotify = procedure of object;\n"
     "procedure Run;\n"
     "implementation\n"
     "procedure Run;\n"
     "type\n"
     "  TLocal = procedure of object;\n"
     "var\n"
     "  N: TLocal;\n"
     "begin\n"
     "  N := nil;\n"
     "end;\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 ProcObj | 0 ", "4 TNotify |ProcObj 1000 procedure of object", "36 Run |ProcObj 1000 ", "1 Run |ProcObj 1000 ", "1 After |ProcObj 1000 ", "end 17"}},
    {"hdr.pas", "a class's const section; a directive without its ';' is no name; a header split over lines; an inline directive",
     "unit Hdr;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "type\n"
     "  TBase = class\n"
     "    procedure P; virtual;\n"
     "  end;\n"
     "  TKid = class(TBase)\n"
     "  const\n"
     "    Limit = 10;\n"
     "    Name = 'kid';\n"
     "  public\n"
     "    procedure P override;\n"
     "    function Split(A: Integer;\n"
     "      B: Integer): Integer;\n"
     "  end;\n"
     "procedure Swap(var A, B: Integer); inline;\n"
     "implementation\n"
     "procedure TBase.P; begin end;\n"
     "procedure TKid.P; begin end;\n"
     "function TKid.Split(A: Integer;\n"
     "  B: Integer): Integer;\n"
     "begin\n"
     "  Result := A + B;\n"
     "end;\n"
     "procedure Swap(var A, B: Integer); inline;\n"
     "var T: Integer;\n"
     "begin\n"
     "  T := A; A := B; B := T;\n"
     "end;\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 Hdr | 0 ", "9 TBase |Hdr 1000 ", "36 P TBase|Hdr 1001 ", "end 7", "9 TKid |Hdr 1000 ", "parents Hdr/TKid<TBase", "18 Limit TKid|Hdr 1000 10", "18 Name TKid|Hdr 1000 'kid'", "36 P TKid|Hdr 1000 ", "2 Split TKid|Hdr 1000 Integer|A:Integer;B:Integer", "end 16", "36 Swap |Hdr 1000 |var A,B:Integer", "1 P TBase|Hdr 0 ", "1 P TKid|Hdr 0 ", "19 Split TKid|Hdr 0 Integer|A:Integer;B:Integer", "1 Swap |Hdr 1000 |var A,B:Integer", "1 After |Hdr 1000 ", "end 32"}},
    {"split.pas", "headers split over lines, the unit's own included",
     "unit\n"
     "  Split;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "type\n"
     "  TShape = class\n"
     "    function\n"
     "      Area: Double; virtual;\n"
     "    procedure Move(DX,\n"
     "      DY: Integer);\n"
     "  end;\n"
     "function Twice(A: Integer)\n"
     "  : Integer;\n"
     "implementation\n"
     "function\n"
     "  TShape.Area: Double;\n"
     "begin\n"
     "  Result := 0;\n"
     "end;\n"
     "procedure TShape.\n"
     "  Move(DX, DY: Integer);\n"
     "begin\n"
     "end;\n"
     "function Twice(A: Integer)\n"
     "  : Integer;\n"
     "begin\n"
     "  Result := 2 * A;\n"
     "end;\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 Split | 0 ", "9 TShape |Split 1000 ", "2 Area TShape|Split 1001 Double", "36 Move TShape|Split 1000 |DX,DY:Integer", "end 11", "2 Twice |Split 1000 Integer|A:Integer", "19 Area TShape|Split 0 Double", "1 Move TShape|Split 0 |DX,DY:Integer", "19 Twice |Split 1000 Integer|A:Integer", "1 After |Split 1000 ", "end 30"}},
    {"inlcode.pas", "inline(machine code) is a function's body, so the definition keeps its tag",
     "unit InlCode;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "function InPort(X: Integer): Byte;\n"
     "implementation\n"
     "{$ifdef TURBO_MACHINE_CODE}\n"
     "function InPort(X: Integer): Byte;\n"
     "  inline($5a/$eb/$00/$ec);\n"
     "{$else}\n"
     "function InPort(X: Integer): Byte;\n"
     "begin\n"
     "  Result := Byte(X);\n"
     "end;\n"
     "{$endif}\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 InlCode | 0 ", "2 InPort |InlCode 1000 Byte|X:Integer", "19 InPort |InlCode 1000 Byte|X:Integer", "19 InPort |InlCode 1000 Byte|X:Integer", "1 After |InlCode 1000 ", "end 16"}},
};

TEST(PascalCompiledForms, EveryUnitGivesExactlyItsDeclarations) {
    for (const Unit& u : kUnits) {
        // Comparing whole vectors catches extra, lost and reordered events alike. A mismatch does
        // not stop the loop, so one run reports each failing unit, with its description beside the
        // difference.
        EXPECT_EQ(ParseEvents(u.source), u.want) << u.what;
    }
}

// A tag's position is the line and offset of its keyword or name, also when the header goes
// on over later lines.
TEST(PascalCompiledForms, HeadersSplitOverLinesStartAtTheirFirstLine) {
    const std::string source =
        "unit\n"
        "  Split;\n"
        "interface\n"
        "function\n"
        "  Twice(A: Integer)\n"
        "  : Integer;\n"
        "implementation\n"
        "function Twice(A: Integer): Integer; begin Result := 2 * A; end;\n"
        "end.\n";
    testing::RecordingSink sink;
    // The returned strings are dropped because they carry no start position; the sink keeps the
    // declarations themselves, with their lines and offsets.
    ParseEvents(source, false, 0, &sink);
    // Stops the test here on a wrong count, since the checks below index the vector. The three
    // tags are the unit, the heading of Twice and its definition.
    ASSERT_EQ(sink.tags.size(), 3u);
    EXPECT_EQ(sink.tags[0].name, "Split");
    EXPECT_EQ(sink.tags[0].start.line, 1);
    EXPECT_EQ(sink.tags[0].start.offset, 0);
    EXPECT_EQ(sink.tags[1].name, "Twice");
    EXPECT_EQ(sink.tags[1].start.line, 4);
    // The first "function" in the text is the heading's, at offset 24: 5 characters of "unit", 9
    // of the name's line and 10 of "interface", line ends included.
    EXPECT_EQ(sink.tags[1].start.offset, int64_t(source.find("function")));
    // The scope position lies where the header ends, on the line of the result type, and not on
    // the line of the keyword.
    EXPECT_EQ(sink.tags[1].scope.line, 6);
}

// Conditional groups nested deeper than are recorded still pair each end with its start: the
// text after them is read as before.
TEST(PascalCompiledForms, DeeplyNestedConditionalsKeepWhatFollows) {
    std::string source = "unit Deep;\ninterface\nimplementation\nprocedure P;\nbegin\n";
    // Each group opens a block in both of its branches, yet counts as one block, so the 400 "end;"
    // lines below close them all. Were both branches counted, 400 blocks would stay open and After
    // would be swallowed by the body of P.
    for (int i = 0; i < 400; ++i) source += "{$ifdef A} begin {$else} begin {$endif}\n";
    for (int i = 0; i < 400; ++i) source += "end;\n";
    // These 300 groups are truly nested, unlike the 400 above, which follow one another. They hold
    // no code, so they must leave the block depth as it is, and the next "end;" still closes P.
    for (int i = 0; i < 300; ++i) source += "{$ifdef B}\n";
    for (int i = 0; i < 300; ++i) source += "{$endif}\n";
    source += "end;\nprocedure After; begin end;\nend.\n";
    // The unit ends on the last line, so its number equals the count of line ends: 5 + 400 + 400 +
    // 300 + 300 + 3 = 1408.
    const Events want = {"15 Deep | 0 ", "1 P |Deep 1000 ", "1 After |Deep 1000 ", "end " +
                         std::to_string(std::count(source.begin(), source.end(), '\n'))};
    EXPECT_EQ(ParseEvents(source), want);
}

// The fpc compiler on the PATH, "" when none is installed.
std::string FindFpc() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    // Takes one directory off the front of the list in each round. "/a::/b" tries "/a/fpc",
    // "./fpc" and "/b/fpc", in that order, and the first executable one is the answer.
    for (std::string_view rest = path; !rest.empty();) {
        const size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        // The last entry has no colon after it. Without this case npos + 1 would wrap to 0, rest
        // would stay the same and the loop would not end.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty entry in PATH stands for the current directory.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/fpc";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Compiles `file` in `dir` (its objects written there too); answers fpc's exit status.
int Compile(const std::string& fpc, const std::string& dir, const std::string& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child are discarded, which keeps compiler messages out of the
    // test log; the exit status alone tells the result.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {fpc, "-FE" + dir, "-FU" + dir, dir + "/" + file};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // must outlive the spawn call: a later push_back could move the strings.
    for (std::string& a : args) argv.push_back(a.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, fpc.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. On an error there is no child,
    // so waiting for one would be wrong.
    if (spawned != 0) return -1;
    int status = 0;
    // A compiler killed by a signal has no exit status to read, hence the WIFEXITED test before
    // WEXITSTATUS.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(PascalCompiledForms, EveryUnitCompilesWithFpc) {
    const std::string fpc = FindFpc();
    // The skip leaves the test function at once, so a machine without the compiler shows the test
    // as skipped and not as passed.
    if (fpc.empty()) GTEST_SKIP() << "fpc is not installed";
    TempDir dir("nx_pasdig_fpc.");
    // Without a directory the files below would get paths starting at the root, so the test ends
    // here.
    ASSERT_FALSE(dir.path().empty());
    for (const Unit& u : kUnits) {
        dir.Write(u.file, u.source);
        // No defines are passed to the compiler, so it checks just the branches that are active
        // for it, while the tagger reads them all. That is why inlcode.pas can hold machine code
        // under TURBO_MACHINE_CODE and still compile, and why its list has two definitions of
        // InPort. A failure names the file and the loop goes on with the next unit.
        EXPECT_EQ(Compile(fpc, dir.path(), u.file), 0) << u.file << ": " << u.what;
    }
}

}  // namespace
}  // namespace pasdig
