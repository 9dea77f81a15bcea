// The dispatch loop runs a string variable's push together with the cell after it when that
// cell only reads the string (hash_ref with a hash-table variable, strlen), and runs is_empty,
// jump_false and assign inline on their usual operands. Programs run that way must leave the
// same values, hash tables and reports as the same programs run one cell at a time: with a
// jump to the next instruction after every push, no push has a neighbour to run with, and the
// opcode table's handlers run every other cell in full.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cell_by_cell.h"
#include "engine/macro/core/hot_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/opcode_table.h"
#include "value_fixture.h"

namespace engine {

namespace {

constexpr uint8_t kPushVar = kOpPushVariable, kStore = kOpStore, kPushShort = kOpPushShort,
                  kAdd = kOpAdd, kHashRef = kOpHashElementRef, kStrlen = kOpStringLength,
                  kJumpFalse = kOpJumpIfFalse, kAssign = kOpAssign, kDrop = kOpDrop;
constexpr uint8_t kReturnVoid = 3, kJump = 8;
const std::vector<uint8_t> kIsEmpty = {kEscapePage2, uint8_t(kCellIsEmpty - kPage2First)};

// The procedure's operands: 0 and 1 hash tables (1 starts as the integer 0 and becomes one on
// its first element), 2 a key, 3 an integer, 4..7 the keys a program copies into 2.
constexpr uint8_t kTable = 0, kLateTable = 1, kKey = 2, kNumber = 3, kFirstKey = 4;
constexpr int kOperands = 8;
const char* const kKeys[] = {"a", "abcdefghij", "", "abcdefghijklmnopq"};

class StringCellsLoopTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ASSERT_EQ(in.frames.Init(), 0);
        in.break_checking = false;  // no host to ask about the break key
        vm.hooks.context = this;
        vm.hooks.report = [](void* c, int32_t code) {
            auto* self = static_cast<StringCellsLoopTest*>(c);
            self->log += " report " + std::to_string(code);
            return code;
        };
        vm.hooks.halt = [](void* c, int32_t code) {
            static_cast<StringCellsLoopTest*>(c)->log += " halt " + std::to_string(code);
        };
    }

    // Runs `code` (ending in return_void) as a procedure over the operands above; the log holds
    // every report, then each operand's final value (a hash table as its elements in order).
    std::string Run(const std::vector<uint8_t>& code, bool by_loop, int32_t operand_room) {
        log.clear();
        vm.stack.position = 0;
        for (int i = 0; i < kOperands; ++i) {
            if (i == kTable) {
                PushInt(&vm, 0);
                const int32_t cell = StackTopCell(&vm);
                SetCellInt(&vm, FindOrAddHashElement(&vm, cell, "a", 1), 7);
            } else if (i == kLateTable || i == kNumber) {
                PushInt(&vm, 0);
            } else {
                const char* key = kKeys[i == kKey ? 0 : i - kFirstKey];
                PushBytes(&vm, key, int32_t(std::strlen(key)));
            }
        }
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
            RunCellByCell(in);
        }
        log += " values";
        for (int32_t slot = 1; slot <= kOperands; ++slot) log += " " + Dump(in.SlotCell(slot));
        return log;
    }

    std::string Dump(int32_t cell) {
        cell = Deref(&vm, cell);
        if (HashOf(&vm, cell) != nullptr) return ShownElements(cell);
        return Cell(&vm, cell).type == kCellEmpty ? "(empty)" : "'" + Shown(cell) + "'";
    }

    // Every way of running the program gives what it gives one cell at a time by the handlers.
    void ExpectSameEveryWay(const struct Program& p, const std::string& where);

    Interpreter in{nullptr, &vm, nullptr};
    std::string log;
};

// A program of statements, each leaving the stack as it found it, written twice: as it is, and
// one cell at a time, with a jump to the next instruction after every push of a variable (so
// that no push has a neighbour to run with). Forward jumps land at the same statement in both.
struct Program {
    std::vector<uint8_t> code[2];

    void PushVar(uint8_t operand) {
        for (auto& c : code) c.insert(c.end(), {kPushVar, operand, 0});
        code[1].insert(code[1].end(), {kJump, 2, 0});
    }
    void Add(std::initializer_list<uint8_t> bytes) {
        for (auto& c : code) c.insert(c.end(), bytes);
    }
    void Add(const std::vector<uint8_t>& bytes) {
        for (auto& c : code) c.insert(c.end(), bytes.begin(), bytes.end());
    }
    // A jump cell whose offset Land sets.
    struct Forward {
        size_t at[2];
    };
    Forward Jump(uint8_t cell) {
        Forward f{};
        for (int k = 0; k < 2; ++k) {
            code[k].push_back(cell);
            f.at[k] = code[k].size();
            code[k].insert(code[k].end(), {0, 0});
        }
        return f;
    }
    void Land(const Forward& f) {
        for (int k = 0; k < 2; ++k) {
            const size_t offset = code[k].size() - f.at[k];
            code[k][f.at[k]] = uint8_t(offset);
            code[k][f.at[k] + 1] = uint8_t(offset >> 8);
        }
    }
};

void StringCellsLoopTest::ExpectSameEveryWay(const Program& p, const std::string& where) {
    const std::string expected = Run(p.code[1], false, 0);
    EXPECT_EQ(Run(p.code[0], false, 0), expected) << where;
    for (int32_t room : {0, kOperands}) EXPECT_EQ(Run(p.code[0], true, room), expected) << where;
    EXPECT_EQ(Run(p.code[1], true, kOperands), expected) << where;
}

TEST_F(StringCellsLoopTest, FusedAndInlineCellsGiveTheOneCellAtATimeResults) {
    // table[key] := 5; number := isempty(late[key]); late[key] := 9; number := length(key);
    // if isempty(table[key]) then number := 1 (skipped: it has just been set).
    Program p;
    p.PushVar(kKey), p.Add({kHashRef, kTable, 0, kPushShort, 5, 0, kAssign, 0});
    p.PushVar(kKey), p.Add({kHashRef, kLateTable, 0}), p.Add(kIsEmpty), p.Add({kStore, kNumber, 0});
    p.PushVar(kKey), p.Add({kHashRef, kLateTable, 0, kPushShort, 9, 0, kAssign, 0});
    p.PushVar(kKey), p.Add({kStrlen, 1, kStore, kNumber, 0});
    p.PushVar(kKey), p.Add({kHashRef, kTable, 0}), p.Add(kIsEmpty);
    const Program::Forward skip = p.Jump(kJumpFalse);
    p.Add({kPushShort, 1, 0, kStore, kNumber, 0});
    p.Land(skip);
    p.Add({kReturnVoid});
    ExpectSameEveryWay(p, "fixed program");
    EXPECT_EQ(Run(p.code[0], true, kOperands),
              " values {a=#5;} {a=#9;} 'a' '#1' 'a' 'abcdefghij' '' 'abcdefghijklmnopq'");
}

// Keys that are the table's own variable, an assign that keeps its value, a string assigned
// through a reference, a condition that is a reference and a string's own is_empty all take
// the full way.
TEST_F(StringCellsLoopTest, UnusualOperandsTakeTheFullWay) {
    Program p;
    // key[key] := 3: the key's own variable becomes the hash table.
    p.PushVar(kKey), p.Add({kHashRef, kKey, 0, kPushShort, 3, 0, kAssign, 0});
    // table["abcdefghij"] := "" (a string value); number := (late["a"] := 4), kept and stored.
    p.PushVar(kFirstKey + 1), p.Add({kHashRef, kTable, 0});
    p.PushVar(kFirstKey + 2), p.Add({kAssign, 0});
    p.PushVar(kFirstKey), p.Add({kHashRef, kLateTable, 0, kPushShort, 4, 0, kAssign, 1});
    p.Add({kStore, kNumber, 0});
    // jump_false on an element's reference (its integer): number := 8 unless late["a"] is 0.
    p.PushVar(kFirstKey), p.Add({kHashRef, kLateTable, 0});
    const Program::Forward skip = p.Jump(kJumpFalse);
    p.Add({kPushShort, 8, 0, kStore, kNumber, 0});
    p.Land(skip);
    // isempty of a string pushed as a value; its length through the stack.
    p.PushVar(kFirstKey + 3), p.Add(kIsEmpty), p.Add({kDrop});
    p.PushVar(kFirstKey + 3), p.Add({kStrlen, 1}), p.PushVar(kNumber), p.Add({kAdd, kStore, kNumber, 0});
    p.Add({kReturnVoid});
    ExpectSameEveryWay(p, "unusual operands");
    EXPECT_EQ(Run(p.code[0], true, kOperands),
              " values {a=#7;abcdefghij=;} {a=#4;} {a=#3;} '#25' 'a' 'abcdefghij' '' "
              "'abcdefghijklmnopq'");
}

// Random programs of counting statements over a few keys, with keys of every compare length
// and tables that change between a variable's hash table and other values.
TEST_F(StringCellsLoopTest, RandomProgramsMatchTheOneCellAtATimeModel) {
    std::mt19937 random(81);
    for (int round = 0; round < 300; ++round) {
        Program p;
        const int statements = 1 + int(random() % 14);
        for (int s = 0; s < statements; ++s) {
            const uint8_t table = random() % 4 == 0 ? kLateTable : kTable;
            switch (random() % 7) {
                case 0:  // key := one of the keys
                    p.PushVar(uint8_t(kFirstKey + random() % 4)), p.Add({kStore, kKey, 0});
                    break;
                case 1:  // table[key] := c
                    p.PushVar(kKey), p.Add({kHashRef, table, 0, kPushShort, uint8_t(random() % 9), 0});
                    p.Add({kAssign, 0});
                    break;
                case 2: {  // if isempty(table[key]) then table[key] := 1 else table[key] += 1
                    p.PushVar(kKey), p.Add({kHashRef, table, 0}), p.Add(kIsEmpty);
                    const Program::Forward counted = p.Jump(kJumpFalse);
                    p.PushVar(kKey), p.Add({kHashRef, table, 0, kPushShort, 1, 0, kAssign, 0});
                    const Program::Forward done = p.Jump(kJump);
                    p.Land(counted);
                    p.PushVar(kKey), p.Add({kHashRef, table, 0});
                    p.PushVar(kKey), p.Add({kHashRef, table, 0, kPushShort, 1, 0, kAdd, kAssign, 0});
                    p.Land(done);
                    break;
                }
                case 3:  // number := length(key)
                    p.PushVar(kKey), p.Add({kStrlen, 1, kStore, kNumber, 0});
                    break;
                case 4:  // number := isempty(table[key])
                    p.PushVar(kKey), p.Add({kHashRef, table, 0}), p.Add(kIsEmpty);
                    p.Add({kStore, kNumber, 0});
                    break;
                case 5:  // number := table[key] (a copy of the element)
                    p.PushVar(kKey), p.Add({kHashRef, table, 0, kStore, kNumber, 0});
                    break;
                default:  // the late table becomes a number again now and then
                    p.Add({kPushShort, uint8_t(random() % 3), 0, kStore, kLateTable, 0});
                    break;
            }
        }
        p.Add({kReturnVoid});
        ExpectSameEveryWay(p, "round " + std::to_string(round));
        if (HasFailure()) break;
    }
}

// The loop hands the cells it runs inline to these handlers when their operands are unusual.
TEST(StringCellsLoop, InlineCellsAreTheTablesOwn) {
    EXPECT_STREQ(kOpcodeTable[kOpHashElementRef].name, "hash_ref");
    EXPECT_STREQ(kOpcodeTable[kOpStringLength].name, "strlen");
    EXPECT_STREQ(kOpcodeTable[kOpJumpIfFalse].name, "jump_false");
    EXPECT_STREQ(kOpcodeTable[kOpAssign].name, "assign");
    EXPECT_STREQ(kOpcodeTable[kCellIsEmpty].name, "is_empty");
}

}  // namespace

}  // namespace engine
