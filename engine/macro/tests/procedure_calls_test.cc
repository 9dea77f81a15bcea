// Calls and returns on a module image built here byte by byte: what a returning procedure
// leaves in the stack slots above the top, and which values built-in 303 takes for function
// pointers.
#include <string>
#include <vector>

#include "common/suballoc.h"
#include "engine/macro/core_builtins.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_loader.h"
#include "engine/macro/names_heap.h"
#include "value_fixture.h"

namespace {

constexpr uint8_t kReturn = 2, kReturnVoid = 3, kCall = 4, kPushStr = 7, kStore = 41,
                  kDrop = 56, kPushShort = 58;

// A module image of procedures given as their code (head included); procedure i is static
// symbol 3 + i. The constant pool holds a 1000-byte text at offset 0 and a 5-byte one after it.
class ImageBuilder {
  public:
    static constexpr uint16_t kLongText = 0;
    static constexpr uint16_t kShortText = 2 + 1000;

    int32_t Add(const std::vector<uint8_t>& code) {
        offsets_.push_back(int32_t(bytes_.size()));
        bytes_.insert(bytes_.end(), code.begin(), code.end());
        return offsets_.back();
    }
    ModuleImage* Build() {
        const int32_t table = int32_t(bytes_.size());
        bytes_.resize(bytes_.size() + kSymbolSize * (kFirstSymbol + offsets_.size()), 0);
        for (size_t i = 0; i < offsets_.size(); ++i) {
            uint8_t* symbol = &bytes_[table + kSymbolSize * (kFirstSymbol + i)];
            PutU16(symbol + 2, kSymbolStaticProcedure);
            PutU16(symbol + 6, uint16_t(offsets_[i]));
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
        PutU16(&bytes_[kImageLastSymbol], uint16_t(kFirstSymbol + offsets_.size() - 1));
        PutU16(&bytes_[kImageConstantPool], uint16_t(pool));
        return CreateModuleImage(bytes_.data(), int32_t(bytes_.size()));
    }

  private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kImageHeaderSize, 0);
    std::vector<int32_t> offsets_;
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
    MacroHost host;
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

}  // namespace
