// A text view with the selections started, and helpers to select a stretch and read the
// buffer back.
#pragma once

#include <string>

#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_walk.h"
#include "text_view_fixture.h"

namespace engine {

class SelectionTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitSelections(), 0);
    }
    void TearDown() override {
        EndSelections();
        TextViewTest::TearDown();
    }
    PositionRecord* Active() { return SelectionBegin(ActiveSelection()); }
    // Selects from (line, column) to (line, column) as `type` in the active selection.
    void Select(uint8_t type, int32_t l1, int32_t c1, int32_t l2, int32_t c2, int32_t options = 0) {
        Deselect(Active());
        GoLine(l1, 0, c1);
        ASSERT_EQ(SelectAtCursor(0, type, options), 0);
        GoLine(l2, 0, c2);
        ASSERT_EQ(SelectAtCursor(0, type, options), 0);
    }
    // Every line after line 0 with its line end.
    std::string Text() {
        std::string all;
        LinePosition p = Line(0);
        while (NextLine(TextCache(), &p, store_) == 0) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, true, p, store_);
            all.append(reinterpret_cast<const char*>(text), size_t(n));
        }
        return all;
    }
};

}  // namespace engine
