// Operators and string built-ins run from assembled listings through the opcode table.
#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "machine.h"

using namespace ::common;
using namespace ::platform;

namespace {

// Small p-code procedures are run with arguments from C++, and their results are read back from
// rc. Run gives the result only when rc holds an integer and -99999 otherwise, so results that are
// texts are checked with Text(kRcCell) after the run. In the listings, parameters are numbered
// from 0 and locals from 16. Successful runs must leave no message box, and a run that halts must
// leave one box and no open frame.
constexpr const char* kArithmetic = R"(
proc add params 2
    push_var 0
    push_var 1
    add
    return
endproc
proc divide params 2
    push_var 0
    push_var 1
    div
    return
endproc
proc int_quotient params 2
    push_var 0
    push_var 1
    idiv
    return
endproc
proc wrap_divide params 2
    push_var 0
    push_var 1
    int_div
    return
endproc
proc power params 2
    push_var 0
    push_var 1
    pow
    return
endproc
; 1 + 2 + ... + n with the wrapping increment and a numeric compare-and-branch
proc sum params 1 locals 2
    push_short 0
    store 16
    push_short 1
    store 17
loop:
    push_var 17
    push_var 0
    jgt done
    push_var 16
    push_var 17
    add
    store 16
    int_inc 17
    jump loop
done:
    push_var 16
    return
endproc
; x op= y with the operator byte given as a number
proc plus_assign params 2
    push_var 1
    op_assign 43 0
    push_var 0
    return
endproc
proc less params 2
    push_var 0
    push_var 1
    jlt yes
    push_short 0
    return
yes:
    push_short 1
    return
endproc
proc string_greater params 2
    push_var 0
    push_var 1
    jsgt yes
    push_short 0
    return
yes:
    push_short 1
    return
endproc
)";

TEST(OperatorListings, ArithmeticKeepsIntegersWhileExact) {
    Machine m;
    ASSERT_TRUE(m.Load(kArithmetic));
    // 1073741823 is 2^30 - 1 and still comes back as an integer cell. One more, 2^30, is kept
    // exactly but as decimal text.
    EXPECT_EQ(m.Run("add", {1073741822, 1}), 1073741823);
    m.Run("add", {1073741823, 1});
    EXPECT_EQ(Cell(&m.memory.vm, kRcCell).type, kCellString);
    EXPECT_EQ(m.Text(kRcCell), "1073741824");
    // A text that reads as a number takes part in the addition, and the result is an integer
    // again.
    EXPECT_EQ(m.Run("add", {std::string("10"), 5}), 15);
    m.Run("divide", {1, 3});
    EXPECT_EQ(m.Text(kRcCell), "0." + std::string(32, '3'));
    // The true quotient is 2^31, one more than an int32_t can hold. idiv gives it as text, while
    // int_div wraps around to INT32_MIN.
    m.Run("int_quotient", {INT32_MIN, -1});
    EXPECT_EQ(m.Text(kRcCell), "2147483648");
    EXPECT_EQ(m.Run("wrap_divide", {INT32_MIN, -1}), INT32_MIN);
    m.Run("power", {-2, -1});
    EXPECT_EQ(m.Text(kRcCell), "-0.5");
    // The loop leaves when the counter reaches 101, after adding 1 to 100: 100 * 101 / 2 = 5050.
    EXPECT_EQ(m.Run("sum", {100}), 5050);
    // 1.5 + 1 is not an integer, so Run reports -99999 and the value has to be read as text.
    EXPECT_EQ(m.Run("plus_assign", {std::string("1.5"), 1}), -99999);
    EXPECT_EQ(m.Text(kRcCell), "2.5");
    EXPECT_TRUE(m.host.boxes.empty());
    // Arguments and intermediate values of all the runs above must be off the stack by now.
    EXPECT_EQ(m.in.StackTop(), 0);
}

TEST(OperatorListings, ComparisonsMixNumbersAndTexts) {
    Machine m;
    ASSERT_TRUE(m.Load(kArithmetic));
    // As numbers 9 is less than 10; as texts "9" would come after "10".
    EXPECT_EQ(m.Run("less", {std::string("9"), std::string("10")}), 1);
    // Numerically equal, so not less. A text comparison would put "5" before the longer "5.0" and
    // answer 1.
    EXPECT_EQ(m.Run("less", {std::string("5"), std::string("5.0")}), 0);
    EXPECT_EQ(m.Run("less", {std::string("abc"), std::string("abd")}), 1);
    // A very small negative number must not be rounded to zero before it is compared.
    EXPECT_EQ(m.Run("less", {std::string("-1E-40"), 0}), 1);
    // jsgt compares the same pair as texts, where '9' is greater than '1', the opposite of the
    // numeric order.
    EXPECT_EQ(m.Run("string_greater", {std::string("9"), std::string("10")}), 1);
    EXPECT_TRUE(m.host.boxes.empty());
}

TEST(OperatorListings, AnInvalidNumberHaltsTheMacro) {
    Machine m;
    ASSERT_TRUE(m.Load(kArithmetic));
    // The procedure never reaches its return; the halt puts the error code into rc, where Run
    // picks it up.
    EXPECT_EQ(m.Run("add", {std::string("abc"), 1}), kErrInvalidNumberArgument);
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_NE(m.host.boxes[0].text.find("Invalid number argument"), std::string::npos);
    EXPECT_EQ(m.in.frames.depth, 0);
}

// In group1 the search has to run first: its own position is dropped, and the second pos asks for
// "S1", the start of group 1 in that last search. In the parse procedures the number after
// parse_piece says how many variables follow in the .word line, and 0 stores nothing.
constexpr const char* kStrings = R"(
proc substr4 params 4
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    substr 4
    return
endproc
; the start of tagged group 1 of a U-syntax search
proc group1 params 2
    push_var 0
    push_var 1
    push_short 1
    push_str "U"
    pos 4
    drop
    push_str "S1"
    pos 1
    return
endproc
proc centre params 2
    push_var 0
    push_var 1
    center 2
    return
endproc
proc append params 2
    push_var 1
    append 0
    push_var 0
    return
endproc
; parse s with the template: first "=" rest; the answer is first|rest
proc parse_pair params 1 locals 2
    push_var 0
    parse 1
    parse_piece 1
    .word 16
    push_str "="
    push_str ""
    parse_pattern
    parse_piece 1
    .word 17
    parse_piece 0
    parse 0
    push_var 16
    push_str "|"
    concat
    push_var 17
    concat
    return
endproc
; a pattern element of a parse template with no parse around it, with its arguments and without
proc lone_pattern
    push_str "="
    push_str ""
    parse_pattern
    push_short 0
    return
endproc
proc bare_pattern
    parse_pattern
    push_short 0
    return
endproc
; parse s into two variables: the first word and the rest
proc parse_words params 1 locals 2
    push_var 0
    parse 1
    parse_piece 2
    .word 16 17
    parse_piece 0
    parse 0
    push_var 16
    push_str "|"
    concat
    push_var 17
    concat
    return
endproc
)";

TEST(StringListings, BuiltinsRunFromTheirCells) {
    Machine m;
    ASSERT_TRUE(m.Load(kStrings));
    // From position 2 only "bc" is left, so two pad characters fill it up to length 4.
    m.Run("substr4", {std::string("abc"), 2, 4, std::string("x")});
    EXPECT_EQ(m.Text(kRcCell), "bcxx");
    EXPECT_EQ(m.Run("group1", {std::string("(b+)c"), std::string("abbcd")}), 2);
    // Three blanks are to be shared out, and the odd one goes to the right.
    m.Run("centre", {std::string("abc"), 6});
    EXPECT_EQ(m.Text(kRcCell), " abc  ");
    // The integer in the variable is turned into text before the append.
    m.Run("append", {12, std::string("ab")});
    EXPECT_EQ(m.Text(kRcCell), "12ab");
    m.Run("parse_pair", {std::string("key=value")});
    EXPECT_EQ(m.Text(kRcCell), "key|value");
    // The first variable takes one word, the last takes the rest with its inner blanks, but not
    // the blank that ended the first word.
    m.Run("parse_words", {std::string("a b c d")});
    EXPECT_EQ(m.Text(kRcCell), "a|b c d");
    // Without a "=" in the subject, the first variable takes all of it and the second is empty.
    // The integer argument is parsed as its decimal text.
    m.Run("parse_pair", {12345});
    EXPECT_EQ(m.Text(kRcCell), "12345|");
    EXPECT_TRUE(m.host.boxes.empty());
    EXPECT_EQ(m.in.StackTop(), 0);
}

// A pattern element run where no parse is going on (damaged or hand-made p-code) halts the macro
// with a run-time error instead of reading a subject that is not there.
TEST(StringListings, APatternOutsideAParseHalts) {
    for (const char* proc : {"lone_pattern", "bare_pattern"}) {
        // A new machine for each procedure, so that the box count of 1 belongs to this halt alone.
        Machine m;
        ASSERT_TRUE(m.Load(kStrings));
        EXPECT_LT(m.Run(proc), 0) << proc;
        EXPECT_EQ(m.host.boxes.size(), 1u) << proc;
        EXPECT_EQ(m.in.frames.depth, 0) << proc;
        // The machine goes on working afterwards.
        m.Run("parse_pair", {std::string("key=value")});
        // A full parse after the halt shows that the failed pattern left no parse state behind to
        // disturb it.
        EXPECT_EQ(m.Text(kRcCell), "key|value") << proc;
    }
}

TEST(StringListings, ABadStartHaltsWithInvalidArgument) {
    Machine m;
    ASSERT_TRUE(m.Load(kStrings));
    // Positions count from 1, so a start of 0 is an error and is not moved to the first character.
    EXPECT_EQ(m.Run("substr4", {std::string("abc"), 0, 1, std::string("x")}), kErrInvalidArgument);
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_EQ(m.in.frames.depth, 0);
}

}  // namespace
