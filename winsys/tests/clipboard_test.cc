#include "winsys/clipboard.h"

#include <cstring>
#include <optional>

#include "pm_fixture.h"

namespace {

using namespace pm;

// A backend whose system clipboard may hold another program's text.
class SharedClipboard final : public DisplayBackend {
  public:
    void Present(const Surface&, const Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
    bool ForeignClipboardText(std::string* text) override {
        if (!foreign) return false;
        *text = *foreign;
        return true;
    }
    void ClipboardPublished(std::string_view text) override { published = std::string(text); }
    std::optional<std::string> foreign;
    std::string published;
};

TEST_F(PmTest, AtomsAreFoundWithoutRegardToCase) {
    uint32_t a = AddAtom("Norvex Text");
    EXPECT_GE(a, kFirstAtom);
    EXPECT_EQ(AddAtom("NORVEX TEXT"), a);
    EXPECT_EQ(FindAtom("norvex text"), a);
    EXPECT_NE(AddAtom("Norvex Controls"), a);
    EXPECT_EQ(QueryAtomName(a), "Norvex Text");
    EXPECT_EQ(AddAtom(""), 0u);
    EXPECT_EQ(AddAtom(std::string(256, 'x')), 0u);
    EXPECT_EQ(QueryAtomName(5), "");
}

TEST_F(PmTest, ClipboardKeepsEachFormatWithItsSize) {
    uint32_t priv = AddAtom("Norvex Text");
    EXPECT_FALSE(SetClipboardData(CF_TEXT, "x", 1)) << "only while open";
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(OpenClipboard(0)) << "one open at a time";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(CF_TEXT, "hello", 6));
    EXPECT_TRUE(SetClipboardData(priv, "pid=1 line", 11));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(QueryClipboardFormatInfo(priv));
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), priv);
    EXPECT_EQ(EnumClipboardFormats(priv), 0u);
    const uint8_t* data;
    size_t size;
    EXPECT_FALSE(QueryClipboardData(CF_TEXT, &data, &size)) << "only while open";
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(QueryClipboardData(CF_TEXT, &data, &size));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(data, "hello", 6), 0);
    EXPECT_FALSE(QueryClipboardData(AddAtom("other"), &data, &size));
    CloseClipboard();
}

class ForeignClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<SharedClipboard>();
        backend = b.get();
        InitOptions o;
        o.width = 100;
        o.height = 100;
        o.clock = &clock;
        o.backend = std::move(b);
        ASSERT_TRUE(Initialize(std::move(o)));
    }
    void TearDown() override { Terminate(); }
    ManualClock clock;
    SharedClipboard* backend = nullptr;
};

TEST_F(ForeignClipboardTest, ForeignTextComesWithItsExactSizeAndOursGoesOut) {
    backend->foreign = std::string("abc");  // no NUL
    EXPECT_TRUE(QueryClipboardFormatInfo(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(0));
    const uint8_t* data;
    size_t size;
    ASSERT_TRUE(QueryClipboardData(CF_TEXT, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
    CloseClipboard();
    backend->foreign.reset();
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, "ours\0", 5);
    CloseClipboard();
    EXPECT_EQ(backend->published, "ours");
}

}  // namespace
