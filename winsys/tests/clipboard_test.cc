/*
 * Checks atom names and the clipboard, first in the fixture's plain session and then with a
 * backend that plays the system clipboard. Data set between an open and a close is expected back
 * byte for byte, with the size it was given. With the sharing backend, what another program offers
 * is placed in `foreign` and read through the ordinary query calls, while what this session offers
 * is read from `published` after the clipboard closes. Each test follows the same order: open,
 * empty before setting, set or query, close.
 */
#include "winsys/core/clipboard.h"
#include "winsys/session_start.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "winsys_fixture.h"
#include "winsys/testing/manual_clock.h"

namespace {

using namespace winsys;

// A backend whose system clipboard may hold another program's clipboard: `foreign` is what it
// offers (of which only the private formats asked for come back); `published` what we offer.
class SharingBackend final : public DisplayBackend {
  public:
    void Present(const Surface&, const Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
    bool ForeignClipboard(const std::vector<std::string>& names,
                          winsys::SharedClipboard* content) override {
        // No foreign content is told by the return value, and `content` is then left untouched.
        if (!foreign) return false;
        *content = {foreign->has_text, foreign->text, {}};
        // Copies just the formats whose names were asked for. With "Norvex Text" asked for and
        // "Other" also on offer, "Other" is dropped here.
        for (const auto& entry : foreign->private_formats)
            if (std::find(names.begin(), names.end(), entry.first) != names.end())
                content->private_formats.push_back(entry);
        return true;
    }
    void ClipboardPublished(const winsys::SharedClipboard& content) override {
        published = content;
    }
    void ClipboardWithdrawn() override { published.reset(); }
    // Empty while no other program holds the clipboard; a test fills or resets it to change
    // owners.
    std::optional<winsys::SharedClipboard> foreign;
    // Reset on withdrawal, so that an empty optional differs from published content without
    // formats.
    std::optional<winsys::SharedClipboard> published;
};

TEST_F(WinsysTest, AtomsAreFoundWithoutRegardToCase) {
    uint32_t a = AddAtom("Norvex Text");
    EXPECT_GE(a, kFirstAtom);
    EXPECT_EQ(AddAtom("NORVEX TEXT"), a);
    EXPECT_EQ(FindAtom("norvex text"), a);
    EXPECT_NE(AddAtom("Norvex Controls"), a);
    // The name keeps the spelling of the first AddAtom, not that of the later lookups.
    EXPECT_EQ(QueryAtomName(a), "Norvex Text");
    EXPECT_EQ(AddAtom(""), 0u);
    // A name of 256 characters is refused with 0, just as the empty name is.
    EXPECT_EQ(AddAtom(std::string(256, 'x')), 0u);
    EXPECT_EQ(QueryAtomName(5), "");
}

TEST_F(WinsysTest, ClipboardKeepsEachFormatWithItsSize) {
    uint32_t priv = AddAtom("Norvex Text");
    EXPECT_FALSE(SetClipboardData(CF_TEXT, "x", 1)) << "only while open";
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(OpenClipboard(0)) << "one open at a time";
    EXPECT_TRUE(EmptyClipboard());
    // Six bytes: five letters and the NUL, which counts as part of the data.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, "hello", 6));
    EXPECT_TRUE(SetClipboardData(priv, "pid=1 line", 11));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(QueryClipboardFormatInfo(priv));
    EXPECT_TRUE(QueryClipboardFormatInfo(CF_TEXT));
    const uint8_t* data;
    size_t size;
    EXPECT_FALSE(QueryClipboardData(CF_TEXT, &data, &size)) << "only while open";
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(QueryClipboardData(CF_TEXT, &data, &size));
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(data, "hello", 6), 0);
    // The atom is valid but no data was set for it, so a known format alone is not enough.
    EXPECT_FALSE(QueryClipboardData(AddAtom("other"), &data, &size));
    CloseClipboard();
}

// Starts its own session instead of using WinsysTest, because the backend has to be handed over at
// Initialize.
class ForeignClipboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<SharingBackend>();
        // The plain pointer is taken before the move below gives the ownership away; it is good
        // until Terminate.
        backend = b.get();
        InitOptions o;
        o.width = 100;
        o.height = 100;
        o.clock = &clock;
        o.backend = std::move(b);
        ASSERT_TRUE(Initialize(std::move(o)));
    }
    void TearDown() override { Terminate(); }
    // The session holds a pointer to this clock. TearDown ends the session before the members are
    // destroyed.
    ManualClock clock;
    SharingBackend* backend = nullptr;
};

TEST_F(ForeignClipboardTest, ForeignTextComesWithItsExactSizeAndOursGoesOut) {
    backend->foreign = winsys::SharedClipboard{true, "abc", {}};  // no NUL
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
    // Five bytes go in with the NUL, and the published text is the four letters without it.
    SetClipboardData(CF_TEXT, "ours\0", 5);
    CloseClipboard();
    ASSERT_TRUE(backend->published.has_value());
    EXPECT_TRUE(backend->published->has_text);
    EXPECT_EQ(backend->published->text, "ours");
    EXPECT_TRUE(backend->published->private_formats.empty());
}

TEST_F(ForeignClipboardTest, RegisteredFormatsTravelByNameWithTheirExactBytes) {
    const uint32_t text = AddAtom("Norvex Text");
    const uint32_t controls = AddAtom("Norvex Controls");
    // The length is given because a string built from the pointer alone would end at the first
    // NUL, after one byte.
    const std::string block("\x01\0\0\0\xff\0", 6);  // binary, NULs inside and at the end
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(controls, block.data(), block.size());
    CloseClipboard();
    // Private formats alone are offered, by name, without text.
    ASSERT_TRUE(backend->published.has_value());
    EXPECT_FALSE(backend->published->has_text);
    ASSERT_EQ(backend->published->private_formats.size(), 1u);
    EXPECT_EQ(backend->published->private_formats[0].first, "Norvex Controls");
    EXPECT_EQ(backend->published->private_formats[0].second, block);

    // Another process offers text, both registered formats and one this process does not know.
    backend->foreign = winsys::SharedClipboard{
        true, "x", {{"Norvex Text", "pid=7 line"}, {"Norvex Controls", block}, {"Other", "?"}}};
    ASSERT_TRUE(OpenClipboard(0));
    const uint8_t* data;
    size_t size;
    ASSERT_TRUE(QueryClipboardData(controls, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), block);
    ASSERT_TRUE(QueryClipboardData(text, &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "pid=7 line");
    // AddAtom registers the name only now, after the foreign content was queried, and the format
    // still must not appear.
    EXPECT_FALSE(QueryClipboardFormatInfo(AddAtom("Other"))) << "an unknown name is not taken";
    CloseClipboard();

    // A change that leaves nothing withdraws what was offered.
    backend->foreign.reset();
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(backend->published.has_value());
}

}  // namespace
