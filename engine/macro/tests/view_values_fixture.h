// A buffer shown in a window (text_view_fixture.h) and a value memory of its own whose hooks
// record what was halted and reported: the setting of the built-ins that work on views.
#pragma once

#include <string>
#include <vector>

#include "engine/editing/tests/text_view_fixture.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class ViewBuiltins : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        vm.hooks.context = this;
        vm.hooks.report = [](void* c, int32_t code) {
            static_cast<ViewBuiltins*>(c)->reports.push_back(code);
            return code;
        };
        vm.hooks.halt = [](void* c, int32_t code) {
            static_cast<ViewBuiltins*>(c)->halts.push_back(code);
        };
    }
    void TearDown() override {
        DestroyValueMemory(&vm);
        TextViewTest::TearDown();
    }
    void Push(const std::string& text) {
        ASSERT_EQ(PushBytes(&vm, text.data(), int32_t(text.size())), 0);
    }
    // The top of the stack as text, popped.
    std::string Pop() {
        const lstr* text = nullptr;
        EXPECT_EQ(PopString(&vm, &text), 0);
        return text ? std::string(text->view()) : "";
    }
    int32_t Rc() {
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        ValueToText(&vm, kRcCell, &text, &buffer);
        return std::stoi(std::string(text->view()));
    }

    ValueMemory vm;
    std::vector<int32_t> reports;
    std::vector<int32_t> halts;
};

}  // namespace engine
