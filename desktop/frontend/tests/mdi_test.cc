// MDI: child creation, the window list, maximised children merged into the main menu bar, the
// main title, and cascade and tile.
#include <string>
#include <vector>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/testing/menus_testing.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "frontend_fixture.h"
#include "winsys/controls/menu.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

winsys::Hwnd g_mdi = 0;

winsys::MResult MainClientProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    return MainClientMdiDefault(h, msg, mp1, mp2);
}

winsys::MResult DocProc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    if (msg == winsys::WM_CLOSE) {
        DestroyMdiChild(g_mdi, FrameOfClient(h));
        return 0;
    }
    return MdiChildClientDefault(h, msg, mp1, mp2);
}

constexpr uint16_t kFirst = 16000;

class MdiTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(
            RegisterWindowClass("nx_main", MainClientProc, g_window_words.object_offset + 4, 4));
        ASSERT_TRUE(RegisterWindowClass("nx_doc", DocProc, g_window_words.object_offset + 4, 4));
        main = CreateStdWindow(kCreateFrame, 0x3B | winsys::FCF_MENU, "nx_main", "Norvex",
                               winsys::WS_VISIBLE, 0, 0, 320, 240, 0, 0, nullptr, nullptr);
        ASSERT_NE(main, 0u);
        mainClient = winsys::WindowFromId(main, winsys::FID_CLIENT);
        g_mdi = mdi = CreateMdiClient(mainClient, kFirst, 0);
        ASSERT_NE(mdi, 0u);
        bar = CreatePopupMenuWindow(1, 0);
        winsys::Hwnd file = CreatePopupMenuWindow(0, 0);
        AddMenuItem(file, -1, 100, "&Open", 0);
        windowMenu = CreatePopupMenuWindow(0, 0);
        AddMenuItem(windowMenu, -1, 200, "&Cascade", 0);
        InsertSubmenuItem(bar, -1, 10, "&File", 0, file);
        InsertSubmenuItem(bar, -1, 20, "&Window", 0, windowMenu);
        SetMdiWindowMenu(mdi, bar, windowMenu);
        TopDownRect r;
        GetWindowSizeRect(mainClient, &r);
        SetWindowRectInParent(mdi, 0, 0, r.right, r.bottom, 1);
        Drain();
    }
    winsys::Hwnd Child(const std::string& title, uint32_t flags = 0) {
        return CreateMdiChild(mdi, flags, 0, "nx_doc", title.c_str(), kSystemPlaced, 0, 0, 0,
                              winsys::WS_VISIBLE, 0, nullptr);
    }
    std::vector<std::string> ListTexts() {
        std::vector<std::string> out;
        int32_t n = GetMenuItemCount(windowMenu);
        for (int32_t i = 0; i < n; ++i) {
            char text[100];
            GetMenuItemText(windowMenu, i, text, sizeof text, true);
            uint16_t id =
                uint16_t(winsys::SendMsg(windowMenu, winsys::MM_ITEMIDFROMPOSITION, i, 0));
            if (winsys::SendMsg(windowMenu, winsys::MM_QUERYITEMATTR, id, winsys::MIA_CHECKED))
                out.push_back(std::string(text) + " *");
            else
                out.push_back(text);
        }
        return out;
    }
    winsys::Hwnd main = 0, mainClient = 0, mdi = 0, bar = 0, windowMenu = 0;
};

TEST_F(MdiTest, TenWindowsFillTheListAndMoreWindowsAppears) {
    std::vector<winsys::Hwnd> kids;
    for (int i = 1; i <= 10; ++i) kids.push_back(Child("Doc" + std::to_string(i)));
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"~Cascade", "", "~1 Doc1", "~2 Doc2",
                                                     "~3 Doc3", "~4 Doc4", "~5 Doc5", "~6 Doc6",
                                                     "~7 Doc7", "~8 Doc8", "~9 Doc10 *",
                                                     "~More Windows..."}));
    EXPECT_EQ(winsys::GetWindowId(kids[8]), kMdiUnlistedId);
    EXPECT_EQ(winsys::GetWindowId(kids[9]), kFirst + 9);
    EXPECT_EQ(MoreWindowsId(mdi), kFirst + 10);
    // Choosing a listed window activates it.
    winsys::SendMsg(mainClient, winsys::WM_COMMAND, kFirst + 2, 0);
    EXPECT_EQ(winsys::Hwnd(GetWindowWord32(mdi, kMdiActiveWord)), kids[1]);
    EXPECT_EQ(ListTexts()[3], "~2 Doc2 *");
}

// Documents opened before the Window menu was named enter its list as each is activated; the
// last one to enter takes "More Windows..." away, as no window is left out.
TEST_F(MdiTest, WindowsOpenedBeforeTheListEnterItAsTheyAreActivated) {
    SetMdiWindowMenu(mdi, 0, 0);
    std::vector<winsys::Hwnd> kids;
    for (int i = 1; i <= 3; ++i) kids.push_back(Child("Doc" + std::to_string(i)));
    // The menu bar made once the documents are open (as the default macros make it).
    bar = CreatePopupMenuWindow(1, 0);
    windowMenu = CreatePopupMenuWindow(0, 0);
    AddMenuItem(windowMenu, -1, 200, "&Cascade", 0);
    InsertSubmenuItem(bar, -1, 20, "&Window", 0, windowMenu);
    SetMdiWindowMenu(mdi, bar, windowMenu);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"~Cascade"}));
    ActivateMdiChild(mdi, kids[0], 1);
    EXPECT_EQ(ListTexts(),
              (std::vector<std::string>{"~Cascade", "", "~1 Doc1 *", "~More Windows..."}));
    ActivateMdiChild(mdi, kids[1], 1);
    ActivateMdiChild(mdi, kids[2], 1);
    EXPECT_EQ(ListTexts(),
              (std::vector<std::string>{"~Cascade", "", "~1 Doc1", "~2 Doc2", "~3 Doc3 *"}));
}

// The menu bar goes with the document that showed it and another one is made (as the default
// macros do when that document closes): the new Window menu lists the documents still open, in
// their order, the active one checked, and the list goes on from there.
TEST_F(MdiTest, ANewWindowMenuListsTheDocumentsAlreadyListed) {
    std::vector<winsys::Hwnd> kids;
    for (int i = 1; i <= 11; ++i) kids.push_back(Child("Doc" + std::to_string(i)));
    ActivateMdiChild(mdi, kids[4], 1);
    DestroyMdiChild(mdi, kids[0]);
    SetMdiWindowMenu(mdi, 0, 0);
    bar = CreatePopupMenuWindow(1, 0);
    windowMenu = CreatePopupMenuWindow(0, 0);
    AddMenuItem(windowMenu, -1, 200, "&Cascade", 0);
    InsertSubmenuItem(bar, -1, 20, "&Window", 0, windowMenu);
    SetMdiWindowMenu(mdi, bar, windowMenu);
    const std::vector<std::string> listed{"~Cascade", "",          "~1 Doc2",  "~2 Doc3",
                                          "~3 Doc4",  "~4 Doc5 *", "~5 Doc6",  "~6 Doc7",
                                          "~7 Doc8",  "~8 Doc11",  "~9 Doc10", "~More Windows..."};
    EXPECT_EQ(ListTexts(), listed);
    // A menu that holds the list already gets nothing twice.
    RelistWindowsInNewMenu(mdi);
    EXPECT_EQ(ListTexts(), listed);
    // The list goes on as before: choosing ~2 activates Doc3, closing Doc2 renumbers the rest.
    winsys::SendMsg(mainClient, winsys::WM_COMMAND, kFirst + 2, 0);
    EXPECT_EQ(winsys::Hwnd(GetWindowWord32(mdi, kMdiActiveWord)), kids[2]);
    DestroyMdiChild(mdi, kids[1]);
    EXPECT_EQ(ListTexts()[2], "~1 Doc3 *");
    EXPECT_EQ(ListTexts().back(), "~9 Doc9");
}

TEST_F(MdiTest, ClosingAWindowRenumbersTheRest) {
    std::vector<winsys::Hwnd> kids;
    for (int i = 1; i <= 5; ++i) kids.push_back(Child("Doc" + std::to_string(i)));
    winsys::SendMsg(winsys::WindowFromId(kids[2], winsys::FID_CLIENT), winsys::WM_CLOSE, 0, 0);
    EXPECT_FALSE(winsys::IsWindow(kids[2]));
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"~Cascade", "", "~1 Doc1", "~2 Doc2",
                                                     "~3 Doc4", "~4 Doc5 *"}));
    EXPECT_EQ(winsys::GetWindowId(kids[4]), kFirst + 4);
    // Closing them all takes the separator away.
    for (winsys::Hwnd k : {kids[0], kids[1], kids[3], kids[4]}) DestroyMdiChild(mdi, k);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"~Cascade"}));
}

// A maximised document fills the document area at every size of the main window: restored,
// maximised or sized from outside, the main window never leaves it at its old size.
TEST_F(MdiTest, AMaximisedChildFollowsTheMainWindowsSize) {
    Child("a.c");
    winsys::Hwnd b = Child("b.c");
    winsys::SendMsg(b, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    ASSERT_EQ(QueryWindowState(b), 'M');
    // The document area follows the main window (as the main client's layout does), then the
    // maximised child must fill it.
    auto fills_after_layout = [&] {
        TopDownRect r;
        GetWindowSizeRect(mainClient, &r);
        SetWindowRectInParent(mdi, 0, 0, r.right, r.bottom, 1);
        Drain();
        winsys::WindowPos pos;
        winsys::QueryWindowPos(b, &pos);
        return winsys::Rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy} ==
               MaximizedChildRect(mdi);
    };
    for (const auto& [cx, cy] : {std::pair{300, 200}, std::pair{320, 240}, std::pair{260, 150}}) {
        winsys::SetWindowPos(main, 0, 0, 0, cx, cy, winsys::SWP_SIZE);
        EXPECT_TRUE(fills_after_layout()) << cx << " by " << cy;
    }
    winsys::SendMsg(main, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    EXPECT_TRUE(fills_after_layout()) << "main window maximised";
    winsys::SendMsg(main, winsys::WM_SYSCOMMAND, winsys::SC_RESTORE, 0);
    EXPECT_TRUE(fills_after_layout()) << "main window restored";
    EXPECT_EQ(QueryWindowState(b), 'M');
}

TEST_F(MdiTest, MaximisingMergesIntoTheMainMenuBarAndRestoringTakesItOut) {
    winsys::Hwnd a = Child("a.c");
    winsys::Hwnd b = Child("b.c");
    int32_t items = GetMenuItemCount(bar);
    winsys::SendMsg(b, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    ASSERT_EQ(QueryWindowState(b), 'M');
    EXPECT_EQ(GetMenuItemCount(bar), items + 2);
    winsys::MenuItem first;
    winsys::SendMsg(bar, winsys::MM_QUERYITEM,
                    winsys::SendMsg(bar, winsys::MM_ITEMIDFROMPOSITION, 0, 0),
                    winsys::MParam(&first));
    EXPECT_TRUE(first.style & winsys::MIS_BITMAP);
    EXPECT_TRUE(first.style & winsys::MIS_SUBMENU);
    // Its menu holds the child's commands, each with its text, and the separator as one.
    for (int32_t i = 0; i < GetMenuItemCount(first.submenu); ++i) {
        const auto id =
            uint16_t(winsys::SendMsg(first.submenu, winsys::MM_ITEMIDFROMPOSITION, i, 0));
        char text[64] = {};
        winsys::SendMsg(first.submenu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, sizeof text),
                        winsys::MParam(text));
        EXPECT_TRUE(id == 0 || text[0] != 0) << "item " << i << " has no text";
    }
    EXPECT_EQ(int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)),
              items + 1);
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex - b.c");
    Drain();
    winsys::DumpDesktopPng(::testing::TempDir() + "mdi_maximised.png");  // for a person to look at
    // The maximised child's frame lies outside the MDI client but for its client area.
    winsys::Rect r = MaximizedChildRect(mdi);
    winsys::WindowPos pos;
    winsys::QueryWindowPos(b, &pos);
    EXPECT_EQ((winsys::Rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy}), r);
    // Activating another child keeps the maximised look: it is maximised in turn.
    ActivateMdiChild(mdi, a, 1);
    EXPECT_EQ(QueryWindowState(a), 'M');
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex - a.c");
    EXPECT_EQ(GetMenuItemCount(bar), items + 2);
    // A system command from the merged menu (bit 0x4000) reaches the active child.
    winsys::PostMsg(main, winsys::WM_SYSCOMMAND, winsys::SC_RESTORE | kMdiChildCommand, 0);
    Drain();
    EXPECT_EQ(QueryWindowState(a), 'N');
    EXPECT_EQ(QueryWindowState(b), 'N') << "restoring one restores every maximised child";
    EXPECT_EQ(GetMenuItemCount(bar), items);
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex");
}

// A menu bar that paints itself as soon as an item comes or goes, as a real one may: the merge
// must not let those paints through while it is half done.
struct EagerBar {
    static winsys::MResult Proc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
        if (msg == winsys::WM_PAINT) ++paints;
        winsys::MResult r = next(h, msg, mp1, mp2);
        if (msg == winsys::MM_INSERTITEM || msg == winsys::MM_DELETEITEM) {
            int before = paints;
            winsys::UpdateWindow(h);
            log += std::string(msg == winsys::MM_INSERTITEM ? "insert" : "delete") +
                   (paints > before ? " painted; " : " quiet; ");
        }
        return r;
    }
    static inline winsys::WindowProc next = nullptr;
    static inline int paints = 0;
    static inline std::string log;
};

TEST_F(MdiTest, TheMergedSystemMenuGoesInAndOutWithoutPaintingHalfAMerge) {
    winsys::Hwnd doc = Child("a.c");
    Drain();
    EagerBar::next = winsys::SubclassWindow(bar, EagerBar::Proc);
    EagerBar::log.clear();
    winsys::SendMsg(doc, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    // The system-menu icon goes in unpainted; the restore button completes the merge.
    EXPECT_EQ(EagerBar::log, "insert quiet; insert painted; ");
    EXPECT_EQ(winsys::GetWindowProc(bar), EagerBar::Proc) << "the bar's procedure comes back";
    EagerBar::log.clear();
    winsys::SendMsg(doc, winsys::WM_SYSCOMMAND, winsys::SC_RESTORE, 0);
    EXPECT_EQ(EagerBar::log, "delete quiet; delete painted; ");
    EXPECT_EQ(winsys::GetWindowProc(bar), EagerBar::Proc);
    // Nothing swallowed is lost: the bar still paints the final state.
    EagerBar::paints = 0;
    winsys::InvalidateRect(bar, nullptr, false);
    winsys::UpdateWindow(bar);
    EXPECT_EQ(EagerBar::paints, 1);
}

// The focus moving into a child reaches the MDI client as WM_FOCUSCHANGE: the child's client
// hands it to its frame, and the child frame, not being top-level, to its parent.
struct FocusWatch {
    static winsys::MResult Proc(winsys::Hwnd h, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
        if (msg == winsys::WM_FOCUSCHANGE)
            heard.push_back({winsys::Hwnd(mp1), winsys::LowWord(mp2) != 0});
        return next(h, msg, mp1, mp2);
    }
    static inline winsys::WindowProc next = nullptr;
    static inline std::vector<std::pair<winsys::Hwnd, bool>> heard;
};

TEST_F(MdiTest, FocusChangesInsideAChildReachTheMdiClient) {
    winsys::Hwnd a = Child("a.c");
    winsys::Hwnd b = Child("b.c");
    winsys::Hwnd aClient = winsys::WindowFromId(a, winsys::FID_CLIENT);
    winsys::Hwnd bClient = winsys::WindowFromId(b, winsys::FID_CLIENT);
    winsys::SetFocus(aClient);
    Drain();
    FocusWatch::next = winsys::SubclassWindow(mdi, FocusWatch::Proc);
    FocusWatch::heard.clear();
    winsys::SetFocus(bClient);
    EXPECT_EQ(FocusWatch::heard,
              (std::vector<std::pair<winsys::Hwnd, bool>>{{bClient, false}, {aClient, true}}));
    winsys::SubclassWindow(mdi, FocusWatch::next);
}

TEST_F(MdiTest, DoubleClickOnTheMergedIconClosesTheActiveChild) {
    winsys::Hwnd a = Child("a.c");
    winsys::Hwnd b = Child("b.c", 0x1000);  // created maximised
    ASSERT_EQ(QueryWindowState(b), 'M');
    Drain();
    winsys::Rect item;
    winsys::SendMsg(bar, winsys::MM_QUERYITEMRECT,
                    winsys::SendMsg(bar, winsys::MM_ITEMIDFROMPOSITION, 0, 0),
                    winsys::MParam(&item));
    winsys::Point p{item.left + 2, item.bottom + 2};
    winsys::MapWindowPoints(bar, winsys::kDesktop, &p, 1);
    winsys::InjectDoubleClick(1, p);
    Drain();
    EXPECT_FALSE(winsys::IsWindow(b));
    EXPECT_TRUE(winsys::IsWindow(a));
    // Another child remains: the maximised look stays for it, and it takes it when activated.
    EXPECT_GE(int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)),
              0);
    ActivateMdiChild(mdi, a, 1);
    EXPECT_EQ(QueryWindowState(a), 'M');
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex - a.c");
    // The last one closed takes the merged items and the title suffix with it.
    DestroyMdiChild(mdi, a);
    EXPECT_EQ(int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)),
              -1);
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex");
}

// A document's frame is sized by dragging its border, as the main window's is: a press on its
// right edge, a move 40 pixels left and the release make it 40 pixels narrower (its left edge,
// top and height stay), and its bottom-right corner sizes both ways.
TEST_F(MdiTest, DraggingADocumentsBorderSizesIt) {
    winsys::Hwnd a = Child("a.c");
    ASSERT_NE(QueryWindowState(a), 'M');
    Drain();
    TopDownRect before;
    ASSERT_TRUE(GetWindowRectInParent(a, &before));
    winsys::Rect frame;
    winsys::QueryWindowRect(a, &frame);
    const auto drag = [&](winsys::Point from, int32_t dx, int32_t dy) {
        // All at once: the press starts the frame's own loop, which takes the rest.
        winsys::MapWindowPoints(a, winsys::kDesktop, &from, 1);
        winsys::InjectButton(1, true, from);
        winsys::InjectMouseMove({from.x + dx, from.y + dy});
        winsys::InjectButton(1, false, {from.x + dx, from.y + dy});
        Drain();
    };
    drag({frame.right - 1, (frame.bottom + frame.top) / 2}, -40, 0);
    TopDownRect after;
    ASSERT_TRUE(GetWindowRectInParent(a, &after));
    EXPECT_EQ(after, (TopDownRect{before.left, before.top, before.right - 40, before.bottom}));
    winsys::QueryWindowRect(a, &frame);
    drag({frame.right - 1, frame.bottom}, -10, 20);  // window y grows upwards
    ASSERT_TRUE(GetWindowRectInParent(a, &after));
    EXPECT_EQ(after, (TopDownRect{before.left, before.top, before.right - 50, before.bottom - 20}));
}

TEST_F(MdiTest, DefaultPositionsCascadeAndStartAgain) {
    TopDownRect c;
    GetWindowSizeRect(mdi, &c);
    int32_t cx = c.right * 27 / 40, cy = c.bottom * 27 / 40;
    int32_t dx = QuerySystemMetric(30) + QuerySystemMetric(32);
    int32_t dy = QuerySystemMetric(31) + QuerySystemMetric(33);
    int32_t fits = std::min((c.right - cx) / dx, (c.bottom - cy) / dy) + 1;
    std::vector<winsys::Hwnd> kids;
    for (int i = 0; i <= fits; ++i) kids.push_back(Child("d" + std::to_string(i)));
    TopDownRect r;
    GetWindowRectInParent(kids[1], &r);
    EXPECT_EQ(r, (TopDownRect{dx, dy, dx + cx, dy + cy}));
    GetWindowRectInParent(kids.back(), &r);
    EXPECT_EQ(r, (TopDownRect{0, 0, cx, cy})) << "the one that would not fit starts at (0, 0)";
}

TEST_F(MdiTest, TilingFillsColumns) {
    auto columns = [](int count, char direction) {
        std::vector<MdiRect> r(static_cast<size_t>(count));
        TileLayout(300, 200, count, direction, r.data());
        std::vector<int> perColumn;
        int32_t x = -1;
        for (const MdiRect& m : r) {
            if (m.x != x) perColumn.push_back(0);
            x = m.x;
            ++perColumn.back();
        }
        return perColumn;
    };
    EXPECT_EQ(columns(5, 'V'), (std::vector<int>{2, 3}));
    EXPECT_EQ(columns(5, 'H'), (std::vector<int>{2, 3}));
    EXPECT_EQ(columns(6, 'V'), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(columns(6, 'H'), (std::vector<int>{3, 3}));
    std::vector<MdiRect> r(3);
    TileLayout(301, 200, 3, 'V', r.data());
    EXPECT_EQ(r[0], (MdiRect{0, 0, 101, 200})) << "the first columns take the odd pixels";
    // On real children: five tiled windows cover the client without overlapping.
    for (int i = 0; i < 5; ++i) Child("t" + std::to_string(i));
    TileMdiClient(mdi, 0);
    TopDownRect c;
    GetWindowSizeRect(mdi, &c);
    int64_t area = 0;
    for (winsys::Hwnd w = GetTopChildWindow(mdi); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
        TopDownRect k;
        GetWindowRectInParent(w, &k);
        area += int64_t(k.right - k.left) * (k.bottom - k.top);
    }
    EXPECT_EQ(area, int64_t(c.right) * c.bottom);
    CascadeMdiClient(mdi);
    TopDownRect top;
    GetWindowRectInParent(GetTopChildWindow(mdi), &top);
    EXPECT_GT(top.left, 0) << "the front window has the largest offset";
}

}  // namespace

// The maximised document whose menu bar the main window shows is closed: its menu bar goes with
// it, and the document that comes forward stays maximised, as it does when another one closes;
// the next menu bar takes the merged items.
TEST_F(MdiTest, ClosingTheMaximisedDocumentThatShowedTheMenuBarKeepsTheNextMaximised) {
    winsys::Hwnd a = Child("a.c");
    Child("b.c");
    winsys::Hwnd c = Child("c.c");
    winsys::SendMsg(c, winsys::WM_SYSCOMMAND, winsys::SC_MAXIMIZE, 0);
    ASSERT_EQ(QueryWindowState(c), 'M');
    ASSERT_NE(QueryWindowState(a), 'M');
    SetMdiWindowMenu(mdi, 0, 0);
    DestroyMdiChild(mdi, c);
    Drain();
    // Whichever document the editor brings forward then is maximised.
    ActivateMdiChild(mdi, a, 1);
    EXPECT_EQ(QueryWindowState(a), 'M');
    bar = CreatePopupMenuWindow(1, 0);
    windowMenu = CreatePopupMenuWindow(0, 0);
    InsertSubmenuItem(bar, -1, 20, "&Window", 0, windowMenu);
    SetMdiWindowMenu(mdi, bar, windowMenu);
    EXPECT_GE(int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)),
              0);
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex - a.c");
    // Closing the last but one leaves the last maximised too; closing that ends the look.
    for (winsys::Hwnd k = GetTopChildWindow(mdi); k; k = GetTopChildWindow(mdi)) {
        DestroyMdiChild(mdi, k);
        if (winsys::Hwnd rest = GetTopChildWindow(mdi)) EXPECT_EQ(QueryWindowState(rest), 'M');
    }
    EXPECT_LT(int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)),
              0);
    EXPECT_EQ(winsys::GetWindowText(main), "Norvex");
}

}  // namespace desktop
