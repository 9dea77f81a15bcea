// Help requests: keyword indexes (matching, "~", "+" lists, the cache), books and help
// libraries, through a double that records what would have been shown or run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/command_words.h"
#include "common/error_codes.h"
#include "desktop/frontend/help/help_dispatcher.h"
#include "desktop/frontend/help/help_index.h"
#include "desktop/frontend/help/help_services.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

// Writes each request to the log in the order it arrives. Tests choose the answers through
// run_status, library_opens and accepts.
class RecordingHelp : public HelpServices {
  public:
    int32_t RunHelpCommand(std::string_view line) override {
        log.push_back("run " + std::string(line));
        return run_status;
    }
    int32_t OpenHelpBook(std::string_view book, std::string_view topic) override {
        log.push_back("book " + std::string(book));
        // Topics are kept apart from the log so that a test can compare them unaltered.
        topics.emplace_back(topic);
        return 0;
    }
    bool OpenHelpLibrary(std::string_view path, std::string_view title) override {
        log.push_back("library " + std::string(path) + " " + std::string(title));
        return library_opens;
    }
    bool ShowLibraryContents() override { return Note("contents"); }
    bool ShowHelpForHelp() override { return Note("help on help"); }
    bool ShowLibraryIndex() override { return Note("index"); }
    bool ShowLibraryPanel(int32_t id) override { return Note("panel " + std::to_string(id)); }
    bool ShowLibraryPanelNamed(std::string_view name) override {
        return Note("panel named " + std::string(name));
    }
    // Logs before answering, so a refused request shows up too.
    bool Note(const std::string& what) {
        log.push_back(what);
        return accepts;
    }
    std::vector<std::string> log, topics;
    int32_t run_status = 0;
    bool library_opens = true, accepts = true;
};

// Gives each test an empty index cache and a bookshelf of its own, in a directory named by the
// process id.
class HelpDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("help_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const char* old = std::getenv(kBookshelfVariable);
        had_shelf_ = old != nullptr;
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (old) old_shelf_ = old;
        // The first shelf entry does not exist, so files are found only if the search goes on to
        // the second.
        setenv(kBookshelfVariable, ("/nonexistent:" + dir_.string()).c_str(), 1);
        SetHelpServices(&help_);
        HelpIndexes().Clear();
    }
    void TearDown() override {
        // The services pointer refers to a member of this fixture and must not outlive it.
        SetHelpServices(nullptr);
        HelpIndexes().Clear();
        if (had_shelf_)
            setenv(kBookshelfVariable, old_shelf_.c_str(), 1);
        else
            unsetenv(kBookshelfVariable);
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text can be read
        // right after the call. Binary mode keeps the line ends under test as written.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    RecordingHelp help_;
    fs::path dir_;
    bool had_shelf_ = false;
    std::string old_shelf_;
};

// A star needs at least one more character in the topic: "foo*" takes "foobar" but not "foo". What
// follows the star is ignored, so "a*c" takes "ab". A comma ends the keyword, and case does not
// count.
TEST(HelpKeywordTest, MatchesByCaseAndStarAsTheIndexSays) {
    struct Case {
        const char* keyword;
        const char* topic;
        bool matches;
    } cases[] = {
        {"foo*", "foobar", true},  {"foo*", "foo", false},     {"foo*", "FOOx", true},
        {"foo*", "fo", false},     {"foo", "foo", true},       {"Foo", "fOO", true},
        {"foo", "foobar", false},  {"foobar", "foo", false},   {"foo", "", false},
        {"*", "", false},          {"*", "x", true},           {"a*c", "abc", true},
        {"a*c", "ab", true},       {"foo,cmd", "foo", true},   {"foo*,cmd", "foo", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpKeywordMatches(c.keyword, c.topic), c.matches)
            << c.keyword << " / " << c.topic;
}

TEST(HelpKeywordTest, EntriesAreReadByLinesParenthesesAndCommas) {
    // An entry left open at the end of its line must not swallow the next line's entries, and text
    // without a comma is no entry. "(cmd,)" is one, with an empty command. The first "long"
    // command is one character over the limit.
    const std::string index =
        "junk (broken entry\r\n(no comma) (sayerror,help sayerror)(say*,help say ~)\r"
        "(cmd,)\n(long," + std::string(kMaxHelpCommand + 1, 'x') + ")(long,short)\x1a";
    std::string command;
    ASSERT_TRUE(FindHelpCommand(index, "SAYERROR", &command));
    EXPECT_EQ(command, "help sayerror");
    // "sayit" gets past the exact "sayerror" entry and is taken by "say*".
    ASSERT_TRUE(FindHelpCommand(index, "sayit", &command));
    EXPECT_EQ(command, "help say ~");
    ASSERT_TRUE(FindHelpCommand(index, "cmd", &command));
    EXPECT_EQ(command, "");
    // An over-long command is never cut short: its entry is skipped.
    ASSERT_TRUE(FindHelpCommand(index, "long", &command));
    EXPECT_EQ(command, "short");
    EXPECT_FALSE(FindHelpCommand(index, "broken", &command));
    EXPECT_FALSE(FindHelpCommand(index, "no comma", &command));
}

TEST(HelpKeywordTest, TheTopicTakesTheTildesPlaceAsOneQuotedWord) {
    EXPECT_EQ(SubstituteHelpTopic("view x.inf ~ now", "word"),
              "view x.inf " + QuoteCommandWord("word") + " now");
    // Without a "~" the topic is dropped, not appended.
    EXPECT_EQ(SubstituteHelpTopic("plain command", "word"), "plain command");
    // Quotes written around "~" in the file are replaced, not doubled.
    EXPECT_EQ(SubstituteHelpTopic("view \"~\"", "a b"), "view " + QuoteCommandWord("a b"));
}

TEST_F(HelpDispatcherTest, ATopicWithQuotesAndSemicolonsReachesTheCommandUnchanged) {
    Write("ed.ndx", "(*,helpview ~)\n");
    const std::string topic = "x\" ; sayerror 'gotcha'\\";
    ASSERT_EQ(ShowHelp("ed.ndx", topic, kHelpKey), 0);
    ASSERT_EQ(help_.log.size(), 1u);
    std::string_view rest = help_.log[0];
    // Taking the fixed prefix off leaves just the quoted topic. Reading it back as a command word
    // must give the original text, with no second word after it.
    ASSERT_TRUE(rest.starts_with("run helpview "));
    rest.remove_prefix(std::string_view("run helpview ").size());
    std::string word;
    ASSERT_TRUE(TakeCommandWord(&rest, &word));
    EXPECT_EQ(word, topic);
    EXPECT_FALSE(TakeCommandWord(&rest, &word)) << "the topic added another word";

    // A book gets the topic as it is, never inside a command.
    ASSERT_EQ(ShowHelp(" guide.inf ", topic, kHelpKey), 0);
    EXPECT_EQ(help_.log.back(), "book guide.inf");
    EXPECT_EQ(help_.topics.back(), topic);
}

TEST_F(HelpDispatcherTest, IndexListsAreSearchedInOrderAndCached) {
    Write("a.ndx", "(alpha,cmd a ~)(both,from a)\x1a");
    Write("b.ndx", "(beta*,cmd b)\r\n(both,from b)\r\n");
    // Both files have an entry for "both"; the file named first in the list wins.
    EXPECT_EQ(ShowHelp("a.ndx+b.ndx", "both", kHelpKey), 0);
    EXPECT_EQ(ShowHelp("a.ndx+b.ndx", "betamax", 5), 0);  // 5 is a topic request too
    EXPECT_EQ(ShowHelp("a.ndx+b.ndx", "Alpha", kHelpPartialKey), 0);
    // "beta*" does not match plain "beta", so nothing runs and the log below has three lines for
    // four requests.
    EXPECT_EQ(ShowHelp("a.ndx+b.ndx", "beta", kHelpKey), kErrStringNotFound);
    EXPECT_EQ(help_.log, (std::vector<std::string>{"run from a", "run cmd b",
                                                   "run cmd a " + QuoteCommandWord("Alpha")}));
    // The files are read once per index list.
    Write("a.ndx", "(both,changed)");
    EXPECT_EQ(ShowHelp("a.ndx+b.ndx", "both", kHelpKey), 0);
    EXPECT_EQ(help_.log.back(), "run from a");
    // The other order is a list of its own, in which b.ndx comes first. Asking for a.ndx alone
    // then shows the rewritten text, so text cached for a longer list is not reused.
    EXPECT_EQ(ShowHelp("b.ndx+a.ndx", "both", kHelpKey), 0);
    EXPECT_EQ(help_.log.back(), "run from b");
    EXPECT_EQ(ShowHelp("a.ndx", "both", kHelpKey), 0);
    EXPECT_EQ(help_.log.back(), "run changed");
    // The command's own status is the answer.
    help_.run_status = -3024;
    EXPECT_EQ(ShowHelp("a.ndx", "both", kHelpKey), -3024);
}

TEST_F(HelpDispatcherTest, ErrorsOfEachKind) {
    Write("a.ndx", "(alpha,cmd)");
    // An index answers topic requests only: contents fail although the file has an entry for
    // "alpha".
    EXPECT_EQ(ShowHelp("a.ndx", "alpha", kHelpContents), kErrStringNotFound);
    EXPECT_EQ(ShowHelp("a.ndx+missing.ndx", "alpha", kHelpKey), kErrFileNotFound);
    // The empty name between the two plus signs counts as a missing file and fails the whole list.
    EXPECT_EQ(ShowHelp("a.ndx++a.ndx", "alpha", kHelpKey), kErrFileNotFound);
    EXPECT_EQ(ShowHelp(".ndx", "alpha", kHelpKey), kErrFileNotFound);
    // A failed rebuild leaves nothing behind: the next request for the same files loads them
    // again and finds what they hold now.
    Write("a.ndx", "(alpha,cmd)(gamma,cmd)");
    EXPECT_EQ(ShowHelp("a.ndx", "gamma", kHelpKey), 0);
    EXPECT_EQ(help_.log, (std::vector<std::string>{"run cmd"}));
    help_.log.clear();
    EXPECT_EQ(ShowHelp("a.ndx", "", kHelpKey), kErrStringNotFound);
    EXPECT_EQ(ShowHelp("book.inf", "x", kHelpContents), kErrStringNotFound);
    EXPECT_EQ(ShowHelp("/", "x", kHelpIndex), kErrStringNotFound);
    EXPECT_EQ(ShowHelp("/", "x", kHelpKey), 0);
    EXPECT_EQ(help_.log.back(), "book /");
    // A directory on the shelf is no index.
    fs::create_directories(dir_ / "dir.ndx");
    // Which error comes back is left open; the log must still hold just the "/" book request.
    EXPECT_NE(ShowHelp("dir.ndx", "alpha", kHelpKey), 0);
    EXPECT_TRUE(help_.log.size() == 1u);
    SetHelpServices(nullptr);
    EXPECT_EQ(ShowHelp("a.ndx", "alpha", kHelpKey), kErrSystemCallFailed);
}

TEST_F(HelpDispatcherTest, HelpLibrariesAreFoundAndAsked) {
    Write("prog.hlp", "library");
    const std::string path = (dir_ / "prog.hlp").string();
    setenv("VURIZORAVA", dir_.string().c_str(), 1);
    EXPECT_EQ(ShowHelp("prog.hlp", "", kHelpContents), 0);
    EXPECT_EQ(ShowHelp("prog.hlp", "", kHelpHelpOnHelp), 0);
    EXPECT_EQ(ShowHelp("prog.hlp", "", kHelpIndex), 0);
    // Set-up opens the library and asks for no panel, hence the two "opened" lines in a row below.
    EXPECT_EQ(ShowHelp("prog.hlp", "", kHelpSetUp), 0);
    // A positive number asks for a panel by its id. "0" is looked up as a name instead, just like
    // "Files".
    EXPECT_EQ(ShowHelp("prog.hlp", "4711", kHelpKey), 0);
    EXPECT_EQ(ShowHelp("prog.hlp", "Files", 77), 0);
    EXPECT_EQ(ShowHelp("prog.hlp", "0", kHelpKey), 0);
    const std::string opened = "library " + path + " Norvex";
    EXPECT_EQ(help_.log,
              (std::vector<std::string>{opened, "contents", opened, "help on help", opened, "index",
                                        opened, opened, "panel 4711", opened, "panel named Files",
                                        opened, "panel named 0"}));
    help_.accepts = false;
    // The same refusal is reported by kind of request: a system failure for contents, a string not
    // found for a topic.
    EXPECT_EQ(ShowHelp("prog.hlp", "", kHelpContents), kErrSystemCallFailed);
    EXPECT_EQ(ShowHelp("prog.hlp", "Files", kHelpKey), kErrStringNotFound);
    help_.library_opens = false;
    EXPECT_EQ(ShowHelp("prog.hlp", "Files", kHelpKey), kErrSystemCallFailed);
    // The file is looked for before the library is opened, so a missing one gives its own error
    // even while opening fails.
    EXPECT_EQ(ShowHelp("nothere.hlp", "Files", kHelpKey), kErrFileNotFound);
    unsetenv("VURIZORAVA");
}

}  // namespace

}  // namespace desktop
