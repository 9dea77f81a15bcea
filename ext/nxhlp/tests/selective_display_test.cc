// Selective display saved beside a file and restored on the same buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ext/nxhlp/selective_display_file.h"
#include "api/testing/stand_in_editor.h"
#include "help_stand_in.h"

namespace {


// Only bits from 0x20 upwards reach the file, since a line's flags are saved shifted right by 5:
// kHidden becomes 0x80, kLevel 0x200 and kModified 0x20.
constexpr int kHidden = 0x1000;
constexpr int kLevel = 0x4000;
constexpr int kModified = 0x400;
constexpr int kImaginary = 0x200000;

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "nxhlp_seldisp_" + name;
}

// Binary mode keeps every byte as written, so the layout can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The functions under test take a plain char*. When a literal is passed, the pointer leads into a
// temporary string that lives only until the end of the full expression, so it must not be kept
// for a later statement.
char* Text(const std::string& text) {
    return const_cast<char*>(text.c_str());
}

TEST(SelectiveDisplayFile, SavedLayoutAndRestoreOfBothGroups) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    const int window = AddWindow(editor, {"one", "two", "pad", "three"});
    // Line 2 hidden at a level, line 3 an imaginary line, line 4 modified; low bytes are the
    // color state.
    editor.SetFlagsFromTop(window, {0, 0x05, kHidden | kLevel | 0x07, kImaginary, kModified});
    const std::string path = TempPath("save.sd");
    ASSERT_EQ(_SAVESELDISP(Text(path), Text("20261215")), 0);
    // 0x5000 >> 5 is 0x280, stored low byte first as 0x80 0x02; the modified line gives 0x20 0x00.
    // Five flag entries make only four words, because the imaginary line has none. The color state
    // 0x05 is shifted away.
    const uint16_t hidden_word = (kHidden | kLevel) >> 5;
    const std::string expected = std::string("V100" "20261215") + '\0' +
                                 std::string("\x00\x00\x00\x00", 4) +
                                 static_cast<char>(hidden_word & 0xff) +
                                 static_cast<char>(hidden_word >> 8) +
                                 static_cast<char>((kModified >> 5) & 0xff) + '\0';
    EXPECT_EQ(ReadFile(path), expected);

    // The same buffer with every flag gone gets them back; the imaginary line keeps its own.
    editor.SetFlagsFromTop(window, {0, 0x05, 0x07, kImaginary, 0});
    ASSERT_EQ(_RESTORESELDISP(Text(path), Text("20261215"), 1, 1), 0);
    EXPECT_EQ(editor.FlagsFromTop(window),
              (std::vector<int>{0, 0x05, kHidden | kLevel | 0x07, kImaginary, kModified}));
}

TEST(SelectiveDisplayFile, SwitchesDatesAndLengths) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    const int window = AddWindow(editor, {"a", "b", "c"});
    editor.SetFlagsFromTop(window, {0, 0, kHidden | kModified, kModified});
    const std::string path = TempPath("switches.sd");
    ASSERT_EQ(_SAVESELDISP(Text(path), Text("d1")), 0);

    struct Case {
        const char* date;
        int sel_disp;
        int line_modify;
        int result;
        std::vector<int> flags;
    } cases[] = {
        {"d1", 0, 1, 0, {0, 0, kModified, kModified}},  // hidden lines stay visible
        {"d1", 1, 0, 0, {0, 0, kHidden, 0}},
        {"", 1, 1, 0, {0, 0, kHidden | kModified, kModified}},  // any date accepted
        {"d2", 1, 1, 2, {0, 0, 0, 0}},
        {"d", 1, 1, 2, {0, 0, 0, 0}},
        {"d1", 0, 0, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Clearing the flags first makes each expectation show what this one call has set.
        editor.SetFlagsFromTop(window, {0, 0, 0, 0});
        EXPECT_EQ(_RESTORESELDISP(Text(path), Text(c.date), c.sel_disp, c.line_modify), c.result)
            << c.date << c.sel_disp << c.line_modify;
        EXPECT_EQ(editor.FlagsFromTop(window), c.flags) << c.date << c.sel_disp << c.line_modify;
    }

    // Restoring never clears a flag already set; a longer buffer keeps its extra lines as they
    // are, a shorter one takes only its own lines' words.
    editor.Lines(window).push_back("d");
    editor.SetFlagsFromTop(window, {0, kModified, 0, 0, kHidden});
    ASSERT_EQ(_RESTORESELDISP(Text(path), Text("d1"), 1, 1), 0);
    EXPECT_EQ(editor.FlagsFromTop(window),
              (std::vector<int>{0, kModified, kHidden | kModified, kModified, kHidden}));
    editor.Lines(window) = {"a"};
    editor.SetFlagsFromTop(window, {0, 0});
    ASSERT_EQ(_RESTORESELDISP(Text(path), Text("d1"), 1, 1), 0);
    EXPECT_EQ(editor.FlagsFromTop(window), (std::vector<int>{0, 0}));
}

TEST(SelectiveDisplayFile, ForeignShortAndMissingFiles) {
    AddWindow(stand_in::Editor::Reset(), {"a"});
    const std::string other = TempPath("other.sd");
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // restore reads them.
    std::ofstream(other, std::ios::binary) << "V200date";
    const std::string tiny = TempPath("tiny.sd");
    std::ofstream(tiny, std::ios::binary) << "V1";
    EXPECT_EQ(_RESTORESELDISP(Text(other), Text(""), 1, 1), 1);
    // Two bytes are too few for the four-character version mark, which gives a different result
    // from a complete but foreign mark.
    EXPECT_EQ(_RESTORESELDISP(Text(tiny), Text(""), 1, 1), -53);
    EXPECT_EQ(_RESTORESELDISP(Text("/nonexistent/folder/x.sd"), Text(""), 1, 1), -2);
    EXPECT_EQ(_SAVESELDISP(Text("/nonexistent/folder/x.sd"), Text("")), -2);
}

}  // namespace
