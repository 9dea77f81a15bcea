// Bitmap files made for tests: a header of any size and content, a color table, bits, and the
// file header whose offsets follow from them unless a case sets them on purpose; and encoders
// that write one picture of palette indexes in each pixel format, for decoding round trips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct BitmapDescription {
    uint32_t header_size = 40;
    int32_t width = 2;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bit_count = 8;
    uint32_t compression = 0;
    uint32_t image_size = 0;
    int32_t x_pels_per_metre = 0;
    int32_t y_pels_per_metre = 0;
    uint32_t colors_used = 0;
    std::vector<uint32_t> table;  // 0x00RRGGBB entries, or the three color masks
    std::vector<uint8_t> bits;
    int64_t bits_offset = -1;     // -1: right behind the table
};

inline void PutLe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The whole file image.
inline std::vector<uint8_t> MakeBitmapFile(const BitmapDescription& s) {
    std::vector<uint8_t> info;
    PutLe(info, s.header_size, 4);
    if (s.header_size == 12) {
        PutLe(info, uint32_t(s.width), 2);
        PutLe(info, uint32_t(s.height), 2);
        PutLe(info, s.planes, 2);
        PutLe(info, s.bit_count, 2);
    } else {
        PutLe(info, uint32_t(s.width), 4);
        PutLe(info, uint32_t(s.height), 4);
        PutLe(info, s.planes, 2);
        PutLe(info, s.bit_count, 2);
        PutLe(info, s.compression, 4);
        PutLe(info, s.image_size, 4);
        PutLe(info, uint32_t(s.x_pels_per_metre), 4);
        PutLe(info, uint32_t(s.y_pels_per_metre), 4);
        PutLe(info, s.colors_used, 4);
        PutLe(info, 0, 4);
        while (info.size() < s.header_size) info.push_back(0xA5);  // the 2.x header's rest
    }
    for (uint32_t entry : s.table) PutLe(info, entry, s.header_size == 12 ? 3 : 4);
    const int64_t offset = s.bits_offset >= 0 ? s.bits_offset : int64_t(14 + info.size());
    std::vector<uint8_t> file = {'B', 'M'};
    PutLe(file, 14 + info.size() + s.bits.size(), 4);
    PutLe(file, 0, 4);
    PutLe(file, uint64_t(offset), 4);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.bits.begin(), s.bits.end());
    return file;
}

inline std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A picture of palette indexes, rows from the top.
struct IndexPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indexes;
    uint8_t At(int32_t x, int32_t y) const { return indexes[size_t(y * width + x)]; }
};

// Rows from the bottom, each padded to 32 bits.
inline std::vector<uint8_t> PackRows(const IndexPicture& p, int bits) {
    const int32_t row_bytes = (p.width * bits + 31) / 32 * 4;
    std::vector<uint8_t> out;
    for (int32_t y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(row_bytes), 0);
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t v = p.At(x, y);
            if (bits == 1) row[size_t(x / 8)] |= uint8_t((v & 1) << (7 - x % 8));
            if (bits == 4) row[size_t(x / 2)] |= uint8_t((v & 0xF) << (x % 2 == 0 ? 4 : 0));
            if (bits == 8) row[size_t(x)] = v;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Direct colors: 24 bits (blue, green, red), 16 bits 5-6-5 or 32 bits 8-8-8 under masks.
inline std::vector<uint8_t> PackDirect(const IndexPicture& p, const std::vector<uint32_t>& palette,
                                       int bits) {
    const int32_t row_bytes = (p.width * bits + 31) / 32 * 4;
    std::vector<uint8_t> out;
    for (int32_t y = p.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t c = palette[p.At(x, y)];
            const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (bits == 24) PutLe(row, c, 3);
            if (bits == 16) PutLe(row, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3), 2);
            if (bits == 32) PutLe(row, c, 4);
        }
        row.resize(size_t(row_bytes), 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Run-length coding: each row as runs of one index (8 bits) or of one index pair (4 bits),
// with a literal run where indexes change at every pixel, then end of row; end of picture.
inline std::vector<uint8_t> PackRunLength(const IndexPicture& p, int bits) {
    std::vector<uint8_t> out;
    for (int32_t y = p.height - 1; y >= 0; --y) {
        int32_t x = 0;
        while (x < p.width) {
            int32_t n = 1;
            while (x + n < p.width && n < 255 && p.At(x + n, y) == p.At(x, y)) ++n;
            if (n >= 2 || bits == 4) {
                const uint8_t v = p.At(x, y);
                out.push_back(uint8_t(n));
                out.push_back(bits == 4 ? uint8_t(v << 4 | v) : v);
                x += n;
                continue;
            }
            // A literal run of the changing pixels (at least 3, as the escape needs).
            int32_t m = 1;
            while (x + m < p.width && m < 255 && p.At(x + m, y) != p.At(x + m - 1, y)) ++m;
            if (m < 3) {
                out.push_back(1);
                out.push_back(p.At(x, y));
                x += 1;
                continue;
            }
            out.push_back(0);
            out.push_back(uint8_t(m));
            for (int32_t i = 0; i < m; ++i) out.push_back(p.At(x + i, y));
            if (m % 2 == 1) out.push_back(0);
            x += m;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

}  // namespace desktop
