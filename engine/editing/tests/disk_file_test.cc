// Files that other programs change under a buffer: written in place, replaced by a rename,
// saved by a second buffer of the same file, deleted. A save over such a file asks first
// (Overwrite, Save As..., Cancel); unread text in a file changed in place is saved only with
// the user's word, from the file's current bytes; a buffer read ahead at idle time keeps all
// its text whatever happens to the file; the editor coming forward offers a reload. And files
// that are no regular files (FIFOs, devices) are refused, never waited on.
#include "engine/editing/files/disk_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/tests/save_window_fixture.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_store.h"
#include "platform/os/tests/faulting_file_layer.h"

namespace engine {

namespace {

class DiskFileTest : public SaveWindowTest {
  public:  // the changes of the table below call them
    BufferRecord* Load(const std::string& path, const std::string& options = "") {
        EXPECT_EQ(EditFiles(options + " " + path), 0);
        return CurrentBuffer();
    }
    static void InsertAt(BufferRecord* buffer, int32_t n, const std::string& text) {
        LinePosition line;
        ASSERT_EQ(GotoLine(TextCache(), n, &line, *buffer->text), 0);
        BufferEdit edit(buffer);
        ASSERT_EQ(hInsertLineText(edit.edit(), line, 0,
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  int64_t(text.size()), nullptr),
                  0);
    }
    // Another program writes `bytes` at `offset` of the file, in place (as dd conv=notrunc), a
    // second after the file was last written: the kernel's file times are coarser than the
    // steps of a test.
    static void WriteInPlace(const std::string& path, int64_t offset, const std::string& bytes) {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        struct stat before;
        ASSERT_EQ(fstat(fd, &before), 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), ssize_t(bytes.size()));
        struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        times[1].tv_sec += 1;
        ASSERT_EQ(futimens(fd, times), 0);
        close(fd);
    }
    // Another program writes `bytes` at `offset` of the file, in place, and sets its
    // modification time back to what it was (as "touch -d" does): only the status change time,
    // which no program can set back, tells.
    static void WriteInPlaceKeepingTime(const std::string& path, int64_t offset,
                                        const std::string& bytes) {
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        // The kernel stamps file times from a coarse clock: the write comes once that clock
        // has passed the file's last status change, so that the change is seen in it.
        struct timespec now;
        do {
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
        } while (now.tv_sec < before.st_ctim.tv_sec ||
                 (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec <= before.st_ctim.tv_nsec));
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), ssize_t(bytes.size()));
        close(fd);
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
    // Another program writes a new file and renames it over the old one.
    void ReplaceByRename(const std::string& path, const std::string& bytes) {
        const std::string temp = Write("other-program.tmp", bytes);
        ASSERT_EQ(rename(temp.c_str(), path.c_str()), 0);
    }
    // The questions asked so far ("ask ..." lines of the log), and forgets them.
    std::vector<std::string> Questions() {
        std::vector<std::string> asked;
        for (const std::string& line : ui_.log)
            if (line.rfind("ask ", 0) == 0 || line.rfind("later ", 0) == 0) asked.push_back(line);
        ui_.log.clear();
        return asked;
    }
    static std::string Lines(int count, const std::string& word = "line") {
        std::string text;
        for (int i = 0; i < count; ++i) text += word + " " + std::to_string(i) + "\n";
        return text;
    }
    // A second editor: a child process that inserts `text` at the top of `buffer` and saves it
    // over its file, answering `answer` to a question, with a file layer that calls `at_call`
    // before each changing call. The child's exit status says whether the save did what `ok`
    // expects of its result. The parent's answer is the child's id.
    pid_t SaveInChildEditor(BufferRecord* buffer, int answer, const std::string& text,
                            std::function<void(const std::string&)> at_call,
                            std::function<bool(int32_t)> ok) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        FaultingFileLayer layer;
        layer.before_call = std::move(at_call);
        ui_.log.clear();
        ui_.file_answers = {answer};
        InsertAt(buffer, 1, text);
        _exit(ok(SaveBufferFile("+o")) ? 0 : 1);
    }
    // Whether the child editor `pid` ended, having done what was expected of it.
    static bool ChildEditorSucceeded(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// Whether a save's temporary file is in `dir`.
bool HasTempFile(const std::string& dir) {
    bool found = false;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            found = found || std::string(e->d_name).rfind(kSaveTempPrefix, 0) == 0;
        }
        closedir(d);
    }
    return found;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Each way another program changes a file between the load and the save; each answer.
TEST_F(DiskFileTest, ASaveOverAFileChangedOnDiskAsksFirst) {
    struct Change {
        const char* label;
        std::function<void(DiskFileTest*, const std::string& path)> make;
        std::string on_disk;  // what the other program left
    };
    const std::string original = "alpha\nbeta\ngamma\n";
    const Change changes[] = {
        {"written in place", [](DiskFileTest*, const std::string& p) { WriteInPlace(p, 0, "ALPHA"); },
         "ALPHA\nbeta\ngamma\n"},
        {"written in place, the same size, its old time put back",
         [](DiskFileTest*, const std::string& p) { WriteInPlaceKeepingTime(p, 6, "BETA"); },
         "alpha\nBETA\ngamma\n"},
        {"replaced by a rename",
         [](DiskFileTest* t, const std::string& p) { t->ReplaceByRename(p, "renamed\n"); },
         "renamed\n"},
        {"saved from a second buffer",
         [](DiskFileTest* t, const std::string& p) {
             BufferRecord* mine = CurrentBuffer();
             BufferRecord* second = t->Load("+d " + p);
             InsertAt(second, 1, "second ");
             ASSERT_EQ(SaveBufferFile("+o"), 0);
             ASSERT_EQ(AttachBufferToCurrentWindow(mine, false), 0);
         },
         "second alpha\nbeta\ngamma\n"},
        {"deleted", [](DiskFileTest*, const std::string& p) { ASSERT_EQ(unlink(p.c_str()), 0); },
         "<missing>"},
    };
    for (const Change& change : changes) {
        for (int answer : {2, 1, 0}) {  // Cancel, Save As..., Overwrite
            SCOPED_TRACE(std::string(change.label) + ", answer " + std::to_string(answer));
            const std::string path = Write("changed.txt", original);
            BufferRecord* buffer = Load("+d " + path);
            InsertAt(buffer, 1, "mine ");
            change.make(this, path);
            Questions();
            ui_.file_answers = {answer};
            const int32_t rc = SaveBufferFile("+o");
            const std::vector<std::string> asked = Questions();
            ASSERT_FALSE(asked.empty());
            EXPECT_TRUE(Mentions(asked, "was changed on disk by another program"));
            if (answer == 0) {
                EXPECT_EQ(rc, 0);
                EXPECT_EQ(TempDir::Read(path), "mine " + original);
                EXPECT_EQ(buffer->modified & 1, 0);
                // The file is now the buffer's own again: the next save asks nothing.
                InsertAt(buffer, 2, "again ");
                EXPECT_EQ(SaveBufferFile("+o"), 0);
                EXPECT_TRUE(Questions().empty());
            } else {
                EXPECT_EQ(rc, kErrCommandCancelled);
                EXPECT_EQ(TempDir::Read(path), change.on_disk) << "the other program's file stays";
                EXPECT_EQ(buffer->modified & 1, 1);
                EXPECT_EQ(Text(buffer), "mine " + original);
                EXPECT_EQ(Mentions(asked, "later save_as"), answer == 1);
                EXPECT_NE(std::string(MessageLine().current.view()).find("Not saved"),
                          std::string::npos);
                if (answer == 2) {
                    EXPECT_NE(std::string(MessageLine().current.view())
                                  .find("nothing was written, because another program "
                                        "changed " + path + " on disk"),
                              std::string::npos)
                        << MessageLine().current.view();
                }
            }
            unlink(path.c_str());
        }
    }
}

// Two editors (two processes) save one file at the same moment. The first is held after it
// wrote its new text, with the save lock taken, right before its rename; the second, which
// found the file as it had loaded it, writes its own new text meanwhile, and is let go on to
// its lock only then. Whichever order the two then take, the second must ask before it writes
// over the first one's text: Cancel leaves the first editor's text and the second buffer
// modified, Overwrite gives the second editor's text. Nothing is timed: each step waits on a
// pipe.
TEST_F(DiskFileTest, TwoEditorsSavingOneFileAtOnceAlwaysAskTheSecond) {
    const std::string original = Lines(2000);
    for (int answer : {2, 0}) {  // Cancel, Overwrite
        SCOPED_TRACE("answer " + std::to_string(answer));
        const std::string path = Write("shared.txt", original);
        BufferRecord* buffer = Load("+d " + path);
        int held[2], go[2], locking[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(locking), 0);
        char byte = 0;
        const pid_t first = SaveInChildEditor(
            buffer, answer, "first ",
            [&](const std::string& call) {
                if (call.rfind("rename ", 0) != 0 || call.find(" " + path) == std::string::npos) {
                    return;
                }
                (void)!write(held[1], "h", 1);
                (void)!read(go[0], &byte, 1);
            },
            [](int32_t rc) { return rc == 0; });
        ASSERT_EQ(read(held[0], &byte, 1), 1) << "the first save reached its rename";
        const pid_t second = SaveInChildEditor(
            buffer, answer, "second ",
            [&](const std::string& call) {
                if (call == "lock " + path) (void)!write(locking[1], "l", 1);
            },
            [&](int32_t rc) {
                const bool asked = Mentions(ui_.log, "while this save was writing its new text");
                return asked && rc == (answer == 0 ? 0 : kErrCommandCancelled) &&
                       (buffer->modified & 1) == (answer == 0 ? 0 : 1);
            });
        ASSERT_EQ(read(locking[0], &byte, 1), 1) << "the second save wrote its new text";
        ASSERT_EQ(write(go[1], "g", 1), 1);
        EXPECT_TRUE(ChildEditorSucceeded(first)) << "the first save worked";
        EXPECT_TRUE(ChildEditorSucceeded(second)) << "the second save asked and did as answered";
        EXPECT_EQ(TempDir::Read(path), (answer == 0 ? "second " : "first ") + original);
        EXPECT_FALSE(HasTempFile(dir_.path())) << "no temporary file is left";
        for (int fd : {held[0], held[1], go[0], go[1], locking[0], locking[1]}) close(fd);
        unlink(path.c_str());
    }
}

// Two editors (two processes) create one new file. The first is held after it wrote its new
// text and found the name still free, right before it makes the name; the second saves its own
// new file under that name meanwhile. The first one to make the name keeps it: the first editor
// is asked before it writes over the second one's text (Cancel leaves it, Overwrite replaces it)
// and the second is asked nothing. Nothing is timed: each step waits on a pipe.
TEST_F(DiskFileTest, TwoEditorsCreatingOneNewFileAskTheOneThatComesSecond) {
    for (int answer : {2, 0}) {  // Cancel, Overwrite
        SCOPED_TRACE("answer " + std::to_string(answer));
        const std::string path = dir_.path() + "/created" + std::to_string(answer) + ".txt";
        ASSERT_EQ(EditFiles(path), kErrNewFile);
        BufferRecord* buffer = CurrentBuffer();
        int held[2], go[2];
        ASSERT_EQ(pipe(held), 0);
        ASSERT_EQ(pipe(go), 0);
        char byte = 0;
        const pid_t first = SaveInChildEditor(
            buffer, answer, "first",
            [&](const std::string& call) {
                // The first rename that makes the name: the check is done by then. (Overwrite
                // renames once more, over the second editor's file.)
                static bool paused = false;
                if (paused || call.rfind("rename", 0) != 0 ||
                    call.find(" " + path) == std::string::npos) {
                    return;
                }
                paused = true;
                (void)!write(held[1], "h", 1);
                (void)!read(go[0], &byte, 1);
            },
            [&](int32_t rc) {
                const bool asked = Mentions(ui_.log, "(created) while this save was writing");
                return asked && rc == (answer == 0 ? 0 : kErrCommandCancelled) &&
                       (buffer->modified & 1) == (answer == 0 ? 0 : 1);
            });
        ASSERT_EQ(read(held[0], &byte, 1), 1) << "the first save found the name free";
        const pid_t second = SaveInChildEditor(
            buffer, answer, "second", [](const std::string&) {},
            [&](int32_t rc) { return rc == 0 && Questions().empty(); });
        EXPECT_TRUE(ChildEditorSucceeded(second))
            << "the second save made the file without a question";
        EXPECT_EQ(TempDir::Read(path), "second\n");
        ASSERT_EQ(write(go[1], "g", 1), 1);
        EXPECT_TRUE(ChildEditorSucceeded(first))
            << "the first save asked before it wrote over the second one's file";
        EXPECT_EQ(TempDir::Read(path), answer == 0 ? "first\n" : "second\n");
        EXPECT_FALSE(HasTempFile(dir_.path())) << "no temporary file is left";
        for (int fd : {held[0], held[1], go[0], go[1]}) close(fd);
        unlink(path.c_str());
    }
}

TEST_F(DiskFileTest, NothingIsAskedWhenTheFileIsWhatTheBufferLoadedOrANewFile) {
    const std::string path = Write("same.txt", "one\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "x");
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    InsertAt(buffer, 1, "y");
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(TempDir::Read(path), "yxone\n");
    // A new file, and a buffer saved under another name: no question either.
    EXPECT_EQ(EditFiles(dir_.path() + "/fresh.txt"), kErrNewFile);
    InsertAt(CurrentBuffer(), 1, "new");
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(SaveBufferFile("+o " + dir_.path() + "/copy.txt"), 0);
    EXPECT_TRUE(Questions().empty());
    // A new file that another program made meanwhile is another program's file.
    EXPECT_EQ(EditFiles(dir_.path() + "/late.txt"), kErrNewFile);
    InsertAt(CurrentBuffer(), 1, "mine");
    Write("late.txt", "theirs\n");
    ui_.file_answers = {2};  // Cancel
    EXPECT_EQ(SaveBufferFile("+o"), kErrCommandCancelled);
    EXPECT_TRUE(Mentions(Questions(), "late.txt was changed on disk"));
    EXPECT_EQ(TempDir::Read(dir_.path() + "/late.txt"), "theirs\n");
}

// A file larger than the cache is read lazily; when another program writes in place over
// text never read, the save says so and writes only with the user's word.
TEST_F(DiskFileTest, UnreadTextChangedInPlaceIsSavedOnlyWithTheUsersWord) {
    const std::string original = Lines(60000);
    const int64_t middle = int64_t(original.size()) / 2;
    struct Case {
        const char* label;
        bool shorten;
    };
    for (const Case c : {Case{"written in place", false}, Case{"cut shorter", true}}) {
        SCOPED_TRACE(c.label);
        const std::string path = Write("big.txt", original);
        BufferRecord* buffer = Load("+d " + path);
        ASSERT_EQ(buffer->text->fully_read, 0);
        InsertAt(buffer, 1, "mine ");
        std::string now_on_disk = original;
        if (c.shorten) {
            ASSERT_EQ(truncate(path.c_str(), middle), 0);
            now_on_disk.resize(size_t(middle));
        } else {
            WriteInPlace(path, middle, "EXTERNAL EDIT\n");
            now_on_disk.replace(size_t(middle), 14, "EXTERNAL EDIT\n");
        }
        Questions();
        // Moving into text never read shows a box that names the file, says what happened
        // and the way on; the buffer keeps what it has.
        ui_.log.clear();
        TextCache().callbacks() = EditorStorageCallbacks();  // as the editor reports
        LinePosition far;
        EXPECT_LT(GotoLine(TextCache(), 59990, &far, *buffer->text), 0);
        EXPECT_TRUE(Mentions(ui_.log, "error " + std::to_string(kErrUnreadTextChanged)))
            << (ui_.log.empty() ? "" : ui_.log.back());
        const std::string told = GetErrorMessage(kErrUnreadTextChanged, nullptr);
        EXPECT_NE(told.find(path + " was changed or cut short on disk"), std::string::npos)
            << told;
        EXPECT_NE(told.find("Save As..."), std::string::npos) << told;
        EXPECT_EQ(buffer->modified & 1, 1);
        // Cancel: nothing is written anywhere, the buffer keeps its edit.
        ui_.file_answers = {2};
        EXPECT_EQ(SaveBufferFile("+o " + dir_.path() + "/elsewhere.txt"), kErrCommandCancelled);
        EXPECT_TRUE(Mentions(Questions(), "parts of it were never read"));
        EXPECT_EQ(access((dir_.path() + "/elsewhere.txt").c_str(), F_OK), -1);
        // Save: the buffer's edit with the file's current bytes for the parts never read. That
        // answer is also the answer to writing over the changed file: one question.
        ui_.file_answers = {0};
        ASSERT_EQ(SaveBufferFile("+o"), 0);
        const std::vector<std::string> asked = Questions();
        EXPECT_TRUE(Mentions(asked, "current bytes"));
        EXPECT_EQ(asked.size(), 1u) << asked.back();
        const std::string saved = TempDir::Read(path);
        EXPECT_EQ(saved.substr(0, 5), "mine ");
        EXPECT_EQ(saved.substr(5), now_on_disk.substr(0, saved.size() - 5));
        if (!c.shorten) EXPECT_EQ(saved, "mine " + now_on_disk);
        // Another name works as well, and asks nothing more.
        EXPECT_EQ(SaveBufferFile("+o " + dir_.path() + "/copy.txt"), 0);
        EXPECT_EQ(TempDir::Read(dir_.path() + "/copy.txt"), saved);
        EXPECT_TRUE(Questions().empty());
        unlink(path.c_str());
    }
}

// Read ahead at idle time: afterwards the buffer holds all its text, so a change on disk takes
// nothing from it and every save works; the own file is written over only when asked.
TEST_F(DiskFileTest, ABufferReadAheadKeepsItsTextWhateverHappensOnDisk) {
    const std::string original = Lines(12000);  // several chunks, less than the cache
    const std::string path = Write("ahead.txt", original);
    BufferRecord* buffer = Load(path);
    ASSERT_EQ(buffer->text->fully_read, 0);
    ASSERT_GE(buffer->text->source_handle, 0);
    int rounds = 0;
    while (ReadBufferSourcesAhead(16 << 10)) ASSERT_LT(++rounds, 1000);
    EXPECT_GT(rounds, 1) << "read in pieces";
    EXPECT_LT(buffer->text->source_handle, 0) << "the file is closed once read";
    InsertAt(buffer, 1, "mine ");
    WriteInPlace(path, int64_t(original.size()) / 2, "EXTERNAL EDIT\n");
    EXPECT_EQ(SaveBufferFile("+o " + dir_.path() + "/other.txt"), 0);
    EXPECT_EQ(TempDir::Read(dir_.path() + "/other.txt"), "mine " + original);
    ui_.file_answers = {0};
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(TempDir::Read(path), "mine " + original);
    // A file larger than the cache is left to be read when needed.
    const std::string big = Write("big.txt", Lines(60000));
    BufferRecord* lazy = Load(big);
    EXPECT_FALSE(ReadBufferSourcesAhead(16 << 10));
    EXPECT_GE(lazy->text->source_handle, 0);
}

TEST_F(DiskFileTest, TheEditorComingForwardOffersAReloadOfAnUnmodifiedBuffer) {
    const std::string path = Write("shown.txt", "old\n");
    BufferRecord* buffer = Load(path);
    CheckCurrentFileOnDisk();
    EXPECT_TRUE(Questions().empty()) << "nothing changed";
    ReplaceByRename(path, "new text\n");
    ui_.file_answers = {1};  // No: the buffer stays, and the same change is not asked again
    CheckCurrentFileOnDisk();
    EXPECT_TRUE(Mentions(Questions(), "Reload the file?"));
    EXPECT_EQ(Text(CurrentBuffer()), "old\n");
    CheckCurrentFileOnDisk();
    EXPECT_TRUE(Questions().empty());
    WriteInPlace(path, 0, "NEW");
    ui_.file_answers = {0};  // Yes
    CheckCurrentFileOnDisk();
    EXPECT_TRUE(Mentions(Questions(), "Reload the file?"));
    EXPECT_EQ(CurrentBuffer(), buffer) << "the buffer keeps its identity";
    EXPECT_EQ(Text(buffer), "NEW text\n");
    EXPECT_EQ(buffer->modified & 1, 0);
    // The reloaded file is the buffer's own: a save asks nothing.
    InsertAt(buffer, 1, "x");
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_TRUE(Questions().empty());
    // A modified buffer is told and keeps its text.
    InsertAt(buffer, 1, "y");
    WriteInPlace(path, 0, "Z");
    CheckCurrentFileOnDisk();
    EXPECT_TRUE(Mentions(Questions(), "your unsaved changes"));
    EXPECT_EQ(Text(buffer), "yxNEW text\n");
}

// Opening a FIFO for reading waits for a writer: the load must never try. A watchdog writer
// opens the FIFO once a reader waits on it, so that a load that does wait ends (and fails the
// test) instead of hanging it.
TEST_F(DiskFileTest, AFifoOrADeviceIsRefusedWithoutAWait) {
    const std::string fifo = dir_.path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {  // someone waits to read it
                close(fd);
                ADD_FAILURE() << "the load opened the FIFO";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    BufferRecord* before = CurrentBuffer();
    const size_t buffers = Buffers().size();
    for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EditFiles(name), kErrNotRegularFile);
        EXPECT_EQ(CurrentBuffer(), before);
        EXPECT_EQ(Buffers().size(), buffers) << "no buffer is left behind";
    }
    done = true;
    watchdog.join();
    // A link to nowhere is still a new file, as before.
    const std::string link = dir_.path() + "/dangling";
    ASSERT_EQ(symlink((dir_.path() + "/nowhere.txt").c_str(), link.c_str()), 0);
    EditCommandOptions options;
    EXPECT_EQ(EditFiles(link, &options), kErrNewFile);
}

}  // namespace

}  // namespace engine
