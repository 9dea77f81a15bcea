// NXMESSAGEBOX: the completed flags, the host's replacement and notification hooks, the limit
// of four open boxes, the error text that goes to the message line while a control holds the
// mouse, and the box itself as a user sees it.
#include "desktop/frontend/windows/message_box_api.h"

#include <string>
#include <vector>

#include "engine/editing/messages/message_line.h"
#include "host_services_fixture.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/input_testing.h"
#include "winsys/testing/message_loop_testing.h"

namespace desktop {

namespace {

std::vector<std::string> g_calls;

void RecordNotice(int32_t entering, int32_t, uint32_t, const char*) {
    g_calls.push_back(entering ? "notice 1" : "notice 0");
}

int32_t ReplaceBox(const char* text, const char* caption, int32_t flags) {
    g_calls.push_back(std::string("box ") + text + "|" + caption + "|" + std::to_string(flags));
    return 6;
}

// Opens a box from inside every box it is shown; the innermost answer is handed out.
int32_t NestedBox(const char*, const char*, int32_t) {
    g_calls.push_back("box");
    return NXMESSAGEBOX("inner", nullptr, 0);
}

class MessageBoxApi : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        g_calls.clear();
    }
};

TEST(MessageBoxFlags, IconAndModalityAreCompleted) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0x2030},       // no icon, no modality: exclamation, task-modal
        {0xF0, 0x2000},    // every icon bit: none
        {0x3000, 0x0030},  // both modalities: application-modal
        {0x1014, 0x1014},  // system-modal, hand, OK/Cancel kept
        {0x2125, 0x2125},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(CompleteMessageBoxFlags(given), shown);
}

TEST_F(MessageBoxApi, TheReplacementGetsTheCompletedFlagsInsideTheNotices) {
    NXCALLBACKSET(0, 22, reinterpret_cast<void*>(&RecordNotice));
    NXCALLBACKSET(0, 20, reinterpret_cast<void*>(&ReplaceBox));
    EXPECT_EQ(NXMESSAGEBOX("Saved.", nullptr, 0), 6);
    EXPECT_EQ(NXMESSAGEBOX("Again?", "Question", 0x24), 6);
    const std::vector<std::string> want = {
        "notice 1", "box Saved.|Norvex|8240",     "notice 0",
        "notice 1", "box Again?|Question|8228", "notice 0"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(MessageBoxApi, AFifthNestedBoxAnswersCancelWithoutHooks) {
    NXCALLBACKSET(0, 22, reinterpret_cast<void*>(&RecordNotice));
    NXCALLBACKSET(0, 20, reinterpret_cast<void*>(&NestedBox));
    EXPECT_EQ(NXMESSAGEBOX("outer", nullptr, 0), kBoxAnswerCancel);
    const std::vector<std::string> want = {"notice 1", "box", "notice 1", "box", "notice 1",
                                           "box",      "notice 1", "box", "notice 0",
                                           "notice 0", "notice 0", "notice 0"};
    EXPECT_EQ(g_calls, want);
    // The depth is down again: the next box is shown.
    NXCALLBACKSET(0, 20, reinterpret_cast<void*>(&ReplaceBox));
    EXPECT_EQ(NXMESSAGEBOX("after", nullptr, 0), 6);
}

TEST_F(MessageBoxApi, WhileAControlHoldsTheMouseAnErrorGoesToTheMessageLine) {
    const winsys::Hwnd control =
        winsys::CreateWindow(winsys::kDesktop, "#1", "", winsys::WS_VISIBLE, 0, 0, 50, 50, 0,
                             winsys::HWND_TOP, 0, nullptr);
    ASSERT_TRUE(winsys::SetCapture(control));
    NXCALLBACKSET(0, 20, reinterpret_cast<void*>(&ReplaceBox));
    const int32_t alarms = winsys::AlarmCount();
    EXPECT_EQ(ShowErrorMessage(-2031), 0);
    EXPECT_TRUE(g_calls.empty());  // no box
    EXPECT_EQ(winsys::AlarmCount() - alarms, 2);
    EXPECT_EQ(MessageLine().current.view(), "Spill file I/O error");
    EXPECT_EQ(ModalNestingCount(), 0);
    // Without the capture the same error is a box.
    winsys::SetCapture(0);
    ShowErrorMessage(-2031);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "box Spill file I/O error|Norvex|8240");
}

TEST_F(MessageBoxApi, TheSpillRetryQuestionIsARetryCancelBox) {
    winsys::SetIdleHook([&] {
        winsys::DumpDesktopPng(::testing::TempDir() + "spill_retry_box.png");
        winsys::KeyEvent enter;
        enter.virtualKey = winsys::VK_ENTER;
        winsys::InjectKey(enter);
        winsys::SetIdleHook(nullptr);
        return true;
    });
    EXPECT_TRUE(AskSpillIoRetry());  // Retry is the default button
}

}  // namespace

}  // namespace desktop
