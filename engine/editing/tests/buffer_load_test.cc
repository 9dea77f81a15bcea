/*
 * Loads real files from a temporary folder into buffers and compares the stored text, line ends,
 * name, flags and undo limit with what the settings ask for. A test writes its bytes, passes an
 * open handle in the settings and calls CreateAndLoadBuffer, which takes the handle over: it is
 * closed after a load, and after a failed one too, unless the lock keeps it open. The error tests
 * also check that no buffer is handed back. Text storage must be running before any load, so the
 * fixture starts and stops it around each test.
 */
#include "engine/editing/files/buffer_load.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/buffer_eas.h"
#include "engine/editing/testing/buffer_eas_testing.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/testing/scripted_window_host.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/window_close.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

class BufferLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitTextStorage(512, dir_.path().c_str(), 0), 0);
        // The options outlive a single test, so they are reset here; the default undo limit
        // checked below counts on that.
        ResetDefaultOptions();
    }
    void TearDown() override { ShutdownTextStorage(); }

    // Writes the bytes and gives back a second, read-only handle at the start of the file. The
    // loader becomes its owner through `file_handle`, so tests that load do not close it. The same
    // path is truncated on each call.
    int32_t OpenWith(const std::string& bytes) {
        const std::string path = dir_.File("file");
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
        return open(path.c_str(), O_RDONLY);
    }
    // The buffer's text as stored, line ends included.
    static std::string Text(BufferRecord* buffer) {
        // The size comes from the store and the string starts as zero bytes, so a short read shows
        // up both in the returned count and in the text.
        std::string out(size_t(buffer->text->size), '\0');
        LinePosition home = LineOf(*HomePosition(buffer));
        EXPECT_EQ(ReadBytesAtOffset(TextCache(), reinterpret_cast<uint8_t*>(out.data()),
                                    int64_t(out.size()), 0, home, *buffer->text),
                  int64_t(out.size()));
        return out;
    }
    // Asking for the descriptor flags fails on a closed descriptor and changes nothing on an open
    // one. The answer holds as long as the number has not been given to a newly opened file.
    static bool HandleOpen(int32_t fd) { return fcntl(fd, F_GETFD) != -1; }

    // The order of these members matters. They are destroyed from last to first, so each scope
    // puts the previous services back while its double still exists. The folder goes first of all,
    // after TearDown has shut down the storage that was pointed at it.
    ScriptedUserInterface ui_;
    ScriptedMacroServices macros_;
    ScopedUserInterface ui_scope_{&ui_};
    ScopedMacroServices macro_scope_{&macros_};
    TempDir dir_;
};

struct LoadCase {
    const char* label;
    std::string file;
    BufferLoadSettings settings;
    std::string text;  // what the buffer holds
    uint8_t first_end, last_end;
};

// Takes a plain function pointer, which a lambda without captures converts to, so each case can
// state just the settings it changes.
BufferLoadSettings With(void (*change)(BufferLoadSettings&)) {
    BufferLoadSettings s;
    s.name = "/tmp/name";
    change(s);
    return s;
}

TEST_F(BufferLoadTest, EachLoadOptionLoadsAsDescribed) {
    // The end values are byte codes, 10 for LF and 13 for CR: a CRLF file has first 13 and last
    // 10, a CR file has 13 for both. Tabs fill up to the next multiple of the width, so with 4 the
    // tab in "ab\ty" becomes two spaces. Text with a zero byte is built with an explicit length,
    // as the literal would otherwise end there.
    const LoadCase cases[] = {
        {"lf", "a\nbb\n", With([](BufferLoadSettings&) {}), "a\nbb\n", 10, 10},
        {"crlf", "a\r\nb\r\n", With([](BufferLoadSettings&) {}), "a\r\nb\r\n", 13, 10},
        {"cr only", "a\rb\r", With([](BufferLoadSettings&) {}), "a\rb\r", 13, 13},
        {"given ends", "a\r\nb\n", With([](BufferLoadSettings& s) {
             // Given ends are used instead of those found in the text: the first line ends with
             // CRLF, yet both values stay 10 and the CR remains in the buffer.
             s.first_line_end = s.last_line_end = 10;
             s.line_ends_given = true;
         }),
         "a\r\nb\n", 10, 10},
        {"no final end", "a\nlast", With([](BufferLoadSettings&) {}), "a\nlast", 10, 10},
        {"final ctrl-z dropped", "a\n\x1a", With([](BufferLoadSettings&) {}), "a\n", 10, 10},
        {"final ctrl-z kept", "a\n\x1a", With([](BufferLoadSettings& s) { s.keep_ctrl_z = true; }),
         "a\n\x1a", 10, 10},
        {"binary keeps ctrl-z", "a\n\x1a", With([](BufferLoadSettings& s) { s.binary = true; }),
         "a\n\x1a", 10, 10},
        {"stop at ctrl-z",
         "a\nb\x1a"
         "c\nd\n",
         With([](BufferLoadSettings& s) { s.stop_at_ctrl_z = true; }), "a\nb", 10, 10},
        {"read whole", std::string("x\0y\n", 4),
         With([](BufferLoadSettings& s) { s.read_whole = true; }), std::string("x\0y\n", 4), 10,
         10},
        {"split at once", "a\nb\n",
         With([](BufferLoadSettings& s) { s.read_whole = s.split_at_once = true; }), "a\nb\n", 10,
         10},
        {"tabs expanded", "\tx\nab\ty\n", With([](BufferLoadSettings& s) { s.tab_width = 4; }),
         "    x\nab  y\n", 10, 10},
        {"fixed records", "abcdefgh", With([](BufferLoadSettings& s) { s.record_length = 3; }),
         "abcdefgh", 13, 10},
        {"count lines", "a\nb\nc\n", With([](BufferLoadSettings& s) { s.count_lines = true; }),
         "a\nb\nc\n", 10, 10},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.label);
        BufferLoadSettings s = c.settings;
        s.file_handle = OpenWith(c.file);
        BufferRecord* buffer = nullptr;
        ASSERT_EQ(CreateAndLoadBuffer(s, &buffer), 0);
        ASSERT_NE(buffer->text, nullptr);
        EXPECT_EQ(Text(buffer), c.text);
        // Records of fixed length have no line ends in the text, so the two end values of that
        // case are not compared.
        if (c.settings.record_length == 0) {
            EXPECT_EQ(buffer->text->first_line_end, c.first_end);
            EXPECT_EQ(buffer->text->last_line_end, c.last_end);
        }
        EXPECT_EQ(HomePosition(buffer)->line_number, 1);
        EXPECT_EQ(buffer->file_name.view(), "/tmp/name");
        EXPECT_EQ(buffer->undo.undoMaxSteps, kDefaultUndoSteps);
        // The next case writes over the same file, so this buffer has to be gone before then.
        DestroyLoadedBuffer(buffer);
    }
}

TEST_F(BufferLoadTest, NoFileGivesAnEmptyBuffer) {
    BufferLoadSettings s;
    s.name = "new.txt";
    s.undo_steps = 5;
    BufferRecord* buffer = nullptr;
    ASSERT_EQ(CreateAndLoadBuffer(s, &buffer), 0);
    // Without a file handle the store is not left with zero bytes; it still gets its one line end.
    EXPECT_EQ(Text(buffer), "\n");  // one empty line, ending with LF
    EXPECT_EQ(buffer->undo.undoMaxSteps, 5);
    DestroyLoadedBuffer(buffer);
}

// The loaded buffer owns its store: deleting the buffer the ordinary way frees the store with
// it (the leak checker of the sanitizer build reports one that stays behind).
TEST_F(BufferLoadTest, DeletingALoadedBufferFreesItsStore) {
    ScriptedWindowHost host;
    ScopedWindowHost host_scope{&host};
    BufferLoadSettings s;
    s.name = "loaded.txt";
    s.file_handle = OpenWith("one\ntwo\n");
    BufferRecord* buffer = nullptr;
    ASSERT_EQ(CreateAndLoadBuffer(s, &buffer), 0);
    // The id is copied first, because the record cannot be read once it has been deleted.
    const int32_t id = buffer->id;
    DeleteBufferRecord(buffer);
    EXPECT_FALSE(IsBufferIdValid(id));
    EXPECT_FALSE(HandleOpen(s.file_handle));
}

TEST_F(BufferLoadTest, ReadOnlyReasonAndLock) {
    BufferLoadSettings s;
    s.name = "ro";
    s.read_only_reason = 3;
    s.read_whole = true;
    // The whole file is read into memory, so the load itself no longer needs the handle; this
    // setting alone keeps it open until the buffer is destroyed.
    s.lock_word = kLockKeepOpen;
    s.file_handle = OpenWith("text\n");
    BufferRecord* buffer = nullptr;
    ASSERT_EQ(CreateAndLoadBuffer(s, &buffer), 0);
    EXPECT_EQ(buffer->reload_state, 3);
    EXPECT_NE(buffer->read_only_flags & kBufferReadOnly, 0);
    EXPECT_TRUE(HandleOpen(s.file_handle));  // kept open as the lock
    DestroyLoadedBuffer(buffer);
    EXPECT_FALSE(HandleOpen(s.file_handle));
}

TEST_F(BufferLoadTest, LongNameIsRefusedNotCut) {
    BufferLoadSettings s;
    // One character over the limit, the shortest name that must be refused.
    const std::string name(size_t(kFileNameMax) + 1, 'n');
    s.name = name;
    s.file_handle = OpenWith("x\n");
    BufferRecord* buffer = nullptr;
    EXPECT_EQ(CreateAndLoadBuffer(s, &buffer), kErrInvalidArgumentValue);
    EXPECT_EQ(buffer, nullptr);
    // The handle is closed although no buffer was made, so a caller must not close it again after
    // an error.
    EXPECT_FALSE(HandleOpen(s.file_handle));
}

TEST_F(BufferLoadTest, LoadErrorLeavesNoBuffer) {
    BufferLoadSettings s;
    s.name = "dir";
    // Opening a folder for reading succeeds, so the failure comes from the read inside the load
    // and not from a bad handle.
    s.file_handle = open(dir_.path().c_str(), O_RDONLY);  // a directory cannot be read
    ASSERT_GE(s.file_handle, 0);
    BufferRecord* buffer = nullptr;
    const int32_t rc = CreateAndLoadBuffer(s, &buffer);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_FALSE(HandleOpen(s.file_handle));
}

TEST_F(BufferLoadTest, TheFilesExtendedAttributesGoWithTheText) {
    const int32_t fd = OpenWith("a\n");
    // Some file systems refuse user attributes, and then the test is skipped. The handle has not
    // been passed to the loader at that point, so it is closed here.
    if (fsetxattr(fd, "user.origin", "norvex", 6, 0) != 0) {
        close(fd);
        GTEST_SKIP() << "the temporary directory keeps no extended attributes";
    }
    BufferLoadSettings s;
    s.name = "/tmp/name";
    s.file_handle = fd;
    BufferRecord* buffer = nullptr;
    ASSERT_EQ(CreateAndLoadBuffer(s, &buffer), 0);
    const uint8_t* list = BufferEAs(buffer);
    ASSERT_NE(list, nullptr);
    uint32_t size = 0;
    // The list starts with its own size in 4 bytes, counted from the start of the list. Copying
    // them out works whatever the alignment of the pointer.
    std::memcpy(&size, list, 4);
    const std::string bytes(reinterpret_cast<const char*>(list), size);
    // The text is built with a length and searched as bytes, so zero bytes in the list do not end
    // the search early.
    EXPECT_NE(bytes.find("origin"), std::string::npos);
    EXPECT_NE(bytes.find("norvex"), std::string::npos);
    DestroyLoadedBuffer(buffer);  // frees the list with the text (the leak check sees it)
}

}  // namespace

}  // namespace engine
