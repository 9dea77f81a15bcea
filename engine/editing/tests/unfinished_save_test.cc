// Saves cut short or failed while they wrote over their target (the folder takes no new name):
// what the next start does with the target, and what it tells and offers the user.
#include "engine/editing/saving/unfinished_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/saving/in_place_write.h"
#include "engine/editing/tests/save_window_fixture.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_store.h"
#include "platform/os/tests/faulting_file_layer.h"

namespace engine {

namespace {

class UnfinishedSaveTest : public SaveWindowTest {
  protected:
    void SetUp() override {
        // Temporary files and notes go to the test's own per-user directory.
        const char* tmpdir = getenv("TMPDIR");
        old_tmpdir_ = tmpdir != nullptr ? tmpdir : "";
        had_tmpdir_ = tmpdir != nullptr;
        setenv("TMPDIR", dir_.path().c_str(), 1);
        SaveWindowTest::SetUp();
        folder_ = dir_.File("folder");
        ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
    }
    void TearDown() override {
        SaveWindowTest::TearDown();
        if (had_tmpdir_) {
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    std::string PerUser() const { return dir_.path() + "/norvex-" + std::to_string(getuid()); }
    std::string Mirror() const { return dir_.path() + "/mirror"; }
    static std::string Read(const std::string& path) { return TempDir::Read(path); }
    std::vector<std::string> Named(const std::string& dir, const std::string& prefix) const {
        std::vector<std::string> found;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name).rfind(prefix, 0) == 0) found.push_back(e->d_name);
            }
            closedir(d);
        }
        return found;
    }
    // A file in the folder that takes no new name, loaded and changed at its first line.
    BufferRecord* LoadChanged(const std::string& name, const std::string& old_text,
                              const std::string& added) {
        path_ = folder_ + "/" + name;
        Write("folder/" + name, old_text);
        EXPECT_EQ(EditFiles(path_), 0);
        BufferRecord* buffer = CurrentBuffer();
        LinePosition line;
        EXPECT_EQ(GotoLine(TextCache(), 1, &line, *buffer->text), 0);
        BufferEdit edit(buffer);
        EXPECT_EQ(hInsertLineText(edit.edit(), line, 0,
                                  reinterpret_cast<const uint8_t*>(added.data()),
                                  int64_t(added.size()), nullptr),
                  0);
        return buffer;
    }
    // A child loads and changes the file (`prepare`) and saves it, killed just before the
    // changing call `stop_at` (the first call whose "<call> <file>" starts with it); false when
    // the child was not killed there. This process never holds the file (as a start that
    // recovers holds nothing yet).
    bool SaveKilledAt(FaultingFileLayer& layer, const std::string& stop_at,
                      const std::function<void()>& prepare) {
        if (!folder_takes_new_names_) layer.NoNewNamesIn(folder_);
        const pid_t pid = fork();
        if (pid == 0) {
            layer.before_call = [&](const std::string& call) {
                if (call.rfind(stop_at, 0) == 0) kill(getpid(), SIGKILL);
            };
            prepare();
            // As the program saves: the buffer's lock on its file is let go meanwhile.
            _exit(SaveCurrentBuffer("+o") == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // SaveKilledAt for `name` in the folder, holding `old_text`, whose buffer lost its first
    // line (so that the new text is shorter and no copy of the old one before the cut), killed
    // before the call `stop` on the file.
    bool FirstLineDeletedSaveKilledAt(FaultingFileLayer& layer, const std::string& stop,
                                      const std::string& name, const std::string& old_text,
                                      const std::function<void()>& after_load = [] {}) {
        path_ = folder_ + "/" + name;
        return SaveKilledAt(layer, stop + path_, [&] {
            BufferRecord* buffer = LoadChanged(name, old_text, "");
            after_load();
            BufferEdit edit(buffer);
            LinePosition line;
            GotoLine(TextCache(), 1, &line, *buffer->text);
            hdeleteline(edit.edit(), &line);
        });
    }

    std::string folder_;
    bool folder_takes_new_names_ = false;
    std::string path_;
    std::string old_tmpdir_;
    bool had_tmpdir_ = false;
};

std::string Lines(const char* word, int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += std::string(word) + " " + std::to_string(n) + "\n";
    return text;
}

// A kill right after the write over the target finished (its record not yet removed): the next
// start keeps the new text, says so, and leaves no record and no temporary file behind.
TEST_F(UnfinishedSaveTest, AKillAfterTheWriteOverTheTargetKeepsTheNewText) {
    const std::string old_text = Lines("old", 5000);
    const std::string new_text = "new first line\n" + old_text;
    FaultingFileLayer layer;
    path_ = folder_ + "/done.txt";
    ASSERT_TRUE(SaveKilledAt(layer, "unlink " + Mirror() + "/" + kInPlaceRecordPrefix,
                             [&] { LoadChanged("done.txt", old_text, "new first line\n"); }));
    layer.Reset();
    ASSERT_EQ(Read(path_), new_text) << "the child wrote the whole new text";
    ASSERT_EQ(Named(Mirror(), kInPlaceRecordPrefix).size(), 1u);

    const std::vector<InPlaceRecovery> recovered = RecoverInPlaceWrites(Mirror());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].result, InPlaceRecovery::kNewTextKept);
    EXPECT_EQ(Read(path_), new_text);
    const std::string told = DescribeInPlaceRecovery(recovered[0]);
    EXPECT_NE(told.find(path_ + " holds the new text"), std::string::npos) << told;
    EXPECT_TRUE(Named(Mirror(), kInPlaceRecordPrefix).empty());
    EXPECT_TRUE(Named(PerUser(), "$nrvsv.").empty()) << "the new text is in the file";
    EXPECT_TRUE(CollectUnfinishedSaves(PerUser()).empty());
    EXPECT_TRUE(Named(PerUser(), kUnfinishedSavePrefix).empty());
}

// A kill before the target was written: the old text stays (put back), the user is told so and
// where the new text is, and is offered to open it; it stays offered until it is opened.
TEST_F(UnfinishedSaveTest, AKillBeforeTheWriteIsCompletePutsTheOldTextBackAndOffersTheNew) {
    const std::string old_text = Lines("old", 5000);
    for (const char* stop : {"overwrite ", "truncate "}) {
        SCOPED_TRACE(stop);
        // Shorter than the old text, so that the target is no copy of it before the cut.
        const std::string name = std::string("cut") + stop[0] + ".txt";
        const std::string new_text = old_text.substr(old_text.find('\n') + 1);
        FaultingFileLayer layer;
        ASSERT_TRUE(FirstLineDeletedSaveKilledAt(layer, stop, name, old_text));
        layer.Reset();

        const std::vector<InPlaceRecovery> recovered = RecoverInPlaceWrites(Mirror());
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(recovered[0].result, InPlaceRecovery::kOldTextPutBack);
        EXPECT_EQ(Read(path_), old_text);
        ASSERT_FALSE(recovered[0].temp.empty());
        EXPECT_EQ(Read(recovered[0].temp), new_text);
        const std::string told = DescribeInPlaceRecovery(recovered[0]);
        EXPECT_NE(told.find(path_ + " holds its old text again"), std::string::npos) << told;
        EXPECT_NE(told.find("the new text is kept in " + recovered[0].temp), std::string::npos)
            << told;

        std::vector<UnfinishedSave> kept = CollectUnfinishedSaves(PerUser());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].file, path_);
        EXPECT_EQ(kept[0].temp, recovered[0].temp);
        EXPECT_EQ(UnfinishedSaveQuestion(kept[0]),
                  "A save of " + path_ + " did not finish; its text is kept in " +
                      kept[0].temp + ".\n\nOpen it? (No leaves it in " + kept[0].temp +
                      " and does not ask again.)");
        EXPECT_EQ(CollectUnfinishedSaves(PerUser()).size(), 1u) << "offered until answered";
        ForgetUnfinishedSave(kept[0]);
        EXPECT_TRUE(CollectUnfinishedSaves(PerUser()).empty());
        EXPECT_EQ(Read(kept[0].temp), new_text) << "the text stays where the user was told";
        unlink(kept[0].temp.c_str());
    }
}

// A kill while the save wrote over the target, and then another program wrote the target
// before the next start: the start leaves that program's file exactly as it is, keeps the text
// from before the save in a file of its own and names it, and still offers the new text. Killed
// before the first write and after the last one (before the cut); the other program replaces
// the file, writes a few bytes in place, or appends.
TEST_F(UnfinishedSaveTest, AKilledWriteOverAFileChangedSinceLeavesThatFileAsItIs) {
    const std::string old_text = Lines("old", 5000);
    const std::string new_text = old_text.substr(old_text.find('\n') + 1);  // shorter
    struct Change {
        const char* label;
        std::function<void(const std::string& path)> make;
    };
    const Change changes[] = {
        {"replaced", [&](const std::string& p) {
             const std::string other = dir_.Write("other.txt", "another program's text\n");
             ASSERT_EQ(rename(other.c_str(), p.c_str()), 0);
         }},
        {"written in place", [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(pwrite(fd, "OTHER", 5, 100), 5);
             close(fd);
         }},
        {"appended", [](const std::string& p) {
             const int fd = open(p.c_str(), O_WRONLY | O_APPEND);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(write(fd, "more\n", 5), 5);
             close(fd);
         }},
        // Shorter than anything the killed write can leave: what is left is still the old
        // text's start, and only its length tells that another program cut it.
        {"emptied", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 0), 0); }},
        {"cut shorter", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 100), 0); }},
    };
    int round = 0;
    for (const char* stop : {"overwrite ", "truncate "}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(stop) + change.label);
            const std::string name = "changed" + std::to_string(round++) + ".txt";
            FaultingFileLayer layer;
            ASSERT_TRUE(FirstLineDeletedSaveKilledAt(layer, stop, name, old_text));
            layer.Reset();
            change.make(path_);
            const std::string theirs = Read(path_);

            const std::vector<InPlaceRecovery> recovered = RecoverInPlaceWrites(Mirror());
            ASSERT_EQ(recovered.size(), 1u);
            EXPECT_EQ(recovered[0].result, InPlaceRecovery::kTargetChangedSince);
            EXPECT_EQ(Read(path_), theirs) << "the other program's file stays as it is";
            ASSERT_FALSE(recovered[0].old_text.empty());
            EXPECT_EQ(Read(recovered[0].old_text), old_text);
            ASSERT_FALSE(recovered[0].temp.empty());
            EXPECT_EQ(Read(recovered[0].temp), new_text);
            const std::string told = DescribeInPlaceRecovery(recovered[0]);
            EXPECT_NE(told.find("another program has changed " + path_ +
                                " since: it was left as it is"),
                      std::string::npos)
                << told;
            EXPECT_NE(told.find("kept in " + recovered[0].old_text), std::string::npos) << told;
            EXPECT_NE(told.find("the new text is kept in " + recovered[0].temp),
                      std::string::npos)
                << told;
            EXPECT_TRUE(Named(Mirror(), kInPlaceRecordPrefix).empty()) << "nothing left to do";
            EXPECT_TRUE(RecoverInPlaceWrites(Mirror()).empty());
            std::vector<UnfinishedSave> kept = CollectUnfinishedSaves(PerUser());
            ASSERT_EQ(kept.size(), 1u) << "the new text is offered";
            EXPECT_EQ(kept[0].temp, recovered[0].temp);
            ForgetUnfinishedSave(kept[0]);
            unlink(kept[0].temp.c_str());
            unlink(recovered[0].old_text.c_str());
        }
    }
}

// A failed save (no room to write over the target) keeps its temporary file and names it; at
// the next start it is offered, unless the file holds that very text by then (removed without
// a word); a later successful save of the file by the same editor drops it.
TEST_F(UnfinishedSaveTest, AKeptTextIsOfferedUnlessTheFileHoldsWhatItHolds) {
    const std::string old_text = Lines("old", 3000);
    BufferRecord* buffer = LoadChanged("full.txt", old_text, "more\n");
    const std::string new_text = Text(buffer);
    FaultingFileLayer layer;
    layer.NoNewNamesIn(folder_);
    layer.free_bytes = 100;
    EXPECT_EQ(SaveBufferFile("+o"), kErrInsufficientDiskSpace);
    layer.Reset();
    const std::vector<std::string> temps = Named(PerUser(), "$nrvsv.");
    ASSERT_EQ(temps.size(), 1u);
    const std::string temp = PerUser() + "/" + temps[0];
    EXPECT_EQ(Read(temp), new_text);
    EXPECT_NE(MessageLine().current.view().find("the new text is kept in " + temp),
              std::string::npos);
    EXPECT_EQ(Read(path_), old_text);

    std::vector<UnfinishedSave> kept = CollectUnfinishedSaves(PerUser());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, path_);
    EXPECT_EQ(kept[0].temp, temp);

    // The file came to hold the same text (another way): nothing the user lacks.
    Write("folder/full.txt", new_text);
    EXPECT_TRUE(CollectUnfinishedSaves(PerUser()).empty());
    EXPECT_TRUE(Named(PerUser(), "$nrvsv.").empty());
    EXPECT_TRUE(Named(PerUser(), kUnfinishedSavePrefix).empty());

    // Failed again, then saved: the later save holds what the kept text held.
    Write("folder/full.txt", old_text);
    layer.NoNewNamesIn(folder_);
    layer.free_bytes = 100;
    EXPECT_EQ(SaveBufferFile("+o"), kErrInsufficientDiskSpace);
    layer.free_bytes = -1;
    ASSERT_EQ(Named(PerUser(), kUnfinishedSavePrefix).size(), 1u);
    EXPECT_EQ(SaveBufferFile("+o"), 0);
    layer.Reset();
    EXPECT_EQ(Read(path_), new_text);
    EXPECT_TRUE(Named(PerUser(), "$nrvsv.").empty());
    EXPECT_TRUE(Named(PerUser(), kUnfinishedSavePrefix).empty());
}

// A file with a second name (a hard link) is written over, never renamed over, and the save is
// killed once the whole new text is in but before the file was cut to its length: the file holds
// the new text followed by the old text's rest. Then another program gives the first name to a
// file of its own (or leaves it alone). The next start puts the old text back into the very file
// the save wrote, so that its second name holds the old text whole; the other program's file
// under the first name is left as it is, and the message says both.
TEST_F(UnfinishedSaveTest, AKilledWriteOverAHardLinkedFileMendsItUnderEveryName) {
    const std::string old_text = Lines("old", 200000);  // a few megabytes
    const std::string new_text = old_text.substr(old_text.find('\n') + 1);  // shorter
    folder_takes_new_names_ = true;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "the first name replaced" : "the first name left alone");
        const std::string name = replaced ? "linked-replaced.txt" : "linked.txt";
        const std::string second = folder_ + "/second-name-of-" + name;
        FaultingFileLayer layer;
        ASSERT_TRUE(FirstLineDeletedSaveKilledAt(layer, "truncate ", name, old_text, [&] {
            ASSERT_EQ(link(path_.c_str(), second.c_str()), 0);
        }));
        layer.Reset();
        ASSERT_EQ(Read(second), new_text + old_text.substr(new_text.size()))
            << "the kill left the new text over the old one's start";
        const std::string theirs = "another program's file\n";
        if (replaced) {
            const std::string other = dir_.Write("theirs.txt", theirs);
            ASSERT_EQ(rename(other.c_str(), path_.c_str()), 0);
        }

        const std::vector<InPlaceRecovery> recovered = RecoverInPlaceWrites(Mirror());
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(recovered[0].result, InPlaceRecovery::kOldTextPutBack);
        EXPECT_EQ(Read(second), old_text) << "the file the save wrote holds its old text again";
        EXPECT_EQ(Read(path_), replaced ? theirs : old_text);
        ASSERT_FALSE(recovered[0].temp.empty());
        EXPECT_EQ(Read(recovered[0].temp), new_text);
        const std::string told = DescribeInPlaceRecovery(recovered[0]);
        if (replaced) {
            EXPECT_NE(told.find("another program has since put another file under the name " +
                                path_ + ", which was left as it is"),
                      std::string::npos)
                << told;
            EXPECT_NE(told.find("the file the save wrote (under its other names) holds its old "
                                "text again"),
                      std::string::npos)
                << told;
        } else {
            EXPECT_NE(told.find(path_ + " holds its old text again"), std::string::npos) << told;
        }
        EXPECT_TRUE(Named(folder_, "$nrvil.").empty()) << "the further name is gone";
        EXPECT_TRUE(Named(Mirror(), kInPlaceRecordPrefix).empty());
        for (const UnfinishedSave& kept : CollectUnfinishedSaves(PerUser())) {
            ForgetUnfinishedSave(kept);
            unlink(kept.temp.c_str());
        }
    }
}

// Save As of a new file into a folder on a read-only file system: the message says why the
// file cannot be created and where the new text is kept. The next start offers that text once;
// after the user's No it stays where it is and is offered no more.
TEST_F(UnfinishedSaveTest, ANewFileThatCannotBeCreatedSaysWhyAndIsOfferedOnce) {
    BufferRecord* buffer = LoadChanged("any.txt", "text\n", "more ");
    const std::string new_text = Text(buffer);
    const std::string target = folder_ + "/new.txt";
    FaultingFileLayer layer;
    layer.ReadOnlyFolder(folder_);
    EXPECT_EQ(SaveBufferFile("+o " + target), kErrDiskWriteProtected);
    layer.Reset();
    const std::string told(MessageLine().current.view());
    const std::vector<std::string> temps = Named(PerUser(), "$nrvsv.");
    ASSERT_EQ(temps.size(), 1u);
    const std::string temp = PerUser() + "/" + temps[0];
    EXPECT_EQ(told, "Save failed: " + target + " cannot be created: Read-only file system; the "
                    "new text is kept in " + temp);
    EXPECT_EQ(Read(temp), new_text);

    std::vector<UnfinishedSave> kept = CollectUnfinishedSaves(PerUser());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, target);
    EXPECT_NE(UnfinishedSaveQuestion(kept[0]).find("No leaves it in " + temp), std::string::npos);
    ForgetUnfinishedSave(kept[0]);  // the user's No
    EXPECT_TRUE(CollectUnfinishedSaves(PerUser()).empty()) << "not offered again";
    EXPECT_EQ(Read(temp), new_text) << "the text stays where the user was told";
}

}  // namespace

}  // namespace engine
