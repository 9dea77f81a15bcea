// A small writer of zip archives for the tests: entries stored or deflated (raw deflate, as
// archivers write it), a local header, data and central header each, and the end record, with
// knobs to damage any field the reader checks, and the forms archivers write for large
// archives (zip64 records and extra fields) and for archives with bytes before them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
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
    // record in place of the real one (-1; a count above 65,535 is cut to its low 16 bits
    // there, as writers without zip64 records do).
    std::string prefix;
    int32_t count = -1;
    // Offsets counted from the end of the prefix, as when a stub is put before a finished
    // archive (false: from the file's first byte, as a writer that knows its stub does).
    bool offsets_after_prefix = false;
    // Zip64 form: every central header's sizes and local offset saturated and held in its
    // zip64 extra field (the local header's sizes too), version needed 45, and the end record's
    // counts, size and offset saturated and held in a zip64 end record found through its
    // locator.
    bool zip64 = false;

    static std::string Zip64Extra(std::initializer_list<uint64_t> values) {
        std::string extra;
        PutLe16(extra, 1);
        PutLe16(extra, uint32_t(8 * values.size()));
        for (uint64_t v : values) {
            PutLe32(extra, uint32_t(v));
            PutLe32(extra, uint32_t(v >> 32));
        }
        return extra;
    }

    std::string Bytes() const {
        std::string out = prefix, directory;
        const uint32_t base = offsets_after_prefix ? uint32_t(prefix.size()) : 0;
        for (const Entry& e : entries) {
            const std::string data = e.method == 8 ? Deflate(e.bytes) : e.bytes;
            const uint32_t packed =
                e.compressed_size < 0 ? uint32_t(data.size()) : uint32_t(e.compressed_size);
            const uint32_t size =
                e.uncompressed_size < 0 ? uint32_t(e.bytes.size()) : uint32_t(e.uncompressed_size);
            const uint32_t crc = uint32_t(
                crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), uInt(e.bytes.size())));
            const uint32_t local_offset = uint32_t(out.size()) - base;
            const uint16_t version = zip64 ? 45 : e.version_needed;
            const std::string local_extra = zip64 ? Zip64Extra({size, packed}) : "";
            const std::string central_extra =
                zip64 ? Zip64Extra({size, packed, local_offset}) : "";
            const uint32_t wide = 0xFFFFFFFF;
            PutLe32(out, 0x04034b50);
            PutLe16(out, version);
            PutLe16(out, e.local_sizes_zero ? 8 : 0);
            PutLe16(out, e.method);
            PutLe32(out, 0);  // time and date
            PutLe32(out, e.local_sizes_zero ? 0 : crc);
            PutLe32(out, e.local_sizes_zero ? 0 : zip64 ? wide : packed);
            PutLe32(out, e.local_sizes_zero ? 0 : zip64 ? wide : size);
            PutLe16(out, uint32_t(e.name.size()));
            PutLe16(out, uint32_t(local_extra.size()));
            out += e.name + local_extra + data;
            if (e.local_sizes_zero) {  // the data descriptor
                PutLe32(out, 0x08074b50);
                PutLe32(out, crc);
                PutLe32(out, packed);
                PutLe32(out, size);
            }
            PutLe32(directory, 0x02014b50);
            PutLe16(directory, zip64 ? 45 : 20);
            PutLe16(directory, version);
            PutLe16(directory, e.local_sizes_zero ? 8 : 0);
            PutLe16(directory, e.method);
            PutLe32(directory, 0);
            PutLe32(directory, crc);
            PutLe32(directory, zip64 ? wide : packed);
            PutLe32(directory, zip64 ? wide : size);
            PutLe16(directory, uint32_t(e.name.size()));
            PutLe16(directory, uint32_t(central_extra.size()));
            PutLe16(directory, 0);  // comment
            PutLe16(directory, 0);
            PutLe16(directory, 0);
            PutLe32(directory, 0);
            PutLe32(directory, zip64 ? wide : local_offset);
            directory += e.name + central_extra;
        }
        const uint32_t directory_offset = uint32_t(out.size()) - base;
        out += directory;
        const uint32_t listed = count < 0 ? uint32_t(entries.size()) : uint32_t(count);
        if (zip64) {
            const uint32_t zip64_end = uint32_t(out.size()) - base;
            PutLe32(out, 0x06064b50);
            PutLe32(out, 44);  // the record's size after this field
            PutLe32(out, 0);
            PutLe16(out, 45);
            PutLe16(out, 45);
            PutLe32(out, 0);
            PutLe32(out, 0);
            for (int twice = 0; twice < 2; ++twice) {
                PutLe32(out, listed);
                PutLe32(out, 0);
            }
            PutLe32(out, uint32_t(directory.size()));
            PutLe32(out, 0);
            PutLe32(out, directory_offset);
            PutLe32(out, 0);
            PutLe32(out, 0x07064b50);  // the locator
            PutLe32(out, 0);
            PutLe32(out, zip64_end);
            PutLe32(out, 0);
            PutLe32(out, 1);
        }
        PutLe32(out, 0x06054b50);
        PutLe16(out, 0);
        PutLe16(out, 0);
        PutLe16(out, zip64 ? 0xFFFF : listed);
        PutLe16(out, zip64 ? 0xFFFF : listed);
        PutLe32(out, zip64 ? 0xFFFFFFFF : uint32_t(directory.size()));
        PutLe32(out, zip64 ? 0xFFFFFFFF : directory_offset);
        PutLe16(out, uint32_t(comment.size()));
        return out + comment;
    }
};

}  // namespace zip_test
