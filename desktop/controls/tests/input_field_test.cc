// Text boxes on a form: input fields behind the control procedure, with their look read from
// their object. The requests by number, password and read-only mode, insert and overwrite, the
// colors, the greyed look, the border and the picture by pixels, and keys reaching the form's
// event table before the field.
#include "desktop/frontend/windows/input_field.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "desktop/controls/forms/control_window_setup.h"
#include "desktop/controls/simple/input_field_look.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/clipboard.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "desktop/objects/editor/insert_state.h"
#include "winsys/core/pres_space.h"

namespace desktop {

namespace {

constexpr uint32_t kUser = 0x1000;
constexpr int32_t kOnChange = 65940;
constexpr int32_t kTestPicture = 77;

// A 6 x 8 picture, pure green. The bitmap is made on the window system of the test that first
// asks for it (each test starts a window system afresh, which takes its bitmaps with it).
winsys::Hbitmap g_green_bitmap = 0;

bool GreenPicture(int32_t picture, PictureImage* out) {
    if (picture != kTestPicture) return false;
    if (g_green_bitmap == 0) {
        const std::vector<uint32_t> pixels(6 * 8, 0xFF00FF00u);
        g_green_bitmap = winsys::CreateBitmap(6, 8, pixels.data());
    }
    *out = {g_green_bitmap, 6, 8};
    return true;
}

// WM_CHAR parameters of a key: a character, or "<name>" for a virtual key, "<S-name>" with
// Shift and "<C-name>" with Ctrl; "^x" is Ctrl with the letter x.
struct Key {
    uint16_t flags;
    uint16_t character;
    uint16_t virtual_key;
};

uint16_t VirtualKeyNamed(const std::string& name) {
    if (name == "Left") return winsys::VK_LEFT;
    if (name == "Right") return winsys::VK_RIGHT;
    if (name == "Home") return winsys::VK_HOME;
    if (name == "End") return winsys::VK_END;
    if (name == "Back") return winsys::VK_BACKSPACE;
    if (name == "Del") return winsys::VK_DELETE;
    return winsys::VK_INSERT;
}

std::vector<Key> ParseKeys(const std::string& keys) {
    std::vector<Key> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '^') {
            out.push_back({uint16_t(winsys::KC_CHAR | winsys::KC_CTRL), uint8_t(keys[++i]), 0});
        } else if (keys[i] != '<') {
            out.push_back({winsys::KC_CHAR, uint8_t(keys[i]), 0});
        } else {
            const size_t close = keys.find('>', i);
            std::string name = keys.substr(i + 1, close - i - 1);
            i = close;
            uint16_t flags = winsys::KC_VIRTUALKEY;
            if (name.rfind("S-", 0) == 0) flags |= winsys::KC_SHIFT;
            if (name.rfind("C-", 0) == 0) flags |= winsys::KC_CTRL;
            if (name[1] == '-') name = name.substr(2);
            out.push_back({flags, 0, VirtualKeyNamed(name)});
        }
    }
    return out;
}

std::string ClipboardText() {
    const void* address = nullptr;
    uint32_t second = 0;
    int64_t length = 0;
    if (ReadClipboardData(&address, &second, &length, 0, kClipKindText, false) != 0) return "";
    std::string text(static_cast<const char*>(address), size_t(length));
    EndClipboardRead(address, second);
    return text;
}

void PutOnClipboard(const std::string& text) {
    void* block = nullptr;
    uint32_t second = 0;
    ASSERT_EQ(AllocClipboardMemory(&block, &second, int64_t(text.size())), 0);
    std::memcpy(block, text.data(), text.size());
    ASSERT_EQ(WriteClipboardData(block, second, int64_t(text.size()), 0, kClipKindText, "x"), 0);
}

class TextBoxes : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    PictureLookup lookup_before_ = nullptr;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(RegisterInputFieldClass(), 0);
        InstallInputFieldLook();
        lookup_before_ = SetPictureLookup(&GreenPicture);
        g_green_bitmap = 0;
        form = NewObject(kTypeForm, nullptr);
        MakeWindow(form, "nx_form", 10, 10, 320, 240);
    }
    void TearDown() override {
        SetPictureLookup(lookup_before_);
        SetInputFieldLookSource(nullptr);
        ControlWindows::TearDown();
    }
    // A text box on the form behind the control procedure, as object creation makes it.
    WindowRecord* Box(int32_t y,
                      std::initializer_list<std::pair<int32_t, uint32_t>> properties = {}) {
        WindowRecord* box = NewObject(kTypeTextBox, form);
        for (const auto& [property, value] : properties) {
            SetPropertyField(box->property_words, property, value);
        }
        MakeWindow(box, kInputFieldClass, 10, y, 200, 24);
        SetUpControlWindow(box);
        EXPECT_EQ(RealProcOf(box->client_handle), &SubclassedObjectProc);
        return box;
    }
    void Type(const WindowRecord* box, const std::string& keys) {
        for (const Key& k : ParseKeys(keys)) {
            winsys::SendMsg(box->client_handle, winsys::WM_CHAR, k.flags,
                            winsys::MParam(k.character) | (winsys::MParam(k.virtual_key) << 16));
            Drain();  // as typed: each key is handled before the next arrives
        }
    }
    static winsys::MResult Send(const WindowRecord* box, uint32_t msg, winsys::MParam mp1 = 0,
                                winsys::MParam mp2 = 0) {
        return winsys::SendMsg(box->client_handle, msg, mp1, mp2);
    }
    static void SetText(const WindowRecord* box, const std::string& text) {
        Send(box, kUser + 52, text.size(), winsys::MParam(text.data()));
    }
    static const InputFieldText& Field(const WindowRecord* box) {
        return *InputFieldOf(box->client_handle);
    }
    static std::string QueryText(const WindowRecord* box) {
        InputFieldTextRef ref;
        Send(box, kUser + 51, 0, winsys::MParam(&ref));
        return std::string(ref.text, size_t(ref.length));
    }
    winsys::Surface Shot(const WindowRecord* box, const char* png) {
        Drain();
        winsys::Surface shot = winsys::CaptureWindow(box->client_handle);
        winsys::WritePng(::testing::TempDir() + png, shot);
        return shot;
    }
    static uint32_t Pixel(const winsys::Surface& s, int32_t x, int32_t y) {
        return ColorRefToRgb(s.Row(y)[x]) & 0xFFFFFF;
    }
    static int32_t Count(const winsys::Surface& s, uint32_t color, int32_t from_x, int32_t to_x) {
        int32_t n = 0;
        for (int32_t y = 0; y < s.Height(); ++y)
            for (int32_t x = from_x; x < to_x; ++x) n += Pixel(s, x, y) == color;
        return n;
    }
};

// The requests by their numbers, each from a known state: text "abcdef", caret 2, no selection.
TEST_F(TextBoxes, TheRequestNumbersDoWhatTheyName) {
    WindowRecord* box = Box(10);
    struct Case {
        uint32_t n;
        winsys::MParam mp1, mp2;
        const char* text;
        int32_t anchor, caret;
    } const cases[] = {
        {31, 2, winsys::MParam("XY"), "abXYcdef", 4, 4},  // insert at the caret
        {33, 0, 0, "abdef", 2, 2},                    // delete at the caret
        {34, 0, 0, "abcdef", 1, 1},                   // left
        {35, 0, 0, "abcdef", 3, 3},                   // right
        {36, 0, 0, "acdef", 1, 1},                    // rubout
        {40, 4, 1, "abcdef", 4, 1},                   // select: anchor, caret
        {52, 3, winsys::MParam("xyz"), "xyz", 2, 2},      // the whole text; the caret stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Send(box, kUser + 37, 1, 1);
        SetText(box, "abcdef");
        Send(box, kUser + 40, 2, 2);
        Send(box, kUser + c.n, c.mp1, c.mp2);
        EXPECT_EQ(Field(box).text(), c.text);
        int32_t caret = -1;
        EXPECT_EQ(int32_t(Send(box, kUser + 41, 0, winsys::MParam(&caret))), c.anchor);
        EXPECT_EQ(caret, c.caret);
    }
    // +37 and +39: the insert mode; +37 with mp1 0 changes nothing.
    int32_t mode = -1;
    Send(box, kUser + 37, 1, 0);
    Send(box, kUser + 39, 0, winsys::MParam(&mode));
    EXPECT_EQ(mode, 0);
    Send(box, kUser + 37, 0, 1);
    Send(box, kUser + 39, 0, winsys::MParam(&mode));
    EXPECT_EQ(mode, 0);
    // +38: the character under x from the start of the text (mode 0).
    SetText(box, "iiii");
    EXPECT_EQ(int32_t(Send(box, kUser + 38, 0, 0)), 0);
    EXPECT_GT(int32_t(Send(box, kUser + 38, 400, 0)), 4) << "past the end counts blanks";
    // +51 the text; +35 goes past the end, where an insert pads with blanks.
    Send(box, kUser + 40, 4, 4);
    Send(box, kUser + 35);
    Send(box, kUser + 35);
    Send(box, kUser + 31, 1, winsys::MParam("!"));
    EXPECT_EQ(QueryText(box), "iiii  !");
}

TEST_F(TextBoxes, PasswordModeShowsTheMaskAndKeepsTheRealText) {
    WindowRecord* secret = Box(10, {{kPropPassword, 1}});
    WindowRecord* stars = Box(50);
    Type(secret, "s3cr<Left>X<End>t");
    EXPECT_EQ(QueryText(secret), "s3cXrt");
    Type(secret, "<Left><Left><Back>");
    EXPECT_EQ(QueryText(secret), "s3crt") << "deleting in the middle reaches the real text";
    // Copying never hands the real text out.
    PutOnClipboard("before");
    Type(secret, "<Home><S-End>^c<C-Ins>");
    EXPECT_EQ(ClipboardText(), "before");
    // What the box shows is what a plain box holding the mask shows.
    SetText(stars, "*****");
    Send(secret, kUser + 40, 0, 0);
    Send(stars, kUser + 40, 0, 0);
    const winsys::Surface shown = Shot(secret, "text_box_password.png");
    const winsys::Surface mask = Shot(stars, "text_box_mask.png");
    ASSERT_EQ(shown.Width(), mask.Width());
    for (int32_t y = 0; y < shown.Height(); ++y)
        for (int32_t x = 0; x < shown.Width(); ++x)
            ASSERT_EQ(Pixel(shown, x, y), Pixel(mask, x, y)) << x << "," << y;
}

TEST_F(TextBoxes, Utf8TextShowsItsCharactersAndStrayBytesTheirLatin1Ones) {
    // "über" typed on a UTF-8 desktop, and the same word with a lone ISO-8859-1 byte (no valid
    // sequence): both must show the same four characters, the caret after the last one.
    WindowRecord* utf8 = Box(10);
    WindowRecord* latin1 = Box(50);
    SetText(utf8,
            "\xC3\xBC"
            "ber");
    SetText(latin1,
            "\xFC"
            "ber");
    Send(utf8, kUser + 40, 5, 5);
    Send(latin1, kUser + 40, 4, 4);
    const winsys::Surface a = Shot(utf8, "text_box_utf8.png");
    const winsys::Surface b = Shot(latin1, "text_box_latin1.png");
    ASSERT_EQ(a.Width(), b.Width());
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            ASSERT_EQ(Pixel(a, x, y), Pixel(b, x, y)) << x << "," << y;
}

TEST_F(TextBoxes, ReadOnlyRefusesChangesButSelectsAndCopies) {
    WindowRecord* box = Box(10);
    SetText(box, "fixed text");
    SetPropertyField(box->property_words, kPropReadOnly, 1);
    env.events.clear();
    PutOnClipboard("pasted");
    Type(box, "<Home>x<Del><End><Back>^v<S-Ins>^x");
    Send(box, kUser + 31, 1, winsys::MParam("y"));
    SetText(box, "other");
    EXPECT_EQ(QueryText(box), "fixed text");
    EXPECT_TRUE(EventsOf(kOnChange).empty());
    Type(box, "<Home><S-Right><S-Right><S-Right><S-Right><S-Right>^c");
    EXPECT_EQ(Field(box).SelectionEnd(), 5);
    EXPECT_EQ(ClipboardText(), "fixed");
    // Without read-only the same keys edit, each change raising ON-CHANGE.
    SetPropertyField(box->property_words, kPropReadOnly, 0);
    Type(box, "^x<End> ^v");
    EXPECT_EQ(QueryText(box), " text fixed");
    EXPECT_EQ(EventsOf(kOnChange).size(), 3u) << "the cut, the blank and the paste";
}

TEST_F(TextBoxes, InsertAndOverwriteThroughTheInsertStateAndTheInsertKey) {
    WindowRecord* box = Box(10);
    SetText(box, "abcd");
    EXPECT_EQ(NXQINSERTSTATE(box->id, 0), 1);
    EXPECT_EQ(NXSETINSERTSTATE(box->id, 0, 0), 0);
    EXPECT_EQ(NXQINSERTSTATE(box->id, 0), 0);
    EXPECT_FALSE(Field(box).insert_mode());
    Type(box, "<Home>XY");
    EXPECT_EQ(QueryText(box), "XYcd") << "overwrite replaces";
    Type(box, "<End>ZZ");
    EXPECT_EQ(QueryText(box), "XYcdZZ") << "and extends past the end";
    Shot(box, "text_box_overwrite.png");
    Type(box, "<Ins><Home>-");
    EXPECT_EQ(NXQINSERTSTATE(box->id, 0), 1) << "the Insert key switched back";
    EXPECT_EQ(QueryText(box), "-XYcdZZ");
    // UTF-8: an overwritten character goes whole, whatever its length.
    SetText(box, "\xC3\xA9t\xC3\xA9");
    Type(box, "<Ins><Home>e<Right>X");
    EXPECT_EQ(QueryText(box), "etX");
    // Caret steps and Backspace take whole characters too.
    SetText(box,
            "a\xC3\xA9"
            "b");
    Type(box, "<Ins><End><Left><Left>");
    EXPECT_EQ(Field(box).cursor(), 1);
    Type(box, "<Right><Back>");
    EXPECT_EQ(QueryText(box), "ab");
    // Typed a byte at a time, as the keyboard gives UTF-8: only a character's first byte takes
    // the place of the one under the caret (é over 中, 中 over é, 🙂 over x).
    SetText(box, "\xE4\xB8\xAD\xC3\xA9x!");
    Type(box, "<Ins><Home>\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x99\x82");
    EXPECT_EQ(QueryText(box), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x99\x82!");
}

TEST_F(TextBoxes, ACombiningMarkGoesWithTheCharacterBeforeIt) {
    WindowRecord* box = Box(10);
    const std::string marked = "e\xCC\x81";  // e with a combining acute, drawn as one é
    SetText(box, "a" + marked + "b");
    Type(box, "<End><Left><Left>");
    EXPECT_EQ(Field(box).cursor(), 1) << "the caret never stands between a letter and its mark";
    Type(box, "<Right>");
    EXPECT_EQ(Field(box).cursor(), 4);
    Type(box, "<Home><Right><S-Right>^c");
    EXPECT_EQ(ClipboardText(), marked) << "a selection takes the mark with its letter";
    Type(box, "<Back>");
    EXPECT_EQ(QueryText(box), "ab");
    SetText(box, "a" + marked + "b");
    Type(box, "<End><Left><Back>");
    EXPECT_EQ(QueryText(box), "ab") << "Backspace takes the letter and its mark";
    SetText(box, "a" + marked + "b");
    Type(box, "<Home><Right><Del>");
    EXPECT_EQ(QueryText(box), "ab") << "Delete takes the letter and its mark";
    SetText(box, "a" + marked + "b");
    Type(box, "<Ins><Home><Right>x");
    EXPECT_EQ(QueryText(box), "axb") << "overwriting replaces the letter and its mark";
}

TEST_F(TextBoxes, ColorsBorderPictureAndTheGreyedLookByPixels) {
    // Color properties and the pixels read back are COLORREFs (0x00BBGGRR).
    constexpr uint32_t kDarkRed = 0x000080, kCyan = 0xFFFF00;
    WindowRecord* plain =
        Box(10, {{kPropBorderStyle, 0}, {kPropBackground, kDarkRed}, {kPropForeground, kCyan}});
    WindowRecord* bordered =
        Box(40, {{kPropBorderStyle, 1}, {kPropBackground, kDarkRed}, {kPropForeground, kCyan}});
    WindowRecord* greyed = Box(70, {{kPropBorderStyle, 1},
                                    {kPropBackground, kDarkRed},
                                    {kPropForeground, kCyan},
                                    {kPropEnabled, 0}});
    WindowRecord* pictured = Box(100, {{kPropBorderStyle, 0},
                                       {kPropBackground, kDarkRed},
                                       {kPropForeground, kCyan},
                                       {kPropPicture, kTestPicture},
                                       {kPropPictureIndent, 4}});
    for (WindowRecord* box : {plain, bordered, greyed, pictured}) SetText(box, "MMMM");
    Drain();
    winsys::WritePng(::testing::TempDir() + "text_boxes.png",
                     winsys::CaptureWindow(form->client_handle));

    const winsys::Surface p = Shot(plain, "text_box_plain.png");
    EXPECT_EQ(Pixel(p, 0, 0), kDarkRed) << "no border";
    EXPECT_GT(Count(p, kCyan, 0, 60), 20) << "the text in the foreground colour";

    const winsys::Surface b = Shot(bordered, "text_box_bordered.png");
    EXPECT_EQ(Pixel(b, 0, 0), 0x808080u) << "sunken: a dark outer edge";
    EXPECT_EQ(Pixel(b, 1, 1), 0x404040u) << "and a darker inner one";
    EXPECT_EQ(Pixel(b, b.Width() - 1, b.Height() - 1), 0xFFFFFFu) << "light at the bottom right";
    EXPECT_EQ(Pixel(b, 2, 2), kDarkRed);

    const winsys::Surface g = Shot(greyed, "text_box_greyed.png");
    EXPECT_EQ(Pixel(g, 0, 0), 0x808080u) << "the border stays";
    const int32_t ink = Count(b, kCyan, 0, 60), greyed_ink = Count(g, kCyan, 0, 60);
    EXPECT_GT(greyed_ink, 0);
    EXPECT_LT(greyed_ink, ink * 3 / 4) << "the halftone covers part of the text";

    const winsys::Surface pic = Shot(pictured, "text_box_picture.png");
    EXPECT_EQ(Pixel(pic, 3 + 4, 12), 0x00FF00u) << "the picture after margin and indent";
    EXPECT_EQ(Pixel(pic, 3 + 4 - 1, 12), kDarkRed);
    EXPECT_EQ(Count(pic, kCyan, 0, 3 + 4 + 6), 0) << "the text starts after the picture";
    EXPECT_GT(Count(pic, kCyan, 3 + 4 + 6, pic.Width()), 20);
}

// A key the form binds runs the form's command and never reaches the field; a key nobody binds
// is the field's.
TEST_F(TextBoxes, KeysReachTheFormsEventTableFirst) {
    LoadTables({"form_q", "form_back"},
               "events \"form-t\" " + Slot('q') + " form_q " + Slot(65681 + 3) + " form_back\n");
    SetPropertyField(form->property_words, kPropOwnEventTable, uint32_t(Table("form-t")));
    WindowRecord* box = Box(10);
    SetText(box, "ab");
    Send(box, kUser + 40, 2, 2);
    RunCommands().clear();
    Type(box, "q<Back>z");
    EXPECT_EQ(QueryText(box), "abz");
    ASSERT_EQ(RunCommands().size(), 2u);
    EXPECT_EQ(RunCommands()[0].second, Command("form_q"));
    EXPECT_EQ(RunCommands()[1].second, Command("form_back"));
}

}  // namespace

}  // namespace desktop
