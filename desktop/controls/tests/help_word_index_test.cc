// The word index and queries: the tokenizer, how terms match words (begins, equals, contains,
// ends, case), topics that hold all terms, any term or the phrase, keeping the results of
// unchanged leading terms, the user's narrowing of a term, a stale or short index, and the hit
// ranges in the topic on show.
#include "desktop/controls/helpview/help_word_index.h"

#include <algorithm>

#include "desktop/controls/helpview/help_tokenizer.h"
#include "desktop/controls/tests/help_index_writer.h"
#include "desktop/controls/tests/help_viewer_fixture.h"

namespace desktop {

namespace {

std::string Tokens(const std::string& text, bool topic_text = false) {
    std::string out;
    HelpToken t;
    int32_t pos = 0;
    while (NextHelpToken(text.data(), int32_t(text.size()), pos, topic_text, &t)) {
        if (!out.empty()) out += ' ';
        out += "[" + t.text + "]";
        pos = t.end;
    }
    return out;
}

TEST(HelpTokenizer, SplitsTextAsTheIndexDoes) {
    const struct {
        const char* text;
        bool topic;
        const char* tokens;
    } cases[] = {
        {"file name", false, "[file] [name]"},
        {"don't stop-gap end- $x", false, "[don't] [stop-gap] [end-] [$] [x]"},
        {"abc$ def", false, "[abc$] [def]"},
        {"42abc 7 _under", false, "[42abc] [7] [_under]"},
        {"a ( ) , b", false, "[a] [(),] [b]"},
        {"x\x01" "c12 y\x01\x01z", true, "[x] [y] [z]"},
        {"\xe9t\xe9", false, "[t]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text, c.topic), c.tokens) << c.text;
    const std::string long_word(300, 'a');
    EXPECT_EQ(Tokens(long_word), "[" + std::string(255, 'a') + "] [" + std::string(45, 'a') + "]");
}

class HelpIndex : public HelpViewer {
  protected:
    std::string path;
    HelpFileWriter w;

    void SetUp() override {
        HelpViewer::SetUp();
        if (HasFatalFailure()) return;
        w.topics = {
            {"Files", "Open a file and its filename.\n"},
            {"Names", "The name file is here.\n"},
            {"Comma", "A file, name pair.\n"},
            {"Split", "the file\nname split\n"},
            {"Upper", "File Viewer\n"},
        };
        path = Open(w, "index.hlp");
        WriteIndex();
        ASSERT_EQ(OpenHelpWordIndex(*state), 0);
    }
    void WriteIndex() {
        FileDateTime stamp{};
        ASSERT_EQ(GetFileDateTime(path.c_str(), &stamp), 0);
        const std::string hdb = path.substr(0, path.size() - 4) + ".hdb";
        ASSERT_TRUE(HelpFileWriter::WriteBytes(hdb, BuildHelpIndex(w.topics, stamp)));
    }
    std::string Matching() {
        std::string out;
        ListMatchingTopics(*state, [&](std::string_view t) {
            out += (out.empty() ? "" : ",") + std::string(t);
        });
        return out;
    }
    std::string Words(int32_t term) {
        std::string out;
        ListTermWords(*state, term, [&](const std::string& t, bool on) {
            out += (out.empty() ? "" : ",") + std::string(on ? ">" : "") + t;
        });
        return out;
    }
    std::string Query(const std::string& q, int32_t topics, int32_t words) {
        SetQuerySettings(*state, topics, words);
        if (RunHelpQuery(*state, q) != 0) return "none";
        return Matching();
    }
};

TEST_F(HelpIndex, TermsMatchWordsByTheSetting) {
    EXPECT_EQ(Query("fil", 0, 0), "Comma,Files,Names,Split,Upper");
    EXPECT_EQ(Words(0), ">File,>file,>filename");
    EXPECT_EQ(Query("fil", 0, 1), "none");
    EXPECT_EQ(Query("name", 0, 3), "Comma,Files,Names,Split");
    EXPECT_EQ(Words(0), ">filename,>name");
    EXPECT_EQ(Query("ile", 0, 2), "Comma,Files,Names,Split,Upper");
    // A term with a capital compares case; one without does not.
    EXPECT_EQ(Query("File", 0, 1), "Upper");
    EXPECT_EQ(Query("file", 0, 1), "Comma,Files,Names,Split,Upper");
    EXPECT_EQ(Query("", 0, 0), "none");
}

TEST_F(HelpIndex, AllAnyAndPhrase) {
    EXPECT_EQ(Query("file viewer", 0, 1), "Upper");
    EXPECT_EQ(Query("open here", 0, 1), "");
    EXPECT_EQ(Query("open here", 1, 1), "Files,Names");
    // A punctuation token between two word terms is skipped; the order counts; a line feed
    // between the words is no hindrance.
    EXPECT_EQ(Query("file name", 2, 1), "Comma,Split");
    EXPECT_EQ(Query("name file", 2, 1), "Names");
    // A phrase followed by a blank asks for the words that follow it.
    EXPECT_EQ(Query("name ", 2, 1), "Comma,Names,Split");
    EXPECT_EQ(Words(1), ">... file,>... pair,>... split");
}

TEST_F(HelpIndex, NarrowingATermToSomeOfItsWords) {
    EXPECT_EQ(Query("fil", 0, 0), "Comma,Files,Names,Split,Upper");
    // Only "filename" selected: the words are in table order (File, file, filename).
    std::vector<bool> marks = {false, false, true};
    size_t next = 0;
    ApplyWordSelection(*state, 0, [&](bool* selected) {
        if (next >= marks.size()) return false;
        *selected = marks[next++];
        return true;
    });
    EXPECT_EQ(Matching(), "Files");
    EXPECT_EQ(Words(0), "File,file,>filename");
    // A second term added keeps the narrowed first term.
    EXPECT_EQ(Query("fil open", 0, 0), "Files");
    EXPECT_EQ(TermAtPosition(*state, "fil open", 5), 1);
    EXPECT_EQ(TermAtPosition(*state, "fil open", 0), 0);
    EXPECT_EQ(TermAtPosition(*state, "", 0), -1);
}

TEST_F(HelpIndex, HitRangesOfTheTopicOnShow) {
    ASSERT_EQ(ShowHelpTopic(*state, 3, 0), 0);
    EXPECT_EQ(HelpHitRanges(*state), 0);  // before any query
    ASSERT_EQ(Query("file name", 2, 1), "Comma,Split");
    // The phrase runs over a line feed: two ranges.
    ASSERT_EQ(HelpHitRanges(*state), 2);
    const std::string text(state->text.data(), size_t(state->text_length));
    EXPECT_EQ(text.substr(size_t(state->hits[0].start),
                          size_t(state->hits[0].end - state->hits[0].start)), "file");
    EXPECT_EQ(text.substr(size_t(state->hits[1].start),
                          size_t(state->hits[1].end - state->hits[1].start)), "name");
    ASSERT_EQ(Query("the", 0, 1), "Names,Split");
    EXPECT_EQ(HelpHitRanges(*state), 1);
    ASSERT_EQ(ShowHelpTopic(*state, 0, 0), 0);
    EXPECT_EQ(HelpHitRanges(*state), 0);  // a topic that does not match
    // Shown while nothing is selected.
    ASSERT_EQ(ShowHelpTopic(*state, 1, 0), 0);
    ASSERT_EQ(HelpHitRanges(*state), 1);
    winsys::InvalidateRect(client, nullptr, false);
    Drain();
    const std::string png = testing::TempDir() + "help_viewer_hits.png";
    ASSERT_TRUE(winsys::DumpWindowPng(frame, png));
    std::cout << "picture: " << png << "\n";
}

TEST_F(HelpIndex, StaleShortAndMissingIndexes) {
    CloseHelpWordIndex(*state);
    // The help file written again after its index: stale.
    FileDateTime stamp{};
    ASSERT_EQ(GetFileDateTime(path.c_str(), &stamp), 0);
    stamp.year = uint16_t(stamp.year - 1);
    const std::string hdb = path.substr(0, path.size() - 4) + ".hdb";
    ASSERT_TRUE(HelpFileWriter::WriteBytes(hdb, BuildHelpIndex(w.topics, stamp)));
    EXPECT_EQ(OpenHelpWordIndex(*state), 1);
    EXPECT_EQ(RunHelpQuery(*state, "file"), 1);
    ASSERT_TRUE(HelpFileWriter::WriteBytes(hdb, std::vector<uint8_t>(51, 0)));
    EXPECT_EQ(OpenHelpWordIndex(*state), 2);
    // Tables outside the file are damage.
    std::vector<uint8_t> damaged = BuildHelpIndex(w.topics, {});
    ASSERT_EQ(GetFileDateTime(path.c_str(), &stamp), 0);
    damaged = BuildHelpIndex(w.topics, stamp);
    damaged[16] = 0xFF;
    damaged[17] = 0xFF;
    ASSERT_TRUE(HelpFileWriter::WriteBytes(hdb, damaged));
    EXPECT_EQ(OpenHelpWordIndex(*state), -33);
    std::remove(hdb.c_str());
    EXPECT_EQ(OpenHelpWordIndex(*state), -2);
    EXPECT_EQ(state->word_index, nullptr);
}

}  // namespace

}  // namespace desktop
