// Opening help files: the tables as written, the refusals (wrong version, short file, tables
// outside the file) that leave the viewer without a file, topic text, the items of topic text,
// and pictures unpacked from the file.
#include "desktop/controls/helpview/help_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "common/error_codes.h"
#include "desktop/controls/helpview/help_topic_text.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/controls/tests/help_file_writer.h"

namespace desktop {

namespace {

std::string TempPath(const std::string& name) {
    return HelpTestPath(name);
}

// Shared starting point for tests that build it unchanged, add a picture or damage its bytes.
// Positions in these lists are the references between tables: style 1 names face 1, keyword 2
// points into topic 0 at text offset 5, and the one link leads to topic 1.
HelpFileWriter SampleFile() {
    HelpFileWriter w;
    w.faces = {"Helv", "Tms Rmn"};
    w.styles = {{0, 0, 100}, {1, 1, 120}, {0, 8, 100}};
    // The literals are split after \x01 because a hex escape takes in every hex digit that follows
    // it, so an unsplit c2 would be read as part of the escape.
    w.topics = {{"Contents", "Welcome to \x01" "c2" "help\x01l0\x01" "c0 text.\n"},
                {"Editing", "Type text."}};
    w.keywords = {{"contents", 0, 0}, {"edit", 1, 0}, {"edit", 0, 5}};
    w.links = {{1, 0}};
    return w;
}

TEST(HelpFile, OpensTablesAsWritten) {
    const std::string path = TempPath("sample.hlp");
    ASSERT_TRUE(SampleFile().Write(path));
    HelpViewState state;
    ASSERT_EQ(OpenHelpFile(state, path), 0);
    EXPECT_TRUE(state.HasFile());
    // Opening loads the tables but no topic; the index stays -1 until ReadHelpTopicText succeeds.
    EXPECT_EQ(state.current_topic, -1);
    const HelpTables& t = state.tables;
    EXPECT_EQ(t.Count(kHelpTopics), 2);
    EXPECT_EQ(t.TopicTitle(1), "Editing");
    EXPECT_EQ(t.KeywordName(2), "edit");
    EXPECT_EQ(t.Keyword(2).text_offset, 5);
    EXPECT_EQ(t.StyleFace(1), "Tms Rmn");
    EXPECT_EQ(t.Style(1).size, 120);
    EXPECT_EQ(t.Link(0).topic, 1);
    EXPECT_EQ(t.Count(kHelpTable8), 1);
    // Each of these two lists holds one font per style, and the sample has three styles.
    EXPECT_EQ(state.fonts[0].size(), 3u);
    EXPECT_EQ(state.fonts[1].size(), 3u);
    // Out of range reads as absent.
    EXPECT_EQ(t.TopicTitle(2), "");
    EXPECT_EQ(t.PoolString(-1), "");

    // The file stores a topic's text by offset and length with no zero after it, so comparing
    // through data() also checks that the read left a terminator in the buffer.
    ASSERT_EQ(ReadHelpTopicText(state, 1), 0);
    EXPECT_EQ(std::string(state.text.data()), "Type text.");
    EXPECT_EQ(state.current_topic, 1);
    // Index 2 is one past the last topic. The refusal returns 1 and must leave topic 1 current.
    EXPECT_EQ(ReadHelpTopicText(state, 2), 1);
    EXPECT_EQ(state.current_topic, 1);

    CloseHelpFile(state);
    EXPECT_FALSE(state.HasFile());
    EXPECT_EQ(state.current_topic, -1);
    EXPECT_EQ(state.stream, nullptr);
}

TEST(HelpFile, TrailerOnlyOpensWithNothingInIt) {
    const std::string path = TempPath("empty.hlp");
    HelpFileWriter w;
    // These three lists start with one default entry each, so they have to be emptied for their
    // counts to come out as 0.
    w.faces.clear();
    w.styles.clear();
    w.formats.clear();
    std::vector<uint8_t> bytes = w.Build();
    // Only the trailer: every count 0, offsets left pointing where the tables were.
    bytes.erase(bytes.begin(), bytes.end() - 80);
    // The string pool and the fixed word in tables[7] still count one entry each. Their old
    // offsets, 8 and 4, fall inside the 80 bytes that remain, so the tables still lie within the
    // file and it opens.
    ASSERT_TRUE(HelpFileWriter::WriteBytes(path, bytes));
    HelpViewState state;
    ASSERT_EQ(OpenHelpFile(state, path), 0);
    EXPECT_EQ(state.tables.Count(kHelpTopics), 0);
    EXPECT_EQ(ReadHelpTopicText(state, 0), 1);
}

TEST(HelpFile, RefusedFilesLeaveNoFileOpen) {
    const std::string good = TempPath("good.hlp");
    ASSERT_TRUE(SampleFile().Write(good));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t rc;
    };
    // Overwrites one little-endian trailer word. Counted from the start of the 80-byte trailer,
    // the version is at 0, and table i has its count at 8 + 8 * i and its offset at 12 + 8 * i. So
    // 12 is the keyword offset, 20 the pool offset, 32 the topic count and 72 the picture count.
    const auto set32 = [](std::vector<uint8_t>& b, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
    };
    // Each row breaks one thing in an otherwise good file. The huge topic count matters because
    // 0x7FFFFFFF entries of 12 bytes do not fit in 32 bits, so a size worked out in that width
    // would wrap.
    const Case cases[] = {
        {"version 999", [&](auto& b) { set32(b, b.size() - 80, 999); }, 1},
        {"version 1001", [&](auto& b) { set32(b, b.size() - 80, 1001); }, 1},
        {"shorter than a trailer", [](auto& b) { b.resize(79); }, kErrReadingFile},
        {"empty file", [](auto& b) { b.clear(); }, kErrReadingFile},
        {"keyword table past the end",
         [&](auto& b) { set32(b, b.size() - 80 + 12, int32_t(b.size())); }, kErrReadingFile},
        {"negative topic count", [&](auto& b) { set32(b, b.size() - 80 + 32, -1); },
         kErrReadingFile},
        {"huge topic count", [&](auto& b) { set32(b, b.size() - 80 + 32, 0x7FFFFFFF); },
         kErrReadingFile},
        {"negative pool offset", [&](auto& b) { set32(b, b.size() - 80 + 20, -4); },
         kErrReadingFile},
        {"picture table beyond", [&](auto& b) { set32(b, b.size() - 80 + 72, 1000); },
         kErrReadingFile},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SampleFile().Build();
        c.damage(bytes);
        const std::string path = TempPath("damaged.hlp");
        ASSERT_TRUE(HelpFileWriter::WriteBytes(path, bytes));
        HelpViewState state;
        // A good file is opened first, so the checks below also prove that a refused open drops
        // the file and tables the state held before.
        ASSERT_EQ(OpenHelpFile(state, good), 0);
        EXPECT_EQ(OpenHelpFile(state, path), c.rc) << c.name;
        EXPECT_FALSE(state.HasFile()) << c.name;
        EXPECT_EQ(state.stream, nullptr) << c.name;
        EXPECT_EQ(state.tables.Count(kHelpTopics), 0) << c.name;
    }
    HelpViewState state;
    EXPECT_EQ(OpenHelpFile(state, TempPath("missing.hlp")), kErrFileNotFound);
}

TEST(HelpFile, TopicTextPastTheFileIsNotRead) {
    HelpFileWriter w = SampleFile();
    std::vector<uint8_t> bytes = w.Build();
    const std::string path = TempPath("longtopic.hlp");
    HelpViewState state;
    ASSERT_TRUE(HelpFileWriter::WriteBytes(path, bytes));
    ASSERT_EQ(OpenHelpFile(state, path), 0);
    // Make topic 1's length reach past the end of the file, in memory.
    uint8_t* entry = state.tables.bytes[kHelpTopics].data() + 12;
    // A topic entry is three words: title offset, text offset, text length. Bytes 8 to 11 are the
    // length, little-endian, which becomes 0x7FFFFFFF here. Only the loaded table changes; the
    // file on disk stays as written.
    entry[8] = entry[9] = entry[10] = 0xFF;
    entry[11] = 0x7F;
    EXPECT_EQ(ReadHelpTopicText(state, 1), 1);
    // A bad offset is reported with a different code from a bad length, and neither failure makes
    // the topic current.
    entry[4] = entry[5] = entry[6] = entry[7] = 0xFF;  // offset -1
    EXPECT_EQ(ReadHelpTopicText(state, 1), kErrReadingFile);
    EXPECT_EQ(state.current_topic, -1);
}

// Renders coded text as one short mark per item, so a whole parse can be compared as a string.
// Each call starts where the last item ended, so the loop finishes only if every item before kEnd
// moves the position forward.
std::string Items(const std::string& text) {
    std::string out;
    int32_t pos = 0;
    for (;;) {
        const HelpTextItem it = NextHelpTextItem(text.data(), int32_t(text.size()), pos);
        if (it.kind == HelpItemKind::kEnd) break;
        if (!out.empty()) out += ' ';
        switch (it.kind) {
        case HelpItemKind::kWord:
            // A word's span runs to the start of the next item, so blanks after it show inside the
            // quotes.
            out += "w'" + text.substr(size_t(it.start), size_t(it.next - it.start)) + "'";
            break;
        case HelpItemKind::kTab: out += "tab"; break;
        case HelpItemKind::kNewline: out += "nl"; break;
        case HelpItemKind::kLineBreak: out += "br"; break;
        case HelpItemKind::kLiteral: out += "lit"; break;
        case HelpItemKind::kPicture: out += "b" + std::to_string(it.number); break;
        case HelpItemKind::kStyle: out += "c" + std::to_string(it.number); break;
        case HelpItemKind::kLink: out += "l" + std::to_string(it.number); break;
        case HelpItemKind::kFormat: out += "p" + std::to_string(it.number); break;
        case HelpItemKind::kSkipped: out += "skip"; break;
        case HelpItemKind::kEnd: break;
        }
        pos = it.next;
    }
    return out;
}

// In the second row, byte 1, c and 12 give style 12, the one blank after the digits is swallowed,
// and x is left as a word. Numbers too large stop at 2147483647, and a code without digits counts
// as 0. Rows with a zero byte pass an explicit length, since a string built from the bare literal
// would end at that byte.
TEST(HelpTopicText, ItemsOfCodedText) {
    const struct {
        std::string text;
        const char* items;
    } cases[] = {
        {"one  two\tthree\n", "w'one  ' w'two' tab w'three' nl"},
        {"\x01" "c12 x", "c12 w'x'"},           // the blank after the number is consumed
        {"\x01" "c3\x01" "l4", "c3 l4"},        // a byte 1 after a number is not
        {"a\x01" "p2", "w'a' p2"},              // the end after a number
        {std::string("a\x01\x00" "b", 4), "w'a' br w'b'"},
        {"\x01\x01" "x", "lit w'x'"},
        {"\x01" "zq", "skip w'q'"},
        {"\x01" "c99999999999 y", "c2147483647 w'y'"},
        {"x\x01", "w'x'"},                      // a code cut off by the end
        {std::string("ab\x00" "cd", 5), "w'ab'"},  // a zero byte ends the text
        {"   lead", "w'   ' w'lead'"},
        {"\x01" "b", "b0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Items(c.text), c.items) << c.items;
}

TEST(HelpFile, PictureUnpacksToItsImage) {
    HelpFileWriter w = SampleFile();
    BitmapDescription d;
    d.width = 3;
    d.height = 2;
    d.bit_count = 24;
    // Three pixels of 3 bytes make 9, padded to 12 per bitmap row, so two rows take 24 bytes.
    d.bits.assign(24, 0x11);
    w.pictures.push_back(MakeBitmapFile(d));
    const std::string path = TempPath("picture.hlp");
    ASSERT_TRUE(w.Write(path));
    HelpViewState state;
    ASSERT_EQ(OpenHelpFile(state, path), 0);
    std::vector<uint8_t> image;
    ASSERT_EQ(UnpackHelpPicture(state, 0, &image), 0);
    EXPECT_EQ(image, w.pictures[0]);
    EXPECT_NE(UnpackHelpPicture(state, 1, &image), 0);
    uint8_t* entry = state.tables.bytes[kHelpPictures].data();
    // A packed length reaching past the end of the file is damage, refused before anything is
    // sized from it.
    const std::vector<uint8_t> packed_length(entry + 4, entry + 8);
    // Bytes 4 to 7 of a picture entry are its packed length, little-endian, here 0x7FFFFF00.
    entry[4] = 0x00, entry[5] = 0xff, entry[6] = 0xff, entry[7] = 0x7f;
    EXPECT_EQ(UnpackHelpPicture(state, 0, &image), kErrInvalidBitmapFile);
    // The true length goes back so that the next refusal can come only from the unpacked length in
    // bytes 8 to 11.
    std::copy(packed_length.begin(), packed_length.end(), entry + 4);
    // An unpacked length smaller than the data is damage, not an overrun.
    entry[8] = 10;
    entry[9] = entry[10] = entry[11] = 0;
    EXPECT_EQ(UnpackHelpPicture(state, 0, &image), kErrInvalidBitmapFile);
}

}  // namespace

}  // namespace desktop
