// Shared helpers of the storage tests: a private temporary directory, files in it, a cache of
// a few nodes, and reading a buffer's lines back through the line walk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "gtest/gtest.h"

namespace engine {

inline void WriteFile(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
}

inline int OpenForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY);
}

// A cache of `nodes` nodes of 8192-byte blocks.
inline void InitSmallCache(BlockCache& cache, int nodes) {
    BlockSizes sizes = ChooseBlockSizes(0);
    ASSERT_EQ(cache.Init(sizes, int64_t(nodes) * sizes.node_size), 0);
    cache.callbacks().report_error = [](int) {};
}

inline void ExpectConsistent(const BlockCache& cache) {
    std::string why;
    EXPECT_TRUE(cache.CheckInvariants(&why)) << why;
}

// The line at `position`, all pieces joined, line ends included; "<unreadable>" when a
// block cannot be had.
inline std::string LineText(BlockCache& cache, const LinePosition& position, TextStore& store) {
    std::string text;
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    for (;;) {
        BlockNode* node;
        if (GetBlock(cache, block, store, &node) != 0) return "<unreadable>";
        BlockImage image = cache.View(node);
        uint32_t length = image.entry_length(k);
        text.append(reinterpret_cast<const char*>(image.text()) + offset, length);
        if (k != image.entry_count() - 1 || !image.continues()) return text;
        block = cache.Entry(block).next;
        k = 0;
        offset = 0;
    }
}

// Every line from line 0 on, through NextLine.
inline std::vector<std::string> AllLines(BlockCache& cache, TextStore& store) {
    std::vector<std::string> lines;
    LinePosition position;
    InitPositionAtBufferStart(&position, store);
    do {
        lines.push_back(LineText(cache, position, store));
    } while (NextLine(cache, &position, store) == 0);
    return lines;
}

// Splits `text` after each `eol` byte the way the buffer should (line 0 not included).
inline std::vector<std::string> ExpectedLines(const std::string& text, char eol) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(eol, start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

}  // namespace engine
