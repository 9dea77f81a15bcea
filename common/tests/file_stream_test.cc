/*
 * Exercises buffered streams by comparing three views of the same file: what the stream calls
 * return, where the stream says it stands, and what is on disk. Several tests also look at the
 * buffer pointers, or change the file or make writes fail underneath, to tell whether a call was
 * served from the buffer. The error code stays set on a stream until it is cleared, so the random
 * test clears it after reads. Disk contents are compared only after a flush or a close, since
 * written bytes may still sit in the buffer.
 */
#include "common/file_stream.h"
#include "common/testing/file_stream_testing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "file_test_dir.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"

namespace common {

namespace {

using Stream = FileTestDir;

// Letters whose pattern repeats only after 69 bytes (23 times 3). Neither 64 nor 512 is a multiple
// of that, so data shifted by one such buffer would not compare equal.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char('a' + i % 23 + (i / 23) % 3);
    return s;
}

TEST_F(Stream, ModesOpenTheirFilesAndUnknownModesAreRefused) {
    WriteFile("old", "old text");
    int error = 1;
    EXPECT_EQ(StreamOpen(Path("old").c_str(), "r", &error), nullptr);
    EXPECT_EQ(error, -52);
    EXPECT_EQ(StreamOpen(Path("old").c_str(), "wb+", &error), nullptr);
    EXPECT_EQ(error, -52);
    EXPECT_EQ(StreamOpenBuffered(Path("old").c_str(), "rb", &error, 0), nullptr);
    EXPECT_EQ(error, -52);
    EXPECT_EQ(StreamOpen(Path("none").c_str(), "rb", &error), nullptr);
    EXPECT_EQ(error, -2);
    EXPECT_EQ(StreamOpen(Path("none").c_str(), "a", &error), nullptr);  // "a" needs the file
    EXPECT_EQ(error, -2);
    EXPECT_EQ(StreamOpen(Path("old").c_str(), "wbx", &error), nullptr);
    EXPECT_EQ(error, -5);

    FileStream* s = StreamOpen(Path("old").c_str(), "a", &error);  // existing, position 0
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(error, 0);
    // The three bytes replace "old" and leave " text", so mode "a" neither appends nor cuts the
    // file.
    EXPECT_EQ(StreamWrite("NEW", 1, 3, s), 3);
    EXPECT_EQ(StreamClose(s), 0);
    EXPECT_EQ(ReadFile("old"), "NEW text");

    s = StreamOpen(Path("old").c_str(), "a+", &error);  // replaced
    ASSERT_NE(s, nullptr);
    // Nothing is left to read because "a+" emptied the file; the failed read must not stop the
    // write that follows.
    EXPECT_EQ(StreamGetChar(s), -1);
    EXPECT_EQ(StreamPutChar('z', s), 'z');
    EXPECT_EQ(StreamClose(s), 0);
    EXPECT_EQ(ReadFile("old"), "z");
}

TEST_F(Stream, ARecordLargerThanTheBufferIsReadStraightThrough) {
    const std::string data = Bytes(1000);
    WriteFile("f", data);
    FileStream* s = StreamOpen(Path("f").c_str(), "rb");
    ASSERT_NE(s, nullptr);
    std::string record(600, '\0');
    ASSERT_EQ(StreamRead(record.data(), 600, 1, s), 1);
    EXPECT_EQ(record, data.substr(0, 600));
    EXPECT_EQ(StreamTell(s), 600);
    EXPECT_EQ(s->current, s->buffer_start);  // the buffer was not used
    EXPECT_EQ(s->data_end, s->buffer_start);
    // Byte 600 is the first one not yet taken, so the read past the buffer left the file in the
    // right place.
    EXPECT_EQ(StreamGetChar(s), static_cast<unsigned char>(data[600]));
    EXPECT_EQ(StreamTell(s), 601);
    // The rest is shorter than a record: no whole item, end of file noted.
    EXPECT_EQ(StreamRead(record.data(), 600, 1, s), 0);
    EXPECT_EQ(StreamError(s), -53);
    // No item was whole, yet the 399 remaining bytes were consumed: 601 + 399 = 1000.
    EXPECT_EQ(StreamTell(s), 1000);
    EXPECT_EQ(StreamGetChar(s), -1);
    StreamClearError(s);
    EXPECT_EQ(StreamError(s), 0);
    EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(Stream, SeekingBackIntoTheBufferDoesNotTouchTheFile) {
    WriteFile("f", "0123456789");
    FileStream* s = StreamOpen(Path("f").c_str(), "rb");
    ASSERT_NE(s, nullptr);
    char two[2];
    ASSERT_EQ(StreamRead(two, 1, 2, s), 2);
    // Changed behind the stream's back: a seek within the buffer still sees the old bytes.
    WriteFile("f", "ABCDEFGHIJ");
    EXPECT_EQ(StreamSeek(s, 5, 0), 0);
    EXPECT_EQ(StreamGetChar(s), '5');
    // Reading '5' left the position at 6, so three back is 3.
    EXPECT_EQ(StreamSeek(s, -3, 1), 0);
    EXPECT_EQ(StreamGetChar(s), '3');
    EXPECT_EQ(StreamSeek(s, -2, 2), 0);  // from the end always goes to the file
    EXPECT_EQ(StreamGetChar(s), 'I');
    // From 9 this would land at -11; the refused seek leaves the position alone.
    EXPECT_EQ(StreamSeek(s, -20, 1), -33);
    EXPECT_EQ(StreamTell(s), 9);
    EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(Stream, AFailedReadIsAnErrorNotTheEndOfTheFile) {
    FileStream* s = StreamOpen(Path("w").c_str(), "wb");  // write-only: reading fails
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StreamGetChar(s), -1);
    EXPECT_EQ(StreamError(s), -33);
    char buf[700];
    // Larger than the 600 bytes that bypassed the buffer above, so the direct path has to report
    // the error as well as the buffered one.
    EXPECT_EQ(StreamRead(buf, 1, 700, s), 0);
    EXPECT_EQ(StreamError(s), -33);
    EXPECT_EQ(StreamClose(s), 0);
}

TEST_F(Stream, AFlushWritesOnceAndAFailedFlushIsReported) {
    FileStream* s = StreamOpen(Path("f").c_str(), "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StreamWrite("abc", 1, 3, s), 3);
    EXPECT_EQ(StreamFlushBuffer(s, true), 0);
    EXPECT_EQ(ReadFile("f"), "abc");
    // Nothing is left to write: a write now would fail, and close does not need one.
    OsWriteFaultPlan fail_next;
    fail_next.fail_call = 1;
    OsSetWriteFaults(fail_next);
    EXPECT_EQ(StreamFlushBuffer(s, true), 0);
    EXPECT_EQ(StreamClose(s), 0);
    OsClearWriteFaults();

    s = StreamOpen(Path("g").c_str(), "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StreamWrite("0123456789", 1, 10, s), 10);
    OsWriteFaultPlan full;
    full.byte_budget = 4;
    OsSetWriteFaults(full);
    EXPECT_EQ(StreamFlushBuffer(s, true), -1);
    // The code a read gives at the end of the file also marks a write that did not fit.
    EXPECT_EQ(StreamError(s), -53);
    EXPECT_EQ(StreamClose(s), -1);
    OsClearWriteFaults();
    EXPECT_EQ(ReadFile("g"), "0123");
}

TEST_F(Stream, StandardOutputIsWrittenButNotClosed) {
    int file = open(Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    // Text already waiting in stdio would otherwise come out after the redirection and land in the
    // test's file.
    fflush(stdout);
    int saved = dup(1);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, 1), 1);
    FileStream* s = StreamOpen(nullptr, "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->handle, 1);
    StreamWrite("hello ", 1, 6, s);
    StreamFlushBuffer(s, true);
    StreamWrite("world", 1, 5, s);
    // Results are kept and checked once descriptor 1 is restored, so messages from those checks go
    // to the real output. The fcntl probe must come before dup2, which would open descriptor 1
    // again.
    int closed = StreamClose(s);
    bool still_open = fcntl(1, F_GETFD) != -1;
    dup2(saved, 1);
    close(saved);
    close(file);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(ReadFile("out"), "hello world");
}

// Random reads, writes, seeks and flushes against a string and a position.
TEST_F(Stream, BehavesLikeAPlainFileUnderRandomUse) {
    for (int32_t buffer_size : {1, 2, 7, 64, 512}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer_size));
        // A fixed seed per buffer size repeats the same steps on every run, so a step number in a
        // failure can be reproduced.
        std::mt19937 rng(uint32_t(buffer_size) * 7919u);
        std::string model = Bytes(300);
        WriteFile("r", model);
        int error = 0;
        FileStream* s = StreamOpenBuffered(Path("r").c_str(), "a", &error, buffer_size);
        ASSERT_NE(s, nullptr);
        int64_t pos = 0;
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        for (int step = 0; step < 3000; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            int op = pick(7);
            if (op == 0) {  // read items of 1 or 3 bytes
                int32_t size = pick(2) ? 1 : 3;
                // Reaches past twice the buffer: with 64 bytes and size 1, up to 131 items.
                int32_t count = 1 + pick(buffer_size * 2 / size + 3);
                std::string got(size_t(size * count), '\0');
                int64_t avail = std::max<int64_t>(0, int64_t(model.size()) - pos);
                // A cut item still counts as bytes. With 4 left and two items of 3 wanted, one
                // item is returned, all 4 bytes are delivered, the position moves by 4 and the
                // error is -53.
                int64_t bytes = std::min<int64_t>(avail, size * count);
                ASSERT_EQ(StreamRead(got.data(), size, count, s), int32_t(bytes / size));
                if (bytes > 0) {
                    ASSERT_EQ(got.substr(0, size_t(bytes)),
                              model.substr(size_t(pos), size_t(bytes)));
                }
                pos += bytes;
                ASSERT_EQ(StreamError(s), bytes < size * count ? -53 : 0);
                StreamClearError(s);
            } else if (op == 1) {  // write
                int32_t n = 1 + pick(buffer_size * 2 + 3);
                std::string data(size_t(n), char('A' + pick(26)));
                ASSERT_EQ(StreamWrite(data.data(), 1, n, s), n);
                // Writing after a seek past the end fills the gap with zeros.
                if (pos > int64_t(model.size())) model.resize(size_t(pos), '\0');
                // Only bytes that exist can be replaced; the rest extends the model. Five bytes at
                // 298 of 300 replace 2 and give 303.
                model.replace(size_t(pos), std::min<size_t>(size_t(n), model.size() - size_t(pos)),
                              data);
                pos += n;
            } else if (op == 2) {  // get a byte
                int expect =
                    pos < int64_t(model.size()) ? static_cast<unsigned char>(model[pos]) : -1;
                ASSERT_EQ(StreamGetChar(s), expect);
                if (expect >= 0) ++pos;
                StreamClearError(s);
            } else if (op == 3) {  // put a byte
                int c = 'a' + pick(26);
                ASSERT_EQ(StreamPutChar(c, s), c);
                if (pos > int64_t(model.size())) model.resize(size_t(pos), '\0');
                if (pos == int64_t(model.size()))
                    model.push_back(char(c));
                else
                    model[size_t(pos)] = char(c);
                ++pos;
            } else if (op == 4 || op == 5) {  // seek from the start, here or the end
                int origin = pick(3);
                // May lie up to nine bytes past the end, but never before the start.
                int64_t target = pick(int(model.size()) + 10);
                int64_t base = origin == 0 ? 0 : (origin == 1 ? pos : int64_t(model.size()));
                ASSERT_EQ(StreamSeek(s, target - base, origin), 0);
                pos = target;
            } else {
                // A flush at any moment must leave the position where it was, which the check
                // below confirms.
                ASSERT_EQ(StreamFlushBuffer(s, true), 0);
            }
            ASSERT_EQ(StreamTell(s), pos);
            // These orderings must hold after every step, whatever mix of reads and writes filled
            // the buffer.
            ASSERT_LE(s->buffer_start, s->current);
            ASSERT_LE(s->current, s->data_end);
            ASSERT_LE(s->data_end, s->buffer_end);
        }
        ASSERT_EQ(StreamClose(s), 0);
        ASSERT_EQ(ReadFile("r"), model);
    }
}

}  // namespace

}  // namespace common
