/*
 * Writes a help index as one block of little-endian bytes and reads it back: a header with the
 * help files, a table of chain offsets per bucket, then one size-prefixed record of keywords per
 * used bucket. A reader first parses the header, then passes one of its offsets and its number of
 * help files to the chain functions, which check both against the data. The parsers work on bytes
 * in memory, while the Read functions fetch them through file handles and return the error of the
 * first step that failed.
 */
#include "ext/nxhlp/help_index_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/file_replace.h"

using namespace ::common;
using namespace ::platform;

namespace nxhlp {
namespace {

// ---- Writing.

// Lays the index out in memory: a write at a position before the end overwrites (the chain
// sizes and the bucket table are filled in once known).
class IndexWriter {
  public:
    // Overwrites up to the end and appends the rest: with 10 bytes held and the position at 8,
    // writing 4 bytes replaces 2 and appends 2, leaving the position at 12. The subtraction relies
    // on the position never lying past the end.
    void Bytes(const void* bytes, size_t count) {
        const char* from = static_cast<const char*>(bytes);
        const size_t over = std::min(count, bytes_.size() - at_);
        bytes_.replace(at_, over, from, over);
        bytes_.append(from + over, count - over);
        at_ += count;
    }
    void U16(uint16_t value) {
        const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Bytes(b, 2);
    }
    void U32(uint32_t value) {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
        Bytes(b, 4);
    }
    // Clamping to the end keeps the position within the bytes, which the subtraction in Bytes
    // needs.
    void SeekTo(int64_t offset) { at_ = std::min(size_t(offset), bytes_.size()); }
    void SeekToEnd() { at_ = bytes_.size(); }
    int64_t Tell() const { return int64_t(at_); }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
    size_t at_ = 0;
};

// Appends one bucket's record and must start at the end of the bytes. A single keyword of 5
// characters takes 2 + 5 = 7 bytes, so the stored size is 9.
void WriteChain(IndexWriter& out, const HelpKeywordEntry* entry) {
    const int64_t start = out.Tell();
    // Holds the place of the size, which is known only after the list has been walked.
    out.U32(0xFFFFFFFF);
    uint32_t bytes = 0;
    for (; entry != nullptr; entry = entry->next) {
        const uint8_t head[2] = {entry->help_file, entry->length};
        out.Bytes(head, 2);
        out.Bytes(entry->text, entry->length);
        bytes += 2u + entry->length;
    }
    // The size counts the entries plus 2 (readers read size - 2 bytes of entries).
    out.SeekTo(start);
    out.U32(bytes + 2);
    // The next chain's offset is taken from the position, so it has to be back at the end here.
    out.SeekToEnd();
}

// ---- Reading.

uint32_t LittleEndian(std::string_view bytes, size_t at, size_t width) {
    // The caller makes sure that `width` bytes exist at `at`. The bytes 34 12 (hex) give 0x1234.
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the higher
    // bits.
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The text from `*at` up to the byte `end_mark` (not included), moving past the mark; false
// when the mark is missing.
bool TextUpTo(std::string_view file, size_t* at, char end_mark, std::string* text) {
    const size_t end = file.find(end_mark, *at);
    if (end == std::string_view::npos) return false;
    text->assign(file.substr(*at, end - *at));
    *at = end + 1;
    return true;
}

}  // namespace

// The index is laid out whole in memory and replaces the old file only once written, so a
// failure leaves the old index as it was.
int WriteHelpIndex(const char* path, const HelpFileList& files, const HelpKeywordTable& table) {
    IndexWriter out;
    try {
        out.U16(kIndexMarker);
        out.U16(static_cast<uint16_t>(files.size()));
        for (const HelpFileEntry& file : files) {
            out.Bytes(file.name.data(), file.name.size());
            // The explicit length is what writes the zero byte that ends the name; the title ends
            // with 0x01 instead.
            out.Bytes("\x00", 1);
            out.Bytes(file.title.data(), file.title.size());
            out.Bytes("\x01", 1);
        }
        out.U16(0);
        const int64_t table_at = out.Tell();
        // Reserves the whole table first, so that the chains land behind it and their offsets,
        // counted from the start of the file, are final when taken.
        for (int bucket = 0; bucket < kBucketCount; ++bucket) out.U32(0xFFFFFFFF);
        std::vector<int32_t> offsets(kBucketCount, -1);
        for (int bucket = 0; bucket < kBucketCount; ++bucket) {
            // An empty bucket gets no record and keeps the offset -1.
            if (table.Chain(bucket) == nullptr) continue;
            offsets[bucket] = static_cast<int32_t>(out.Tell());
            WriteChain(out, table.Chain(bucket));
        }
        out.SeekTo(table_at);
        for (int32_t offset : offsets) out.U32(static_cast<uint32_t>(offset));
    } catch (const std::bad_alloc&) {
        return kErrNotEnoughMemory;
    }
    return ReplaceFileContents(path, out.bytes());
}

// The help files after the marker and count; `*at` ends after the last title's 0x01.
int ParseHelpFiles(std::string_view file, HelpFileList* files, size_t* at) {
    // The marker is not looked at here; ParseHelpIndexHeader tests it before calling. On failure
    // the list is left empty, even if some entries had been read.
    files->clear();
    if (file.size() < 4) return kErrEndOfFile;
    const uint32_t count = LittleEndian(file, 2, 2);
    *at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        HelpFileEntry entry;
        if (!TextUpTo(file, at, '\x00', &entry.name) || !TextUpTo(file, at, '\x01', &entry.title)) {
            files->clear();
            return kErrEndOfFile;
        }
        files->push_back(std::move(entry));
    }
    return 0;
}

int ParseHelpFileNames(std::string_view file, HelpFileList* files) {
    size_t at = 0;
    return ParseHelpFiles(file, files, &at);
}

int ParseHelpIndexHeader(std::string_view file, HelpIndexHeader* header) {
    // Both lists are emptied first and stay empty on every error. The offsets are copied
    // unchecked, including the -1 of empty buckets; ParseChainRecord does the range check.
    header->files.clear();
    header->offsets.clear();
    if (file.size() < 2) return kErrEndOfFile;
    if (LittleEndian(file, 0, 2) != kIndexMarker) return kErrIncorrectVersion;
    size_t at = 0;
    if (int error = ParseHelpFiles(file, &header->files, &at); error != 0) return error;
    const size_t table_bytes = 2 + 4 * static_cast<size_t>(kBucketCount);
    // `at` is at most the file size after a successful parse, so the subtraction cannot wrap.
    if (file.size() - at < table_bytes) {
        header->files.clear();
        return kErrEndOfFile;
    }
    at += 2;  // reserved
    header->offsets.resize(kBucketCount);
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        header->offsets[bucket] = static_cast<int32_t>(LittleEndian(file, at + 4 * bucket, 4));
    return 0;
}

int ParseChainEntries(std::string_view record, size_t file_count,
                      std::vector<IndexedKeyword>* keywords) {
    // Entries collect in `found` and are handed over only when the whole record parses, so a bad
    // entry leaves `keywords` empty. The bytes 00 03 'a' 'b' 'c' give the keyword "abc" of help
    // file 0 and move `at` to 5.
    keywords->clear();
    size_t at = 0;
    std::vector<IndexedKeyword> found;
    while (at < record.size()) {
        if (record.size() - at < 2) return kErrEndOfFile;
        const uint8_t help_file = static_cast<uint8_t>(record[at]);
        const size_t length = static_cast<uint8_t>(record[at + 1]);
        at += 2;
        if (record.size() - at < length) return kErrEndOfFile;
        // Callers index the help file list with this byte, so it has to be below the number of
        // files.
        if (help_file >= file_count) return kErrIncorrectVersion;
        found.push_back({help_file, std::string(record.substr(at, length))});
        at += length;
    }
    *keywords = std::move(found);
    return 0;
}

int ParseChainRecord(std::string_view file, int32_t offset, size_t file_count,
                     std::vector<IndexedKeyword>* keywords) {
    keywords->clear();
    // The -1 of an empty bucket ends here as a read error, so callers should expect it when
    // walking the whole table.
    if (offset < 0 || static_cast<size_t>(offset) > file.size()) return kErrReadingFile;
    const size_t start = static_cast<size_t>(offset);
    if (file.size() - start < 4) return kErrEndOfFile;
    const uint32_t size = LittleEndian(file, start, 4);
    // Testing for less than 2 first keeps size - 2 from wrapping. A size of exactly 2 is a valid
    // record without keywords.
    if (size < 2 || file.size() - start - 4 < size - 2) return kErrEndOfFile;
    return ParseChainEntries(file.substr(start + 4, size - 2), file_count, keywords);
}

int ReadChainRecord(const char* path, int32_t offset, std::string* record) {
    // Delivers the entries without their size field, the form ParseChainEntries takes. Each step
    // runs only while `result` is 0, so the first error is kept and the handle is closed on every
    // path after a successful open.
    record->clear();
    const int handle = NXFILEOPEN(path, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    const int64_t length = NXFILESEEK(handle, 0, 2);
    int result = length < 0 ? static_cast<int>(length) : 0;
    uint8_t size_bytes[4];
    if (result == 0 && (offset < 0 || offset > length)) result = kErrReadingFile;
    if (result == 0 && NXFILESEEK(handle, offset, 0) != offset) result = kErrReadingFile;
    if (result == 0 && NXFILEREAD(handle, size_bytes, 4) != 4) result = kErrEndOfFile;
    if (result == 0) {
        const uint32_t size = LittleEndian(
            std::string_view(reinterpret_cast<const char*>(size_bytes), 4), 0, 4);
        // The record must lie inside the file: never allocate what the file cannot hold.
        if (size < 2 || static_cast<int64_t>(size) - 2 > length - offset - 4) {
            result = kErrEndOfFile;
        } else {
            record->resize(size - 2);
            const int32_t got = NXFILEREAD(handle, record->data(), static_cast<int32_t>(size - 2));
            if (got < 0) result = got;
            else if (static_cast<uint32_t>(got) != size - 2) result = kErrEndOfFile;
        }
    }
    NXFILECLOSE(handle);
    if (result != 0) record->clear();
    return result;
}

int ReadIndexBytes(const char* path, std::string* bytes) {
    bytes->clear();
    const int handle = NXFILEOPEN(path, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    const int64_t size = NXFILESEEK(handle, 0, 2);
    int result = size < 0 ? static_cast<int>(size) : 0;
    if (result == 0 && NXFILESEEK(handle, 0, 0) != 0) result = kErrReadingFile;
    if (result == 0) {
        // Reads in pieces of at most 1 MiB, since one read may deliver less than asked for; a file
        // of 2.5 MiB takes at least three.
        bytes->resize(static_cast<size_t>(size));
        size_t done = 0;
        while (result == 0 && done < bytes->size()) {
            const int32_t chunk = static_cast<int32_t>(std::min<size_t>(bytes->size() - done, 1 << 20));
            const int32_t got = NXFILEREAD(handle, bytes->data() + done, chunk);
            if (got < 0) result = got;
            else if (got == 0) bytes->resize(done);
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    NXFILECLOSE(handle);
    if (result != 0) bytes->clear();
    return result;
}

// Answers 1 or 0, or the negative error when the file cannot be opened. A file too short for the
// marker, or one that fails to read, counts as 0.
int IsHelpIndexFile(const char* path) {
    const int handle = NXFILEOPEN(path, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    uint8_t marker[2] = {0, 0};
    const int32_t got = NXFILEREAD(handle, marker, 2);
    NXFILECLOSE(handle);
    return got == 2 && marker[0] == 0xFF && marker[1] == 0xFF ? 1 : 0;
}

}  // namespace nxhlp
