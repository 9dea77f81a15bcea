// The Pascal parser's declarations, checked as the record of what it reports: each case a
// small source and the exact tags, context ends and parents it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_parse.h"

namespace pasdig {
namespace {

using testing::ParseEvents;
using Events = std::vector<std::string>;

// One row of the table: a source, and the full event list that parsing it must give. The source
// may be a fragment, since many rows start at a bare type or procedure with no unit around it. The
// outer scope then stays empty.
struct Case {
    // Printed when the row fails. The rows share one test, so this text is what tells them apart.
    const char* what;
    const char* source;
    Events want;
};

const Case kCases[] = {
    {"a method definition in the implementation",
     "unit Unit1;\ninterface\nimplementation\n"
     "procedure TForm1.Button1Click(Sender: TObject);\nbegin\n  Close;\nend;\nend.\n",
     {"15 Unit1 | 0 ", "1 Button1Click TForm1|Unit1 0 |Sender:TObject", "end 8"}},
    {"the same header in the interface section is a prototype without body",
     "unit U;\ninterface\nprocedure TForm1.Button1Click(Sender: TObject);\n"
     "implementation\nend.\n",
     {"15 U | 0 ", "36 Button1Click TForm1|U 0 |Sender:TObject", "end 5"}},
    {"forward makes a prototype",
     "procedure P(a: Integer); forward;\nprocedure Q; begin end;\n",
     {"36 P | 0 |a:Integer", "1 Q | 0 "}},
    {"a function's signature: return type, 0x01, arguments",
     "function Max(a, b: Integer): Integer;\nbegin\nend;\n",
     {"19 Max | 0 Integer|a,b:Integer"}},
    {"a class method in a class is a prototype with flag 0x2",
     "type TFoo = class\n  class function Create: TFoo;\nend;\n",
     {"9 TFoo | 0 ", "2 Create TFoo| 1002 TFoo", "end 3"}},
    {"a directive the parser does not know is stepped over; the procedure keeps its tag",
     "procedure X; overload;\nbegin\nend;\nfunction Y: Integer; inline; deprecated 'old';\n"
     "begin\nend;\n",
     {"1 X | 0 ", "19 Y | 0 Integer"}},
    {"only the first label of a label section",
     "label 1, 2;\n",
     {"11 1 | 0 "}},
    {"an enumeration and its values, counted from 0",
     "type TColor = (Red, Green);\n",
     {"8 TColor | 0 ", "7 Red TColor| 0 0", "7 Green TColor| 0 1", "end 1"}},
    {"only the first parent of a class",
     "type TList = class(TObject, IFoo)\nend;\n",
     {"9 TList | 0 ", "parents TList<TObject", "end 2"}},
    {"a typed constant's value",
     "const X: Integer = 5;\n",
     {"18 X | 0 5"}},
    {"an indexed property: type text, 0x01, index list",
     "type T = class\n  property Items[Index: Integer]: TItem read GetItem;\nend;\n",
     {"9 T | 0 ", "20 Items T| 1000 TItem read GetItem|Index:Integer", "end 3"}},
    {"a case statement ends a skipped block early and parsing goes on",
     "procedure A;\nbegin\n  case x of 1: ; end;\nend;\nprocedure B;\nbegin\nend;\n",
     {"1 A | 0 ", "1 B | 0 "}},
    {"a library parses like a program",
     "library L;\nuses A, B in 'b.pas';\nexports F;\nbegin\nend.\n",
     {"22 L | 0 ", "24 A | 0 ", "24 B | 0 ", "24 in | 0 ", "end 5"}},
    {"a program's parameters are its signature",
     "program P(input, output);\nvar G: Integer;\nbegin\nend.\n",
     {"21 P | 0 |input,output", "5 G |P 1000 Integer", "end 4"}},
    {"nested comments are skipped whole, both kinds",
     "{ outer { inner } still comment procedure Hidden; }\n(* a (* b *) c procedure Gone; *)\n"
     "// procedure Line;\nprocedure Seen; begin end;\n",
     {"1 Seen | 0 "}},
    {"a procedural type keeps the type section going",
     "type\n  TEvent = procedure(Sender: TObject) of object;\n  TBar = class end;\n",
     {"4 TEvent | 0 procedure(Sender:TObject) of object", "9 TBar | 0 ", "end 3"}},
    {"statements of the main block give no constants or variables",
     "program P;\nconst N = 1;\nbegin\n  if a = b then x: ;\nend.\n",
     {"21 P | 0 ", "18 N |P 1000 1", "end 5"}},
    {"nested procedures are reported with the enclosing class",
     "procedure TFoo.Outer;\n  procedure Inner(x: Integer);\n  begin end;\nbegin\nend;\n",
     {"1 Inner TFoo| 0 |x:Integer", "1 Outer TFoo| 0 "}},
    {"a procedure nested in a class method has its own flags, not the class method's",
     "class procedure TFoo.Outer;\n  procedure Inner;\n  begin end;\nbegin\nend;\n",
     {"1 Inner TFoo| 0 ", "1 Outer TFoo| 2 "}},
    {"a procedure nested in a constructor is no constructor",
     "constructor TFoo.Create;\n  procedure Inner;\n  begin end;\nbegin\nend;\n",
     {"1 Inner TFoo| 0 ", "19 Create TFoo| 200 "}},
    {"a definition with the register directive is tagged",
     "procedure X; register;\nbegin\nend;\nfunction Y: Integer; cdecl; register;\nbegin\nend;\n",
     {"1 X | 0 ", "19 Y | 0 Integer"}},
    {"a generic class is a class, and the class after it keeps its methods",
     "type\n  generic TList<T> = class\n    procedure Add(Item: T);\n  end;\n"
     "  TNext = class(TObject)\n    procedure Go;\n  end;\n",
     {"9 TList | 0 ", "36 Add TList| 1000 |Item:T", "end 4", "9 TNext | 0 ",
      "parents TNext<TObject", "36 Go TNext| 1000 ", "end 7"}},
    {"type parameters with constraints, a generic record and a generic method body",
     "type\n  TPair<K; V: class, constructor> = record\n    Key: K;\n  end;\n"
     "  generic TBox<T> = class(TObject) end;\n"
     "implementation\nprocedure TBox<T>.Put(X: T);\nbegin\nend;\n",
     {"6 TPair | 0 ", "16 Key TPair| 1000 K", "end 4", "9 TBox | 0 ", "parents TBox<TObject",
      "end 5", "1 Put TBox| 0 |X:T"}},
    {"Objective-C classes, categories and protocols are class types",
     "type\n  NSView = objcclass external (NSResponder)\n  public\n"
     "    procedure drawRect (rect: NSRect); message 'drawRect:';\n  end;\n"
     "  NSFoo = objccategory external name 'Foo' (NSObject)\n    function foo: id; message 'foo';\n"
     "  end;\n  NSCopying = objcprotocol external name 'NSCopying'\n  required\n"
     "    function copy: id; message 'copy';\n  end;\n"
     "  NSLater = objcclass external;\n  TAfter = class\n    procedure Go;\n  end;\n",
     {"9 NSView | 0 ", "parents NSView<NSResponder", "36 drawRect NSView| 1000 |rect:NSRect",
      "end 5", "9 NSFoo | 0 ", "parents NSFoo<NSObject", "2 foo NSFoo| 1000 id", "end 8",
      "12 NSCopying | 0 ", "2 copy NSCopying| 1000 id", "end 12", "9 TAfter | 0 ",
      "36 Go TAfter| 1000 ", "end 16"}},
    {"constructors, destructors, virtual, abstract and access sections",
     "type TShape = class(TObject)\n private\n  FArea: Double;\n protected\n"
     "  procedure Draw; virtual; abstract;\n public\n  constructor Create(const A: Double);\n"
     "  destructor Destroy; override;\nend;\n",
     {"9 TShape | 0 ", "parents TShape<TObject", "16 FArea TShape| 1008 Double",
      "36 Draw TShape| 1045 ", "2 Create TShape| 1200 |const A:Double",
      "36 Destroy TShape| 3000 ", "end 9"}},
    {"a record with a variant part: tag field, first and further variants, nested case",
     "type TRec = record\n  Kind: Byte;\n  case Tag: Integer of\n    0: (A: Integer);\n"
     "    1: (B, C: Real; case Boolean of True: (D: Char); False: (E: Word));\n"
     "    Two, Three: (F: Byte);\nend;\n",
     {"6 TRec | 0 ", "16 Kind TRec| 1000 Byte", "16 Tag TRec| 1000 Integer",
      "16 A TRec| 1000 Integer", "16 B TRec| 1000 Real", "16 C TRec| 1000 Real",
      "16 Boolean TRec| 1000 ", "16 D TRec| 1000 Char", "16 E TRec| 1000 Word",
      "16 F TRec| 1000 Byte", "end 7"}},
    {"a forward class declaration gives nothing; class of gives a typedef",
     "type TFoo = class;\n  TFooClass = class of TFoo;\n",
     {"4 TFooClass | 0 TFoo"}},
    {"an interface type with its GUID",
     "type IFoo = interface(IUnknown)\n  ['{00000000-0000-0000-0000-000000000000}']\n"
     "  function Bar: Integer; stdcall;\nend;\n",
     {"12 IFoo | 0 '{00000000-0000-0000-0000-000000000000}'", "parents IFoo<IUnknown",
      "2 Bar IFoo| 1000 Integer", "end 4"}},
    {"external procedures are prototypes with flag 0x40000",
     "procedure Beep; external 'kernel32.dll';\n",
     {"36 Beep | 40000 "}},
};

// Whole lists are compared, so a missing event, an extra one or a changed order fails the row just
// as a wrong field does.
TEST(PascalParser, EveryCaseGivesExactlyItsDeclarations) {
    for (const Case& c : kCases) {
        // EXPECT rather than ASSERT lets the loop go on after a failing row, so one run shows
        // every row that differs.
        EXPECT_EQ(ParseEvents(c.source), c.want) << c.what;
    }
}

TEST(PascalParser, KeywordsIgnoreCase) {
    // Only the keywords are matched without case; the names come back as spelled, "Up" and
    // "Mixed". The second tag also depends on BEGIN and END being recognised, since they delimit
    // the body that has to be skipped first.
    EXPECT_EQ(ParseEvents("PROCEDURE Up; BEGIN END;\nProcedure Mixed; Begin End;\n"),
              (Events{"1 Up | 0 ", "1 Mixed | 0 "}));
}

TEST(PascalParser, IdentifiersAreCutAtTheTokenLimit) {
    // Well over the 1023 characters that are kept, so 977 of them must be read and dropped.
    const std::string long_name(2000, 'n');
    testing::RecordingSink sink;
    const std::string text =
        "procedure " + long_name + "; begin end;\nprocedure After; begin end;\n";
    // The returned strings are ignored here: the sink keeps each tag's separate fields, and the
    // start offset checked below is not part of the event text.
    ParseEvents(text, false, 0, &sink);
    // ASSERT, because the lines below index both tags and would read past the end of a shorter
    // list.
    ASSERT_EQ(sink.tags.size(), 2u);
    EXPECT_EQ(sink.tags[0].name, std::string(1023, 'n'));
    // Its start offset is the name's real start, whatever was kept of it.
    EXPECT_EQ(sink.tags[1].name, "After");
    // A procedure's start is its keyword, not its name. The first line takes 10 + 2000 + 13
    // characters, so the expected offset is 2023. Counting only the kept characters would give
    // 1046, which is how this shows that the dropped ones still move the position.
    EXPECT_EQ(sink.tags[1].start.offset, int64_t(text.find("procedure After")));
}

TEST(PascalParser, PositionsAreLinesAndOffsetsOfTheSource) {
    const std::string text = "unit U;\ninterface\ntype\n  TFoo = class\n    X: Integer;\n  end;\n"
                             "implementation\nend.\n";
    testing::RecordingSink sink;
    ParseEvents(text, false, 0, &sink);
    ASSERT_EQ(sink.tags.size(), 3u);
    // Index 0 is the unit's own tag, so the class is at 1 and its field at 2.
    const testing::RecordedTag& cls = sink.tags[1];
    EXPECT_EQ(cls.name, "TFoo");
    EXPECT_EQ(cls.start, (SourcePosition{4, int64_t(text.find("TFoo"))}));
    EXPECT_TRUE(cls.opens_context);
    const testing::RecordedTag& field = sink.tags[2];
    EXPECT_EQ(field.start, (SourcePosition{5, int64_t(text.find("X:"))}));
    EXPECT_EQ(field.end, (SourcePosition{5, int64_t(text.find(";\n  end"))+ 1}));
}

TEST(PascalParser, LocalsAreTheParametersAndLocalDeclarations) {
    // Each kind of local appears once: a const group of two names, a var parameter, a constant, a
    // var list, a nested procedure, and a label inside the statement block. Next follows to show
    // where the listing stops.
    const char* source =
        "function Sum(const A, B: Integer; var C: Real): Integer;\n"
        "const Limit = 10;\nvar\n  I, J: Integer;\n"
        "  procedure Helper; begin end;\n"
        "begin\n  label 99;\nend;\nprocedure Next; var Z: Integer; begin end;\n";
    // With true as the second argument the parse reports the first procedure's insides and not the
    // procedure itself, so there is no tag for Sum. A and B share one group and both get flag 10
    // from const, while the var parameter C has 0. Z is absent because it belongs to Next.
    EXPECT_EQ(ParseEvents(source, true),
              (Events{"23 A | 10 Integer", "23 B | 10 Integer", "23 C | 0 Real",
                      "18 Limit | 0 10", "17 I | 0 Integer", "17 J | 0 Integer",
                      "1 Helper | 0 ", "11 99 | 0 "}));
    // A prototype has no locals beyond its parameters.
    EXPECT_EQ(ParseEvents("procedure P(X: Byte); forward;\nvar G: Integer;\n", true),
              (Events{"23 X | 0 Byte"}));
}

// Nesting deeper than the parser enters still ends, with the outer declarations reported.
TEST(PascalParser, DeepNestingIsBoundedAndTheParseEnds) {
    // Each header opens a procedure inside the one before, and a single body closes the text, so
    // nearly all of the 5000 levels are left unfinished when the input ends.
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "procedure P; ";
    nested += "begin end;";
    const Events procedures = ParseEvents(nested);
    // Only a non-empty result is asked for, so the depth limit can change without touching this
    // test. Returning at all is the other half of the check, as unbounded recursion could exhaust
    // the stack.
    EXPECT_FALSE(procedures.empty());
    std::string records = "type T = ";
    // Here the nesting comes through field types: the type of each A is another record, and no
    // "end" ever closes one.
    for (int i = 0; i < 5000; ++i) records += "record A: ";
    EXPECT_FALSE(ParseEvents(records).empty());
    std::string units;
    for (int i = 0; i < 5000; ++i) units += "unit U; ";
    // The count is exact this time: one event for each unit header, with none lost to a depth
    // limit and no context end for units that are never closed.
    EXPECT_EQ(ParseEvents(units).size(), 5000u);
}

}  // namespace
}  // namespace pasdig
