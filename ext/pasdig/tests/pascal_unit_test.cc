// A whole unit as a project holds it (tests/data/shapes.pas) gives exactly its declarations:
// the module, its imports, constants, an enumeration, records with a variant part, a procedural
// type, two classes with fields, methods and properties, a global, the interface prototype and
// the implementation's definitions with a nested function, and the context ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recorded_parse.h"

namespace pasdig {
namespace {

std::string ReadFixture(const char* name) {
    std::ifstream in(std::string("tests/data/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string> kShapesDeclarations = {
    "15 Shapes | 0 ",
    "24 SysUtils | 0 ",
    "24 Classes | 0 ",
    "18 MaxShapes |Shapes 1000 100",
    "18 DefaultName |Shapes 1000 'shape'",
    "8 TShapeKind |Shapes 1000 ",
    "7 skCircle TShapeKind|Shapes 1000 0",
    "7 skSquare TShapeKind|Shapes 1000 1",
    "end 16",
    "6 TPoint2 |Shapes 1000 ",
    "16 X TPoint2|Shapes 1000 Double",
    "16 Y TPoint2|Shapes 1000 Double",
    "end 20",
    "6 TValue |Shapes 1000 ",
    "16 Kind TValue|Shapes 1000 TShapeKind",
    "16 Radius TValue|Shapes 1000 Double",
    "16 Side TValue|Shapes 1000 Double",
    "16 Corner TValue|Shapes 1000 TPoint2",
    "end 26",
    "4 TShapeEvent |Shapes 1000 procedure(Sender:TObject) of object",
    "9 TShape |Shapes 1000 ",
    "parents Shapes/TShape<TObject",
    "16 FName TShape|Shapes 1008 string",
    "16 FOnChange TShape|Shapes 1008 TShapeEvent",
    "2 GetArea TShape|Shapes 1049 Double",
    "36 Changed TShape|Shapes 1004 ",
    "2 Create TShape|Shapes 1200 |const AName:string",
    "36 Destroy TShape|Shapes 3000 ",
    "20 Name TShape|Shapes 1000 string read FName write FName",
    "20 Area TShape|Shapes 1000 Double read GetArea",
    "20 OnChange TShape|Shapes 1000 TShapeEvent read FOnChange write FOnChange",
    "end 43",
    "9 TCircle |Shapes 1000 ",
    "parents Shapes/TCircle<TShape",
    "16 FRadius TCircle|Shapes 1008 Double",
    "2 GetArea TCircle|Shapes 1008 Double",
    "20 Radius TCircle|Shapes 1000 Double read FRadius write FRadius",
    "end 51",
    "5 ShapeCount |Shapes 1000 Integer",
    "2 TotalArea |Shapes 1000 Double|const Shapes:array of TShape",
    "19 Create TShape|Shapes 200 |const AName:string",
    "1 Destroy TShape|Shapes 2000 ",
    "1 Changed TShape|Shapes 0 ",
    "19 GetArea TCircle|Shapes 0 Double",
    "19 AreaOf |Shapes 1000 Double|S:TShape",
    "19 TotalArea |Shapes 1000 Double|const Shapes:array of TShape",
    "end 104",
};

TEST(PascalUnit, AWholeUnitGivesExactlyItsDeclarations) {
    const std::string text = ReadFixture("shapes.pas");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(testing::ParseEvents(text), kShapesDeclarations);
}

// The same unit with CR LF line ends, and without a final line end, gives the same
// declarations at the same lines.
TEST(PascalUnit, LineEndsDoNotChangeTheDeclarations) {
    std::string text = ReadFixture("shapes.pas");
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(testing::ParseEvents(crlf), kShapesDeclarations);
    text.pop_back();
    EXPECT_EQ(testing::ParseEvents(text), kShapesDeclarations);
}

}  // namespace
}  // namespace pasdig
