// The word under the mouse, as an extension library asks for it (NXMOUCURWORD calls the default
// macro "_MouCurWord" of the start file the build writes): the pixel x of the editor window
// names a column of the cursor line, and the word there (or the one ending just before it)
// comes back with its first column, the cursor staying where it was.
#include "tests/default_macros_fixture.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/property_numbers.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/macro_bridge_exports.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class MouseWord : public DefaultMacrosApi {
  protected:
    // The pixel x of the middle of screen cell c (1-based) of the cursor line, once the view
    // stands still: the word built-in first scrolls the cursor into view, and the view then
    // stays where it is. The window's font must be monospaced.
    std::function<int32_t(int32_t)> CellMiddles() {
        const EditScreen* s = CurrentWindow()->edit_screen;
        EXPECT_NE(s, nullptr);
        if (s == nullptr) return [](int32_t) { return 0; };
        EXPECT_EQ(s->fixed_pitch, 1);
        char word[64] = "";
        int start = 0, length = 0;
        NXMOUCURWORD(0, 0, 0, 0, 0, word, int(sizeof word), &start, 0, &length);
        const int32_t left = CurrentWindow()->current_view->left_edge;
        return [s, left](int32_t c) {
            return s->text_margin + (c - 1) * s->character_width - left + s->character_width / 2;
        };
    }
};

TEST_F(MouseWord, ThePixelUnderTheMouseNamesTheWordOfTheCursorLine) {
    ASSERT_EQ(Command("edit " + dir.File("words.c")), -2016);
    Type("int main_2(void)  x");
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropLineNumber, 1), 0);
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropCursorColumn, 2), 0);
    Pump();
    const auto x_of = CellMiddles();
    char word[64] = "";
    int start = 0, length = 0;
    struct Case {
        int32_t column;
        const char* word;
        int32_t start;
    } cases[] = {
        {1, "int", 1},     {4, "int", 1},      // just after a word: that word
        {5, "main_2", 5},  {10, "main_2", 5},  {12, "void", 12},
        {18, "", 0},       {19, "x", 19},      {40, "", 0},  // past the line's end
    };
    for (const Case& c : cases) {
        std::snprintf(word, sizeof word, "junk");
        start = length = -1;
        const int status =
            NXMOUCURWORD(0, x_of(c.column), 5, 0, 0, word, int(sizeof word), &start, 0, &length);
        EXPECT_EQ(std::string(word), c.word) << "column " << c.column;
        EXPECT_EQ(status, *c.word != '\0' ? 0 : 1) << "column " << c.column;
        if (*c.word != '\0') {
            EXPECT_EQ(start, c.start) << "column " << c.column;
            EXPECT_EQ(length, int(std::string(c.word).size()) + 1) << "with its terminator";
        }
        EXPECT_EQ(object_api::NXPROPGETI(0, kPropCursorColumn), 2) << "the cursor stays";
        EXPECT_EQ(object_api::NXPROPGETI(0, kPropLineNumber), 1);
    }
}

// Every byte of a multibyte character belongs to a word: a double click (which takes its word
// from the same macro) selects "résumé" and "中文" whole.
TEST_F(MouseWord, AWordOfMultibyteCharactersIsOneWord) {
    const std::string name = dir.File("words.txt");
    std::ofstream(name, std::ios::binary) << "r\xC3\xA9sum\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87.x\n";
    ASSERT_EQ(Command("edit " + name), 0);
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropLineNumber, 1), 0);
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropCursorColumn, 1), 0);
    Pump();
    // "résumé" fills cells 1-6, "中文" cells 8-11.
    const auto x_of = CellMiddles();
    char word[64] = "";
    int start = 0, length = 0;
    struct Case {
        int32_t cell;
        const char* word;
        int32_t start;  // the word's first column, counted in bytes as the cursor's columns are
    } cases[] = {
        {1, "r\xC3\xA9sum\xC3\xA9", 1}, {2, "r\xC3\xA9sum\xC3\xA9", 1},
        {6, "r\xC3\xA9sum\xC3\xA9", 1}, {8, "\xE4\xB8\xAD\xE6\x96\x87", 10},
        {11, "\xE4\xB8\xAD\xE6\x96\x87", 10}, {13, "x", 17},
    };
    for (const Case& c : cases) {
        std::snprintf(word, sizeof word, "junk");
        start = length = -1;
        EXPECT_EQ(NXMOUCURWORD(0, x_of(c.cell), 5, 0, 0, word, int(sizeof word), &start, 0, &length),
                  0)
            << "cell " << c.cell;
        EXPECT_EQ(std::string(word), c.word) << "cell " << c.cell;
        EXPECT_EQ(start, c.start) << "cell " << c.cell;
    }
}

}  // namespace
