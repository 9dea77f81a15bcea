// A small writer of zip archives for the tests: entries stored or deflated (raw deflate, as
// archivers write it), a local header, data and central header each, and the end record, with
// knobs to damage any field the reader checks.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zip_test {

inline void PutLe16(std::string& out, uint32_t v) {
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}
inline void PutLe32(std::string& out, uint32_t v) {
    PutLe16(out, v & 0xffff);
    PutLe16(out, v >> 16);
}

// Raw deflate data of `bytes` (no header, no check value).
inline std::string Deflate(const std::string& bytes) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, uLong(bytes.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = uInt(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

struct Entry {
    std::string name;
    std::string bytes;    // the entry's content
    uint16_t method = 8;  // 0 stored, 8 deflated, others written stored
    // Damage: sizes written in place of the real ones (-1: the real one), the version needed,
    // and zero sizes in the local header (the data-descriptor form).
    int64_t compressed_size = -1;
    int64_t uncompressed_size = -1;
    uint16_t version_needed = 20;
    bool local_sizes_zero = false;
};

struct Archive {
    std::vector<Entry> entries;
    std::string comment;
    // Bytes before the first entry (a self-extracting stub) and the entries' count in the end
    // record in place of the real one (-1).
    std::string prefix;
    int32_t count = -1;

    std::string Bytes() const {
        std::string out = prefix, directory;
        for (const Entry& e : entries) {
            const std::string data = e.method == 8 ? Deflate(e.bytes) : e.bytes;
            const uint32_t packed =
                e.compressed_size < 0 ? uint32_t(data.size()) : uint32_t(e.compressed_size);
            const uint32_t size =
                e.uncompressed_size < 0 ? uint32_t(e.bytes.size()) : uint32_t(e.uncompressed_size);
            const uint32_t crc = uint32_t(
                crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), uInt(e.bytes.size())));
            const uint32_t local_offset = uint32_t(out.size());
            PutLe32(out, 0x04034b50);
            PutLe16(out, e.version_needed);
            PutLe16(out, e.local_sizes_zero ? 8 : 0);
            PutLe16(out, e.method);
            PutLe32(out, 0);  // time and date
            PutLe32(out, e.local_sizes_zero ? 0 : crc);
            PutLe32(out, e.local_sizes_zero ? 0 : packed);
            PutLe32(out, e.local_sizes_zero ? 0 : size);
            PutLe16(out, uint32_t(e.name.size()));
            PutLe16(out, 0);
            out += e.name + data;
            if (e.local_sizes_zero) {  // the data descriptor
                PutLe32(out, 0x08074b50);
                PutLe32(out, crc);
                PutLe32(out, packed);
                PutLe32(out, size);
            }
            PutLe32(directory, 0x02014b50);
            PutLe16(directory, 20);
            PutLe16(directory, e.version_needed);
            PutLe16(directory, e.local_sizes_zero ? 8 : 0);
            PutLe16(directory, e.method);
            PutLe32(directory, 0);
            PutLe32(directory, crc);
            PutLe32(directory, packed);
            PutLe32(directory, size);
            PutLe16(directory, uint32_t(e.name.size()));
            PutLe16(directory, 0);  // extra
            PutLe16(directory, 0);  // comment
            PutLe16(directory, 0);
            PutLe16(directory, 0);
            PutLe32(directory, 0);
            PutLe32(directory, local_offset);
            directory += e.name;
        }
        const uint32_t directory_offset = uint32_t(out.size());
        out += directory;
        const uint32_t listed = count < 0 ? uint32_t(entries.size()) : uint32_t(count);
        PutLe32(out, 0x06054b50);
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe16(out, listed);
        PutLe16(out, listed);
        PutLe32(out, uint32_t(directory.size()));
        PutLe32(out, directory_offset);
        PutLe16(out, uint32_t(comment.size()));
        return out + comment;
    }
};

}  // namespace zip_test
