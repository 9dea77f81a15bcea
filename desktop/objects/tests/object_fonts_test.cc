// Font keys of objects and the font a window takes from its object.
#include "desktop/objects/windows/object_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/object_types.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Each test gets one label object on a fresh block heap, with the window system of the base
// fixture running.
class ObjectFonts : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        // The heap has to be up before the object gets its type and its strings.
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        object_ = AllocWindowRecord();
        SetObjectType(object_, object_->property_words, kTypeLabel);
    }
    void TearDown() override {
        // The strings are reached through the object's property block, so they are freed while the
        // record still exists.
        FreeObjectStringProperties(object_);
        FreeWindowRecord(object_);
        ResetFontTable();
        WinsysTest::TearDown();
    }
    void Set(int32_t property, uint32_t value) {
        SetPropertyField(object_->property_words, property, value);
    }
    void SetFace(const std::string& face) {
        ASSERT_EQ(SetPropertyBytes(object_->property_words, kPropFontFace, face.data(),
                                   int32_t(face.size())),
                  0);
    }
    WindowRecord* object_ = nullptr;
};

TEST_F(ObjectFonts, TheKeyCarriesFaceSizeStyleAndCharacterSet) {
    SetFace("MS Sans Serif");
    Set(kPropFontSize, 10);
    Set(kPropFontBold, 1);
    Set(kPropFontItalic, 1);
    Set(kPropFontCharSet, 0x1FF);  // only the low byte counts
    FontKey key;
    BuildObjectFontKey(object_, &key);
    EXPECT_STREQ(key.face, "MS Sans Serif");
    EXPECT_EQ(key.size, 10);
    // Bold and italic together make 0x3.
    EXPECT_EQ(key.style, 0x3u);
    EXPECT_EQ(key.charSet, 0xFFu);
    Set(kPropFontBold, 0);
    Set(kPropFontItalic, 0);
    Set(kPropFontStrikeOut, 1);
    Set(kPropFontUnderline, 1);
    Set(kPropPrinterFont, 1);
    BuildObjectFontKey(object_, &key);
    // Strike-out, underline and printer font together make 0x20C. The 0x3 of the first build is
    // gone although the same key is reused, so the style is built afresh each time.
    EXPECT_EQ(key.style, 0x20Cu);
}

TEST_F(ObjectFonts, EqualPropertiesGiveByteEqualKeysAndLongFacesAreCut) {
    FontKey a, b;
    // Fills the key with a non-zero pattern, so any byte InitFontKey left unwritten, such as those
    // after the end of the face, would show up in the byte comparison.
    std::memset(&a, 0x5A, sizeof a);
    InitFontKey(&a, "Courier", 12, 1, 0);
    InitFontKey(&b, "Courier", 12, 1, 0);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    const std::string long_face(100, 'x');
    InitFontKey(&a, long_face, 8, 0, 0);
    // The 100 characters are cut to one less than the array, which leaves room for the terminator.
    EXPECT_EQ(std::strlen(a.face), sizeof a.face - 1);
}

TEST_F(ObjectFonts, AWindowTakesItsObjectsFontButATextBoxTheSystemFont) {
    const winsys::Hwnd window = winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", 0,
                                                     0, 0, 10, 10, 0, winsys::HWND_TOP, 1, nullptr);
    ASSERT_NE(window, 0u);
    object_->client_handle = window;
    SetFace("Courier");
    Set(kPropFontSize, 12);
    ASSERT_EQ(ApplyObjectFont(object_), 1);
    char text[64] = {};
    ASSERT_GT(winsys::QueryPresParam(window, winsys::PP_FONTNAMESIZE, text, sizeof text), 0u);
    // The face the font table realised for the key.
    FontKey key;
    BuildObjectFontKey(object_, &key);
    // The font table may settle on another face than the one asked for, so the expected text takes
    // its name from the table's entry, after the size and a dot.
    const winsys::FontAttrs* attrs = GetFontAttrs(FindOrAddFont(key));
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(std::string(text), "12." + attrs->face);
    // The type is written directly rather than through SetObjectType, which would apply defaults.
    // Face and size stay as they were, and the type alone makes the call return 0 and remove the
    // font set earlier.
    object_->object_type = kTypeTextBox;
    EXPECT_EQ(ApplyObjectFont(object_), 0);
    EXPECT_EQ(winsys::QueryPresParam(window, winsys::PP_FONTNAMESIZE, text, sizeof text), 0u);
    // With no window to set a font on, the call returns 0.
    object_->client_handle = 0;
    EXPECT_EQ(ApplyObjectFont(object_), 0);
}

}  // namespace

}  // namespace desktop
