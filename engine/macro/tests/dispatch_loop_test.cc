// The dispatch loop runs the hot cells inline on its own copy of ip; the table's handlers run
// them on the frame's ip. The same code run both ways must report the same errors with ip at
// the same place (just past the failing instruction) and leave the same values behind.
#include <string>
#include <vector>

#include "engine/macro/core_builtins.h"
#include "engine/macro/hot_cells.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/opcode_table.h"
#include "value_fixture.h"

namespace {

class DispatchLoopTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ASSERT_EQ(in.frames.Init(), 0);
        in.break_checking = false;  // no host to ask about the break key
        vm.hooks.context = this;
        vm.hooks.report = [](void* c, int32_t code) {
            auto* self = static_cast<DispatchLoopTest*>(c);
            self->log += " report " + std::to_string(code) + " at " +
                         std::to_string(self->in.frame->ip - self->code_start);
            return code;
        };
        vm.hooks.halt = [](void* c, int32_t code) {
            auto* self = static_cast<DispatchLoopTest*>(c);
            self->log += " halt " + std::to_string(code);
        };
    }

    // Runs `code` as a procedure whose operands 0..2 are an integer 5, the text "abc" and the
    // text "12"; it ends with return_void. The log holds every report (with ip's offset), then
    // the final values of the three operands. Operands below `operand_room` are the frame's
    // own, as a call sets them up; the others are checked in full.
    std::string Run(const std::vector<uint8_t>& code, bool by_loop, int32_t operand_room = 0) {
        log.clear();
        code_start = code.data();
        vm.stack.position = 0;
        PushInt(&vm, 5);
        PushBytes(&vm, "abc", 3);
        PushBytes(&vm, "12", 2);
        // One procedure runs above the frame outside every procedure.
        in.base_depth = 0;
        in.frames.depth = 1;
        in.FollowFrameDepth();
        in.frames[0] = CallFrame{};
        in.frames[0].argument_base = 1;
        *in.frame = in.frames[0];
        in.frame->operand_room = operand_room;
        in.frame->ip = code.data();
        if (by_loop) {
            in.RunMacroLoop(false);
        } else {
            while (in.frames.depth > in.base_depth) {
                const uint8_t op = *in.frame->ip++;
                kOpcodeTable[op].handler(in);
            }
        }
        log += " values";
        for (int32_t slot = 1; slot <= 3; ++slot) log += " " + Text(in.SlotCell(slot));
        return log;
    }

    Interpreter in{nullptr, &vm, nullptr};
    std::string log;
    const uint8_t* code_start = nullptr;
};

// Short names keep the programs below one instruction group to a line; the numbers are the
// loop's own. Return-void, jump and jlt are not among its inline cells.
constexpr uint8_t kPushVar = kOpPushVariable, kAdd = kOpAdd, kSub = kOpSubtract,
                  kMod = kOpRemainder, kStore = kOpStore, kPushInt = kOpPushInt,
                  kPushShort = kOpPushShort, kIntInc = kOpIntIncrement, kDrop = kOpDrop,
                  kJge = kOpBranchGreaterOrEqual;
constexpr uint8_t kReturnVoid = 3, kJump = 8, kJlt = 29;

TEST_F(DispatchLoopTest, InlineCellsReportWhereTheTableHandlersDo) {
    const std::vector<std::vector<uint8_t>> programs = {
        // "abc" + 1, then "abc" - 5: errors on the full built-in's path.
        {kPushVar, 1, 0, kPushShort, 1, 0, kAdd, kStore, 0, 0,  //
         kPushVar, 1, 0, kPushVar,   0, 0, kSub, kStore, 2, 0, kReturnVoid},
        // "12" mod 5 by the full built-in (a text operand), stored; then 12 + a large
        // integer (outside the small range) by the full built-in.
        {kPushVar, 2, 0, kPushShort, 5, 0, kMod, kStore, 0,    0,  //
         kPushVar, 2, 0, kPushInt,   0, 0, 0,    0x40,   kAdd, kStore, 2, 0, kReturnVoid},
        // Incrementing a text: the built-in's error; incrementing "12" works.
        {kIntInc, 1, 0, kIntInc, 2, 0, kReturnVoid},
        // Compares by the full built-in (a text operand): "abc" < 1 as texts falls through;
        // 5 < "12" jumps over the store of 99.
        {kPushVar,   1,  0, kPushShort, 1, 0, kJlt, 2, 0,  //
         kPushVar,   0,  0, kPushVar,   2, 0, kJlt, 8, 0,  //
         kPushShort, 99, 0, kStore,     0, 0,              //
         kReturnVoid},
        // A text copied into another operand by push and store; a dropped entry.
        {kPushVar, 2, 0, kStore, 0, 0, kPushShort, 7, 0, kPushVar, 1, 0, kDrop, kStore, 2, 0,
         kReturnVoid},
    };
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::string by_table = Run(programs[i], false);
        const std::string by_loop = Run(programs[i], true);
        EXPECT_EQ(by_loop, by_table) << "program " << i;
        EXPECT_EQ(Run(programs[i], true, 3), by_table) << "program " << i;
    }
    // The cases do reach the error paths, with ip just past the failing instruction, and the
    // built-in's branch lands on its target.
    EXPECT_NE(Run(programs[0], true).find("at 7"), std::string::npos) << log;
    EXPECT_NE(Run(programs[2], true).find("at 3"), std::string::npos) << log;
    EXPECT_NE(Run(programs[3], true).find("values 5 "), std::string::npos) << log;
    EXPECT_NE(Run(programs[4], true).find("values 12 abc 7"), std::string::npos) << log;
}

// An integer push that the next cell takes straight off again runs as one step, as does a
// result stored at once or a variable compared with a constant; a text or a large operand still
// takes the full built-in, and a jump onto the second cell runs it alone.
TEST_F(DispatchLoopTest, PushesTakenByTheNextCellGiveTheStepByStepResults) {
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> programs = {
        {{kPushVar, 0,    0, kPushShort, 3,    0, kAdd, kStore, 0, 0,           // 5 + 3
          kPushVar, 0,    0, kPushInt,   2,    0, 0,    0,      kSub, kStore, 0, 0,  // - 2
          kPushVar, 0,    0, kPushShort, 4,    0, kMod, kStore, 0,    0,        // mod 4
          kPushVar, 2,    0, kPushShort, 5,    0, kMod, kStore, 2,    0,        // "12" mod 5
          kPushInt, 0,    0, 0,          0x40, kPushShort, 1, 0, kAdd, kStore, 1, 0,  // 2^30 + 1
          kReturnVoid},
         " values 2 1073741825 2"},
        {{kPushShort, 10, 0, kPushShort, 20, 0, kJump, 5, 0,      // 0..8: onto the add
          kPushShort, 1, 0, kAdd, kStore, 0, 0,                   // 9..15: 10 + 20
          kPushVar, 0, 0, kPushShort, 31, 0, kJlt, 8, 0,          // 16..24: 30 < 31 jumps
          kPushShort, 99, 0, kStore, 0, 0,                        // 25..30: skipped
          kPushShort, 0xFF, 0xFF, kPushShort, 0, 0, kJlt, 8, 0,   // 31..39: -1 < 0 jumps
          kPushShort, 98, 0, kStore, 2, 0,                        // 40..45: skipped
          kReturnVoid},
         " values 30 abc 12"},
        // Results stored straight into an integer variable, not into a text one; a variable
        // compared with a constant pushed after it, and with a negative one.
        {{kPushVar, 0, 0, kPushShort, 3, 0, kAdd, kStore, 2, 0,      // 0..9: "12" := 5 + 3
          kPushVar, 0, 0, kPushShort, 1, 0, kSub, kStore, 0, 0,      // 10..19: 5 - 1
          kPushVar, 0, 0, kPushShort, 4, 0, kJge, 8, 0,              // 20..28: 4 >= 4 jumps
          kPushShort, 97, 0, kStore, 1, 0,                           // 29..34: skipped
          kPushVar, 0, 0, kPushInt, 0xFF, 0xFF, 0xFF, 0xFF, kJlt, 8, 0,  // 35..45: 4 < -1
          kPushShort, 96, 0, kStore, 1, 0,                           // 46..51
          kReturnVoid},
         " values 4 96 8"},
    };
    for (const auto& [code, expected] : programs) {
        EXPECT_EQ(Run(code, true), expected);
        EXPECT_EQ(Run(code, true, 3), expected);
        EXPECT_EQ(Run(code, false), expected);
    }
}

// Each integer compare-and-branch cell takes the same way in every form the loop runs it in:
// after a variable and a constant pushed after it, after two pushed constants, after two pushed
// variables, with the operands the frame's own or checked in full.
TEST_F(DispatchLoopTest, EveryIntegerBranchTakesTheSameWayInEveryForm) {
    const std::pair<int, bool (*)(int, int)> branches[] = {
        {27, [](int a, int b) { return a == b; }}, {28, [](int a, int b) { return a != b; }},
        {29, [](int a, int b) { return a < b; }},  {30, [](int a, int b) { return a > b; }},
        {31, [](int a, int b) { return a <= b; }}, {32, [](int a, int b) { return a >= b; }},
    };
    for (const auto& [cell, taken] : branches) {
        for (const auto& [a, b] : {std::pair<uint8_t, uint8_t>{3, 4}, {4, 4}, {5, 4}}) {
            const std::vector<std::vector<uint8_t>> forms = {
                {kPushVar, 0, 0, kPushShort, b, 0},
                {kPushVar, 0, 0, kPushInt, b, 0, 0, 0},
                {kPushShort, a, 0, kPushShort, b, 0},
                {kPushVar, 0, 0, kPushVar, 2, 0},
            };
            const std::string expected = " values " + std::to_string(a) +
                                         (taken(a, b) ? " abc " : " 99 ") + std::to_string(b);
            for (size_t form = 0; form < forms.size(); ++form) {
                // Operand 0 := a, operand 2 := b; the branch jumps over the store of 99.
                std::vector<uint8_t> code = {kPushShort, a, 0, kStore, 0, 0,
                                             kPushShort, b, 0, kStore, 2, 0};
                code.insert(code.end(), forms[form].begin(), forms[form].end());
                code.insert(code.end(), {uint8_t(cell), 8, 0, kPushShort, 99, 0, kStore, 1, 0,
                                         kReturnVoid});
                const std::string where = "cell " + std::to_string(cell) + " form " +
                                          std::to_string(form) + " a " + std::to_string(a);
                EXPECT_EQ(Run(code, false), expected) << where;
                for (int32_t room : {0, 2, 3}) EXPECT_EQ(Run(code, true, room), expected) << where;
            }
        }
    }
}

// An entry that references an integer (an element's count, as an element reference pushes it)
// is added, subtracted and compared as the integer itself, as the full built-ins do.
TEST_F(DispatchLoopTest, ReferencedIntegersGiveTheirValues) {
    constexpr uint8_t kPushRef = 15;
    const std::vector<uint8_t> code = {
        kPushRef,   0,  kPushShort, 3, 0,        kAdd, kStore, 2, 0,  // 0..8: "12" := 5 + 3
        kPushShort, 12, 0,          kPushRef, 0, kSub, kStore, 0, 0,  // 9..17: 12 - 5
        kPushRef,   0,  kPushRef,   2, kJlt, 8, 0,                    // 18..24: 7 < 8 jumps
        kPushShort, 99, 0,          kStore, 1, 0,                     // 25..30: skipped
        kReturnVoid};
    EXPECT_EQ(Run(code, true), " values 7 abc 8");
    EXPECT_EQ(Run(code, false), " values 7 abc 8");
}

// The loop calls these cells' handlers by name, and runs drop as the pop OpDrop is: they must
// be the table's own.
TEST(DispatchLoop, DirectlyCalledCellsAreTheTablesHandlers) {
    EXPECT_EQ(kOpcodeTable[kOpCallSymbol].handler, OpCallSymbol);
    EXPECT_EQ(kOpcodeTable[kOpReturn].handler, OpReturnFromCall);
    EXPECT_EQ(kOpcodeTable[kOpDrop].handler, OpDrop);
    EXPECT_EQ(kOpcodeTable[kOpPushString].handler, OpPushString);
    EXPECT_STREQ(kOpcodeTable[kCellAppend].name, "append");
}

}  // namespace
