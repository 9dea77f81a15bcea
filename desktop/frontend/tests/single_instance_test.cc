/*
 * Checks how a second start hands its directory and arguments to an instance that is already
 * running, first as text and then over a local socket between processes. The text tests call the
 * formatter, parser and word splitter directly and need no fixture. The socket tests move
 * XDG_RUNTIME_DIR to a directory of their own, claim a title with ChooseUniqueTitle, send texts
 * with SendHandOver or from a forked child, and call PollHandOvers, which runs accepted texts
 * through the host that records them. The listener is state of the whole process, so TearDown
 * closes it before the next test.
 */
#include "desktop/frontend/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desktop/frontend/testing/null_main_frame_host.h"
#include "desktop/frontend/windows/main_frame.h"
#include "platform/os/os_child.h"
#include "platform/os/os_local_socket.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr char kProduct[] = "NorvexTest";

// Records each line the hand-over code runs, in order. Setting macro_running makes the poll hold
// hand-overs back instead of running them.
class CapturingHost : public NullMainFrameHost {
  public:
    int32_t ExecuteInWindow(int32_t, std::string_view line) override {
        lines.emplace_back(line);
        return 0;
    }
    bool MacroRunning() override { return macro_running; }
    std::vector<std::string> lines;
    bool macro_running = false;
};

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart, and remove_all clears
        // what an earlier process with the same id may have left.
        root = fs::path(::testing::TempDir()) / ("single_instance_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all);
        // The value is copied into a string before setenv, because changing the environment may
        // invalidate the pointer from getenv. had_runtime tells a variable that was unset from one
        // that was set but empty, so TearDown restores the right one.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved_runtime = old ? old : "";
        had_runtime = old != nullptr;
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        SetMainFrameHost(&host);
    }
    void TearDown() override {
        // The listener is closed while its socket directory still exists and the variable still
        // points there.
        CloseInstanceListener();
        SetMainFrameHost(nullptr);
        if (had_runtime) {
            setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(root);
    }
    // A second start in a child process: it takes its title, hands its arguments over from
    // `directory` and ends; its exit status (0 when forwarded).
    int RunSecondStart(const fs::path& directory, const std::string& arguments) {
        // The child leaves through _exit on every path, so it runs no exit handlers copied from
        // the test process. The codes 3, 4 and 5 tell which preparation failed, and 1 means the
        // forwarding itself did not happen.
        const pid_t pid = fork();
        if (pid == 0) {
            Listener() = InstanceListener{};  // the child is a process of its own
            if (chdir(directory.c_str()) != 0) _exit(3);
            if (ChooseUniqueTitle(kProduct) != 0) _exit(4);
            // The parent already holds the plain title, so the child must get the number 2.
            if (Listener().title != std::string(kProduct) + " 2") _exit(5);
            _exit(ForwardToRunningInstance(kProduct, arguments) == 1 ? 0 : 1);
        }
        int status = 0;
        // The parent does not poll while it waits here, so the child has to finish its sending
        // without any accept from this side. A child killed by a signal gives -1, which no exit
        // code can equal.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path root;
    std::string saved_runtime;
    bool had_runtime = false;
    CapturingHost host;
};

TEST(HandOverTextTest, RoundTripsAwkwardNamesAndRefusesAnythingElse) {
    const std::vector<HandOver> good = {
        {"/home/u/src", {"file.c"}},
        {"/tmp/a\"b;c", {"x y.c", "+10", "\"quoted\""}},
        {"/d\\ir/with \\\" both", {}},
        {"/", {"a;rm -rf ~", "$(reboot)", "`id`"}},
    };
    for (const HandOver& h : good) {
        const std::string text = FormatHandOver(h);
        ASSERT_FALSE(text.empty());
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(text.rfind("dde -mdi -r -cd \"", 0), 0u) << text;
        HandOver back;
        ASSERT_TRUE(ParseHandOver(text, &back)) << text;
        EXPECT_EQ(back.directory, h.directory);
        EXPECT_EQ(back.arguments, h.arguments);
    }
    // A newline or a tab has no form in the text, so formatting gives an empty string instead of
    // something the parser would refuse.
    EXPECT_EQ(FormatHandOver({"/tmp/new\nline", {}}), "");
    EXPECT_EQ(FormatHandOver({"/tmp", {"tab\there"}}), "");
    // The accepted form is a quoted directory, then e -# and quoted arguments, each set off by a
    // space. The texts here break it by a missing space, a missing quote, a stray semicolon,
    // another command, a raw newline or no text.
    const char* bad[] = {
        "dde -mdi -r -cd \"/tmp\" e -# \"a\" ; shell rm",  // words after the arguments
        "dde -mdi -r -cd \"/tmp\" e -# a.c",               // an unquoted argument
        "dde -mdi -r -cd \"/tmp\" e -#\"a.c\"",
        "dde -mdi -r -cd \"/tmp\"; e -# \"a.c\"",
        "dde -mdi -r -cd \"/tmp e -# \"a.c\"",
        "dde -mdi -r -cd \"/t\\mp\" e -#",                 // an unknown escape
        "dde -mdi -r -cd /tmp e -#",
        "edit -cd \"/tmp\" e -#",
        "dde -mdi -r -cd \"/tmp\" e -# \"a\nb\"",
        "",
    };
    for (const char* text : bad) {
        HandOver out;
        EXPECT_FALSE(ParseHandOver(text, &out)) << text;
    }
    // A directory as long as the whole limit leaves no room for the words around it, so the round
    // trip has to fail, whichever of the two functions refuses.
    EXPECT_FALSE(ParseHandOver(FormatHandOver({std::string(kHandOverLimit, 'd'), {}}), nullptr));
}

TEST(HandOverTextTest, RandomNamesRoundTrip) {
    // The fixed seed gives the same 500 rounds on every run, so a failure can be repeated.
    std::mt19937 random(41);
    const std::string alphabet = "ab \"\\;$`'/.-+#&|";
    for (int round = 0; round < 500; ++round) {
        HandOver h;
        // Lengths run from 0 to 11 here, and from 0 to 7 for each of up to three arguments. Empty
        // directories and empty arguments therefore occur too, and must come back empty rather
        // than vanish.
        for (int i = int(random() % 12); i > 0; --i) h.directory += alphabet[random() % alphabet.size()];
        for (int a = int(random() % 4); a > 0; --a) {
            std::string word;
            for (int i = int(random() % 8); i > 0; --i) word += alphabet[random() % alphabet.size()];
            h.arguments.push_back(word);
        }
        HandOver back;
        ASSERT_TRUE(ParseHandOver(FormatHandOver(h), &back));
        EXPECT_EQ(back.directory, h.directory);
        EXPECT_EQ(back.arguments, h.arguments);
    }
}

TEST(HandOverTextTest, ArgumentWordsAreSplitAsTheEngineWritesThem) {
    EXPECT_EQ(SplitArgumentWords(" file.c \"two words.c\" +5"),
              (std::vector<std::string>{"file.c", "two words.c", "+5"}));
    EXPECT_TRUE(SplitArgumentWords("").empty());
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsFileToTheFirstAndEnds) {
    ASSERT_EQ(ChooseUniqueTitle(kProduct), 0);
    EXPECT_EQ(Listener().title, kProduct);
    // The mask leaves only the permission bits to compare. SetUp made just "run", so the directory
    // below it comes from ChooseUniqueTitle and must be open to its owner alone.
    EXPECT_EQ(fs::status(root / "run" / "norvex").permissions() & fs::perms::all,
              fs::perms::owner_all);
    // The first instance is alone: nothing to forward to.
    EXPECT_EQ(ForwardToRunningInstance(kProduct, "file.c"), 0);

    const fs::path odd = root / "work \"quoted\"; dir";
    fs::create_directories(odd);
    std::ofstream(odd / "file.c") << "int main;\n";
    ASSERT_EQ(RunSecondStart(odd, " file.c"), 0);
    // The child has already ended; its text waited on the socket until this poll took it.
    ASSERT_EQ(PollHandOvers(), 1);
    ASSERT_EQ(host.lines.size(), 1u);
    HandOver received;
    ASSERT_TRUE(ParseHandOver(host.lines[0], &received)) << host.lines[0];
    EXPECT_EQ(received.directory, odd.string());
    ASSERT_EQ(received.arguments, std::vector<std::string>{"file.c"});
    // The argument is a relative name, so it finds the file only when joined to the sender's
    // directory.
    std::ifstream opened(fs::path(received.directory) / received.arguments[0]);
    std::string content;
    std::getline(opened, content);
    EXPECT_EQ(content, "int main;");
}

// A hand-over that comes while a macro runs (a form is open) waits and runs, in the order the
// starts came, once no macro runs; more than the queue holds wait unaccepted on the socket.
TEST_F(SingleInstanceTest, AHandOverWhileAMacroRunsWaitsForItsEnd) {
    ASSERT_EQ(ChooseUniqueTitle(kProduct), 0);
    host.macro_running = true;
    const std::string path = InstanceSocketPath(Listener().directory, kProduct);
    std::vector<std::string> sent;
    // Three more than the queue holds, so that the last three have to stay on the socket.
    for (size_t n = 0; n < kWaitingHandOverLimit + 3; ++n) {
        sent.push_back(FormatHandOver({"/tmp", {"f" + std::to_string(n) + ".c"}}));
        ASSERT_EQ(SendHandOver(path, sent.back()), 0);
        // Polled now and then, as the editor polls, so that the socket's backlog never fills.
        if (n % 8 == 7) EXPECT_EQ(PollHandOvers(), 0);
    }
    // The result counts hand-overs that were run, not those accepted, so it stays 0 while the
    // queue fills.
    EXPECT_EQ(PollHandOvers(), 0);
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(Listener().waiting.size(), kWaitingHandOverLimit);
    host.macro_running = false;
    // One poll runs what was queued, and the three left on the socket come with the next.
    EXPECT_EQ(PollHandOvers(), int32_t(kWaitingHandOverLimit));
    EXPECT_EQ(PollHandOvers(), 3);
    EXPECT_EQ(host.lines, sent);
}

TEST_F(SingleInstanceTest, MalformedAndOversizedTextsAreNotRun) {
    ASSERT_EQ(ChooseUniqueTitle(kProduct), 0);
    const std::string path = InstanceSocketPath(Listener().directory, kProduct);
    // Sending reports success for both texts, since refusing them is the receiver's part.
    ASSERT_EQ(SendHandOver(path, "dde -mdi -r -cd \"/tmp\" e -# \"a\" ; quit"), 0);
    ASSERT_EQ(SendHandOver(path, std::string(kHandOverLimit + 10, 'x')), 0);
    EXPECT_EQ(PollHandOvers(), 0);
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(SingleInstanceTest, AStaleSocketIsReusedAndAHundredInstancesAreTheLimit) {
    std::string dir;
    ASSERT_EQ(OsSocketDirectory(&dir), 0);
    // A socket left behind by an instance that ended: nobody listens on it.
    const int stale = OsListenLocal(InstanceSocketPath(dir, kProduct));
    ASSERT_GE(stale, 0);
    OsCloseFd(stale);
    // Getting the plain title and not number 2 shows that the dead socket did not count as a
    // running instance.
    ASSERT_EQ(ChooseUniqueTitle(kProduct), 0);
    EXPECT_EQ(Listener().title, kProduct);
    CloseInstanceListener();

    std::vector<int> taken;
    // The first instance has no number: the titles run "NorvexTest", "NorvexTest 2" and so on up
    // to the limit.
    for (int n = 1; n <= kMaxInstances; ++n) {
        const std::string title = n == 1 ? kProduct : std::string(kProduct) + " " + std::to_string(n);
        taken.push_back(OsListenLocal(InstanceSocketPath(dir, title)));
        ASSERT_GE(taken.back(), 0);
    }
    EXPECT_EQ(ChooseUniqueTitle(kProduct), kErrTooManyInstances);
    EXPECT_LT(Listener().fd, 0);
    for (int fd : taken) OsCloseFd(fd);
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
    // A socket in a directory everybody may enter, so that the other user can reach it.
    const fs::path open_dir = root / "open";
    fs::create_directories(open_dir);
    fs::permissions(open_dir, fs::perms::all);
    const std::string path = (open_dir / "peer").string();
    const int listen_fd = OsListenLocal(path);
    ASSERT_GE(listen_fd, 0);
    // On Linux, connecting needs write permission on the socket file. Without this the kernel
    // would turn the other user away before ReadHandOver could judge the peer.
    chmod(path.c_str(), 0777);
    const std::string text = FormatHandOver({"/tmp", {"a.c"}});
    for (const uid_t user : {uid_t(65534), getuid()}) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Only the child changes its user, so the parent stays root for the second round.
            if (user != getuid() && setuid(user) != 0) _exit(2);
            _exit(SendHandOver(path, text) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << user;
        ASSERT_EQ(OsWaitReadable(listen_fd, 2000), 1);
        const int fd = OsAcceptLocal(listen_fd);
        ASSERT_GE(fd, 0);
        std::string got;
        // Both sends succeed with the same text, so the peer's user id alone decides the result.
        EXPECT_EQ(ReadHandOver(fd, getuid(), &got), user == getuid()) << user;
        OsCloseFd(fd);
    }
    OsCloseFd(listen_fd);
}

}  // namespace

}  // namespace desktop
