// Pascal forms the tagger once lost or mis-tagged, each as a small unit that fpc 3.2.2
// compiles (in its default or objfpc mode unless the unit sets its own; the includes they name
// set a mode and nothing else), with exactly the declarations it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_parse.h"

namespace pasdig {
namespace {

using testing::ParseEvents;
using Events = std::vector<std::string>;

// One row of the table below. The rows fill it by position, so the order of the members is part of
// their format: a new member goes at the end, or every row has to change. The two pointers refer
// to string literals, which live as long as the program, so nothing here has to be freed.
struct Unit {
    // States the rule the unit checks, not just its name, because it is the text added to a
    // failure. All units run inside a single test, so without it a mismatch would have to be
    // traced back to its row from the event texts alone.
    const char* what;
    const char* source;
    // The complete list in order, compared as exact text: a missing, extra or moved event fails,
    // and so does a lost blank. In "16 X TBase|Objs 1000 Integer" the name is followed by its
    // class, a bar, the unit, a number and the type. Without a class the blank before the bar
    // stays, and without a type the line ends in a blank, as in "6 TFlags |BitPack 1000 ".
    // Parameters follow a second bar with their spacing reduced: "const A, B: TVec" is expected as
    // "const A,B:TVec". Fragments without a unit line have nothing after the first bar.
    Events want;
};

const Unit kUnits[] = {
    {"bitpacked records, as a type and as a variable's type, keep the type section going",
     "unit BitPack;\n"
     "interface\n"
     "type\n"
     "  TFlags = bitpacked record\n"
     "    A, B: Boolean;\n"
     "  end;\n"
     "  TAfter = Integer;\n"
     "var\n"
     "  Flags: bitpacked record C: Boolean; end;\n"
     "implementation\n"
     "end.\n",
     {"15 BitPack | 0 ", "6 TFlags |BitPack 1000 ", "16 A TFlags|BitPack 1000 Boolean",
      "16 B TFlags|BitPack 1000 Boolean", "end 6", "4 TAfter |BitPack 1000 Integer",
      "5 Flags |BitPack 1000 bitpacked record", "end 11"}},
    {"old-style objects are classes, packed or not, with parents, fields, methods and access "
     "sections",
     "unit Objs;\n"
     "interface\n"
     "type\n"
     "  TBase = object\n"
     "    X: Integer;\n"
     "    procedure Show;\n"
     "  end;\n"
     "  TDerived = packed object(TBase)\n"
     "  private\n"
     "    Y: Integer;\n"
     "  public\n"
     "    constructor Init;\n"
     "  end;\n"
     "  TAfter = Integer;\n"
     "implementation\n"
     "procedure TBase.Show; begin end;\n"
     "constructor TDerived.Init; begin end;\n"
     "end.\n",
     {"15 Objs | 0 ", "9 TBase |Objs 1000 ", "16 X TBase|Objs 1000 Integer",
      "36 Show TBase|Objs 1000 ", "end 7", "9 TDerived |Objs 1000 ", "parents Objs/TDerived<TBase",
      "16 Y TDerived|Objs 1008 Integer", "2 Init TDerived|Objs 1200 ", "end 13",
      "4 TAfter |Objs 1000 Integer", "1 Show TBase|Objs 0 ", "19 Init TDerived|Objs 200 ",
      "end 18"}},
    {"Name = class(Parent); is a whole class without members; Name = class; declares ahead; "
     "abstract and sealed classes keep their parents",
     "unit Short;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "uses SysUtils;\n"
     "type\n"
     "  EMyError = class(Exception);\n"
     "  TFwd = class;\n"
     "  TFwd = class abstract(TObject) end;\n"
     "  TLeaf = class sealed(TFwd);\n"
     "  TAfter = Integer;\n"
     "implementation\n"
     "end.\n",
     {"15 Short | 0 ", "24 SysUtils | 0 ", "9 EMyError |Short 1000 ",
      "parents Short/EMyError<Exception", "end 6", "9 TFwd |Short 1000 ",
      "parents Short/TFwd<TObject", "end 8", "9 TLeaf |Short 1000 ", "parents Short/TLeaf<TFwd",
      "end 9", "4 TAfter |Short 1000 Integer", "end 12"}},
    {"public and [public, alias: ...] directives keep the definition's tag, also before an "
     "assembler body and with a directive right behind the list",
     "unit Pub;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "procedure Visible;\n"
     "implementation\n"
     "procedure Visible; [public, alias: 'PUB_VISIBLE'];\n"
     "begin end;\n"
     "procedure Exported; public name 'PUB_EXPORTED';\n"
     "begin end;\n"
     "function Both: Integer; cdecl; public; inline;\n"
     "begin Result := 1; end;\n"
     "procedure Raw; assembler; nostackframe; [public, alias: 'PUB_RAW'];\n"
     "asm\n"
     "end;\n"
     "procedure Listed; [public, alias: 'PUB_LISTED'] inline;\n"
     "begin end;\n"
     "procedure After; begin end;\n"
     "end.\n",
     {"15 Pub | 0 ", "36 Visible |Pub 1000 ", "1 Visible |Pub 1000 ", "1 Exported |Pub 1000 ",
      "19 Both |Pub 1000 Integer", "1 Raw |Pub 1000 ", "1 Listed |Pub 1000 ", "1 After |Pub 1000 ",
      "end 18"}},
    {"type, class and record helpers with their parents; a distinct type stays a typedef",
     "unit Helpers;\n"
     "{$mode objfpc}{$modeswitch typehelpers}\n"
     "interface\n"
     "type\n"
     "  TIntHelper = type helper for Integer\n"
     "    function Twice: Integer;\n"
     "  end;\n"
     "  TNext = class\n"
     "    procedure Go;\n"
     "  end;\n"
     "  TObjHelper = class helper for TObject\n"
     "    procedure Hello;\n"
     "  end;\n"
     "  TMoreHelper = class helper(TObjHelper) for TObject\n"
     "  end;\n"
     "  TSize = type Integer;\n"
     "implementation\n"
     "function TIntHelper.Twice: Integer; begin Result := Self * 2; end;\n"
     "procedure TNext.Go; begin end;\n"
     "procedure TObjHelper.Hello; begin end;\n"
     "end.\n",
     {"15 Helpers | 0 ", "6 TIntHelper |Helpers 1000 ", "2 Twice TIntHelper|Helpers 1000 Integer",
      "end 7", "9 TNext |Helpers 1000 ", "36 Go TNext|Helpers 1000 ", "end 10",
      "9 TObjHelper |Helpers 1000 ", "36 Hello TObjHelper|Helpers 1000 ", "end 13",
      "9 TMoreHelper |Helpers 1000 ", "parents Helpers/TMoreHelper<TObjHelper", "end 15",
      "4 TSize |Helpers 1000 type Integer", "19 Twice TIntHelper|Helpers 0 Integer",
      "1 Go TNext|Helpers 0 ", "1 Hello TObjHelper|Helpers 0 ", "end 21"}},
    {"&-escaped keywords are names: &End does not close the record",
     "unit Escaped;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "type\n"
     "  TRange = record\n"
     "    Start, &End: Integer;\n"
     "    Size: Integer;\n"
     "  end;\n"
     "  TAfter = Integer;\n"
     "const\n"
     "  &Type = 1;\n"
     "implementation\n"
     "end.\n",
     {"15 Escaped | 0 ", "6 TRange |Escaped 1000 ", "16 Start TRange|Escaped 1000 Integer",
      "16 End TRange|Escaped 1000 Integer", "16 Size TRange|Escaped 1000 Integer", "end 8",
      "4 TAfter |Escaped 1000 Integer", "18 Type |Escaped 1000 1", "end 13"}},
    {"in delphi mode comments do not nest: a stray opener inside one is text",
     "unit FlatComments;\n"
     "{$mode delphi}\n"
     "interface\n"
     "{ a stray { inside a comment }\n"
     "procedure A;\n"
     "(* a stray (* inside one *)\n"
     "procedure B;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "procedure B; begin end;\n"
     "end.\n",
     {"15 FlatComments | 0 ", "36 A |FlatComments 1000 ", "36 B |FlatComments 1000 ",
      "1 A |FlatComments 1000 ", "1 B |FlatComments 1000 ", "end 11"}},
    {"in macpas mode comments do not nest",
     "unit MacFlat;\n"
     "{$mode macpas}\n"
     "interface\n"
     "{ a stray { inside a comment }\n"
     "procedure A;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "end.\n",
     {"15 MacFlat | 0 ", "36 A |MacFlat 1000 ", "1 A |MacFlat 1000 ", "end 8"}},
    {"the modeswitch nestedcomments- stops nesting",
     "unit SwitchFlat;\n"
     "{$mode objfpc}{$modeswitch nestedcomments-}\n"
     "interface\n"
     "{ a stray { inside a comment }\n"
     "procedure A;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "end.\n",
     {"15 SwitchFlat | 0 ", "36 A |SwitchFlat 1000 ", "1 A |SwitchFlat 1000 ", "end 8"}},
    {"in objfpc mode comments nest, over several lines",
     "unit NestedMode;\n"
     "{$mode objfpc}\n"
     "interface\n"
     "{ commented out:\n"
     "  procedure Hidden; { its own comment }\n"
     "  procedure AlsoHidden;\n"
     "}\n"
     "procedure A;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "end.\n",
     {"15 NestedMode | 0 ", "36 A |NestedMode 1000 ", "1 A |NestedMode 1000 ", "end 11"}},
    // fpc compiles it with -Mdelphi, not with -Mobjfpc.
    {"without a mode directive (the mode comes from the command line) a stray opener never carries "
     "a comment past its line",
     "unit NoMode;\n"
     "interface\n"
     "{ a stray { on one line }\n"
     "procedure A;\n"
     "{ a stray {\n"
     "  over two lines }\n"
     "procedure B;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "procedure B; begin end;\n"
     "end.\n",
     {"15 NoMode | 0 ", "36 A |NoMode 1000 ", "36 B |NoMode 1000 ", "1 A |NoMode 1000 ",
      "1 B |NoMode 1000 ", "end 11"}},
    {"mode from an include: a stray opener inside a comment never carries it past its line",
     "unit IncDelphi;\n"
     "{$i delphimode.inc}\n"
     "interface\n"
     "{ a stray { on one line }\n"
     "procedure A;\n"
     "{ a stray {\n"
     "  over two lines }\n"
     "procedure B;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "procedure B; begin end;\n"
     "end.\n",
     {"15 IncDelphi | 0 ", "36 A |IncDelphi 1000 ", "36 B |IncDelphi 1000 ", "1 A |IncDelphi 1000 ",
      "1 B |IncDelphi 1000 ", "end 12"}},
    {"mode from an include: a comment nested and closed on one line nests",
     "unit IncObjfpc;\n"
     "{$i objfpcmode.inc}\n"
     "interface\n"
     "{ one { nested } comment on one line }\n"
     "procedure A;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "end.\n",
     {"15 IncObjfpc | 0 ", "36 A |IncObjfpc 1000 ", "1 A |IncObjfpc 1000 ", "end 8"}},
    {"operators: class operators in a record, a global operator with a named result after a const "
     "section, and their definitions",
     "unit Ops;\n"
     "{$mode objfpc}{$modeswitch advancedrecords}\n"
     "interface\n"
     "type\n"
     "  TVec = record\n"
     "    X: Integer;\n"
     "    class operator = (const A, B: TVec): Boolean;\n"
     "    class operator + (const A, B: TVec): TVec;\n"
     "  end;\n"
     "const\n"
     "  Zero = 0;\n"
     "operator * (const A: TVec; K: Integer) R: TVec;\n"
     "implementation\n"
     "class operator TVec.= (const A, B: TVec): Boolean; begin Result := A.X = B.X; end;\n"
     "class operator TVec.+ (const A, B: TVec): TVec; begin Result.X := A.X + B.X; end;\n"
     "operator * (const A: TVec; K: Integer) R: TVec; begin R.X := A.X * K; end;\n"
     "end.\n",
     {"15 Ops | 0 ", "6 TVec |Ops 1000 ", "16 X TVec|Ops 1000 Integer",
      "2 = TVec|Ops 1002 Boolean|const A,B:TVec", "2 + TVec|Ops 1002 TVec|const A,B:TVec", "end 9",
      "18 Zero |Ops 1000 0", "2 * |Ops 1000 TVec|const A:TVec;K:Integer",
      "19 = TVec|Ops 2 Boolean|const A,B:TVec", "19 + TVec|Ops 2 TVec|const A,B:TVec",
      "19 * |Ops 1000 TVec|const A:TVec;K:Integer", "end 17"}},
    {"Delphi's named class operators; a variable named operator stays a variable",
     "unit DOps;\n"
     "{$mode delphi}\n"
     "interface\n"
     "type\n"
     "  TMoney = record\n"
     "    Cents: Int64;\n"
     "    class operator Implicit(A: Integer): TMoney;\n"
     "    class operator Add(const A, B: TMoney): TMoney;\n"
     "  end;\n"
     "var\n"
     "  operator: Integer;\n"
     "  After: Integer;\n"
     "implementation\n"
     "class operator TMoney.Implicit(A: Integer): TMoney; begin Result.Cents := A; end;\n"
     "class operator TMoney.Add(const A, B: TMoney): TMoney; begin Result.Cents := A.Cents + "
     "B.Cents; end;\n"
     "end.\n",
     {"15 DOps | 0 ", "6 TMoney |DOps 1000 ", "16 Cents TMoney|DOps 1000 Int64",
      "2 Implicit TMoney|DOps 1002 TMoney|A:Integer",
      "2 Add TMoney|DOps 1002 TMoney|const A,B:TMoney", "end 9", "5 operator |DOps 1000 Integer",
      "5 After |DOps 1000 Integer", "19 Implicit TMoney|DOps 2 TMoney|A:Integer",
      "19 Add TMoney|DOps 2 TMoney|const A,B:TMoney", "end 16"}},
    // The middle of a type section, as an include file holds it (fpc compiles it included
    // after a type keyword).
    {"an include file's class and record types without their section's keyword",
     "  TShape = class(TObject)\n"
     "    procedure Draw; virtual;\n"
     "  end;\n"
     "  TPoint3 = record\n"
     "    X, Y, Z: Double;\n"
     "  end;\n"
     "  TAlias = Integer;\n",
     {"9 TShape | 0 ", "parents TShape<TObject", "36 Draw TShape| 1001 ", "end 3", "6 TPoint3 | 0 ",
      "16 X TPoint3| 1000 Double", "16 Y TPoint3| 1000 Double", "16 Z TPoint3| 1000 Double",
      "end 6"}},
    // The Java RTL's include files hold such fragments; fpc compiles them for its JVM target.
    {"Java classes and interfaces: external package and name texts stand before the parents",
     "  JLRunnable = interface external 'java.lang' name 'Runnable'\n"
     "    procedure run(); overload;\n"
     "  end;\n"
     "\n"
     "  JLThread = class external 'java.lang' name 'Thread' (JLObject, JLRunnable)\n"
     "  public\n"
     "    constructor create(); overload;\n"
     "    class function currentThread(): JLThread; static; overload;\n"
     "  end;\n",
     {"12 JLRunnable | 0 ", "36 run JLRunnable| 1000 ", "end 3", "9 JLThread | 0 ",
      "parents JLThread<JLObject", "2 create JLThread| 1200 ",
      "2 currentThread JLThread| 1002 JLThread", "end 9"}},
    {"a mode given before an include holds; a mode directive may stand in (*$ *)",
     "(*$mode delphi*)\n"
     "unit ModeFirst;\n"
     "{$i empty.inc}\n"
     "interface\n"
     "{ a stray { is text }\n"
     "procedure A;\n"
     "implementation\n"
     "procedure A; begin end;\n"
     "end.\n",
     {"15 ModeFirst | 0 ", "36 A |ModeFirst 1000 ", "1 A |ModeFirst 1000 ", "end 9"}},
};

TEST(PascalForms, EveryUnitGivesExactlyItsDeclarations) {
    // Goes through the rows by reference, which avoids copying each expected list. The rows do not
    // build on one another: names such as A and TAfter recur in several units, and each list holds
    // only the events of its own source, so rows can be added or reordered freely.
    for (const Unit& u : kUnits) {
        // EXPECT_EQ rather than ASSERT_EQ, so a mismatch is recorded and the loop goes on: one run
        // shows every unit that a change to the tagger affects. The comparison is between whole
        // vectors, so length and order count as well as the texts. ParseEvents receives the source
        // text alone, with no file name, so the units that name an include, such as
        // delphimode.inc, can expect only what follows from their own lines.
        EXPECT_EQ(ParseEvents(u.source), u.want) << u.what;
    }
}

}  // namespace
}  // namespace pasdig
