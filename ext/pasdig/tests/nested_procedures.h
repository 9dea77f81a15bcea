// A Pascal unit whose procedures nest two levels deep, with statements in each body: the
// library's own tests and the whole-program tests walk it alike.
#pragma once

namespace pasdig_test {

inline constexpr char kNestedProceduresUnit[] =
    "unit Deep;\n"
    "interface\n"
    "implementation\n"
    "procedure Outer;\n"
    "  procedure Middle(A: Integer);\n"
    "    procedure Inner;\n"
    "    begin\n"
    "    end;\n"
    "  var M: Integer;\n"
    "  begin\n"
    "    M := A;\n"
    "  end;\n"
    "  function Sibling: Integer;\n"
    "  begin\n"
    "  end;\n"
    "begin\n"
    "  Middle(1);\n"
    "end;\n"
    "function Last: Integer;\n"
    "begin\n"
    "end;\n"
    "end.\n";

}  // namespace pasdig_test
