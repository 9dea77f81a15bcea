// The window-object tree: walk order and its design-mode and child-form filters, a walk over a
// damaged ring, immediate repaints of a tree, and the repaint-pending mark.
#include "desktop/frontend/windows/window_tree.h"

#include <string>
#include <vector>

#include "engine/editing/window_record.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

// root 1 with children 2 (a child form, over 21), 3 (design mode, not visited, over 31),
// 4 (design mode, visited, over 41) and 5.
struct Tree {
    Tree() : w(9) {
        const int32_t ids[] = {1, 2, 21, 3, 31, 4, 41, 5, 0};
        for (size_t i = 0; i < w.size(); ++i) w[i].id = ids[i];
        Link(&w[0], {&w[1], &w[3], &w[5], &w[7]});
        Link(&w[1], {&w[2]});
        Link(&w[3], {&w[4]});
        Link(&w[5], {&w[6]});
        w[1].object_type = kTypeForm;
        w[3].design_mode = 1;
        w[5].design_mode = 1;
        w[5].design_visit = 1;
    }
    static void Link(WindowRecord* parent, std::vector<WindowRecord*> kids) {
        parent->first_child = kids.front();
        for (size_t i = 0; i < kids.size(); ++i) {
            kids[i]->parent = parent;
            kids[i]->sibling_next = kids[(i + 1) % kids.size()];
            kids[i]->sibling_prev = kids[(i + kids.size() - 1) % kids.size()];
        }
    }
    std::vector<WindowRecord> w;
};

intptr_t Collect(WindowRecord* w, void* out) {
    static_cast<std::string*>(out)->append(std::to_string(w->id) + " ");
    return 0;
}

TEST(WindowTree, WalksDepthFirstAndPassesOverDesignObjectsAndChildFormsUnlessAsked) {
    struct Case {
        bool enterDesign, enterForms;
        const char* want;
    };
    const Case cases[] = {
        {false, false, "1 4 41 5 "},
        {true, false, "1 3 31 4 41 5 "},
        {false, true, "1 2 21 4 41 5 "},
        {true, true, "1 2 21 3 31 4 41 5 "},
    };
    for (const Case& c : cases) {
        Tree t;
        std::string seen;
        EXPECT_EQ(FindInWindowTree(&t.w[0], &seen, Collect, c.enterDesign, c.enterForms), 0);
        EXPECT_EQ(seen, c.want) << c.enterDesign << c.enterForms;
    }
    // The root itself is passed over in design mode, and so is everything below it.
    Tree t;
    t.w[0].design_mode = 1;
    std::string seen;
    EXPECT_EQ(FindInWindowTree(&t.w[0], &seen, Collect, false, true), 0);
    EXPECT_EQ(seen, "");
    EXPECT_EQ(FindInWindowTree(nullptr, &seen, Collect, true, true), 0);
}

TEST(WindowTree, TheFirstNonZeroAnswerEndsTheWalk) {
    Tree t;
    std::string seen;
    auto stopAt41 = [](WindowRecord* w, void* out) -> intptr_t {
        Collect(w, out);
        return w->id == 41 ? 7 : 0;
    };
    EXPECT_EQ(FindInWindowTree(&t.w[0], &seen, stopAt41, false, false), 7);
    EXPECT_EQ(seen, "1 4 41 ");
}

TEST(WindowTree, ADamagedRingEndsTheWalk) {
    // 2 -> 3 -> 3 -> ...: the ring never comes back to its first member.
    WindowRecord w[3] = {};
    w[0].first_child = &w[1];
    w[1].sibling_next = &w[2];
    w[2].sibling_next = &w[2];
    int32_t visits = 0;
    auto count = [](WindowRecord*, void* n) -> intptr_t {
        ++*static_cast<int32_t*>(n);
        return 0;
    };
    EXPECT_EQ(FindInWindowTree(&w[0], &visits, count, false, false), 0);
    EXPECT_GE(visits, 1);  // the walk ends; what it reached before is not promised
}

int g_paints = 0;
winsys::MResult CountingProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    if (msg == winsys::WM_PAINT) ++g_paints;
    return winsys::DefWindowProc(h, msg, mp1, mp2);
}

class WindowTreeWindows : public FrontendTest {
  protected:
    winsys::Hwnd Window(int32_t x) {
        return winsys::CreateWindow(winsys::kDesktop, "tree_test", "", winsys::WS_VISIBLE, x, 0, 40,
                                    40, 0, winsys::HWND_TOP, 0, nullptr);
    }
};

TEST_F(WindowTreeWindows, UpdateRepaintsEveryWindowButTheExcludedAndTheLeftOut) {
    ASSERT_TRUE(winsys::RegisterClass("tree_test", CountingProc, 0, 0));
    Tree t;
    // Objects 1 and 5 have frames over clients, 4 and 41 only a client; 41 is left out of
    // immediate repaints and 5 is excluded.
    for (WindowRecord* w : {&t.w[0], &t.w[5], &t.w[6], &t.w[7]}) w->client_handle = Window(w->id);
    t.w[0].frame_handle = Window(200);
    t.w[7].frame_handle = Window(250);
    t.w[6].window_flags = kWindowHidden;
    Drain();
    for (WindowRecord* w : {&t.w[0], &t.w[5], &t.w[6], &t.w[7]}) {
        winsys::InvalidateRect(w->client_handle, nullptr, false);
        if (w->frame_handle) winsys::InvalidateRect(w->frame_handle, nullptr, false);
    }
    g_paints = 0;
    UpdateWindowTree(&t.w[0], &t.w[7]);
    EXPECT_EQ(g_paints, 2);  // the frame of 1 and the client of 4
    winsys::Rect r;
    EXPECT_FALSE(winsys::QueryUpdateRect(t.w[0].frame_handle, &r));
    EXPECT_FALSE(winsys::QueryUpdateRect(t.w[5].client_handle, &r));
    EXPECT_TRUE(winsys::QueryUpdateRect(t.w[0].client_handle, &r));  // not the outer window
    EXPECT_TRUE(winsys::QueryUpdateRect(t.w[6].client_handle, &r));
    EXPECT_TRUE(winsys::QueryUpdateRect(t.w[7].frame_handle, &r));
}

TEST_F(WindowTreeWindows, APendingRepaintInvalidatesOnlyOnce) {
    ASSERT_TRUE(winsys::RegisterClass("tree_test", CountingProc, 0, 0));
    WindowRecord w = {};
    w.client_handle = Window(0);
    Drain();
    winsys::Rect r;
    EXPECT_FALSE(IsRepaintPending(&w));
    InvalidateWindowObject(&w);
    EXPECT_TRUE(IsRepaintPending(&w));
    EXPECT_TRUE(winsys::QueryUpdateRect(w.client_handle, &r));
    EXPECT_EQ(r.Width(), 40);
    winsys::ValidateRect(w.client_handle, nullptr, false);
    InvalidateWindowObject(&w);  // still pending: nothing more
    EXPECT_FALSE(winsys::QueryUpdateRect(w.client_handle, &r));
    w.repaint_pending = 0;  // the object's painting clears it
    InvalidateWindowObject(&w);
    EXPECT_TRUE(winsys::QueryUpdateRect(w.client_handle, &r));
    InvalidateWindowObject(nullptr);
    EXPECT_FALSE(IsRepaintPending(nullptr));
}

}  // namespace

}  // namespace desktop
