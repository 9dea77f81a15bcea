// What the storage benches share: generated text like source code, written to files in $TMPDIR
// (else /tmp) and loaded into a cache, and the process's resident memory.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_store.h"

namespace bench_text {
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// The process's resident memory in bytes (0 when /proc cannot say).
inline int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return int64_t(resident) * sysconf(_SC_PAGESIZE);
}

// The process's anonymous resident memory in bytes (RssAnon; 0 when /proc cannot say): what
// it owns, without the pages of files it maps, which belong to the page cache (the spill file
// is read through such a mapping).
inline int64_t ResidentAnonymousBytes() {
    long kilobytes = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::sscanf(line, "RssAnon: %ld kB", &kilobytes) == 1) break;
        }
        std::fclose(f);
    }
    return int64_t(kilobytes) * 1024;
}

// Whole lines of 20 to 100 characters, like source text, until at least `size` bytes; the
// same `seed` gives the same text.
inline std::string SourceLikeLines(uint32_t seed, int64_t size) {
    std::string bytes;
    bytes.reserve(size_t(size) + 128);
    while (int64_t(bytes.size()) < size) {
        seed = seed * 1103515245 + 12345;
        size_t length = 20 + (seed >> 16) % 80;
        for (size_t i = 0; i < length; ++i) bytes.push_back(char('a' + (seed + i * 7) % 26));
        bytes.push_back('\n');
    }
    return bytes;
}

// A file name in $TMPDIR (else /tmp) of this process: nx_bench_<tag>_<pid>.
inline std::string TempPath(const std::string& tag) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && tmp[0] ? tmp : "/tmp") + "/nx_bench_" + tag + "_" +
           std::to_string(getpid());
}

// Writes `size` bytes, `pattern` repeated, to the temp file of `tag`; its path. Aborts when
// the file cannot be written.
inline std::string WriteTempFile(const std::string& tag, std::string_view pattern, int64_t size) {
    const std::string path = TempPath(tag);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    for (int64_t done = 0; done < size;) {
        int64_t n = std::min<int64_t>(size - done, int64_t(pattern.size()));
        if (write(fd, pattern.data(), size_t(n)) != n) std::abort();
        done += n;
    }
    close(fd);
    return path;
}

// Writes `bytes` to the temp file of `tag`; its path.
inline std::string WriteTempFile(const std::string& tag, std::string_view bytes) {
    return WriteTempFile(tag, bytes, int64_t(bytes.size()));
}

// Gives `cache` room for every block of a `file_size` file, with `extra_nodes` more, so that
// nothing is evicted once the file is read.
inline void InitWholeFileCache(BlockCache& cache, int64_t file_size, int64_t extra_nodes) {
    BlockSizes sizes = ChooseBlockSizes(256);
    int64_t nodes = file_size / sizes.data_size * 2 + extra_nodes;
    if (cache.Init(sizes, nodes * sizes.node_size) != 0) std::abort();
}

// Opens `path` as the store's source and loads it into `cache`; aborts on failure.
inline void LoadIntoStore(BlockCache& cache, TextStore& store, const std::string& path,
                          LinePosition* position, const LoadOptions& options = {}) {
    store.source_handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (LoadBufferFile(cache, position, store, options) != 0) std::abort();
}

// Every chunk read and split into lines at load.
inline LoadOptions ReadAndSplitAll() {
    LoadOptions options;
    options.read_all = true;
    options.split_at_once = 1;
    return options;
}

}  // namespace bench_text
