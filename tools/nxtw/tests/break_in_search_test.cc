// The break key pressed while a macro's replace-all runs: the search stops, the macro halts,
// and the built-in writes nothing into the variables the halt freed. What was replaced before
// the break stays, and the interpreter runs on soundly afterwards.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/macro/core/interpreter_services.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Holds the chord down from its n-th sample on.
struct BreakAfterSamples : ScriptedMacroHost {
    int32_t down_from = 0;
    bool BreakChordDown() override { return ++break_samples >= down_from; }
};

constexpr const char* kReplaceAll = R"(
proc replace_all locals 1
    push_short -1
    store 16
    push_str "ab"
    push_str ""
    push_str "x"
    push_ref 16
    search 4
    drop
    push_var 16
    return
endproc
)";

constexpr int32_t kLines = 20000;

class BreakInSearch : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        m_.in.host = &host_;
        ASSERT_TRUE(m_.Load(kReplaceAll));
        std::string text;
        for (int32_t i = 0; i < kLines; ++i) text += "ab\n";
        Load(text);
    }
    // Lines still holding the pattern, read from the buffer.
    int32_t LinesLeft() {
        int32_t left = 0;
        LinePosition p = Line(0);
        while (NextLine(TextCache(), &p, store_) == 0) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, false, p, store_);
            left += std::string_view(reinterpret_cast<const char*>(text), size_t(n)) == "ab";
        }
        return left;
    }

    BreakAfterSamples host_;
    Machine m_;
    InterpreterServices services_{&m_.in};
    ScopedMacroServices services_scope_{&services_};
};

TEST_F(BreakInSearch, AHaltedReplaceAllWritesNoCountAndTheMacroRunsAgain) {
    host_.down_from = 5;
    EXPECT_EQ(m_.Run("replace_all"), kErrBreakKeyPressed);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_NE(host_.boxes[0].text.find("Break key pressed.  Macro halted"), std::string::npos);
    EXPECT_EQ(m_.in.frames.depth, 0);
    EXPECT_EQ(m_.in.StackTop(), 0) << "nothing pushed after the halt";
    const int32_t left = LinesLeft();
    EXPECT_GT(left, 0) << "the break came before the end";
    EXPECT_LT(left, kLines) << "what was replaced before the break stays";

    // The cells the halt freed are handed out again: the second run's count and result live
    // in them, and the rest of the file is replaced.
    host_.down_from = 1 << 30;
    EXPECT_EQ(m_.Run("replace_all"), left);
    EXPECT_EQ(LinesLeft(), 0);
    EXPECT_EQ(m_.in.StackTop(), 0);
}

}  // namespace
