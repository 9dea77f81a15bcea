/*
 * Exercises the window tree through its public calls: creation and destruction, z-order and ids,
 * window words, subclassing, update regions, geometry, and a window destroyed by its own
 * procedure. Test procedures note chosen messages in global vectors and hand other messages on to
 * DefWindowProc, so a test compares the exact order in which windows were called. These vectors
 * outlive a single test and also collect what creation sends, so they are cleared before the step
 * being checked. Drain runs whatever is pending, such as paints, so that later checks start from a
 * settled state.
 */
#include <algorithm>

#include "winsys_fixture.h"

namespace {

using namespace winsys;

// Every message seen by the test procedures, as "tag:msg".
std::vector<std::string> g_log;

// Logs just these four messages, so paints and other traffic don't disturb the exact comparisons.
// The window's text serves as its tag, so windows in one test need distinct names.
MResult LogProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_SIZE || msg == WM_SHOW)
        g_log.push_back(GetWindowText(hwnd) + ":" + std::to_string(msg));
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

// A nonzero answer to WM_CREATE refuses the window, and CreateWindow then returns 0.
MResult RefuseCreate(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_CREATE) return 1;
    return LogProc(hwnd, msg, mp1, mp2);
}

class WindowTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_log.clear();
        // The last argument reserves 16 bytes of window words per window; the bounds test depends
        // on that size.
        ASSERT_TRUE(RegisterClass("log", LogProc, 0, 16));
    }
    // New windows go in at HWND_TOP, so of two siblings the one made later lies in front.
    Hwnd Make(Hwnd parent, const char* name, int x, int y, int cx, int cy, uint16_t id = 0,
              uint32_t style = WS_VISIBLE) {
        return CreateWindow(parent, "log", name, style, x, y, cx, cy, 0, HWND_TOP, id, nullptr);
    }
};

TEST_F(WindowTest, CreateAndDestroySendTheirMessagesInOrder) {
    Hwnd a = Make(kDesktop, "a", 0, 0, 100, 100);
    Hwnd b = Make(a, "b", 10, 10, 20, 20);
    Make(b, "c", 1, 1, 5, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "a:7", "b:1", "b:7", "c:1", "c:7"}));
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(a));
    // The parent hears of its end before its children do.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:2", "b:2", "c:2"}));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
    ASSERT_TRUE(RegisterClass("refuse", RefuseCreate, 0, 0));
    EXPECT_EQ(CreateWindow(kDesktop, "refuse", "r", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr), 0u);
    // The desktop has no child at all, so the refused window was also unlinked from the tree.
    EXPECT_EQ(QueryWindow(kDesktop, Relation::kTop), 0u);
    EXPECT_EQ(CreateWindow(kDesktop, "no such class", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr),
              0u);
}

TEST_F(WindowTest, TreeRelationsIdsAndZOrder) {
    Hwnd p = Make(kDesktop, "p", 0, 0, 100, 100);
    Hwnd a = Make(p, "a", 0, 0, 10, 10, 7);
    Hwnd b = Make(p, "b", 0, 0, 10, 10, 8);  // created on top
    EXPECT_EQ(QueryWindow(p, Relation::kTop), b);
    EXPECT_EQ(QueryWindow(b, Relation::kNext), a);
    EXPECT_EQ(QueryWindow(a, Relation::kPrev), b);
    EXPECT_EQ(QueryWindow(p, Relation::kBottom), a);
    EXPECT_EQ(WindowFromId(p, 7), a);
    EXPECT_EQ(GetWindowId(b), 8);
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
    EXPECT_EQ(QueryWindow(p, Relation::kTop), a);
    ASSERT_TRUE(SetWindowPos(a, b, 0, 0, 0, 0, SWP_ZORDER));  // behind b
    EXPECT_EQ(QueryWindow(p, Relation::kTop), b);
    EXPECT_TRUE(IsChild(a, p));
    EXPECT_TRUE(IsChild(a, kDesktop));
    EXPECT_FALSE(IsChild(p, a));
    EXPECT_FALSE(SetParent(p, a));  // no cycles
}

TEST_F(WindowTest, WindowWordsAreBoundsChecked) {
    Hwnd w = Make(kDesktop, "w", 0, 0, 10, 10);
    EXPECT_EQ(GetWindowWordBytes(w), 16u);
    EXPECT_TRUE(SetWindowUShort(w, 14, 0xBEEF));
    EXPECT_EQ(GetWindowUShort(w, 14), 0xBEEF);
    // A 16-bit word at 14 fills bytes 14 and 15, the last two of 16; at 15 it would need byte 16,
    // past the end.
    EXPECT_FALSE(SetWindowUShort(w, 15, 1));
    EXPECT_TRUE(SetWindowPtr(w, 0, uintptr_t(&g_log)));
    EXPECT_EQ(GetWindowPtr(w, 0), uintptr_t(&g_log));
    EXPECT_EQ(GetWindowUShort(w, 14), 0xBEEF);  // the words beside it are untouched
    // An 8-byte pointer at offset 9 would end at byte 17 of 16, so it is refused whole.
    EXPECT_FALSE(SetWindowPtr(w, 9, 1));
    EXPECT_EQ(GetWindowUShort(w, 100), 0u);
}

// A chain of three procedures: outer -> middle -> class procedure.
std::vector<std::string> g_chain;
// Each link calls the procedure it replaced through these pointers. They are set only from
// SubclassWindow's return value, so no message may reach Middle or Outer before that assignment.
WindowProc g_middleNext = nullptr;
WindowProc g_outerNext = nullptr;
MResult Middle(Hwnd h, uint32_t m, MParam a, MParam b) {
    if (m == WM_USER) g_chain.push_back("middle");
    return g_middleNext(h, m, a, b);
}
// Adding 1 on the way back shows that results, not just calls, pass through the chain.
MResult Outer(Hwnd h, uint32_t m, MParam a, MParam b) {
    if (m == WM_USER) g_chain.push_back("outer");
    return g_outerNext(h, m, a, b) + 1;
}
MResult Base(Hwnd h, uint32_t m, MParam a, MParam b) {
    if (m == WM_USER) {
        g_chain.push_back("base");
        return 40;
    }
    return DefWindowProc(h, m, a, b);
}

TEST_F(WindowTest, SubclassChainRunsNewestFirst) {
    ASSERT_TRUE(RegisterClass("base", Base, 0, 0));
    Hwnd w = CreateWindow(kDesktop, "base", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr);
    g_middleNext = SubclassWindow(w, Middle);
    g_outerNext = SubclassWindow(w, Outer);
    EXPECT_EQ(g_middleNext, Base);
    EXPECT_EQ(g_outerNext, Middle);
    g_chain.clear();
    // Base answers 40, Middle passes it on unchanged and Outer makes it 41.
    EXPECT_EQ(SendMsg(w, WM_USER, 0, 0), 41u);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"outer", "middle", "base"}));
    // Posting goes through the same chain when dispatched.
    g_chain.clear();
    PostMsg(w, WM_USER, 0, 0);
    Drain();
    EXPECT_EQ(g_chain.size(), 3u);
}

TEST_F(WindowTest, VisibilityAndUpdateRegions) {
    Hwnd p = Make(kDesktop, "p", 10, 10, 100, 100);
    Hwnd c = Make(p, "c", 20, 20, 30, 30);
    Drain();
    Rect r;
    EXPECT_FALSE(QueryUpdateRect(p, &r));
    EXPECT_TRUE(IsWindowVisible(c));
    // Invalidation with children reaches the child in its own coordinates.
    Rect part{25, 25, 60, 60};
    InvalidateRect(p, &part, true);
    ASSERT_TRUE(QueryUpdateRect(c, &r));
    // The child starts at (20, 20) and ends at (50, 50) in its parent. The overlap with part is 25
    // to 50 on both axes, which is 5 to 30 once the child's origin is taken off.
    EXPECT_EQ(r, (Rect{5, 5, 30, 30}));
    ValidateRect(p, nullptr, true);
    EXPECT_FALSE(QueryUpdateRect(c, &r));
    // Hidden parents make children invisible and deaf to invalidation.
    ShowWindow(p, false);
    EXPECT_FALSE(IsWindowVisible(c));
    InvalidateRect(c, nullptr, false);
    EXPECT_FALSE(QueryUpdateRect(c, &r));
    // Hiding exposes the desktop underneath.
    ASSERT_TRUE(QueryUpdateRect(kDesktop, &r));
    // The hidden window's full area in desktop coordinates: origin 10 plus size 100 on each axis.
    EXPECT_EQ(r, (Rect{10, 10, 110, 110}));
    // Showing again invalidates the whole window.
    ShowWindow(p, true);
    ASSERT_TRUE(QueryUpdateRect(c, &r));
    EXPECT_EQ(r, (Rect{0, 0, 30, 30}));
}

TEST_F(WindowTest, MovingSizingAndMapping) {
    Hwnd p = Make(kDesktop, "p", 10, 20, 100, 100);
    Hwnd c = Make(p, "c", 5, 5, 10, 10);
    Drain();
    g_log.clear();
    ASSERT_TRUE(SetWindowPos(c, 0, 7, 8, 12, 10, SWP_MOVE | SWP_SIZE));
    // The width went from 10 to 12, which sends one logged message; the move adds none to the log.
    EXPECT_EQ(g_log, std::vector<std::string>{"c:7"});
    WindowPos pos;
    ASSERT_TRUE(QueryWindowPos(c, &pos));
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(pos.cx, 12);
    Point pt{1, 1};
    MapWindowPoints(c, kDesktop, &pt, 1);
    // Each origin on the way up is added: 1 + 7 + 10 = 18 across and 1 + 8 + 20 = 29 for y.
    EXPECT_EQ(pt, (Point{18, 29}));
    EXPECT_EQ(WindowFromPoint(kDesktop, {18, 29}, true), c);
    // With false the search stops at the desktop's direct children, so it answers p although c
    // covers the point.
    EXPECT_EQ(WindowFromPoint(kDesktop, {18, 29}, false), p);
    EXPECT_EQ(WindowFromPoint(kDesktop, {300, 200}, true), kDesktop);
    EnableWindow(c, false);
    EXPECT_FALSE(IsWindowEnabled(c));
}

TEST_F(WindowTest, DestroyInsideItsOwnProcedureIsSafe) {
    struct Local {
        static MResult Proc(Hwnd h, uint32_t m, MParam a, MParam b) {
            if (m == WM_USER) {
                // The window goes away while this call is still running on its behalf; the 5 must
                // still get back to SendMsg's caller.
                DestroyWindow(h);
                return 5;
            }
            return DefWindowProc(h, m, a, b);
        }
    };
    ASSERT_TRUE(RegisterClass("self", Local::Proc, 0, 4));
    Hwnd w = CreateWindow(kDesktop, "self", "", WS_VISIBLE, 0, 0, 5, 5, 0, HWND_TOP, 0, nullptr);
    // This timer has to end with its window. If it survived, advancing the clock by 100 would make
    // it due and the last Drain would count it as well.
    StartTimer(w, 1, 10);
    PostMsg(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(SendMsg(w, WM_USER, 0, 0), 5u);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(QueuedMessageCount(), 0u);  // its posted messages went with it
    clock.Advance(100);
    EXPECT_EQ(Drain(), 1);  // only the desktop's paint remains
}

}  // namespace
