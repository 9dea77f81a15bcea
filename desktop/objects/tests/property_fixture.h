// A buffer shown in an editor window (text_view_fixture.h), an interpreter over a value memory
// and names table of its own, and calls of installed property handlers with the access record
// filled as the dispatcher fills it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/testing/scripted_macro_host.h"

namespace desktop {

class PropertyTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        ASSERT_EQ(CreateNameHeap(&heap, 20000, 1000), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        ASSERT_EQ(in.Init(), 0);
    }
    void TearDown() override {
        for (WindowRecord* w : made_objects_) FreeWindowRecord(w);
        g_property_access = PropertyAccess{};
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        DestroyValueMemory(&vm);
        TextViewTest::TearDown();
    }

    // A record of the type, the last child of `parent` (null: none); freed when the test ends.
    WindowRecord* MakeObject(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        made_objects_.push_back(w);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }

    // The access of a row on the fixture's window, as the dispatcher fills it.
    void Target() {
        g_property_access = PropertyAccess{};
        g_property_access.target_object = window_;
        g_property_access.target_block = window_->property_words;
        g_property_access.target_view = window_->current_view;
        g_property_access.target_buffer =
            window_->current_view != nullptr ? window_->current_view->buffer : nullptr;
    }

    // The value the row's getter pushes, as text; "<status>" when it fails or pushes nothing.
    std::string Get(int property) {
        PropertyHandler getter = InstalledPropertyGetter(property);
        EXPECT_NE(getter, nullptr) << property;
        if (getter == nullptr) return "<none>";
        Target();
        g_property_access.property = property;  // as the dispatcher names the row
        const int32_t depth = StackDepth(&vm);
        const int status = getter(in);
        if (status != 0 || StackDepth(&vm) != depth + 1) return "<" + std::to_string(status) + ">";
        const lstr* text = nullptr;
        EXPECT_EQ(PopString(&vm, &text), 0);
        return text != nullptr ? std::string(text->view()) : "";
    }
    int32_t GetInt(int property) { return std::stoi(Get(property)); }

    // Runs the row's setter with an integer or a string value; its status, and the status the
    // interpreter last reported (0 when none) in `reported`.
    int Set(int property, int32_t value) {
        Target();
        g_property_access.integer_value = value;
        g_property_access.numeric_value = value;
        return RunSetter(property);
    }
    int SetText(int property, const std::string& text) {
        Target();
        value_.assign(text);
        g_property_access.string_value = value_;
        return RunSetter(property);
    }
    int RunSetter(int property) {
        PropertyHandler setter = InstalledPropertySetter(property);
        EXPECT_NE(setter, nullptr) << property;
        vm.last_status = 0;
        host.boxes.clear();
        g_property_access.property = property;  // as the dispatcher names the row
        const int status = setter != nullptr ? setter(in) : -1;
        reported = vm.last_status;
        return status;
    }

    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    ScriptedMacroHost host;
    Interpreter in{&host, &vm, &names};
    int32_t reported = 0;
    LstrBuf<4096> value_;
    std::vector<WindowRecord*> made_objects_;
};

}  // namespace desktop
