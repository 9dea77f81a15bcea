// The help compiler's output read back through the viewer's own reader: topics, keywords in
// order, links to their targets, the contents entry, and the faults a source can have.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "desktop/controls/helpview/help_commands.h"
#include "desktop/controls/helpview/help_file.h"
#include "tools/nxhc/help_book_image.h"
#include "tools/nxhc/help_source.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

struct ReadBack {
    HelpViewState state;
    std::string path;
    ~ReadBack() {
        CloseHelpFile(state);
        if (!path.empty()) unlink(path.c_str());
    }
    // The topic's text as the viewer's "copy" gives it in source form.
    std::string TopicText(int32_t topic) {
        if (ReadHelpTopicText(state, topic) != 0) return "<unreadable>";
        return ExtractHelpText(state, "N", 0, 0);
    }
    int32_t TopicTitled(std::string_view title) const {
        for (int32_t t = 0; t < state.tables.Count(kHelpTopics); ++t)
            if (state.tables.TopicTitle(t) == title) return t;
        return -1;
    }
};

// Compiles the source and opens the result in a viewer state; the compiler's fault, if any.
std::string Compile(std::string_view source, ReadBack* out) {
    nxhc::HelpBook book;
    std::string fault = nxhc::ReadHelpSource(source, &book);
    if (!fault.empty()) return fault;
    std::vector<uint8_t> file;
    fault = nxhc::LayOutHelpBook(book, &file);
    if (!fault.empty()) return fault;
    out->path = testing::TempDir() + "nxhc_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".inf";
    std::ofstream(out->path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const int32_t rc = OpenHelpFile(out->state, out->path);
    return rc == 0 ? std::string() : "open answered " + std::to_string(rc);
}

TEST(HelpCompiler, TopicsRowsKeywordsLinksAndTheIndexReadBackThroughTheViewer) {
    ReadBack r;
    ASSERT_EQ(Compile("# comment\n"
                      "@contents start\n"
                      "@topic First\n"
                      "@keyword start\n"
                      "@heading Head\n"
                      "Running text\n"
                      "goes on. See [[the second|Second]].\n"
                      "\n"
                      "Ctrl+S\tsave it\n"
                      "@topic Second\n"
                      "Some text.\n"
                      "@keyword beta\n"
                      "@keyword Alpha\n"
                      "More text with \x01 in it.\n",
                      &r),
              "");
    const HelpTables& t = r.state.tables;
    ASSERT_EQ(t.Count(kHelpTopics), 3);
    EXPECT_EQ(t.TopicTitle(0), "First");
    EXPECT_EQ(t.TopicTitle(1), "Second");
    EXPECT_EQ(t.TopicTitle(2), "Index");
    EXPECT_EQ(r.TopicText(0),
              "Head\r\nRunning text goes on. See the second.\r\n\r\nCtrl+S\tsave it\r\n");
    EXPECT_EQ(r.TopicText(1), "Some text.\r\nMore text with \x01 in it.\r\n");
    EXPECT_EQ(r.TopicText(2),
              "Index\r\nEvery keyword of this help. See also the Contents.\r\n\r\n"
              "Alpha\r\nbeta\r\nstart\r\n");

    // Keywords sorted without regard to case; each leads to the place it was given at.
    std::vector<std::string> names;
    for (int32_t k = 0; k < t.Count(kHelpKeywords); ++k) names.emplace_back(t.KeywordName(k));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Index", "start"}));
    const HelpKeywordEntry alpha = t.Keyword(0);
    EXPECT_EQ(alpha.topic, 1);
    ASSERT_EQ(ReadHelpTopicText(r.state, 1), 0);
    EXPECT_EQ(std::string(r.state.text.data() + alpha.text_offset, 4), "More");
    EXPECT_EQ(t.KeywordName(t.trailer.contents_entry), "start");

    // The link of the first topic leads to the second; the index's first link to the contents,
    // its others to the keywords.
    ASSERT_EQ(t.Count(kHelpLinks), 5);
    EXPECT_EQ(t.Link(0).topic, 1);
    EXPECT_EQ(t.Link(1).topic, 0);  // Contents: the place of "start"
    EXPECT_EQ(t.Link(2).topic, 1);  // Alpha
    EXPECT_EQ(t.Link(2).text_offset, alpha.text_offset);
    EXPECT_EQ(t.Link(4).topic, 0);  // start
}

TEST(HelpCompiler, WithoutContentsTheFirstTopicIsTheContents) {
    ReadBack r;
    ASSERT_EQ(Compile("@topic Only\ntext\n", &r), "");
    const HelpTables& t = r.state.tables;
    EXPECT_EQ(t.KeywordName(t.trailer.contents_entry), "Only");
    EXPECT_EQ(t.Keyword(t.trailer.contents_entry).topic, 0);
}

TEST(HelpCompiler, FaultsNameTheirLine) {
    const struct {
        const char* source;
        const char* fault;
    } cases[] = {
        {"text first\n", "1: text before the first @topic"},
        {"@topic A\n@keyword\n", "2: @keyword needs an argument"},
        {"@topic A\nsee [[B]]\n", "2: a link to \"B\", which no topic has as title"},
        {"@topic A\nsee [[B\n", "2: a link without its \"]]\""},
        {"@topic A\n@topic a\n", "2: a second topic titled \"a\""},
        {"@topic A\n@bold x\n", "2: unknown directive @bold"},
        {"@contents nowhere\n@topic A\n", "1: @contents names the keyword \"nowhere\", which no topic has"},
        {"# nothing\n", "1: no @topic in the source"},
        // Links that would lead nowhere or show nothing, reported at the line that holds them
        // even inside a paragraph that goes on after it.
        {"@topic A\nfirst\nsee [[x|]] here\nmore\n\n", "3: a link without the title of its topic"},
        {"@topic A\nfirst\nsee [[]]\nmore\n", "3: a link without the title of its topic"},
        {"@topic A\nfirst\n[[|A]]\nmore\n", "3: a link that shows no text"},
        {"@topic A\nfirst\nsee [[ |A]]\n", "3: a link that shows no text"},
        {"@topic A\nfirst\nsee [[B]]\nmore\nand more\n", "3: a link to \"B\", which no topic has as title"},
        {"@topic A\nKey\tsee [[|A]]\n", "2: a link that shows no text"},
    };
    for (const auto& c : cases) {
        ReadBack r;
        EXPECT_EQ(Compile(c.source, &r), c.fault) << c.source;
    }
    // The viewer ends a topic at a NUL byte: the source may not hold one.
    ReadBack r;
    EXPECT_EQ(Compile(std::string("@topic A\nfirst\nsee\0this\nmore\n", 29), &r),
              "3: a NUL byte, which the help cannot show");
}

// The editor's own help compiles, and its topics hold what "help" and F1 lead to.
TEST(HelpCompiler, TheEditorsOwnHelpCompiles) {
    std::ifstream in(NX_HELP_SOURCE, std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    ReadBack r;
    ASSERT_EQ(Compile(source.str(), &r), "");
    for (const char* title : {"Norvex Help", "Keys", "Menus", "Mouse", "Commands", "Index"})
        EXPECT_GE(r.TopicTitled(title), 0) << title;
    EXPECT_NE(r.TopicText(r.TopicTitled("Keys")).find("Ctrl+S\tsave the current buffer"),
              std::string::npos);
    EXPECT_NE(r.TopicText(r.TopicTitled("Commands")).find("close_window\tclose the current window"),
              std::string::npos);
    // Every key and command the editor's description promises has its line.
    const std::string keys = r.TopicText(r.TopicTitled("Keys"));
    for (const char* key : {"\nCtrl+N\t", "\nCtrl+O\t", "\nCtrl+S\t", "\nCtrl+F\t", "\nF3\t",
                            "\nCtrl+H\t", "\nCtrl+G\t", "\nCtrl+A\t", "\nF1\t", "\nEsc\t",
                            "\nAlt+F4\t", "\nCtrl+W, Ctrl+F4\t", "\nCtrl+Tab, Ctrl+F6\t"})
        EXPECT_NE(keys.find(key), std::string::npos) << key;
    const std::string commands = r.TopicText(r.TopicTitled("Commands"));
    for (const char* command : {"\nedit ", "\nsave ", "\nname ", "\nfind ", "\nreplace ",
                                "\nreplace_asking ", "\nsave_as ", "\nclose_window\t",
                                "\nquit\t", "\nhelp "})
        EXPECT_NE(commands.find(command), std::string::npos) << command;
}

// The help window has no buttons of its own: from every topic of the editor's help, every other
// topic is reached by clicking links, so that a user with the mouse never ends in a topic with
// no way on.
TEST(HelpCompiler, EveryTopicOfTheEditorsHelpLeadsToEveryOtherByLinks) {
    std::ifstream in(NX_HELP_SOURCE, std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    nxhc::HelpBook book;
    ASSERT_EQ(nxhc::ReadHelpSource(source.str(), &book), "");
    const size_t n = book.topics.size();
    // The topics each topic's links lead to: a link is coded byte 1, "l", its number and a blank;
    // byte 1 twice is the byte itself.
    std::vector<std::vector<int32_t>> leads(n);
    for (size_t t = 0; t < n; ++t) {
        const std::string& text = book.topics[t].text;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '\x01') continue;
            if (text[++i] != 'l') continue;
            const size_t link = size_t(std::stoul(text.substr(i + 1)));
            ASSERT_LT(link, book.links.size());
            leads[t].push_back(book.links[link].topic);
        }
    }
    for (size_t from = 0; from < n; ++from) {
        std::vector<bool> reached(n, false);
        std::vector<size_t> todo{from};
        reached[from] = true;
        while (!todo.empty()) {
            const size_t t = todo.back();
            todo.pop_back();
            for (int32_t next : leads[t])
                if (!reached[size_t(next)]) {
                    reached[size_t(next)] = true;
                    todo.push_back(size_t(next));
                }
        }
        for (size_t to = 0; to < n; ++to)
            EXPECT_TRUE(reached[to])
                << book.topics[from].title << " does not lead to " << book.topics[to].title;
    }
}

}  // namespace
