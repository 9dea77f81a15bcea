#include "engine/editing/saving/buffer_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/saving/in_place_write.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/tests/refusing_folder.h"
#include "engine/editing/tests/save_window_fixture.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"
#include "platform/os/clock.h"
#include "platform/os/testing/clock_testing.h"
#include "platform/os/tests/faulting_file_layer.h"

namespace engine {

namespace {

// An editor window, current, showing a scratch buffer; files are loaded into it with the edit
// command and saved with the save calls.
class BufferSaveTest : public SaveWindowTest {
  protected:
    static std::string Read(const std::string& path) { return TempDir::Read(path); }
    // Loads the file into the current window (edit options may come first). A failed load ends
    // the test: the window would still show the scratch buffer, and the test's saves would
    // write that instead of the file.
    BufferRecord* Load(const std::string& path, const std::string& options = "") {
        const int rc = EditFiles(options + " " + path);
        if (rc != 0) throw std::runtime_error("loading " + path + " answered " + std::to_string(rc));
        return CurrentBuffer();
    }
    // Puts text in front of line n, as typing would.
    static void InsertAt(BufferRecord* buffer, int32_t n, const std::string& text) {
        LinePosition line;
        ASSERT_EQ(GotoLine(TextCache(), n, &line, *buffer->text), 0);
        BufferEdit edit(buffer);
        ASSERT_EQ(hInsertLineText(edit.edit(), line, 0,
                                  reinterpret_cast<const uint8_t*>(text.data()),
                                  int64_t(text.size()), nullptr),
                  0);
    }
    // The temporary files (or, with kInPlaceRecordPrefix, the in-place records) in `dir`.
    std::vector<std::string> TempFilesIn(const std::string& dir,
                                         const char* prefix = kSaveTempPrefix) const {
        std::vector<std::string> found;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name).rfind(prefix, 0) == 0) {
                    found.push_back(e->d_name);
                }
            }
            closedir(d);
        }
        return found;
    }
    std::string Mirror() const { return dir_.path() + "/mirror"; }
};

struct SaveCase {
    const char* label;
    std::string file;
    const char* load;     // edit options
    const char* options;  // save options ("%o" stands for another file's name)
    std::string written;
    std::string buffer_after;  // own file: the buffer after the save
};

TEST_F(BufferSaveTest, SaveOptionsWriteTheFileAndChangeTheBufferAsDescribed) {
    const SaveCase cases[] = {
        {"as stored", "a\r\nb\r\n", "", "", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lf line ends", "a\r\nb\r\n", "", "+fu", "a\nb\n", "a\nb\n"},
        {"cr line ends", "a\nb\n", "", "+fm", "a\rb\r", "a\rb\r"},
        {"crlf line ends", "a\nb", "", "+fd", "a\r\nb", "a\r\nb"},
        {"no line ends: the buffer keeps its own", "a\r\nb\r\n", "", "+fr", "ab",
         "a\r\nb\r\n"},
        {"strip trailing blanks", "a  \nb\t \n", "", "+s", "a\nb\t\n", "a\nb\t\n"},
        {"expand tabs", "\tx\nab\ty\n", "", "+e", "        x\nab      y\n",
         "\tx\nab\ty\n"},
        {"compress blanks", "a       b\n", "", "+t", "a\tb\n", "a       b\n"},
        {"no compression after a backslash", "x \\\na       b\n", "", "+t",
         "x \\\na       b\n", "x \\\na       b\n"},
        {"quotes stop compression", "s = \"a       b\"\n", "", "+t", "s = \"a       b\"\n",
         "s = \"a       b\"\n"},
        {"long line expanded whole", std::string(20, '\t') + "x\n", "", "+e",
         std::string(160, ' ') + "x\n", std::string(20, '\t') + "x\n"},
        {"ctrl-z kept", "a\r\n\x1a", "+le", "", "a\r\n\x1a", "a\r\n\x1a"},
        {"ctrl-z not written, removed from the buffer", "a\r\n\x1a", "+le", "+zr", "a\r\n",
         "a\r\n"},
        {"ctrl-z dropped with other line ends", "a\r\n\x1a", "+le", "+fu", "a\n", "a\n"},
        {"ctrl-z added", "a\r\n", "", "+z", "a\r\n\x1a", "a\r\n"},
        {"ctrl-z added to a buffer that keeps one", "a\r\n", "+le", "+z", "a\r\n\x1a",
         "a\r\n\x1a"},
        {"binary ignores conversions", "a  \r\nb", "+lb", "+s +fu", "a  \r\nb", "a  \r\nb"},
        {"a binary load converted after -b", "a  \nb", "+lb", "-b +s", "a\nb", "a\nb"},
    };
    int n = 0;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = Write("case" + std::to_string(n++), c.file);
        BufferRecord* buffer = Load(path, c.load);
        ASSERT_EQ(SaveBufferFile(std::string(c.options) + " +o"), 0);
        EXPECT_EQ(Read(path), c.written);
        EXPECT_EQ(Text(buffer), c.buffer_after);
        EXPECT_EQ(buffer->modified & 1, 0);
    }
}

TEST_F(BufferSaveTest, SavingToAnotherNameLeavesTheBufferAlone) {
    const std::string path = Write("z.txt", "a \r\n\x1a");
    BufferRecord* buffer = Load(path, "+le");
    InsertAt(buffer, 1, "x");
    const std::string other = dir_.File("other.txt");
    ASSERT_EQ(SaveBufferFile("+zr +s +o " + other), 0);
    EXPECT_EQ(Read(other), "xa\r\n");
    EXPECT_EQ(Text(buffer), "xa \r\n\x1a");
    EXPECT_EQ(buffer->modified & 1, 1);  // its own file was not saved
    EXPECT_EQ(Read(path), "a \r\n\x1a");
}

TEST_F(BufferSaveTest, LineEndTranslationIsRecordedForUndo) {
    const std::string path = Write("u.txt", "a\r\nb\r\n");
    BufferRecord* buffer = Load(path);
    ASSERT_EQ(buffer->undo.undoNewest, kNoUndoBlock);
    ASSERT_EQ(SaveBufferFile("+fu +o"), 0);
    EXPECT_NE(buffer->undo.undoNewest, kNoUndoBlock);
    EXPECT_EQ(buffer->text->first_line_end, 10);
    EXPECT_EQ(buffer->text->last_line_end, 10);
}

TEST_F(BufferSaveTest, MissingNameAndBadOptionsTouchNothing) {
    ASSERT_EQ(StoreFileName(&scratch_->file_name, ""), 0);
    EXPECT_EQ(SaveBufferFile(""), kErrMissingFilename);
    const std::string path = Write("keep.txt", "old\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "x");
    EXPECT_EQ(SaveBufferFile("+q"), kErrInvalidOption);
    EXPECT_EQ(SaveBufferFile("+zq"), kErrInvalidOption);
    EXPECT_EQ(Read(path), "old\n");
    EXPECT_EQ(buffer->modified & 1, 1);
}

TEST_F(BufferSaveTest, TheBackupKeepsTheTextFromBeforeTheFirstSave) {
    const std::string path = Write("main.c", "one\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "2");
    ASSERT_EQ(SaveBufferFile("+db"), 0);
    EXPECT_EQ(Read(dir_.File("main.bak")), "one\n");
    InsertAt(buffer, 1, "3");
    ASSERT_EQ(SaveBufferFile("+db"), 0);  // a second save keeps the first backup
    EXPECT_EQ(Read(dir_.File("main.bak")), "one\n");
    EXPECT_EQ(Read(path), "32one\n");

    // A new name makes the next save back up again.
    const std::string renamed = Write("renamed.c", "other\n");
    ASSERT_EQ(SetBufferFileName(renamed), 0);
    ASSERT_EQ(SaveBufferFile("+db"), 0);
    EXPECT_EQ(Read(dir_.File("renamed.bak")), "other\n");
    EXPECT_EQ(Read(renamed), "32one\n");
}

TEST_F(BufferSaveTest, BackupsByEachRule) {
    const std::string profile = Write(".profile", "p\n");
    Load(profile);
    ASSERT_EQ(SaveBufferFile("+db"), 0);
    EXPECT_EQ(Read(dir_.File(".profile.bak")), "p\n");

    const std::string sub = Write("sub.c", "s\n");
    Load(sub);
    ASSERT_EQ(SaveBufferFile("+dk"), 0);
    EXPECT_EQ(Read(dir_.File("backup/sub.c")), "s\n");

    const std::string tree = Write("tree.c", "t\n");
    Load(tree);
    ASSERT_EQ(SaveBufferFile(""), 0);  // the mirrored tree below $NORVEXBACKUP
    EXPECT_EQ(Read(dir_.path() + "/mirror" + tree), "t\n");

    const std::string none = Write("none.c", "n\n");
    Load(none);
    ASSERT_EQ(SaveBufferFile("+d"), 0);  // name only
    EXPECT_EQ(Read(dir_.path() + "/mirror/none.c"), "n\n");
    ASSERT_EQ(SaveBufferFile("+o"), 0);
}

TEST_F(BufferSaveTest, ASymlinkIsWrittenThroughAndTheModeKept) {
    const std::string real = Write("real.txt", "old\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = dir_.File("link.txt");
    ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
    BufferRecord* buffer = Load(link);
    InsertAt(buffer, 1, "new ");
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read(real), "new old\n");
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
}

// A file with a second name (a hard link) keeps it: both names show the saved text, the file is
// the same one, and no temporary file or in-place record is left behind.
TEST_F(BufferSaveTest, AHardLinkedFileKeepsItsOtherName) {
    const std::string path = Write("linked.txt", "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0750), 0);
    const std::string other = dir_.File("other-name.txt");
    ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "new ");
    ASSERT_EQ(SaveBufferFile(""), 0);
    EXPECT_EQ(Read(path), "new old\n");
    EXPECT_EQ(Read(other), "new old\n");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0750u);
    EXPECT_EQ(Read(Mirror() + path), "old\n");  // the backup as always
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
    EXPECT_TRUE(TempFilesIn(Mirror(), kInPlaceRecordPrefix).empty());
    EXPECT_EQ(buffer->modified & 1, 0);
}

// The ways a folder can refuse writes, and whether each works here. A read-only mount and an
// immutable file refuse every user, root included; a file without write permission refuses only
// a user without privileges; the save's file layer refusing every change in the folder works
// everywhere.
enum class ReadOnlyWay { kMount, kImmutable, kNoPermission, kFileLayer };

// A target that refuses writes is refused by the save and nothing is touched: not the file, not
// the buffer's modified state, and no temporary file is left unnamed (a save that got as far as
// writing the new text names the file that keeps it). Each way of refusing that works here is
// tried in a child of its own; the file layer's way always works, so the test never depends on
// privileges.
TEST_F(BufferSaveTest, AReadOnlyTargetIsRefusedUntouched) {
    const std::string sub = dir_.File("ro");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    const std::string path = Write("ro/ro.txt", "keep\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "x");
    const std::string new_text = Text(buffer);
    // The per-user directory of this test alone.
    const std::string tmp = dir_.File("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    const std::string user_temp = tmp + "/norvex-" + std::to_string(getuid());
    int refused_ways = 0;
    for (const ReadOnlyWay way : {ReadOnlyWay::kMount, ReadOnlyWay::kImmutable,
                                  ReadOnlyWay::kNoPermission, ReadOnlyWay::kFileLayer}) {
        SCOPED_TRACE("way " + std::to_string(int(way)));
        const Refusal refusal = InChild([&] {
            setenv("TMPDIR", tmp.c_str(), 1);
            FaultingFileLayer layer;
            bool made = false;
            switch (way) {
                case ReadOnlyWay::kMount:
                    made = MountFolderReadOnly(sub);
                    break;
                case ReadOnlyWay::kImmutable:
                    made = SetImmutable(path, true);
                    break;
                case ReadOnlyWay::kNoPermission:
                    made = chmod(path.c_str(), 0444) == 0 && access(path.c_str(), W_OK) != 0;
                    break;
                case ReadOnlyWay::kFileLayer:
                    layer.ReadOnlyFolder(sub);
                    made = true;
                    break;
            }
            if (!made) return Refusal::kNotHere;
            const int32_t rc = SaveBufferFile("+o");
            // A read-only file system is told as such, not as a matter of permissions.
            const bool refused = way == ReadOnlyWay::kMount
                                     ? rc == kErrDiskWriteProtected &&
                                           std::string(GetErrorMessage(rc, nullptr)) ==
                                               "Read-only file system"
                                     : rc == kErrAccessDenied || rc == kErrDiskWriteProtected;
            const std::string message(MessageLine().current.view());
            const size_t kept = message.find("the new text is kept in ");
            bool named_right = true;
            if (kept != std::string::npos) {
                const std::string file = message.substr(kept + 24);
                named_right = Read(file) == new_text && unlink(file.c_str()) == 0;
            }
            const bool untouched = Read(path) == "keep\n" && (buffer->modified & 1) == 1;
            return refused && named_right && untouched ? Refusal::kRefused : Refusal::kNotRefused;
        });
        SetImmutable(path, false);
        chmod(path.c_str(), 0644);
        if (refusal == Refusal::kNotHere) continue;
        ++refused_ways;
        EXPECT_EQ(refusal, Refusal::kRefused);
        EXPECT_EQ(Read(path), "keep\n");
        EXPECT_TRUE(TempFilesIn(sub).empty());
        EXPECT_TRUE(TempFilesIn(user_temp).empty());
    }
    EXPECT_GE(refused_ways, 1);
}

// The order of a save's calls: the temporary file is written, synced and closed before it is
// renamed over the target, and the directory is synced after the rename. Written over the
// target (the rename refused), the old text's record is synced and named before the target is
// opened, and the target is synced before the record goes. A failed sync fails the save. The
// save lock is held from after the temporary file is closed until after the rename.
TEST_F(BufferSaveTest, ASaveWritesSyncsAndClosesBeforeItRenames) {
    const std::string path = Write("order.txt", "old\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "new ");
    FaultingFileLayer layer;
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    const std::vector<std::string> log = layer.log;
    auto first = [&](const std::vector<std::string>& calls, const std::string& prefix) {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind(prefix, 0) == 0) return int(i);
        }
        return -1;
    };
    auto last = [&](const std::vector<std::string>& calls, const std::string& prefix) {
        for (size_t i = calls.size(); i-- > 0;) {
            if (calls[i].rfind(prefix, 0) == 0) return int(i);
        }
        return -1;
    };
    const std::string temp = dir_.File(kSaveTempPrefix);
    const int rename = first(log, "rename " + temp);
    ASSERT_GE(rename, 0);
    EXPECT_GE(first(log, "write " + temp), 0);
    EXPECT_LT(last(log, "write " + temp), first(log, "sync " + temp));
    EXPECT_LT(first(log, "sync " + temp), first(log, "close " + temp));
    EXPECT_LT(first(log, "close " + temp), rename);
    EXPECT_GT(first(log, "syncdir " + dir_.path()), rename);
    // The save lock is taken once the new text is written, and held over the rename.
    const int locked = first(log, "lock " + path);
    EXPECT_LT(first(log, "close " + temp), locked);
    EXPECT_LT(locked, rename);
    EXPECT_GT(last(log, "close " + path), rename);
    EXPECT_EQ(Read(path), "new old\n");

    // Another Norvex process holds the save lock for longer than the save waits: nothing is
    // written, and the message says why.
    InsertAt(buffer, 1, "busy ");
    layer.Reset();
    layer.FailAt(locked + 1, EBUSY);
    EXPECT_EQ(SaveBufferFile("+o"), kErrAccessDenied);
    EXPECT_EQ(layer.failed_call, "lock " + path);
    EXPECT_EQ(Read(path), "new old\n");
    EXPECT_EQ(buffer->modified & 1, 1);
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
    EXPECT_NE(MessageLine().current.view().find("another Norvex process is still saving " + path),
              std::string_view::npos)
        << MessageLine().current.view();
    layer.Reset();
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    ASSERT_EQ(Read(path), "busy new old\n");

    // The sync of the temporary file fails: an error, and the old file stays.
    InsertAt(buffer, 1, "newer ");
    layer.Reset();
    layer.FailAt(first(log, "sync " + temp) + 1, EIO);
    EXPECT_EQ(SaveBufferFile("+o"), kErrWritingFile);
    EXPECT_EQ(layer.failed_call.rfind("sync " + temp, 0), 0u) << layer.failed_call;
    EXPECT_EQ(Read(path), "busy new old\n");
    EXPECT_EQ(buffer->modified & 1, 1);
    EXPECT_NE(MessageLine().current.view().find(temp), std::string_view::npos);

    layer.Reset();
    layer.FailRenamesWith(EBUSY, 1);
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    const std::vector<std::string>& in_place = layer.log;
    const std::string record = Mirror() + "/" + kInPlaceRecordPrefix;
    const int named = first(in_place, "rename " + Mirror() + "/" + kSaveTempPrefix);
    ASSERT_GE(named, 0);
    EXPECT_NE(in_place[size_t(named)].find(" " + record), std::string::npos);
    EXPECT_LT(last(in_place, "sync " + Mirror()), named);
    EXPECT_GT(first(in_place, "syncdir " + Mirror()), named);
    const int opened = first(in_place, "overwrite " + path);
    EXPECT_GT(opened, first(in_place, "syncdir " + Mirror()));
    EXPECT_LT(last(in_place, "write " + path), first(in_place, "sync " + path));
    EXPECT_LT(first(in_place, "sync " + path), first(in_place, "unlink " + record));
    EXPECT_EQ(Read(path), "newer busy new old\n");
}

// The calls a save may see fail and still succeed: giving the new file the old owner (it needs
// privileges a user rarely has; the file is then the saver's own), syncing the directory after
// the rename (the new file is in place by then), removing a temporary file that is no longer
// needed, closing a file that was only read, and creating the temporary file in the target's
// directory (the per-user directory is tried next). Every other failed call must fail the save.
bool SaveMayDoWithout(const std::string& call) {
    for (const char* skippable : {"owner ", "syncdir ", "unlink "}) {
        if (call.rfind(skippable, 0) == 0) return true;
    }
    const bool temp = call.find(kSaveTempPrefix) != std::string::npos;
    return (call.rfind("close ", 0) == 0 && !temp) || (call.rfind("create ", 0) == 0 && temp);
}

// The kinds of fault each changing call of a save is failed with in turn.
struct SaveFault {
    const char* label;
    int err;
    bool short_write, persistent;
};
constexpr SaveFault kSaveFaults[] = {
    {"EIO", EIO, false, false},
    {"ENOSPC", ENOSPC, false, false},
    {"short write", ENOSPC, true, false},
    {"disk stays full", ENOSPC, true, true},
};

// Every changing call of a save fails in turn, with each kind of fault: afterwards the file is
// byte for byte what it was and the buffer unchanged and still modified, or the save worked
// and the file holds the new text.
TEST_F(BufferSaveTest, EveryFailingCallLeavesTheFileAndTheBuffer) {
    const char* option_sets[] = {"+db", "+db +fu +s", "+dk +z"};
    std::string original;
    for (int line = 0; line < 400; ++line) original += "line " + std::to_string(line) + "  \r\n";
    FaultingFileLayer layer;
    int file = 0;
    for (const char* options : option_sets) {
        for (const SaveFault& f : kSaveFaults) {
            SCOPED_TRACE(std::string(options) + " / " + f.label);
            for (int64_t n = 1;; ++n) {
                SCOPED_TRACE("failing call " + std::to_string(n));
                layer.Reset();
                const std::string path = Write("f" + std::to_string(file++) + ".txt", original);
                BufferRecord* buffer = Load(path);
                InsertAt(buffer, 2, "changed ");
                const std::string text = Text(buffer);
                const std::string reference = dir_.File("reference.txt");
                ASSERT_EQ(SaveBufferFile(std::string(options) + " +o " + reference), 0);
                const std::string expected = Read(reference);

                layer.FailAt(n, f.err, f.short_write, f.persistent);
                const int32_t rc = SaveBufferFile(options);
                const bool fired = layer.fired;
                const std::string failed = layer.failed_call;
                layer.Reset();
                if (rc == 0) {  // the fault hit nothing, or a call a save may do without
                    EXPECT_TRUE(!fired || SaveMayDoWithout(failed)) << failed;
                    EXPECT_EQ(Read(path), expected);
                    EXPECT_EQ(buffer->modified & 1, 0);
                    if (!fired) break;
                    continue;
                }
                ASSERT_TRUE(fired) << rc;
                EXPECT_EQ(Read(path), original);
                EXPECT_EQ(Text(buffer), text);
                EXPECT_EQ(buffer->modified & 1, 1);
                // (A disk that refuses every call refuses deleting the temporary file too.)
                if (!f.persistent) {
                    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
                }
                for (const std::string& d : {dir_.path(), dir_.File("backup")}) {
                    for (const std::string& t : TempFilesIn(d)) unlink((d + "/" + t).c_str());
                }
                ASSERT_LT(n, 200);
            }
        }
    }
}

TEST_F(BufferSaveTest, ALazyBufferReadsItsUnreadTextAfterItsFileWasReplaced) {
    std::string original;
    for (int line = 0; line < 60000; ++line) original += "text of line " + std::to_string(line) + "\n";
    const std::string path = Write("lazy.txt", original);
    BufferRecord* buffer = Load(path);
    ASSERT_EQ(buffer->text->fully_read, 0);
    // A second buffer of the same file, still unread too.
    BufferRecord* second = Load("+d " + path);
    ASSERT_NE(second, buffer);
    ASSERT_EQ(AttachBufferToCurrentWindow(buffer, false), 0);  // shown again
    InsertAt(buffer, 1, "first ");
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(Read(path), "first " + original);
    EXPECT_EQ(Text(buffer), "first " + original);
    EXPECT_EQ(Text(second), original);
}

TEST_F(BufferSaveTest, WhenTheRenameIsRefusedTheNewTextIsWrittenOverTheTarget) {
    std::string original;
    for (int line = 0; line < 20000; ++line) original += "row " + std::to_string(line) + "\n";
    const std::string path = Write("busy.txt", original);
    BufferRecord* buffer = Load(path);
    BufferRecord* other = Load("+d " + path);
    ASSERT_EQ(AttachBufferToCurrentWindow(buffer, false), 0);
    InsertAt(buffer, 1, "x");
    FaultingFileLayer layer;
    layer.FailRenamesWith(EBUSY, 1);  // the rename over the target
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(Read(path), "x" + original);
    EXPECT_EQ(Text(other), original);  // read before the file was overwritten
    EXPECT_EQ(Text(buffer), "x" + original);
    EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
    EXPECT_TRUE(TempFilesIn(Mirror(), kInPlaceRecordPrefix).empty());

    // The target takes no writes: the message line says where the old and the new text are,
    // and the next start puts the old text back from its record.
    InsertAt(buffer, 1, "y");
    layer.FailRenamesWith(EBUSY, 1);
    layer.overwrite_errno = EIO;
    EXPECT_EQ(SaveBufferFile("+o"), kErrWritingFile);
    layer.Reset();
    const std::vector<std::string> kept = TempFilesIn(dir_.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read(dir_.File(kept[0])), "yx" + original);
    const std::vector<std::string> records = TempFilesIn(Mirror(), kInPlaceRecordPrefix);
    ASSERT_EQ(records.size(), 1u);
    const std::string_view message = MessageLine().current.view();
    EXPECT_NE(message.find("the new text is kept in " + dir_.File(kept[0])), std::string::npos)
        << message;
    EXPECT_NE(message.find("its old text is kept in " + Mirror() + "/" + records[0]),
              std::string::npos)
        << message;
    EXPECT_EQ(buffer->modified & 1, 1);
    ASSERT_EQ(RecoverInPlaceWrites(Mirror()).size(), 1u);
    EXPECT_EQ(Read(path), "x" + original);
    EXPECT_TRUE(TempFilesIn(Mirror(), kInPlaceRecordPrefix).empty());
    unlink(dir_.File(kept[0]).c_str());

    // A disk without room for the old text's copy and the growth: the target is not touched.
    layer.FailRenamesWith(EBUSY, 1);
    layer.free_bytes = int64_t(original.size());
    EXPECT_EQ(SaveBufferFile("+o"), kErrInsufficientDiskSpace);
    layer.Reset();
    EXPECT_EQ(Read(path), "x" + original);
    EXPECT_NE(MessageLine().current.view().find("the new text is kept in"), std::string::npos);
}

// The write over the target (its rename refused) with every changing call failing in turn:
// afterwards the target holds its old text or the new one, byte for byte; where the old text
// could not be put back at once (a disk that refuses everything), the next start puts it back.
// A failure names where the new text is.
TEST_F(BufferSaveTest, EveryFailingCallOfAWriteOverTheTargetLeavesTheOldOrTheNewText) {
    std::string original;
    for (int line = 0; line < 3000; ++line) original += "old line " + std::to_string(line) + "\n";
    FaultingFileLayer layer;
    int file = 0;
    for (const SaveFault& f : kSaveFaults) {
        SCOPED_TRACE(f.label);
        for (int64_t n = 1;; ++n) {
            SCOPED_TRACE("failing call " + std::to_string(n));
            layer.Reset();
            const std::string path = Write("w" + std::to_string(file++) + ".txt", original);
            BufferRecord* buffer = Load(path);
            InsertAt(buffer, 2, "changed ");
            const std::string expected = Text(buffer);
            layer.FailAt(n, f.err, f.short_write, f.persistent);
            layer.FailRenamesWith(EPERM, 1);
            const int32_t rc = SaveBufferFile("+o");
            const bool fired = layer.fired;
            const std::string failed = layer.failed_call;
            layer.Reset();
            if (!fired) {
                ASSERT_EQ(rc, 0);
                EXPECT_EQ(Read(path), expected);
                break;
            }
            SCOPED_TRACE(failed);
            if (rc != 0) {
                const std::string message(MessageLine().current.view());
                const size_t at = message.find("the new text is kept in ");
                if (at != std::string::npos) {
                    EXPECT_EQ(Read(message.substr(at + 24)), expected) << message;
                }
                RecoverInPlaceWrites(Mirror());
                const std::string now = Read(path);
                EXPECT_TRUE(now == original || now == expected) << now.size() << " bytes";
                EXPECT_EQ(buffer->modified & 1, 1);
            } else {
                EXPECT_EQ(Read(path), expected);
            }
            EXPECT_TRUE(TempFilesIn(Mirror(), kInPlaceRecordPrefix).empty());
            for (const std::string& t : TempFilesIn(dir_.path())) unlink(dir_.File(t).c_str());
            for (const std::string& t : TempFilesIn(Mirror())) {
                unlink((Mirror() + "/" + t).c_str());
            }
            ASSERT_LT(n, 200);
        }
    }
}

// An unmodified buffer of a 200 MB file that was never read saves in place without reading or
// writing its text: the file already holds it.
TEST_F(BufferSaveTest, AnUnmodifiedLazyBufferSavesInPlaceWritingNothing) {
    const std::string path = dir_.File("big.txt");
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string head = "first line\nsecond line\n";
        ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
        ASSERT_EQ(ftruncate(fd, int64_t(200) << 20), 0);  // the rest is a hole
        ASSERT_EQ(pwrite(fd, "\nlast\n", 6, (int64_t(200) << 20) - 6), 6);
        close(fd);
    }
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    BufferRecord* buffer = Load(path);
    buffer->modified |= 1;
    FaultingFileLayer layer;
    const int64_t read_before = TextCache().stats().source_bytes;
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(layer.bytes_written, 0);
    EXPECT_LT(TextCache().stats().source_bytes - read_before, 1 << 20);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(buffer->modified & 1, 0);

    // One changed byte: the whole text goes through a new file.
    InsertAt(buffer, 1, "x");
    ASSERT_EQ(SaveBufferFile("+o"), 0);
    EXPECT_EQ(layer.bytes_written, (int64_t(200) << 20) + 1);
}

// A child saving a large buffer is killed at random moments, by a rename and by a write over
// the target (its rename refused): the file is then, after the next start's recovery, either the
// old text or the new one, never a mix and never missing.
TEST_F(BufferSaveTest, ACrashDuringTheSaveLeavesTheOldOrTheNewFile) {
    std::string old_text;
    for (int line = 0; line < 100000; ++line) old_text += "old line " + std::to_string(line) + "\r\n";
    const std::string new_text = "new line\r\n" + old_text;
    const std::string path = Write("crash.txt", old_text);
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "new line\r\n");
    FaultingFileLayer layer;

    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "written over the target" : "renamed over the target");
        auto run_child = [&](int delay_us) {
            if (in_place) layer.FailRenamesWith(EPERM, 1);
            const pid_t pid = fork();
            if (pid == 0) _exit(SaveBufferFile("+o") == 0 ? 0 : 1);
            if (delay_us >= 0) {
                usleep(useconds_t(delay_us));
                kill(pid, SIGKILL);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            RecoverInPlaceWrites(Mirror());  // what the next start does
            return status;
        };
        if (in_place) Write("crash.txt", old_text);  // (the buffer reads the replaced file)
        const auto start = std::chrono::steady_clock::now();
        const int status = run_child(-1);
        const int64_t full_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_EQ(Read(path), new_text);

        std::mt19937 random(20261214);
        for (int round = 0; round < 8; ++round) {
            Write("crash.txt", old_text);  // the same inode holds the old text again
            run_child(int(random() % uint32_t(full_us + 1)));
            const std::string now = Read(path);
            ASSERT_TRUE(now == old_text || now == new_text) << "round " << round << ": "
                                                            << now.size() << " bytes";
            EXPECT_TRUE(TempFilesIn(Mirror(), kInPlaceRecordPrefix).empty());
            for (const std::string& temp : TempFilesIn(dir_.path())) {
                unlink(dir_.File(temp).c_str());
            }
        }
    }
}

TEST_F(BufferSaveTest, NxSaveFileSavesAnotherWindowsBuffer) {
    const std::string path = Write("api.txt", "a\n");
    BufferRecord* buffer = Load(path);
    InsertAt(buffer, 1, "b");
    WindowRecord* current = CurrentWindow();
    EXPECT_EQ(NXSAVEFILE(0, "+o"), 0);
    EXPECT_EQ(Read(path), "ba\n");
    EXPECT_EQ(NXSAVEFILE(987654, nullptr), kErrInvalidObjectHandle);
    EXPECT_EQ(CurrentWindow(), current);
}

// A Ctrl-Z added to a buffer whose lines end with CR alone goes on a line of its own.
TEST_F(BufferSaveTest, ACtrlZOnACrOnlyBufferGetsItsOwnLine) {
    const std::string path = Write("cr.txt", "a\rb\r");
    BufferRecord* buffer = Load(path);
    ASSERT_EQ(buffer->text->last_line_end, 13);
    BufferEdit edit(buffer);
    ASSERT_EQ(SetTrailingCtrlZ(edit.edit(), 0, false), 0);
    EXPECT_EQ(Text(buffer), "a\rb\r\x1a");
    int32_t count = 0;
    LinePosition line;
    ASSERT_EQ(GotoLine(TextCache(), 0, &line, *buffer->text), 0);
    ASSERT_EQ(CountLines(TextCache(), &line, *buffer->text, &count), 0);
    EXPECT_EQ(count, 3);
}

// A buffer that keeps its file open as a lock has it open again after a save, and the
// read-only switch shares the file once the buffer no longer needs it.
// In read-only mode a save over the buffer's own file is refused as every change is, also when
// the buffer is unmodified (the file is not written again with the same bytes); a save under
// another name is how such a buffer is kept, and goes through.
TEST_F(BufferSaveTest, ReadOnlyModeRefusesASaveOverTheBuffersOwnFile) {
    const std::string path = Write("ro.txt", "text\n");
    BufferRecord* buffer = Load(path);
    buffer->read_only_flags |= kBufferReadOnly;
    CurrentWindow()->read_only_mode = kReadOnlyOn;
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(SaveCurrentBuffer(""), kErrReadOnlyMode);
    EXPECT_EQ(SaveCurrentBuffer("+o"), kErrReadOnlyMode);
    EXPECT_EQ(NXSAVEFILE(0, "+o"), kErrReadOnlyMode);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(MessageLine().current.view(), "Command not allowed in Read only mode");
    EXPECT_EQ(SaveCurrentBuffer("+o " + dir_.path() + "/kept.txt"), 0);
    EXPECT_EQ(Read(dir_.path() + "/kept.txt"), "text\n");
    // With read-only mode off for the window, the buffer's flag alone refuses nothing.
    CurrentWindow()->read_only_mode = kReadOnlyOff;
    InsertAt(buffer, 1, "x");
    EXPECT_EQ(SaveCurrentBuffer("+o"), 0);
    EXPECT_EQ(Read(path), "xtext\n");
}

TEST_F(BufferSaveTest, TheLockIsOpenedAgainAfterASaveAndByTheReadOnlySwitch) {
    std::string original;
    for (int line = 0; line < 20000; ++line) original += "locked " + std::to_string(line) + "\n";
    const std::string path = Write("lock.txt", original);
    BufferRecord* buffer = Load(path, "+n");
    ASSERT_NE(buffer->text->lock_word & kLockKeepOpen, 0u);
    InsertAt(buffer, 1, "x");
    ASSERT_EQ(SaveCurrentBuffer("+o"), 0);
    const int32_t handle = int32_t(buffer->text->lock_word & ~kLockKeepOpen);
    ASSERT_GT(handle, 0);
    EXPECT_NE(fcntl(handle, F_GETFD), -1);
    EXPECT_EQ(Read(path), "x" + original);

    SetBufferReadOnly(buffer, true);
    EXPECT_NE(buffer->read_only_flags & kBufferReadOnly, 0);
    EXPECT_EQ(buffer->text->source_handle, kNoSourceHandle);  // everything was read
    EXPECT_EQ(Text(buffer), "x" + original);
    SetBufferReadOnly(buffer, false);
    EXPECT_EQ(buffer->read_only_flags & kBufferReadOnly, 0);
    EXPECT_GT(int32_t(buffer->text->lock_word & ~kLockKeepOpen), 0);
}

}  // namespace

namespace {

// A monotonic clock that moves on by `g_clock_step_ms` at every reading (the wall clock is the
// system's).
int64_t g_clock_ms = 0;
int64_t g_clock_step_ms = 0;
const ClockSource kSteppingClock{[] {
                                     timespec now{};
                                     clock_gettime(CLOCK_REALTIME, &now);
                                     return WallTime{int64_t(now.tv_sec), int32_t(now.tv_nsec)};
                                 },
                                 [] { return g_clock_ms += g_clock_step_ms; }};

class SteppingClock {
  public:
    explicit SteppingClock(int64_t step_ms) {
        g_clock_ms = 0;
        g_clock_step_ms = step_ms;
        SetClockSource(&kSteppingClock);
    }
    ~SteppingClock() { SetClockSource(nullptr); }
};

// A text of many chunks, most of them left unread by a lazy load.
std::string ManyChunks() {
    std::string text;
    for (int line = 0; line < 200000; ++line) text += "line number " + std::to_string(line) + "\n";
    return text;
}

// `text` with `insert` put in front of line `n` (1-based), computed without reading the buffer
// (which would take its unread chunks into the cache).
std::string WithInsert(std::string text, int n, const std::string& insert) {
    size_t at = 0;
    for (int line = 1; line < n; ++line) at = text.find('\n', at) + 1;
    return text.insert(at, insert);
}

}  // namespace

// A save that runs past half a second says how far it is on the message line, in rising
// percentages, keeps the screen served while it writes, and takes its text off at the end; a
// quick one shows nothing. Either way the file is the buffer's text.
TEST_F(BufferSaveTest, ALongSaveShowsItsProgressAndAQuickOneNothing) {
    const std::string original = ManyChunks();
    for (const int64_t step_ms : {int64_t(0), int64_t(400)}) {
        SCOPED_TRACE("clock step " + std::to_string(step_ms));
        const std::string name = "progress" + std::to_string(step_ms) + ".txt";
        const std::string path = Write(name, original);
        BufferRecord* buffer = Load(path);
        InsertAt(buffer, 3, "x");
        ui_.log.clear();
        const int64_t read_before = TextCache().stats().source_bytes;
        {
            SteppingClock clock(step_ms);
            ASSERT_EQ(SaveBufferFile("+o"), 0);
        }
        // The untouched chunks were copied file to file, never read into the buffer.
        EXPECT_LT(TextCache().stats().source_bytes - read_before, int64_t(original.size()) / 4);
        EXPECT_TRUE(Read(path) == WithInsert(original, 3, "x"));  // (too long to print)
        std::vector<int> percents;
        int served = 0;
        for (const std::string& line : ui_.log) {
            const std::string prefix = "message 'Saving " + name + ": ";
            if (line.rfind(prefix, 0) == 0) percents.push_back(std::stoi(line.substr(prefix.size())));
            if (line == "keep-screen-alive") ++served;
        }
        if (step_ms == 0) {
            EXPECT_TRUE(percents.empty());
            EXPECT_EQ(served, 0);
            continue;
        }
        ASSERT_GE(percents.size(), 2u);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(percents.back(), 100);
        EXPECT_GE(served, int(percents.size()));
        EXPECT_EQ(ui_.log.back(), "message ''") << "the progress stays on the message line";
    }
}

// The text nobody touched goes from the old file to the new one without passing through the
// buffer; a failure of any call on that way (a write refused, a disk that fills half way) still
// leaves the old file and the buffer as they were, and no temporary file behind.
TEST_F(BufferSaveTest, CopyingTheUntouchedTextFailsAsSafelyAsWritingIt) {
    const std::string original = ManyChunks();
    FaultingFileLayer layer;
    int file = 0;
    for (const bool short_write : {false, true}) {
        for (int64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(short_write ? "short write" : "EIO") + ", failing call " +
                         std::to_string(n));
            layer.Reset();
            const std::string path = Write("copied" + std::to_string(file++) + ".txt", original);
            BufferRecord* buffer = Load(path);
            ASSERT_EQ(buffer->text->fully_read, 0);
            InsertAt(buffer, 2, "changed ");
            const std::string text = WithInsert(original, 2, "changed ");
            layer.FailAt(n, ENOSPC, short_write);
            const int32_t rc = SaveBufferFile("+o");
            const bool fired = layer.fired;
            layer.Reset();
            if (rc == 0) {
                EXPECT_TRUE(Read(path) == text);  // (the texts are too long to print)
                if (!fired) break;
                continue;
            }
            EXPECT_TRUE(Read(path) == original);
            EXPECT_TRUE(Text(buffer) == text);
            EXPECT_EQ(buffer->modified & 1, 1);
            EXPECT_TRUE(TempFilesIn(dir_.path()).empty());
            ASSERT_LT(n, 400);
        }
    }
}

}  // namespace engine
