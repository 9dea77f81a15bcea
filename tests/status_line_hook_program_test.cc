// A status-line hook that a host program or an extension library sets on an editor window of
// the running program: every refresh that redraws the window tells it the window, what changed
// (line, column, name, mode, read-only), the cursor line and column, the buffer's name and the
// insert, read-only and recording states.
#include "tests/default_macros_fixture.h"

#include <string>
#include <vector>

#include "desktop/frontend/callback_registry.h"
#include "engine/editing/window_record.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

struct StatusCall {
    int32_t id, flags, line, column;
    std::string buffer;
    int32_t state;
};
std::vector<StatusCall> g_status_calls;

int32_t RecordStatus(int32_t id, int32_t flags, int32_t line, int32_t column, const char* buffer,
                     const char*, int32_t state, int32_t) {
    g_status_calls.push_back({id, flags, line, column, buffer ? buffer : "", state});
    return 0;
}

constexpr int32_t kColumnChanged = 0x20, kLineChanged = 0x10;
constexpr int32_t kStateInsert = 2;

class StatusLineHookTest : public DefaultMacros {
  protected:
    void TearDown() override {
        g_status_calls.clear();
        DefaultMacros::TearDown();
    }
    // The last call the hook had for the window, with the flag among its change flags.
    const StatusCall* LastWith(int32_t id, int32_t flag) {
        for (auto it = g_status_calls.rbegin(); it != g_status_calls.rend(); ++it)
            if (it->id == id && (it->flags & flag) != 0) return &*it;
        return nullptr;
    }
};

TEST_F(StatusLineHookTest, TheWindowsHookHearsOfTheCursorMoving) {
    WindowRecord* editor = CurrentWindow();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->current_view, nullptr);
    ASSERT_EQ(NXCALLBACKSET(editor->id, char(kHookStatusLine), reinterpret_cast<void*>(&RecordStatus)),
              1);
    g_status_calls.clear();

    Key(winsys::VK_END, 79);  // to the end of the first line: the column changes
    const StatusCall* moved = LastWith(editor->id, kColumnChanged);
    ASSERT_NE(moved, nullptr) << g_status_calls.size() << " calls";
    EXPECT_EQ(moved->column, int32_t(std::string("int main(void) {").size()) + 1);
    EXPECT_NE(moved->buffer.find("demo.c"), std::string::npos) << moved->buffer;
    EXPECT_NE(moved->state & kStateInsert, 0);

    g_status_calls.clear();
    Key(winsys::VK_DOWN, 80);  // the line changes: the hook is told the line number
    const StatusCall* down = LastWith(editor->id, kLineChanged);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->line, 2);

    // Without the hook the window is not heard of any more.
    NXCALLBACKSET(editor->id, char(kHookStatusLine), nullptr);
    g_status_calls.clear();
    Key(winsys::VK_HOME, 71);
    EXPECT_TRUE(g_status_calls.empty());
}

}  // namespace
