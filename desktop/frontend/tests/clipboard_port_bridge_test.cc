// The engine's copies and pastes through the window system's clipboard, and another
// program's text through a display backend that shares that clipboard.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "desktop/frontend/clipboard_port_bridge.h"
#include "engine/editing/selections/clipboard.h"
#include "engine/editing/selections/clipboard_text.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/tests/selection_fixture.h"
#include "winsys/base/display_backend.h"
#include "winsys/core/clipboard.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

namespace desktop {

namespace {

// A system clipboard shared with one other program: `foreign` is that program's text while it
// owns the clipboard; `published` is what we offer since we took it over.
class SharingBackend final : public winsys::DisplayBackend {
  public:
    void Present(const winsys::Surface&, const winsys::Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
    bool ForeignClipboard(const std::vector<std::string>&,
                          winsys::SharedClipboard* content) override {
        if (!foreign) return false;
        *content = {true, *foreign, {}};
        return true;
    }
    void ClipboardPublished(const winsys::SharedClipboard& content) override {
        foreign.reset();
        published = content.text;
        published_formats = content.private_formats;
    }
    void ClipboardWithdrawn() override { published.reset(); }

    std::optional<std::string> foreign;
    std::optional<std::string> published;
    std::vector<std::pair<std::string, std::string>> published_formats;
};

class ClipboardPortBridge : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        if (HasFatalFailure()) return;
        auto backend = std::make_unique<SharingBackend>();
        other_ = backend.get();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        o.backend = std::move(backend);
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        InstallSystemClipboard();
    }
    void TearDown() override {
        RemoveSystemClipboard();
        if (winsys::IsInitialized()) winsys::Terminate();
        SelectionTest::TearDown();
    }
    int Copy() {
        int32_t lines = 0;
        const int64_t size = SelectionTextSize(Active(), &lines, nullptr, 0);
        if (size < 0) return int(size);
        return CopySelectionToClipboard(Active(), size, lines);
    }
    std::string Header() {
        ClipboardPort& clipboard = Clipboard();
        std::string header;
        EXPECT_EQ(clipboard.Read(clipboard.PrivateFormat(kNorvexTextFormat), &header), 0);
        return header;
    }

    SharingBackend* other_ = nullptr;  // owned by the window system
};

TEST_F(ClipboardPortBridge, CopiesReachOtherProgramsWithTheDescriptionBeside) {
    struct Case {
        uint8_t type;
        int32_t l1, c1, l2, c2;
        const char* text;
        const char* header;
    };
    const Case cases[] = {
        {kSelectionBlock, 1, 2, 1, 5, "c   \r\n", " block 4"},
        {kSelectionLine, 1, 0, 2, 0, "abc\r\n\td\r\n", " line"},
        {kSelectionChar, 1, 1, 3, 1, "bc\r\n\td\r\nx", " char"},
    };
    for (const Case& c : cases) {
        Load("abc\n\td\nxy\n");
        Select(c.type, c.l1, c.c1, c.l2, c.c2);
        other_->foreign = "theirs";
        ASSERT_EQ(Copy(), 0);
        ASSERT_TRUE(other_->published.has_value());
        EXPECT_EQ(*other_->published, c.text);
        EXPECT_FALSE(other_->foreign.has_value());
        std::string text;
        ASSERT_EQ(Clipboard().Read(kClipboardTextFormat, &text), 0);
        EXPECT_EQ(text, c.text);
        const std::string header = "pid=" + std::to_string(mygetpid()) + c.header;
        EXPECT_EQ(Header(), header);
        // The description goes out beside the text under its name, with its terminating NUL.
        ASSERT_EQ(other_->published_formats.size(), 1u);
        EXPECT_EQ(other_->published_formats[0].first, kNorvexTextFormat);
        EXPECT_EQ(other_->published_formats[0].second, header + std::string(1, '\0'));
        EXPECT_EQ(ClipboardEmptyForPaste(), 0);
    }
}

// The window system started again in the same process numbers its formats anew (here another
// format takes the first number): a copy still offers the description under its own name.
TEST_F(ClipboardPortBridge, CopiesAfterTheWindowSystemStartsAgainKeepTheDescription) {
    Load("abc\n");
    Select(kSelectionLine, 1, 0, 1, 0);
    ASSERT_EQ(Copy(), 0);
    RemoveSystemClipboard();
    winsys::Terminate();
    auto backend = std::make_unique<SharingBackend>();
    other_ = backend.get();
    winsys::InitOptions o;
    o.backend = std::move(backend);
    ASSERT_TRUE(winsys::Initialize(std::move(o)));
    ASSERT_NE(winsys::AddAtom("Another Program's Format"), 0u);
    InstallSystemClipboard();
    ASSERT_EQ(Copy(), 0);
    ASSERT_EQ(other_->published_formats.size(), 1u);
    EXPECT_EQ(other_->published_formats[0].first, kNorvexTextFormat);
    EXPECT_EQ(Header(), "pid=" + std::to_string(mygetpid()) + " line");
}

TEST_F(ClipboardPortBridge, PastesTakeOtherProgramsTextWithoutOurDescription) {
    Load("abc\n");
    Select(kSelectionLine, 1, 0, 1, 0);
    ASSERT_EQ(Copy(), 0);
    // Another program takes the clipboard over: its text replaces ours and our description.
    other_->foreign = "a\r\nb";
    Load("xyz\n");
    GoLine(1, 0, 3);
    ASSERT_EQ(PasteClipboardText(), 0);
    EXPECT_EQ(Text(), "xyza\nb\n");
    ClipboardPort& clipboard = Clipboard();
    EXPECT_EQ(clipboard.QueryFormat(clipboard.PrivateFormat(kNorvexTextFormat)), 0);
    std::string header;
    EXPECT_EQ(clipboard.Read(clipboard.PrivateFormat(kNorvexTextFormat), &header),
              kErrUnableToGetClipboardData);
    // Our own copy pastes back in the same process.
    Select(kSelectionChar, 2, 0, 2, 0, kSelectInclusive);
    ASSERT_EQ(Copy(), 0);
    GoLine(1, 0, 0);
    ASSERT_EQ(PasteClipboardText(), 0);
    EXPECT_EQ(Text(), "bxyza\nb\n");
}

TEST_F(ClipboardPortBridge, WithoutTheWindowSystemThereIsNoClipboard) {
    SystemClipboardPort port;
    winsys::Terminate();
    std::string text;
    EXPECT_EQ(port.QueryFormat(kClipboardTextFormat), 0);
    EXPECT_EQ(port.WriteText("x", "pid=1 char"), kErrUnableToGetClipboardData);
    EXPECT_EQ(port.Read(kClipboardTextFormat, &text), kErrUnableToGetClipboardData);
    // Headless, installing leaves the engine its in-memory clipboard.
    RemoveSystemClipboard();
    ClipboardPort* memory = &Clipboard();
    InstallSystemClipboard();
    EXPECT_EQ(&Clipboard(), memory);
}

}  // namespace

}  // namespace desktop
