// The operator cells' inline integer paths against the full built-ins, on the same operands:
// the result (type and text), what stays on the stack, what was reported, and for the
// compare-and-branch cells where ip ends up.
#include <random>
#include <string>
#include <vector>

#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/operators.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "value_fixture.h"

namespace engine {

namespace {

class OperatorCellsTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        in.break_checking = false;  // no host to ask about the break key
    }

    // An operand as the program would push it: an integer, a text, or a reference to a
    // variable holding the integer.
    struct Operand {
        int32_t value;
        char form;  // 'i' integer, 's' text, 'r' reference
    };

    void Push(const Operand& o) {
        if (o.form == 'i') {
            PushInt(&vm, o.value);
        } else if (o.form == 's') {
            const std::string text = std::to_string(o.value);
            PushBytes(&vm, text.data(), int32_t(text.size()));
        } else {
            PushReference(&vm, Int(o.value));
        }
    }

    // Everything observable after one operation, the stack emptied afterwards.
    std::string Outcome(int32_t depth_before) {
        std::string out = "depth " + std::to_string(StackDepth(&vm) - depth_before);
        if (StackDepth(&vm) > depth_before) {
            const int32_t top = StackTopCell(&vm);
            out += " type " + std::to_string(Cell(&vm, top).type) + " " + Text(top);
        }
        out += " reports";
        for (int32_t code : reports) out += " " + std::to_string(code);
        out += " halts";
        for (int32_t code : halts) out += " " + std::to_string(code);
        reports.clear();
        halts.clear();
        vm.stack.position = depth_before;
        return out;
    }

    std::string ByCell(const char* name, const Operand& a, const Operand& b) {
        const int32_t depth = StackDepth(&vm);
        Push(a);
        Push(b);
        // The branch offset of the compare cells: 6 bytes forward from the offset itself (the
        // array reaches that far, so the taken branch lands inside it).
        const uint8_t code[7] = {6, 0};
        in.frame->ip = code;
        kOpcodeTable[FindOpcodeByName(name)].handler(in);
        std::string out = Outcome(depth);
        if (name[0] == 'j') out += in.frame->ip == code + 6 ? " taken" : " not taken";
        return out;
    }

    std::string ByBuiltin(const char* name, const Operand& a, const Operand& b) {
        const int32_t depth = StackDepth(&vm);
        Push(a);
        Push(b);
        const std::string op = name;
        bool taken = false;
        if (op == "add") {
            BuiltinAdd(&vm);
        } else if (op == "sub") {
            BuiltinSubtract(&vm);
        } else if (op == "mod") {
            BuiltinRemainder(&vm);
        } else {
            BuiltinCompareBranch(&vm, FindOpcodeByName(name), &taken);
        }
        std::string out = Outcome(depth);
        if (name[0] == 'j') out += taken ? " taken" : " not taken";
        return out;
    }

    // The cell the running frame's operand 0 names (a reference in the slot followed).
    int32_t VariableCellOf() { return in.VariableCell(0); }

    Interpreter in{nullptr, &vm, nullptr};
};

TEST_F(OperatorCellsTest, IntegerPathsMatchTheBuiltIns) {
    const char* const kCells[] = {"add", "sub", "mod", "jeq", "jne", "jlt", "jgt", "jle", "jge"};
    std::vector<int32_t> values = {0,
                                   1,
                                   -1,
                                   7,
                                   -7,
                                   kSmallIntegerLimit,
                                   kSmallIntegerLimit + 1,
                                   -kSmallIntegerLimit,
                                   -kSmallIntegerLimit - 1,
                                   INT32_MAX,
                                   INT32_MIN};
    std::mt19937 random(11);
    for (int i = 0; i < 40; ++i) values.push_back(int32_t(random()));
    for (int i = 0; i < 20; ++i) values.push_back(int32_t(random() % 2001) - 1000);
    const char forms[] = {'i', 's', 'r'};
    for (const char* cell : kCells) {
        for (int32_t a : values) {
            for (int32_t b : values) {
                const Operand left{a, forms[uint32_t(a) % 3]};
                const Operand right{b, forms[uint32_t(b) / 3 % 3]};
                for (const Operand& l : {Operand{a, 'i'}, left}) {
                    for (const Operand& r : {Operand{b, 'i'}, right}) {
                        ASSERT_EQ(ByCell(cell, l, r), ByBuiltin(cell, l, r))
                            << cell << " " << a << l.form << " " << b << r.form;
                    }
                }
            }
        }
    }
}

TEST_F(OperatorCellsTest, TheWrappingIncrementMatchesTheBuiltIn) {
    const uint8_t kSlot0[2] = {0, 0};  // operand 0: the frame's first slot
    for (int32_t value : {0, -1, 41, INT32_MAX, kSmallIntegerLimit}) {
        for (char form : {'i', 's', 'r'}) {
            std::string results[2];
            for (int route = 0; route < 2; ++route) {
                Push(Operand{value, form});
                in.frame->argument_base = StackDepth(&vm);
                const int32_t variable = VariableCellOf();
                if (route == 0) {
                    in.frame->ip = kSlot0;
                    kOpcodeTable[FindOpcodeByName("int_inc")].handler(in);
                } else {
                    BuiltinIntIncrement(&vm, variable);
                }
                results[route] = Text(Deref(&vm, variable)) + " type " +
                                 std::to_string(Cell(&vm, Deref(&vm, variable)).type);
                vm.stack.position = 0;
            }
            EXPECT_EQ(results[0], results[1]) << value << form;
        }
    }
}

}  // namespace

}  // namespace engine
