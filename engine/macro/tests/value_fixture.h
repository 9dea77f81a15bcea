// A value memory of its own for each test, with hooks that record what was reported, halted
// and asked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Each hook gets the fixture as its context pointer and casts it back, so the lambdas capture
// nothing and the fixture must stay at its address while vm is in use. The helpers hand out cell
// numbers and free none of them; the cells go when TearDown destroys the memory.
class ValuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        vm.hooks.context = this;
        vm.hooks.report = [](void* c, int32_t code) {
            static_cast<ValuesTest*>(c)->reports.push_back(code);
            return code;
        };
        vm.hooks.halt = [](void* c, int32_t code) {
            static_cast<ValuesTest*>(c)->halts.push_back(code);
        };
        // Only the argument is recorded, not the code. A test that needs the refusing path sets
        // answer to false before it runs the code that asks.
        vm.hooks.ask = [](void* c, int32_t code, int32_t argument) {
            auto* self = static_cast<ValuesTest*>(c);
            self->questions.push_back(argument);
            return self->answer;
        };
    }
    void TearDown() override { DestroyValueMemory(&vm); }

    int32_t NewCell() {
        int32_t cell = AllocCell(&vm);
        Cell(&vm, cell) = ValueCell{kCellEmpty, 0};
        return cell;
    }
    // The size is passed along, so zero bytes inside the text count. EXPECT is used because
    // gtest's ASSERT macros need a function that returns void.
    int32_t Str(const std::string& text) {
        int32_t cell = NewCell();
        EXPECT_EQ(SetCellBytes(&vm, cell, text.data(), int32_t(text.size())), 0);
        return cell;
    }
    int32_t Int(int32_t value) {
        int32_t cell = NewCell();
        SetCellInt(&vm, cell, value);
        return cell;
    }
    // A failed conversion comes back as its status in angle brackets, for example "<-3072>", so a
    // comparison shows the code. The text may lie in the local buffer and is therefore copied
    // before the return.
    std::string Text(int32_t cell) {
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        int status = ValueToText(&vm, cell, &text, &buffer);
        return status == 0 ? std::string(text->view()) : "<" + std::to_string(status) + ">";
    }
    void SetText(int32_t cell, const std::string& text) {
        ASSERT_EQ(SetCellBytes(&vm, cell, text.data(), int32_t(text.size())), 0);
    }

    // Values as tables write them: "#n" an integer, anything else a string.
    void Push(const std::string& spec) {
        // The number is parsed as 64 bits and then narrowed, so "#4294967295" pushes -1. A lone
        // "#" makes std::stoll throw.
        if (!spec.empty() && spec[0] == '#') {
            ASSERT_EQ(PushInt(&vm, int32_t(std::stoll(spec.substr(1)))), 0);
        } else {
            ASSERT_EQ(PushBytes(&vm, spec.data(), int32_t(spec.size())), 0);
        }
    }
    // A new cell holding the value.
    int32_t Var(const std::string& spec) {
        if (!spec.empty() && spec[0] == '#') return Int(int32_t(std::stoll(spec.substr(1))));
        return Str(spec);
    }
    // References are followed first. An integer 5 shows as "#5" and the string "5" as "5", the
    // notation Push and Var take, so tests can tell the two types apart.
    std::string Shown(int32_t cell) {
        cell = Deref(&vm, cell);
        if (Cell(&vm, cell).type == kCellInt) return "#" + std::to_string(Cell(&vm, cell).payload);
        return Text(cell);
    }
    std::string Top() { return Shown(StackTopCell(&vm)); }
    // The hash table a cell holds (or a reference names) as "{key=value;...}" in iteration
    // order; empty for any other value.
    std::string ShownElements(int32_t cell) {
        const HashTableBlock* block = HashOf(&vm, Deref(&vm, cell));
        if (block == nullptr) return "";
        std::string out = "{";
        const lstr* key = nullptr;
        // The walk keeps no state but the last key: a null key starts it, and each step passes the
        // key just returned to get the one after it. Integer 1 under "a" shows as "{a=#1;}", and
        // an empty table as "{}".
        for (int32_t element = NextHashElement(&vm, block, &key, nullptr, 0); element != 0;
             element = NextHashElement(&vm, block, &key, key->text(), key->len)) {
            out += std::string(key->view()) + "=" + Shown(element) + ";";
        }
        return out + "}";
    }
    std::string PopText() {
        const lstr* text = nullptr;
        EXPECT_EQ(PopString(&vm, &text), 0);
        return text == nullptr ? "" : std::string(text->view());
    }

    ValueMemory vm;
    std::vector<int32_t> reports, halts, questions;
    bool answer = true;
};

}  // namespace engine
