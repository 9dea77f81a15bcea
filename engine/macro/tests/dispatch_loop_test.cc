// The dispatch loop runs the hot cells inline on its own copy of ip; the table's handlers run
// them on the frame's ip. The same code run both ways must report the same errors with ip at
// the same place (just past the failing instruction) and leave the same values behind.
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cell_by_cell.h"
#include "engine/macro/core/core_builtins.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/operators.h"
#include "value_fixture.h"

namespace engine {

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
            // As a halt ends the run (the frame stays where it is for the log).
            if (self->end_at_report) self->in.frames.depth = self->in.base_depth;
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
        Start(code, {"#5", "abc", "12"}, operand_room);
        if (by_loop) {
            in.RunMacroLoop(false);
        } else {
            RunCellByCell(in);
        }
        return Finish(3, false);
    }

    // Sets up the procedure of Run with the operands given as Push takes them.
    void Start(const std::vector<uint8_t>& code, const std::vector<std::string>& operands,
               int32_t operand_room) {
        log.clear();
        code_start = code.data();
        vm.stack.position = 0;
        for (const std::string& operand : operands) Push(operand);
        // One procedure runs above the frame outside every procedure.
        in.base_depth = 0;
        in.frames.depth = 1;
        in.FollowFrameDepth();
        in.frames[0] = CallFrame{};
        in.frames[0].argument_base = 1;
        *in.frame = in.frames[0];
        in.frame->operand_room = operand_room;
        in.frame->ip = code.data();
    }

    // The log, then the values of the first `count` operands (with their kinds when
    // `with_kinds`: an integer and a text of the same digits differ).
    std::string Finish(int32_t count, bool with_kinds) {
        log += " values";
        for (int32_t slot = 1; slot <= count; ++slot) {
            const int32_t cell = in.SlotCell(slot);
            log += " " + Text(cell);
            if (with_kinds) log += Cell(&vm, cell).type == kCellInt ? "i" : "s";
        }
        return log;
    }

    Interpreter in{nullptr, &vm, nullptr};
    std::string log;
    const uint8_t* code_start = nullptr;
    bool end_at_report = false;  // the run ends at its first report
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

// The model of the random programs below: each cell alone, by the full built-ins the hot
// cells stand in for (the values, reports and the ip of each report as the handlers give
// them). Knows the cells RandomIntegerProgram writes.
class IntegerCellsModel {
  public:
    explicit IntegerCellsModel(Interpreter& in) : in_(in) {}

    void Run() {
        ValueMemory* vm = in_.vm;
        for (;;) {
            const uint8_t* at = in_.frame->ip;
            const uint8_t op = *at;
            // ip passes the whole cell first, as every handler leaves it before it reports.
            in_.frame->ip = at + Length(op);
            switch (op) {
                case kOpPushVariable:
                    PushCellCopy(vm, Operand(at));
                    break;
                case kOpPushShort:
                    PushInt(vm, int16_t(GetU16(at + 1)));
                    break;
                case kOpPushInt:
                    PushInt(vm, int32_t(GetU32(at + 1)));
                    break;
                case kOpAdd:
                    BuiltinAdd(vm);
                    break;
                case kOpSubtract:
                    BuiltinSubtract(vm);
                    break;
                case kOpRemainder:
                    BuiltinRemainder(vm);
                    break;
                case kOpIntAdd:
                case kOpIntSubtract:
                    BuiltinIntArithmetic(vm, op);
                    break;
                case kOpStore: {
                    const int32_t target = Operand(at);
                    AssignValue(vm, target, PopCell(vm));
                    break;
                }
                case kOpIntIncrement:
                    BuiltinIntIncrement(vm, Operand(at));
                    break;
                case kOpDrop:
                    PopCell(vm);
                    break;
                case 8:
                    in_.frame->ip = at + 1 + GetI16(at + 1);
                    break;  // jump
                case 3:
                    return;  // return_void
                default: {
                    ASSERT_TRUE(op >= kOpBranchEqual && op <= kOpBranchGreaterOrEqual) << int(op);
                    bool taken = false;
                    if (BuiltinCompareBranch(vm, op, &taken) == 0 && taken) {
                        in_.frame->ip = at + 1 + GetI16(at + 1);
                    }
                }
            }
            if (in_.frames.depth <= in_.base_depth) return;  // a report ended the run
        }
    }

    static int Length(uint8_t op) {
        switch (op) {
            case kOpPushVariable:
            case kOpPushShort:
            case kOpStore:
            case kOpIntIncrement:
            case 8:
                return 3;
            case kOpPushInt:
                return 5;
            default:
                return op >= kOpBranchEqual && op <= kOpBranchGreaterOrEqual ? 3 : 1;
        }
    }

  private:
    int32_t Operand(const uint8_t* at) { return in_.VariableCell(GetU16(at + 1)); }

    Interpreter& in_;
};

// A random procedure over operands 0..3 of the integer cells the loop runs together: mostly
// a variable pushed and taken through a few operand pushes and arithmetic cells, then stored,
// compared with a branch or left for later cells; with increments, drops, and forward jumps
// and branches onto any cell (inside such a sequence as well) reached with the same number of
// entries on the stack. It ends with return_void.
std::vector<uint8_t> RandomIntegerProgram(std::mt19937& random) {
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    static constexpr int32_t kInts[] = {0,           1,          2,          7,
                                        -1,          -3,         100000,     1073741822,
                                        -1073741822, 1073741823, 2147483647, -2147483647 - 1};
    static constexpr uint8_t kArithmetic[] = {kOpAdd, kOpSubtract, kOpRemainder, kOpIntAdd,
                                              kOpIntSubtract};
    std::vector<uint8_t> code;
    std::vector<std::pair<size_t, int>> cells;  // each cell's offset and stack depth before it
    std::vector<std::pair<size_t, int>> jumps;  // offset fields and the depth they jump with
    int depth = 0;
    auto emit = [&](std::initializer_list<uint8_t> bytes, int change) {
        cells.push_back({code.size(), depth});
        code.insert(code.end(), bytes);
        depth += change;
    };
    auto u16 = [](int32_t v) { return std::pair<uint8_t, uint8_t>(uint8_t(v), uint8_t(v >> 8)); };
    auto push_operand = [&] {
        switch (pick(4)) {
            case 0: {
                const int32_t v = pick(3) == 0 ? kInts[pick(std::size(kInts))] : pick(20) - 5;
                emit({kPushInt, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)},
                     1);
                break;
            }
            case 1: {
                const auto [lo, hi] = u16(pick(3) == 0 ? int16_t(random()) : pick(20) - 5);
                emit({kPushShort, lo, hi}, 1);
                break;
            }
            default:
                emit({kPushVar, uint8_t(pick(4)), 0}, 1);
        }
    };
    auto branch = [&](uint8_t op) {
        emit({op, 0, 0}, op == 8 ? 0 : -2);
        jumps.push_back({code.size() - 2, depth});
    };
    for (int statement = 0; statement < 24; ++statement) {
        switch (pick(6)) {
            case 0:
            case 1:
            case 2: {  // an expression
                push_operand();
                for (int n = pick(4); n > 0; --n) {
                    push_operand();
                    emit({kArithmetic[pick(std::size(kArithmetic))]}, -1);
                }
                const int end = pick(4);
                if (end <= 1) {
                    emit({kStore, uint8_t(pick(4)), 0}, -1);
                } else if (end == 2) {
                    push_operand();
                    branch(uint8_t(kOpBranchEqual + pick(6)));
                }
                break;
            }
            case 3:
                emit({kIntInc, uint8_t(pick(4)), 0}, 0);
                break;
            case 4:  // a jump with the entries left there, or a branch on the top two
                if (depth >= 2 && pick(2) == 0) {
                    branch(uint8_t(kOpBranchEqual + pick(6)));
                } else {
                    branch(8);
                }
                break;
            default:  // a cell on entries left by earlier statements
                if (depth >= 2) {
                    emit({kArithmetic[pick(std::size(kArithmetic))]}, -1);
                } else if (depth == 1) {
                    if (pick(2)) {
                        emit({kDrop}, -1);
                    } else {
                        emit({kStore, uint8_t(pick(4)), 0}, -1);
                    }
                } else {
                    push_operand();
                }
        }
    }
    cells.push_back({code.size(), -1});  // return_void takes any depth
    code.push_back(kReturnVoid);
    // Each jump lands on a later cell with its own depth, else on the return.
    for (const auto& [field, with_depth] : jumps) {
        std::vector<size_t> targets;
        for (const auto& [offset, d] : cells) {
            if (offset > field && (d == with_depth || d == -1)) targets.push_back(offset);
        }
        const int32_t distance = int32_t(targets[pick(int(targets.size()))] - field);
        code[field] = uint8_t(distance);
        code[field + 1] = uint8_t(distance >> 8);
    }
    return code;
}

// Random programs of integer cells give the model's values and reports through the loop (with
// every operand the frame's own, some, or none) and through the table's handlers: sums that
// leave the small range, wrapping, remainders of negative numbers and by zero or less, texts,
// decimal texts and numbers too large for an integer, and jumps into the middle of sequences
// that the loop runs as one.
TEST_F(DispatchLoopTest, RandomIntegerProgramsMatchTheModel) {
    std::mt19937 random(8);
    end_at_report = true;  // a failed cell leaves fewer entries than the program counts on
    const std::vector<std::string> kValues = {"#0",          "#5",           "#-3",         "#7",
                                              "#1073741822", "#-1073741822", "#2147483647", "12",
                                              "-4",          "2.5",          "3000000000",  "abc"};
    for (int program = 0; program < 400; ++program) {
        const std::vector<uint8_t> code = RandomIntegerProgram(random);
        std::vector<std::string> operands;
        for (int i = 0; i < 4; ++i) {
            // Mostly integers, as counters are.
            operands.push_back(kValues[random() % (random() % 3 == 0 ? kValues.size() : 7)]);
        }
        Start(code, operands, 0);
        IntegerCellsModel(in).Run();
        const std::string expected = Finish(4, true);
        std::string where = "program " + std::to_string(program) + ":";
        for (uint8_t byte : code) where += " " + std::to_string(byte);
        for (int32_t room : {0, 2, 4}) {
            Start(code, operands, room);
            in.RunMacroLoop(false);
            EXPECT_EQ(Finish(4, true), expected) << where << " room " << room;
        }
        Start(code, operands, 4);
        RunCellByCell(in);
        EXPECT_EQ(Finish(4, true), expected) << where << " by the table";
    }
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

}  // namespace engine
