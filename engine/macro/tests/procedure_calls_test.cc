// Calls and returns on a module image built here byte by byte: what a returning procedure
// leaves in the stack slots above the top, which values built-in 303 takes for function
// pointers, and random programs of calls run by the dispatch loop (which enters a call site's
// kept target and returns to a p-code caller on its own state) against the same programs run
// one cell at a time by the opcode table's handlers.
#include <random>
#include <string>
#include <vector>

#include "common/suballoc.h"
#include "engine/macro/core/core_builtins.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/testing/null_macro_host.h"
#include "value_fixture.h"

namespace engine {

namespace {

constexpr uint8_t kReturn = 2, kReturnVoid = 3, kCall = 4, kPushVar = 6, kPushStr = 7,
                  kSubtract = 14, kBranchGreater = 30, kStore = 41, kDrop = 56, kPushShort = 58,
                  kArgument = 70, kHashRef = 106, kAssign = 112;

// A module image of procedures given as their code (head included); procedure i is static
// symbol 3 + i, and the globals added follow them. The constant pool holds a 1000-byte text
// at offset 0 and a 5-byte one after it.
class ImageBuilder {
  public:
    static constexpr uint16_t kLongText = 0;
    static constexpr uint16_t kShortText = 2 + 1000;

    int32_t Add(const std::vector<uint8_t>& code) {
        offsets_.push_back(int32_t(bytes_.size()));
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        return offsets_.back();
    }
    // A global in slot `slot` of the value memory's global cells; symbols are numbered in
    // the order given, after the procedures.
    void AddGlobal(int32_t slot) { globals_.push_back(slot); }
    ModuleImage* Build() {
        const int32_t table = int32_t(bytes_.size());
        const size_t symbols = offsets_.size() + globals_.size();
        bytes_.resize(bytes_.size() + kSymbolSize * (kFirstSymbol + symbols), 0);
        for (size_t i = 0; i < symbols; ++i) {
            uint8_t* symbol = &bytes_[table + kSymbolSize * (kFirstSymbol + i)];
            const bool procedure = i < offsets_.size();
            PutU16(symbol + 2, procedure ? kSymbolStaticProcedure : 0);
            PutU16(symbol + 6, uint16_t(procedure ? offsets_[i] : globals_[i - offsets_.size()]));
        }
        const int32_t pool = int32_t(bytes_.size());
        bytes_.push_back(0xE8);  // varint 1000
        bytes_.push_back(0x07);
        bytes_.insert(bytes_.end(), 1000, 'x');
        const std::string shorter = "short";
        bytes_.push_back(uint8_t(shorter.size()));
        bytes_.insert(bytes_.end(), shorter.begin(), shorter.end());
        PutU16(&bytes_[kImageSize], uint16_t(bytes_.size()));
        PutU16(&bytes_[kImageSymbolTable], uint16_t(table));
        PutU16(&bytes_[kImageLastSymbol], uint16_t(kFirstSymbol + symbols - 1));
        PutU16(&bytes_[kImageConstantPool], uint16_t(pool));
        return CreateModuleImage(bytes_.data(), int32_t(bytes_.size()));
    }

  private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kImageHeaderSize, 0);
    std::vector<int32_t> offsets_;
    std::vector<int32_t> globals_;
};

class ProcedureCallsTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ASSERT_EQ(CreateNameHeap(&heap, 20000, 1000), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        ASSERT_EQ(in.Init(), 0);
        in.break_checking = false;
    }
    void TearDown() override {
        PoolFree(image);
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ValuesTest::TearDown();
    }

    // Runs the procedure at `offset` from outside p-code; rc as text.
    std::string Run(int32_t offset) {
        if (in.EnterProcedure(0, offset, image, 1) == 0) in.RunMacroLoop(false);
        return Text(kRcCell);
    }

    // Slots above the top whose cells still own a large value.
    int32_t LargeValuesAboveTop() {
        int32_t found = 0;
        for (int32_t slot = vm.stack.position + 1; slot < vm.stack.count; ++slot) {
            const ValueCell& c = Cell(&vm, vm.stack.slots[slot]);
            if (c.type == kCellArray || c.type == kCellHash ||
                (c.type == kCellString && CellString(&vm, vm.stack.slots[slot])->len > 128)) {
                ++found;
            }
        }
        return found;
    }

    NameHeap heap;
    NamesTable names;
    NullMacroHost host;
    Interpreter in{&host, &vm, &names};
    ModuleImage* image = nullptr;
};

TEST_F(ProcedureCallsTest, ReturnsReleaseTheLargeValuesOfTheCallee) {
    ImageBuilder b;
    const uint16_t long_text = ImageBuilder::kLongText;
    // Symbol 3: a 1000-byte local, returning 1.
    b.Add({1, 0, 0, 0,                                      // 1 local, no parameters
           kPushStr, uint8_t(long_text), uint8_t(long_text >> 8), kStore, 16, 0,
           kPushShort, 1, 0, kReturn});
    // Symbol 4: a 1000-byte temporary pushed and dropped, then returning without a value.
    b.Add({0, 0, 0, 0, kPushStr, uint8_t(long_text), uint8_t(long_text >> 8), kDrop,
           kReturnVoid});
    // Symbol 5: a short local; the 1000-byte argument overwritten while the result waits on
    // the stack, so the argument's old value goes to the slot above the top; returning 2.
    b.Add({1, 1, 0, 0,                                      // 1 local, 1 parameter
           kPushStr, uint8_t(ImageBuilder::kShortText), uint8_t(ImageBuilder::kShortText >> 8),
           kStore, 16, 0, kPushShort, 2, 0, kPushShort, 7, 0, kStore, 0, 0, kReturn});
    // Symbol 6: one parameter, returning without a value (its argument's slot ends above the
    // top).
    b.Add({0, 1, 0, 0, kReturnVoid});
    // Callers of each, the last two with a 1000-byte argument; each returns what it got (the
    // last what it pushed before the argument: nothing is pushed into the argument's slot).
    const std::vector<std::pair<int32_t, std::string>> callers = {
        {b.Add({0, 0, 0, 0, kCall, 0, 3, 0, kReturn}), "1"},
        {b.Add({0, 0, 0, 0, kCall, 0, 4, 0, kPushShort, 0, 0, kReturn}), "0"},
        {b.Add({0, 0, 0, 0, kPushStr, uint8_t(long_text), uint8_t(long_text >> 8),  //
                kCall, 1, 5, 0, kReturn}),
         "2"},
        {b.Add({0, 0, 0, 0, kPushShort, 3, 0, kPushStr, uint8_t(long_text),
                uint8_t(long_text >> 8), kCall, 1, 6, 0, kReturn}),
         "3"},
    };
    image = b.Build();
    ASSERT_NE(image, nullptr);
    for (const auto& [caller, result] : callers) {
        EXPECT_EQ(Run(caller), result);
        EXPECT_EQ(LargeValuesAboveTop(), 0) << "caller of " << result;
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(halts.empty());
}

// A call's argument count that is more than its caller pushed comes only from damaged p-code:
// the callee's frame would reach into its caller's slots, or below the stack, and its return
// would write there. Such a call is refused as bad p-code and the stack stays as it was.
TEST_F(ProcedureCallsTest, CallsWithMoreArgumentsThanPushedAreRefused) {
    ImageBuilder b;
    b.Add({0, 0, 0, 0, kPushShort, 9, 0, kReturn});  // symbol 3: returns 9
    const std::vector<std::pair<int32_t, std::string>> callers = {
        {b.Add({0, 0, 0, 0, kPushShort, 4, 0, kCall, 1, 3, 0, kReturn}), "9"},
        {b.Add({0, 0, 0, 0, kCall, 1, 3, 0, kPushShort, 5, 0, kReturn}), "-3014"},
        {b.Add({0, 0, 0, 0, kPushShort, 4, 0, kCall, 2, 3, 0, kReturn}), "-3014"},
        {b.Add({0, 0, 0, 0, kCall, 200, 3, 0, kPushShort, 5, 0, kReturn}), "-3014"},
    };
    image = b.Build();
    ASSERT_NE(image, nullptr);
    for (const auto& [caller, result] : callers) {
        EXPECT_EQ(Run(caller), result) << "caller at " << caller;
        EXPECT_EQ(in.frames.depth, 0);
        EXPECT_EQ(vm.stack.position, 0);
    }
}

// A constant appended at once to a variable runs as one step when the text fits the variable's
// block; a variable that is no text, a text that must grow and a constant with a longer length
// header take the built-ins; the results are the same.
TEST_F(ProcedureCallsTest, ConstantsAppendedToVariablesGiveTheBuiltinsResults) {
    ImageBuilder b;
    const uint8_t s0 = uint8_t(ImageBuilder::kShortText), s1 = ImageBuilder::kShortText >> 8;
    const uint8_t l0 = uint8_t(ImageBuilder::kLongText), l1 = ImageBuilder::kLongText >> 8;
    const uint8_t kAppend[2] = {255, 306 - 256};
    auto append = [&](uint8_t c0, uint8_t c1, uint8_t local) {
        return std::vector<uint8_t>{kPushStr, c0, c1, kAppend[0], kAppend[1], local, 0};
    };
    std::vector<uint8_t> text = {2, 0, 0, 0, kPushStr, s0, s1, kStore, 16, 0,  // 16 = "short"
                                 kPushShort, 7, 0, kStore, 17, 0};                // 17 = 7
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> step = append(s0, s1, 16);
        text.insert(text.end(), step.begin(), step.end());
    }
    for (const auto& step : {append(s0, s1, 17), append(l0, l1, 16), append(s0, s1, 16)}) {
        text.insert(text.end(), step.begin(), step.end());
    }
    std::vector<uint8_t> number = text;
    text.insert(text.end(), {6, 16, 0, kReturn});    // push_var 16
    number.insert(number.end(), {6, 17, 0, kReturn});
    const int32_t text_proc = b.Add(text);
    const int32_t number_proc = b.Add(number);
    image = b.Build();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Run(text_proc), "shortshortshortshort" + std::string(1000, 'x') + "short");
    EXPECT_EQ(Run(number_proc), "7short");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(halts.empty());
}

// Built-in 303 answers 0 for what built-in 302 can call: a procedure's names index as an
// integer, as a function pointer or in its text form "&n"; 1 for anything else.
TEST_F(ProcedureCallsTest, BadFunctionPointerTestTakesTheTextForm) {
    NameEntry templ;
    templ.kind = kNameProcedure;
    const int32_t proc = AddNameEntryBytes(&names, "leaf", 4, templ, nullptr, -1);
    templ.kind = kNameGlobal;
    const int32_t global = AddNameEntryBytes(&names, "g", 1, templ, nullptr, -1);
    ASSERT_GT(proc, 0);
    ASSERT_GT(global, 0);
    const std::string amp = "&" + std::to_string(proc);
    const std::string amp_global = "&" + std::to_string(global);
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"#" + std::to_string(proc), 0}, {amp, 0}, {amp_global, 1},
        {"#" + std::to_string(global), 1}, {"&", 1}, {"abc", 1}, {"#0", 1},
    };
    for (const auto& [value, bad] : cases) {
        Push(value);
        OpIsBadFuncPointer(in);
        EXPECT_EQ(Top(), "#" + std::to_string(bad)) << value;
        PopCell(&vm);
    }
    ASSERT_EQ(PushFuncPointer(&vm, proc), 0);
    OpIsBadFuncPointer(in);
    EXPECT_EQ(Top(), "#0");
}

// Random programs of procedures calling each other. Every procedure has 0 to 2 parameters
// (some copied in, which the loop leaves to the full call) and 0 to 3 locals; it stores
// integers, texts of 5 and 1000 bytes, hash-table elements, its argument count and arguments
// and the results of its calls into its own variables and three globals, pushes variables and drops
// them (leaving shares of their texts in dead slots), passes element references as arguments, and
// returns a variable's value, an element reference or nothing. A recursive procedure keeps a hash
// table in its local while it calls itself; some programs recurse until the stack runs out, call
// with too few arguments or store into a text's element, and so stop with an error in the middle of
// a call. Run by the dispatch loop and one cell at a time by the handlers, each program must
// leave the same result, globals and stack.
class RandomCallsProgram {
  public:
    static constexpr int kGlobals = 3;

    // The program's procedures, main first at offset 0; the globals' symbols follow them.
    RandomCallsProgram(uint32_t seed, ImageBuilder* builder) : random_(seed) {
        const int procedures = 2 + int(random_() % 4);
        heads_.push_back({0, 2, 0, true});  // main
        for (int i = 1; i < procedures; ++i) {
            const uint8_t parameters = uint8_t(random_() % 3);
            const uint16_t copy_in = parameters > 0 && random_() % 4 == 0 ? 1 : 0;
            heads_.push_back({parameters, uint8_t(random_() % 4), copy_in, random_() % 5 != 0});
        }
        recursive_ = int32_t(heads_.size());
        heads_.push_back({1, 1, 0, true});
        globals_ = kFirstSymbol + int32_t(heads_.size());
        main_offset = builder->Add(Procedure(0));
        for (int i = 1; i < recursive_; ++i) builder->Add(Procedure(i));
        builder->Add(Recursive());
    }
    int32_t main_offset = 0;

  private:
    struct Head {
        uint8_t parameters, locals;
        uint16_t copy_in;
        bool returns_value;
    };

    static void Word(std::vector<uint8_t>* code, int32_t v) {
        code->push_back(uint8_t(v));
        code->push_back(uint8_t(uint32_t(v) >> 8));
    }
    static void Op(std::vector<uint8_t>* code, uint8_t op, int32_t word) {
        code->push_back(op);
        Word(code, word);
    }
    int32_t Below(int32_t n) { return int32_t(random_() % uint32_t(n)); }
    int32_t Symbol(int32_t procedure) const { return kFirstSymbol + procedure; }
    // A variable of procedure `at`: a parameter, a local or a global.
    int32_t Variable(int32_t at) {
        const Head& h = heads_[at];
        const int32_t pick = Below(h.parameters + h.locals + kGlobals);
        if (pick < h.parameters) return pick;
        if (pick < h.parameters + h.locals) return kArgumentSlots + pick - h.parameters;
        return kGlobalOperandBase + globals_ + pick - h.parameters - h.locals;
    }
    void PushText(std::vector<uint8_t>* code) {
        Op(code, kPushStr, Below(2) ? ImageBuilder::kShortText : ImageBuilder::kLongText);
    }
    // Pushes one value: an integer, a text, a variable's value or an element reference.
    void PushValue(std::vector<uint8_t>* code, int32_t at) {
        switch (Below(4)) {
            case 0:
                Op(code, kPushShort, Below(100));
                break;
            case 1:
                PushText(code);
                break;
            case 2:
                Op(code, kPushVar, Variable(at));
                break;
            default:
                // An element of a local's hash table: only the caller can free the table.
                if (heads_[at].locals == 0) {
                    Op(code, kPushShort, 0);
                    break;
                }
                Op(code, kPushStr, ImageBuilder::kShortText);
                Op(code, kHashRef, kArgumentSlots + Below(heads_[at].locals));
        }
    }
    // A call of procedure `callee` with its arguments (now and then one too many or too few);
    // its result stored or dropped.
    void Call(std::vector<uint8_t>* code, int32_t at, int32_t callee) {
        int32_t argc = heads_[callee].parameters;
        const int32_t odd = Below(30);
        if (odd == 0) ++argc;
        if (odd == 1 && argc > 0) --argc;
        if (callee == recursive_) {
            // Now and then deep enough to run out of stack.
            Op(code, kPushShort, Below(40) == 0 ? 700 : Below(6));
            argc = 1;
        } else {
            for (int32_t i = 0; i < argc; ++i) PushValue(code, at);
        }
        code->push_back(kCall);
        code->push_back(uint8_t(argc));
        Word(code, Symbol(callee));
        if (!heads_[callee].returns_value) return;
        if (Below(3) == 0) {
            code->push_back(kDrop);
        } else {
            Op(code, kStore, Variable(at));
        }
    }
    std::vector<uint8_t> Procedure(int32_t at) {
        const Head& h = heads_[at];
        std::vector<uint8_t> code = {h.locals, h.parameters, uint8_t(h.copy_in),
                                     uint8_t(h.copy_in >> 8)};
        // Each local is set first: what a local holds before that is whatever its slot held,
        // which the loop's cells and the handlers leave apart in dead slots.
        for (int32_t local = 0; local < h.locals; ++local) {
            Op(&code, kPushShort, local);
            Op(&code, kStore, kArgumentSlots + local);
        }
        const int32_t statements = 3 + Below(8);
        for (int32_t n = 0; n < statements; ++n) {
            switch (Below(8)) {
                case 0:
                    Op(&code, kPushShort, Below(1000));
                    Op(&code, kStore, Variable(at));
                    break;
                case 1:
                    PushText(&code);
                    Op(&code, kStore, Variable(at));
                    break;
                case 2:
                    Op(&code, kPushStr, ImageBuilder::kShortText);
                    Op(&code, kHashRef, Variable(at));
                    Op(&code, kPushShort, Below(50));
                    code.insert(code.end(), {kAssign, 0});
                    break;
                case 3:
                    Op(&code, kPushVar, Variable(at));
                    code.push_back(kDrop);
                    break;
                case 4:
                    Op(&code, kPushVar, Variable(at));
                    Op(&code, kStore, kGlobalOperandBase + globals_ + Below(kGlobals));
                    break;
                case 5:
                    Call(&code, at, recursive_);
                    break;
                case 6:
                    // The argument count, or argument n (1 to 3) as the frame holds them.
                    if (Below(2) == 0) {
                        code.insert(code.end(), {kArgument, 0});
                    } else {
                        Op(&code, kPushShort, 1 + Below(3));
                        code.insert(code.end(), {kArgument, 1});
                    }
                    Op(&code, kStore, Variable(at));
                    break;
                default:
                    if (at + 1 < recursive_) Call(&code, at, at + 1 + Below(recursive_ - at - 1));
            }
        }
        if (!h.returns_value) {
            code.push_back(kReturnVoid);
        } else if (Below(4) == 0) {
            Op(&code, kPushStr, ImageBuilder::kShortText);
            Op(&code, kHashRef, Variable(at));
            code.push_back(kReturn);
        } else {
            Op(&code, kPushVar, Variable(at));
            code.push_back(kReturn);
        }
        return code;
    }
    // recursive(n): n <= 0 gives the 1000-byte text; else its local (set to 0 first) becomes a
    // hash table {short: n}, then the result of recursive(n - 1), which is returned.
    std::vector<uint8_t> Recursive() {
        std::vector<uint8_t> code = {1, 1, 0, 0};
        Op(&code, kPushShort, 0);
        Op(&code, kStore, kArgumentSlots);
        Op(&code, kPushVar, 0);
        Op(&code, kPushShort, 0);
        Op(&code, kBranchGreater, 6);  // past the next 6 bytes from the offset
        Op(&code, kPushStr, ImageBuilder::kLongText);
        code.push_back(kReturn);
        Op(&code, kPushStr, ImageBuilder::kShortText);
        Op(&code, kHashRef, kArgumentSlots);
        Op(&code, kPushVar, 0);
        code.insert(code.end(), {kAssign, 0});
        Op(&code, kPushVar, 0);
        Op(&code, kPushShort, 1);
        code.push_back(kSubtract);
        code.insert(code.end(), {kCall, 1});
        Word(&code, Symbol(recursive_));
        Op(&code, kStore, kArgumentSlots);
        Op(&code, kPushVar, kArgumentSlots);
        code.push_back(kReturn);
        return code;
    }

    std::mt19937 random_;
    int32_t globals_ = 0;  // the first global's symbol
    std::vector<Head> heads_;
    int32_t recursive_ = 0;
};

class RandomCallsTest : public ProcedureCallsTest {
  protected:
    void SetUp() override {
        ProcedureCallsTest::SetUp();
        for (int i = 0; i < RandomCallsProgram::kGlobals; ++i) {
            const int32_t slot = AllocPointerSlot(&vm.globals);
            ASSERT_GT(slot, 0);
            vm.globals.slots[slot] = NewCell();
            global_slots.push_back(slot);
        }
        // Every run starts from the same stack: grown to its maximum at once (a slot added
        // later would start as the empty text where the others hold 0).
        while (AddStackCells(&vm, kStackCellsPerGrowth) == 0) {
        }
    }

    // A value as text; a hash table as its elements in order, a reference as what it names.
    std::string Dump(int32_t cell) {
        const std::string elements = ShownElements(cell);
        return elements.empty() ? Shown(cell) : elements;
    }

    // Runs main from a stack and globals all holding 0: by the dispatch loop, or one cell at a
    // time by the handlers. What it leaves: rc, the globals, the frame depth, the stack's top
    // and high-water slot, and how many large values lie above the top.
    std::string RunMain(int32_t offset, bool by_loop) {
        for (int32_t slot = 1; slot < vm.stack.count; ++slot)
            SetCellInt(&vm, vm.stack.slots[slot], 0);
        for (const int32_t slot : global_slots) SetCellInt(&vm, vm.globals.slots[slot], 0);
        vm.stack.position = 0;
        vm.stack_high_water = 0;
        in.break_polls = 0;
        SetCellInt(&vm, kRcCell, 0);
        if (in.EnterProcedure(0, offset, image, 1) == 0) {
            if (by_loop) {
                in.RunMacroLoop(false);
            } else {
                while (in.frames.depth > in.base_depth) {
                    const uint8_t op = *in.frame->ip++;
                    const int32_t top = vm.stack.position, depth = in.frames.depth;
                    kOpcodeTable[op].handler(in);
                    // The loop runs hash_ref by the table too, and then gives back the share
                    // of the key it popped (the cells it runs inline give back none).
                    if (op == kHashRef && vm.stack.position < top && in.frames.depth == depth) {
                        in.ReleasePoppedShares(vm.stack.position + 1, top);
                    }
                }
            }
        }
        std::string out = "rc " + Dump(kRcCell) + " globals";
        for (const int32_t slot : global_slots) out += " " + Dump(vm.globals.slots[slot]);
        return out + " depth " + std::to_string(in.frames.depth) + " top " +
               std::to_string(vm.stack.position) + " high " + std::to_string(vm.stack_high_water) +
               " large " + std::to_string(LargeValuesAboveTop());
    }

    std::vector<int32_t> global_slots;
};

TEST_F(RandomCallsTest, TheLoopsCallsAndReturnsDoWhatTheHandlersDo) {
    int stopped = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        // The image goes as an unloaded module's does: the names table is told, so that no
        // call site or kept constant found in it is used in the next image, which may be
        // given the same address.
        PoolFree(image);
        ChangeCallTargets(&names);
        ImageBuilder b;
        const RandomCallsProgram program(seed, &b);
        for (const int32_t slot : global_slots) b.AddGlobal(slot);
        image = b.Build();
        ASSERT_NE(image, nullptr);
        const std::string by_handlers = RunMain(program.main_offset, false);
        // Twice by the loop: the second run finds the call sites' targets kept.
        EXPECT_EQ(RunMain(program.main_offset, true), by_handlers) << "seed " << seed;
        EXPECT_EQ(RunMain(program.main_offset, true), by_handlers) << "seed " << seed;
        if (by_handlers.rfind("rc #-", 0) == 0) ++stopped;
    }
    // Both kinds of run are common.
    EXPECT_GT(stopped, 20);
    EXPECT_LT(stopped, 360);
}

}  // namespace

}  // namespace engine
