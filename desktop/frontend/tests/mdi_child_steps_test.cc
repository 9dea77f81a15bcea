#include "desktop/frontend/windows/mdi_child_steps.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// A ring of windows with ids 1, 2, ...; the flags say which are hidden.
struct Ring {
    explicit Ring(std::vector<bool> hidden) : w(hidden.size()) {
        for (size_t i = 0; i < w.size(); ++i) {
            w[i].id = int32_t(i + 1);
            w[i].window_flags = hidden[i] ? kWindowHidden : 0;
            w[i].sibling_next = &w[(i + 1) % w.size()];
            w[i].sibling_prev = &w[(i + w.size() - 1) % w.size()];
        }
    }
    std::vector<WindowRecord> w;
};

TEST(MdiChildSteps, EveryHiddenSiblingIsPassedOverWithinTheRing) {
    struct Case {
        std::vector<bool> hidden;
        size_t from;
        bool forward;
        int32_t want;
    };
    const Case cases[] = {
        {{false, false, false, false, false}, 0, true, 2},
        {{false, true, false, false, false}, 0, true, 3},   // one hidden
        {{false, true, true, true, false}, 0, true, 5},     // several in a row
        {{false, true, true, true, false}, 4, false, 1},
        {{false, true, true, true, true}, 0, true, 1},      // all others hidden: itself
        {{false, true, true, true, true}, 0, false, 1},
        {{false}, 0, true, 1},                              // alone in its ring
    };
    for (const Case& c : cases) {
        Ring r(c.hidden);
        EXPECT_EQ(NextShownSibling(&r.w[c.from], c.forward)->id, c.want);
    }
    EXPECT_EQ(NextShownSibling(nullptr, true), nullptr);
}

}  // namespace

}  // namespace desktop
