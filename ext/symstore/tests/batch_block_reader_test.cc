// Reading blocks at scattered positions in one batch: every read lands in its own buffer with
// the file's bytes, a read past the file's end is reported as not done, and batches of any
// size up to the limit (one included) agree with positional reads, through the submission ring
// and, where the ring is refused, through an I/O context.
#include "ext/symstore/blocks/batch_block_reader.h"

#include <gtest/gtest.h>

#include <linux/aio_abi.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/database_handle.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kFileBlocks = 64;

// Every byte of the file says where it lies.
uint8_t FileByte(int64_t offset) { return static_cast<uint8_t>(offset * 7 + offset / kBlock); }

// A file of kFileBlocks blocks, written through a database handle.
class BatchFile {
public:
    BatchFile() : path_(dir_.File("blocks.db")), handle_(CreateDatabaseHandle(path_.c_str())) {
        bytes_.resize(size_t(kFileBlocks) * kBlock);
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = FileByte(int64_t(i));
        if (handle_ >= 0 && WriteAll(handle_, bytes_.data(), int32_t(bytes_.size())) != 0) {
            NXFILECLOSE(handle_);
            handle_ = -1;
        }
    }
    ~BatchFile() {
        if (handle_ >= 0) NXFILECLOSE(handle_);
    }
    int handle() const { return handle_; }

    // Reads random batches through `reader` and describes the first read that differs from a
    // positional read (done when the block lies wholly in the file, with the file's bytes);
    // empty when all agree.
    std::string FirstWrongRead(BatchBlockReader& reader) const {
        std::mt19937 random(5);
        std::vector<uint8_t> buffers(size_t(BatchBlockReader::kMaxBatch) * kBlock);
        for (int round = 0; round < 200; ++round) {
            const auto n = int32_t(1 + random() % BatchBlockReader::kMaxBatch);
            BatchBlockReader::Request requests[BatchBlockReader::kMaxBatch];
            std::fill(buffers.begin(), buffers.end(), uint8_t(0xEE));
            for (int32_t i = 0; i < n; ++i) {
                // Now and then a block past the file's end, or one that runs over it.
                const int64_t block = random() % (kFileBlocks + 2);
                const int64_t shift = random() % 8 == 0 ? kBlock / 2 : 0;
                requests[i] = {buffers.data() + size_t(i) * kBlock, block * kBlock + shift,
                               kBlock, true};
            }
            reader.ReadBlocks(handle_, requests, n);
            for (int32_t i = 0; i < n; ++i) {
                const int64_t offset = requests[i].offset;
                const bool whole = offset + kBlock <= int64_t(bytes_.size());
                if (requests[i].done != whole ||
                    (whole && std::memcmp(requests[i].into, bytes_.data() + offset, kBlock) != 0))
                    return "round " + std::to_string(round) + " offset " + std::to_string(offset);
            }
        }
        return "";
    }

private:
    TempDir dir_;
    std::string path_;
    int handle_;
    std::vector<uint8_t> bytes_;
};

TEST(BatchBlockReader, ScatteredBatchesReadWhatPositionalReadsRead) {
    BatchFile file;
    ASSERT_GE(file.handle(), 0);
    BatchBlockReader reader;
    EXPECT_EQ(file.FirstWrongRead(reader), "");
}

// Makes io_uring_setup fail with ENOSYS in this process from now on, as a sandbox that
// refuses the ring does.
bool RefuseRingSetup() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether a mapping of this process is named `name`: a submission ring shows as
// "anon_inode:[io_uring]", an I/O context as "/[aio] (deleted)".
bool ProcessMaps(const char* name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

bool SystemOffersContexts() {
    aio_context_t context = 0;
    if (syscall(__NR_io_setup, 1, &context) != 0) return false;
    syscall(__NR_io_destroy, context);
    return true;
}

// Where the ring is refused, batches go through an I/O context and read the same. In a child
// process, which the refusal cannot outlive.
TEST(BatchBlockReader, WithTheRingRefusedBatchesGoThroughAnIoContext) {
    if (!SystemOffersContexts()) GTEST_SKIP() << "the system offers no I/O contexts";
    BatchFile file;
    ASSERT_GE(file.handle(), 0);
    EXPECT_EXIT(
        {
            if (!RefuseRingSetup()) std::_Exit(3);
            BatchBlockReader reader;
            const std::string wrong = file.FirstWrongRead(reader);
            if (!wrong.empty()) {
                std::fprintf(stderr, "wrong read: %s\n", wrong.c_str());
                std::_Exit(1);
            }
            std::_Exit(ProcessMaps("[io_uring]") || !ProcessMaps("[aio]") ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace symstore
