/*
 * Decides whether two files are equal from cheap facts first and bytes after: both must be regular
 * and of the expected size before either is opened, then they are read in step, chunk by chunk.
 * The form without a size takes it from the first file and hands over to the other form.
 */
#include "engine/editing/saving/file_compare.h"

#include <algorithm>
#include <vector>

#include "platform/os/os_save_files.h"

namespace engine {

namespace {

bool RegularOfSize(const std::string& name, int64_t size) {
    OsFileFacts facts;
    return OsQueryFileFacts(name.c_str(), true, &facts) == 0 && facts.exists &&
           facts.is_regular && facts.size == size;
}

}  // namespace

bool FilesHoldSameBytes(const std::string& a, const std::string& b, int64_t size) {
    if (!RegularOfSize(a, size) || !RegularOfSize(b, size)) return false;
    SaveFileLayer& files = SaveFiles();
    const int in_a = files.OpenRead(a.c_str());
    if (in_a < 0) return false;
    const int in_b = files.OpenRead(b.c_str());
    if (in_b < 0) {
        files.Close(in_a);
        return false;
    }
    constexpr int64_t kChunk = 1 << 16;
    std::vector<char> chunk_a(kChunk), chunk_b(kChunk);
    bool same = true;
    for (int64_t left = size; same && left > 0;) {
        const int64_t want = std::min(left, kChunk);
        // A short read or an error gives a count other than the one wanted, so it ends the loop as
        // a difference; bytes are compared only when both chunks were filled as asked.
        same = files.ReadUpTo(in_a, chunk_a.data(), want) == want &&
               files.ReadUpTo(in_b, chunk_b.data(), want) == want &&
               std::equal(chunk_a.begin(), chunk_a.begin() + want, chunk_b.begin());
        left -= want;
    }
    // Neither file grew while it was read.
    if (same) {
        same = files.ReadUpTo(in_a, chunk_a.data(), 1) == 0 &&
               files.ReadUpTo(in_b, chunk_b.data(), 1) == 0;
    }
    files.Close(in_a);
    files.Close(in_b);
    return same;
}

bool FilesHoldSameBytes(const std::string& a, const std::string& b) {
    OsFileFacts facts;
    if (OsQueryFileFacts(a.c_str(), true, &facts) != 0 || !facts.exists) return false;
    return FilesHoldSameBytes(a, b, facts.size);
}

}  // namespace engine
