/*
 * Runs the operator built-ins directly on the value stack, without an interpreter, and checks what
 * each leaves behind. Most tests walk a table of cases: push the operands or make a variable, call
 * the built-in, then compare the result, the reported codes and the stack depth. In the case texts
 * a leading "#" stands for an integer cell and its absence for a text cell, so "#15" and "15" are
 * different results. Errors show up in two lists, reports and halts, and which one is filled is
 * part of what is tested. Both lists accumulate within a test unless it clears them.
 */
#include "engine/macro/core/operators.h"

#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "value_fixture.h"

namespace engine {

namespace {

class Operators : public ValuesTest {
  protected:
    // What the reports should hold for a table's report column (0: nothing).
    static std::vector<int32_t> Reported(int32_t code) {
        // Comparing whole vectors also catches an error that is reported twice, or a second code
        // next to the expected one.
        return code == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{code};
    }
};

TEST_F(Operators, BinaryOperatorsKeepIntegersWhileExactAndFallBackToText) {
    struct Case {
        // A std::function lets plain built-ins share the table with lambdas that fix the extra
        // flag of BuiltinShift and BuiltinConcat.
        std::function<int(ValueMemory*)> op;
        std::string left, right;
        std::string result;  // empty: an error was reported and nothing pushed
        int32_t report;
    };
    // The rows sit on the edges where the result changes type. A sum of 1073741823 is still an
    // integer and 1073741824 becomes text; 9999 * 9999 stays an integer and 10000 * 10000 does
    // not. BuiltinDivide gives text even for 6 / 3, while BuiltinIntQuotient gives an integer if
    // the quotient fits. Text operands that spell integers can still give an integer, as "10" + 5
    // does. Shifting 1 left by 32 gives 0, and by -1 the same as by 31.
    const std::vector<Case> cases = {
        {BuiltinAdd, "#1073741822", "#1", "#1073741823", 0},
        {BuiltinAdd, "#1073741823", "#1", "1073741824", 0},
        {BuiltinAdd, "10", "#5", "#15", 0},
        {BuiltinAdd, "1.5", "#1", "2.5", 0},
        {BuiltinAdd, "abc", "#1", "", kErrInvalidNumberArgument},
        {BuiltinSubtract, "#-1073741822", "#1073741822", "#-2147483644", 0},
        {BuiltinSubtract, "#-2147483648", "#1", "-2147483649", 0},
        {BuiltinMultiply, "#9999", "#9999", "#99980001", 0},
        {BuiltinMultiply, "#10000", "#10000", "100000000", 0},
        {BuiltinMultiply, "12", "34", "#408", 0},
        {BuiltinMultiply, "1.5", "#2", "3.0", 0},
        {BuiltinDivide, "#6", "#3", "2", 0},
        {BuiltinDivide, "#7", "#2", "3.5", 0},
        {BuiltinDivide, "#1", "#3", "0." + std::string(32, '3'), 0},
        {BuiltinDivide, "#7", "#0", "", kErrDivideByZero},
        {BuiltinIntQuotient, "#7", "#2", "#3", 0},
        {BuiltinIntQuotient, "#-2147483648", "#-1", "2147483648", 0},
        {BuiltinIntQuotient, "7.5", "#2", "3", 0},
        {BuiltinIntQuotient, "#7", "#0", "", kErrDivideByZero},
        {BuiltinRemainder, "#-7", "#2", "#-1", 0},
        {BuiltinRemainder, "#-2147483648", "#-1", "#0", 0},
        {BuiltinRemainder, "7.5", "-2", "1.5", 0},
        {BuiltinPower, "#-2", "#-1", "-0.5", 0},
        {BuiltinPower, "#0", "#-1", "", kErrDivideByZero},
        // An overflow still delivers its text, then reports.
        {BuiltinMultiply, "1E999999999", "1E1", "1E+1000000000", kErrNumericOverflow},
        {[](ValueMemory* m) { return BuiltinShift(m, false); }, "#1", "#32", "#0", 0},
        {[](ValueMemory* m) { return BuiltinShift(m, false); }, "#-1", "#1", "#-2", 0},
        {[](ValueMemory* m) { return BuiltinShift(m, false); }, "#1", "#-1", "#-2147483648", 0},
        {[](ValueMemory* m) { return BuiltinShift(m, false); }, "#1073741824", "#1", "#-2147483648",
         0},
        {[](ValueMemory* m) { return BuiltinShift(m, true); }, "#-8", "#40", "#-1", 0},
        {[](ValueMemory* m) { return BuiltinShift(m, true); }, "#-8", "#1", "#-4", 0},
        {[](ValueMemory* m) { return BuiltinShift(m, true); }, "16", "15E-1", "",
         kErrInvalidNumberArgument},
        {[](ValueMemory* m) { return BuiltinShift(m, true); }, "16", " 2 ", "#4", 0},
        {[](ValueMemory* m) { return BuiltinConcat(m, false); }, "ab", "#12", "ab12", 0},
        {[](ValueMemory* m) { return BuiltinConcat(m, true); }, "ab", "#12", "12ab", 0},
        {[](ValueMemory* m) { return BuiltinConcat(m, false); }, "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.left + "' '" + c.right + "' -> " + c.result);
        reports.clear();
        Push("#99");  // an entry below the operands that must stay
        Push(c.left);
        Push(c.right);
        // The status is ignored here; failure is judged by the reports and the stack depth.
        c.op(&vm);
        EXPECT_EQ(reports, Reported(c.report));
        // An empty result alone does not mean failure: joining two empty texts pushes an empty
        // text and reports nothing. The overflow row is the opposite case, with both a report and
        // a pushed text.
        const bool pushed = !c.result.empty() || c.report == 0;
        // Both operands are consumed either way, so the depth is the entry below plus the result,
        // or that entry alone after an error.
        ASSERT_EQ(StackDepth(&vm), pushed ? 2 : 1);
        if (pushed) {
            EXPECT_EQ(Top(), c.result);
        }
        while (StackDepth(&vm) > 0) PopCell(&vm);
    }
}

TEST_F(Operators, ValueToDecimalReadsIntegersExactlyAndParsesStrings) {
    DecimalNumber n;
    int32_t room = 0;
    ASSERT_EQ(ValueToDecimal(&vm, Int(INT32_MIN), &n, kDecimalPrecision, &room), 0);
    EXPECT_EQ(n.sign, -1);
    // The magnitude of INT32_MIN is one more than INT32_MAX, so it is held unsigned with the sign
    // kept apart.
    EXPECT_EQ(MantissaValue(n), DecimalU128(2147483648u));
    // The ten digits of 2147483648 and a room of 22 add up to 32, the number of digits the 1 / 3
    // case above expects.
    EXPECT_EQ(room, 22);
    const int32_t text = Str(" 1.50 ");
    // The text is passed through a reference, so the conversion has to follow it to the cell
    // behind.
    PushReference(&vm, text);
    ASSERT_EQ(ValueToDecimal(&vm, StackTopCell(&vm), &n, kDecimalPrecision, &room), 0);
    // Surrounding blanks are skipped but the trailing zero counts: " 1.50 " is 150 with exponent
    // -2, not 15 with exponent -1.
    EXPECT_EQ(MantissaValue(n), DecimalU128(150));
    EXPECT_EQ(n.exponent, -2);
    // The text is well formed and only its exponent is too large, so the code differs from that
    // for "x".
    EXPECT_EQ(ValueToDecimal(&vm, Str("1E1000000001"), &n, kDecimalPrecision, &room),
              kErrNumericOverflow);
    EXPECT_EQ(ValueToDecimal(&vm, Str("x"), &n, kDecimalPrecision, &room),
              kErrInvalidNumberArgument);
    // A new cell that was given no value is refused, not read as zero.
    EXPECT_EQ(ValueToDecimal(&vm, NewCell(), &n, kDecimalPrecision, &room),
              kErrInvalidNumberArgument);
}

TEST_F(Operators, FastPathsOverwriteTheLeftEntryNotTheVariableBehindIt) {
    const int32_t variable = Int(40);
    PushReference(&vm, variable);
    Push("#2");
    // The left operand is a reference, and the sum must replace that stack entry. Writing through
    // the reference would turn the variable from 40 into 42.
    ASSERT_EQ(BuiltinAdd(&vm), 0);
    EXPECT_EQ(StackDepth(&vm), 1);
    EXPECT_EQ(Top(), "#42");
    EXPECT_EQ(Shown(variable), "#40");

    // The 42 from the addition is still on the stack below this entry; Top looks only at the
    // newest one.
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinNegate(&vm), 0);
    EXPECT_EQ(Top(), "#-40");
    EXPECT_EQ(Shown(variable), "#40");
}

TEST_F(Operators, UnaryMinusAndComplement) {
    struct Case {
        bool complement;
        std::string value, result;
        int32_t report;
    };
    // Negating -2147483648 does not fit 32 bits, so the result becomes text. The complement of n
    // is -n - 1, which takes 7 to -8, and it gives an integer even for a text operand.
    const Case cases[] = {
        {false, "#5", "#-5", 0},
        {false, "#-2147483648", "2147483648", 0},
        {false, "1.5", "-1.5", 0},
        {false, "-0.25", "0.25", 0},
        {false, "abc", "", kErrInvalidNumberArgument},
        {true, "#0", "#-1", 0},
        {true, "7", "#-8", 0},
        {true, "x", "", kErrInvalidNumberArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        reports.clear();
        Push(c.value);
        c.complement ? BuiltinComplement(&vm) : BuiltinNegate(&vm);
        EXPECT_EQ(reports, Reported(c.report));
        // A refused operand is still taken off the stack, with nothing pushed in its place.
        ASSERT_EQ(StackDepth(&vm), c.report == 0 ? 1 : 0);
        if (c.report == 0) {
            EXPECT_EQ(Top(), c.result);
        }
        while (StackDepth(&vm) > 0) PopCell(&vm);
    }
}

TEST_F(Operators, IntegerOnlyOperatorsWrapWithoutTrapping) {
    struct Case {
        int32_t cell;
        std::string left, right;
        int32_t result;
    };
    // The cell number selects the operator. Results keep the low 32 bits: 65536 * 65536 is 2 to
    // the 32nd and leaves 0. Dividing INT32_MIN by -1 must give INT32_MIN again, although the
    // plain C++ division would overflow. Division drops the fraction towards zero, so -7 / 2 is
    // -3. In bits 12 is 1100 and 10 is 1010, hence 8 for cell 25 and 6 for cell 26.
    const Case cases[] = {
        {20, "#65536", "#65536", 0},
        {20, "#-3", " 7 ", -21},
        {21, "#2147483647", "#1", INT32_MIN},
        {22, "#-2147483648", "#-1", INT32_MIN},
        {22, "#-7", "#2", -3},
        {23, "#-2147483648", "#1", INT32_MAX},
        {24, "#12", "#3", 15},
        {25, "#12", "#10", 8},
        {26, "#12", "#10", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " " + c.left + " " + c.right);
        Push(c.left);
        Push(c.right);
        ASSERT_EQ(BuiltinIntArithmetic(&vm, c.cell), 0);
        EXPECT_EQ(Top(), "#" + std::to_string(c.result));
        PopCell(&vm);
    }
    Push("#1");
    Push("#0");
    EXPECT_EQ(BuiltinIntArithmetic(&vm, 22), kErrDivideByZero);
    // A zero divisor in integer arithmetic lands in halts, whereas BuiltinDivide and
    // BuiltinIntQuotient put the same code in reports.
    EXPECT_EQ(halts, std::vector<int32_t>{kErrDivideByZero});
    EXPECT_EQ(StackDepth(&vm), 0);
    Push("#1");
    Push("1.5");
    EXPECT_NE(BuiltinIntArithmetic(&vm, 21), 0);
    // Reports were not cleared in this test, so the single entry also shows that neither the
    // wrapping cases nor the zero divisor reported anything.
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
}

TEST_F(Operators, IncrementAndDecrementVariables) {
    struct Case {
        int32_t cell;
        std::string value, result;
        int32_t report;
    };
    // Cells 97 and 98 move to text when the integer range ends and accept fractions: 2147483647
    // becomes the text 2147483648, and 2.5 becomes 3.5. Cells 118 and 119 wrap around instead and
    // refuse 2.5. A refused value stays in the variable as it was.
    const Case cases[] = {
        {97, "#5", "#6", 0},
        {97, "#2147483647", "2147483648", 0},
        {97, "2.5", "3.5", 0},
        {97, "abc", "abc", kErrInvalidNumberArgument},
        {98, "#-2147483648", "-2147483649", 0},
        {98, "10", "#9", 0},
        {118, "#2147483647", "#-2147483648", 0},
        {118, "5", "#6", 0},
        {118, "2.5", "2.5", kErrInvalidNumberArgument},
        {119, "#-2147483648", "#2147483647", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " " + c.value);
        reports.clear();
        const int32_t variable = Var(c.value);
        switch (c.cell) {
            case 97:
                BuiltinIncrement(&vm, variable);
                break;
            case 98:
                BuiltinDecrement(&vm, variable);
                break;
            case 118:
                BuiltinIntIncrement(&vm, variable);
                break;
            // Only cell 119 gets here; a case with another number would silently run the integer
            // decrement.
            default:
                BuiltinIntDecrement(&vm, variable);
                break;
        }
        EXPECT_EQ(Shown(variable), c.result);
        EXPECT_EQ(reports, Reported(c.report));
    }
}

TEST_F(Operators, CompoundAssignment) {
    struct Case {
        bool integer;  // cell 115 instead of 113
        uint8_t op;
        std::string variable, value, result;
        int32_t report;
    };
    // The same operands differ by form: 2147483647 + 1 becomes text in the general form and wraps
    // to -2147483648 in the integer form. The bit operators accept a text such as "12" but not
    // "1.5". The '%' row expects an unchanged variable and no report.
    const Case cases[] = {
        {false, '+', "10", "#5", "#15", 0},
        {false, '+', "#2147483647", "#1", "2147483648", 0},
        {false, '-', "1.5", "#2", "-0.5", 0},
        {false, '*', "#10000", "#10000", "100000000", 0},
        {false, '/', "#7", "#2", "3.5", 0},
        {false, 'I', "#7", "#2", "#3", 0},
        {false, '&', "12", "#10", "#8", 0},
        {false, '|', "#12", "3", "#15", 0},
        {false, '^', "#12", "#10", "#6", 0},
        {false, '&', "1.5", "#1", "1.5", kErrInvalidNumberArgument},
        {false, '+', "abc", "#1", "abc", kErrInvalidNumberArgument},
        {false, '/', "#1", "#0", "#1", kErrDivideByZero},
        {false, '%', "#7", "#2", "#7", 0},
        {true, '+', "#2147483647", "#1", "#-2147483648", 0},
        {true, '*', "5", "#3", "#15", 0},
        {true, '/', "#-2147483648", "#-1", "#-2147483648", 0},
        {true, 'I', "#-7", "#2", "#-3", 0},
        {true, '^', "#12", "#10", "#6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.op)) + " " + c.variable + " " + c.value);
        reports.clear();
        const int32_t variable = Var(c.variable);
        Push(c.value);
        c.integer ? BuiltinIntCompoundAssign(&vm, c.op, variable)
                  : BuiltinCompoundAssign(&vm, c.op, variable);
        // After an error the variable must keep its old value and type: 1 divided by 0 leaves the
        // integer 1.
        EXPECT_EQ(Shown(variable), c.result);
        EXPECT_EQ(reports, Reported(c.report));
        // The value on the right is consumed, also on failure, and no result is pushed: it goes to
        // the variable alone.
        EXPECT_EQ(StackDepth(&vm), 0);
    }
    // The integer form converts the variable first, so a zero divisor leaves it an integer.
    const int32_t variable = Str("7");
    Push("#0");
    EXPECT_EQ(BuiltinIntCompoundAssign(&vm, '/', variable), kErrDivideByZero);
    EXPECT_EQ(Shown(variable), "#7");
    // The loop clears reports but not halts, so one entry here also proves that no table row
    // halted, the general form's zero divisor included.
    EXPECT_EQ(halts, std::vector<int32_t>{kErrDivideByZero});
    Push("#1");
    EXPECT_EQ(BuiltinIntCompoundAssign(&vm, '+', Str("x")), kErrInvalidNumberArgument);
}

TEST_F(Operators, NumberTestsAndRounding) {
    const int32_t variable = Str(" 2.5 ");
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinRoundToInt(&vm), 0);
    // Unlike the arithmetic operators, rounding writes through the reference and changes the
    // variable itself. Halves go away from zero: 2.5 becomes 3, and -2.5 below becomes -3.
    EXPECT_EQ(Shown(variable), "#3");
    PopCell(&vm);
    Push("-2.5");
    ASSERT_EQ(BuiltinRoundToInt(&vm), 0);
    EXPECT_EQ(Top(), "#-3");
    PopCell(&vm);
    // This is a valid number but far beyond 32 bits, and it halts; the empty entry further down is
    // only reported.
    Push("1E20");
    EXPECT_EQ(BuiltinRoundToInt(&vm), kErrInvalidNumberArgument);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidNumberArgument});
    PopCell(&vm);
    PushEmpty(&vm);
    EXPECT_EQ(BuiltinRoundToInt(&vm), kErrInvalidNumberArgument);
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
    PopCell(&vm);

    struct Case {
        std::string value;
        int32_t isInt, isNumber;
    };
    // The integer test goes by spelling, not by value: "1E3" and "15E0" are whole numbers yet
    // count only as numbers. Blanks around the digits are allowed, and an empty text is neither.
    const Case cases[] = {
        {"#7", 1, 1},   {" -12 ", 1, 1}, {"1.5", 0, 1}, {"1E3", 0, 1},
        {"15E0", 0, 1}, {"abc", 0, 0},   {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Push(c.value);
        // The status is 0 whatever the answer; a text that is no number is a result of 0 here, not
        // an error.
        ASSERT_EQ(BuiltinIsInt(&vm), 0);
        EXPECT_EQ(Top(), "#" + std::to_string(c.isInt));
        PopCell(&vm);
        Push(c.value);
        ASSERT_EQ(BuiltinIsNumber(&vm), 0);
        EXPECT_EQ(Top(), "#" + std::to_string(c.isNumber));
        PopCell(&vm);
    }
    // The empty entry that rounding refuses is simply answered with 0.
    PushEmpty(&vm);
    ASSERT_EQ(BuiltinIsNumber(&vm), 0);
    EXPECT_EQ(Top(), "#0");
}

TEST_F(Operators, CompareAndBranchMixesNumbersAndTexts) {
    struct Case {
        int32_t cell;
        std::string left, right;
        bool taken;
    };
    // Cells 27 to 32 compare as numbers when both sides are numbers, so 10 is not below 9 and "5"
    // equals "5.0"; otherwise they compare texts and ignore a leading blank. Cells 33 to 38
    // compare the characters as they stand, so "10" comes before "9", and "5" differs from " 5 ".
    // In the last row the byte 0xE9 is 233 and sorts after "a", which is 97; as a signed char it
    // would sort before.
    const Case cases[] = {
        {29, "10", "9", false},  // numeric order
        {36, "10", "9", true},   // string order
        {27, "5", "5.0", true},
        {27, "5", " 5 ", true},
        {33, "5", " 5 ", false},
        {27, "abc", " abc", true},
        {29, "abc", "abd", true},
        {29, "#-1", "#1", true},
        {30, "#-2147483648", "#2147483647", false},
        {31, "1E40", "1.0E40", true},
        {32, "0.1", "0.10", true},
        {28, "#12", "12", false},
        {28, "ab", "abc", true},
        {34, "ab", "ab", false},
        {35, "b", "abc", true},
        {37, "abc", "abc", true},
        {38, "abd", "abc", false},
        {36, "\xe9", "a", false},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " '" + c.left + "' '" + c.right + "'");
        Push(c.left);
        Push(c.right);
        // Starting from the opposite of the expected answer makes a case fail if the built-in does
        // not set the flag.
        bool taken = !c.taken;
        const int status = c.cell <= 32 ? BuiltinCompareBranch(&vm, c.cell, &taken)
                                        : BuiltinStringCompareBranch(&vm, c.cell, &taken);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(taken, c.taken);
        // Cell 36 also leaves its answer on the stack as 1 or 0, and it must be popped before the
        // depth check that the other cells share.
        if (c.cell == 36) {
            ASSERT_EQ(StackDepth(&vm), 1);
            EXPECT_EQ(Top(), c.taken ? "#1" : "#0");
            PopCell(&vm);
        }
        EXPECT_EQ(StackDepth(&vm), 0);
    }
    // Nothing clears reports in the loop, so this one check covers all the cases.
    EXPECT_TRUE(reports.empty());
}

TEST_F(Operators, ArraysCompareOnlyForEquality) {
    const int32_t a = NewCell();
    const int32_t b = NewCell();
    // Both arrays get equal contents in separate cells, so the first comparison can only succeed
    // by looking at the elements. Index 1 is not set.
    for (int32_t array : {a, b}) {
        SetText(GetArrayElement(&vm, array, 0), "x");
        SetCellInt(&vm, GetArrayElement(&vm, array, 2), 7);
    }
    bool taken = false;
    PushReference(&vm, a);
    PushReference(&vm, b);
    ASSERT_EQ(BuiltinCompareBranch(&vm, 27, &taken), 0);
    EXPECT_TRUE(taken);
    // One differing element is enough to make the arrays unequal.
    SetCellInt(&vm, GetArrayElement(&vm, b, 2), 8);
    PushReference(&vm, a);
    PushReference(&vm, b);
    ASSERT_EQ(BuiltinCompareBranch(&vm, 28, &taken), 0);
    EXPECT_TRUE(taken);
    PushReference(&vm, a);
    Push("#1");
    // An array against a plain integer is simply unequal; the status stays 0.
    ASSERT_EQ(BuiltinCompareBranch(&vm, 27, &taken), 0);
    EXPECT_FALSE(taken);
    PushReference(&vm, a);
    PushReference(&vm, b);
    // Arrays have no order, so the less-than cell reports an invalid argument, and both references
    // still leave the stack.
    EXPECT_EQ(BuiltinCompareBranch(&vm, 29, &taken), kErrInvalidArgument);
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidArgument});
    EXPECT_EQ(StackDepth(&vm), 0);
}

}  // namespace

}  // namespace engine
