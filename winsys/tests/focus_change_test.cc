// WM_FOCUSCHANGE around a focus move: to the window losing the focus and up to its frame, then
// to the window gaining it and up to its frame, each before the WM_SETFOCUS of that side.
#include <map>
#include <string>
#include <vector>

#include "winsys/controls/frame.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

std::vector<std::string> g_log;
std::map<Hwnd, std::string> g_names;
std::map<Hwnd, WindowProc> g_next;

void Note(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg != WM_FOCUSCHANGE && msg != WM_SETFOCUS) return;
    std::string other = g_names.count(Hwnd(mp1)) ? g_names[Hwnd(mp1)] : "none";
    g_log.push_back(g_names[hwnd] + (msg == WM_FOCUSCHANGE ? " change " : " setfocus ") +
                    std::to_string(LowWord(mp2)) + " " + other);
}

MResult LoggingProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    Note(hwnd, msg, mp1, mp2);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

MResult LoggingFrameProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    Note(hwnd, msg, mp1, mp2);
    return g_next[hwnd](hwnd, msg, mp1, mp2);
}

class FocusChangeTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        g_log.clear();
        g_names.clear();
        g_next.clear();
        ASSERT_TRUE(RegisterClass("logging", LoggingProc, 0, 0));
        Hwnd c1 = 0, c2 = 0;
        f1 = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "logging", "one", 0, 0, &c1);
        f2 = CreateStdFrame(kDesktop, WS_VISIBLE, FCF_TITLEBAR, "logging", "two", 0, 0, &c2);
        client1 = c1;
        client2 = c2;
        field = CreateWindow(client1, "logging", "", WS_VISIBLE, 4, 4, 40, 16, client1, HWND_TOP,
                             7, nullptr);
        for (auto [h, name] : {std::pair{f1, "frame1"}, {f2, "frame2"}, {client1, "client1"},
                               {client2, "client2"}, {field, "field"}})
            g_names[h] = name;
        g_next[f1] = SubclassWindow(f1, LoggingFrameProc);
        g_next[f2] = SubclassWindow(f2, LoggingFrameProc);
        SetFocus(0);
        Drain();
        g_log.clear();
    }
    Hwnd f1 = 0, f2 = 0, client1 = 0, client2 = 0, field = 0;
};

TEST_F(FocusChangeTest, TheChangeGoesUpToTheFrameOnBothSidesBeforeSetFocus) {
    SetFocus(field);
    EXPECT_EQ(g_log, (std::vector<std::string>{"field change 1 none", "client1 change 1 none",
                                               "frame1 change 1 none", "field setfocus 1 none"}));
    g_log.clear();
    SetFocus(client2);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "field change 0 client2", "client1 change 0 client2",
                         "frame1 change 0 client2", "field setfocus 0 client2",
                         "client2 change 1 field", "frame2 change 1 field",
                         "client2 setfocus 1 field"}));
    g_log.clear();
    SetFocus(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"client2 change 0 none", "frame2 change 0 none",
                                               "client2 setfocus 0 none"}));
}

// A window that takes the focus elsewhere when it hears it is losing it: the move it made
// stands, the rest of the first move is not sent, and the window first asked for never hears
// that it gained the focus.
MResult KeeperProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    Note(hwnd, msg, mp1, mp2);
    if (msg == WM_FOCUSCHANGE && LowWord(mp2) == 0 && g_names[Hwnd(mp1)] == "client2")
        SetFocus(WindowFromId(hwnd, 7));
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(FocusChangeTest, AWindowMayMoveTheFocusWhileLosingIt) {
    SubclassWindow(client1, KeeperProc);
    SetFocus(client1);
    g_log.clear();
    SetFocus(client2);
    EXPECT_EQ(QueryFocus(), field);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "client1 change 0 client2",  // moves the focus on to its field
                         "client2 change 0 field", "frame2 change 0 field",
                         "client2 setfocus 0 field", "field change 1 client2",
                         "client1 change 1 client2", "frame1 change 1 client2",
                         "field setfocus 1 client2"}));
}

}  // namespace
