// Replays every file of every registered fuzz corpus as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/replay.h"

namespace nx::fuzz {

std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

namespace {

// The build names the suite after the folder's library; one test binary per folder.
#ifndef NX_REPLAY_SUITE
#define NX_REPLAY_SUITE FuzzCorpus
#endif

TEST(NX_REPLAY_SUITE, EveryFileReplaysCleanly) {
    if (Registry().empty()) GTEST_SKIP() << "no fuzz targets in this folder";
    for (const Target& target : Registry()) {
        ASSERT_TRUE(std::filesystem::is_directory(target.corpus_dir))
            << target.name << ": missing corpus " << target.corpus_dir;
        for (const auto& item : std::filesystem::directory_iterator(target.corpus_dir)) {
            if (!item.is_regular_file()) continue;
            std::ifstream in(item.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            SCOPED_TRACE(target.name + ": " + item.path().filename().string());
            target.entry(bytes.data(), bytes.size());
        }
    }
}

}  // namespace
}  // namespace nx::fuzz
