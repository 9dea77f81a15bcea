/*
 * Decoding runs in two stages. A reader for the header form checks the header and table against
 * the given length and fills a BitmapSource with the palette or masks and the place of the bits.
 * Then one of two decoders, for plain rows or for run-length data, works from that record alone.
 * The readers pass width and height on unjudged, so DecodeBitmapPixels has to check them between
 * the stages, before it allocates the pixels and before a decoder computes offsets from them.
 */
#include "desktop/controls/pictures/bitmap_pixels.h"

#include <algorithm>
#include <bit>

#include "common/error_codes.h"
#include "desktop/controls/pictures/bitmap_file_format.h"
#include "engine/macro/modules/module_format.h"

namespace desktop {

namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kLightGrey = 0xC0C0C0;

// These are the numbers stored in the header's compression field, which ReadInfoHeader copies
// unconverted, so they cannot be renumbered.
enum Compression : uint32_t { kNone = 0, kRunLength8 = 1, kRunLength4 = 2, kColorMasks = 3 };

// What the decoder reads: the bits and how to interpret them.
struct BitmapSource {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bit_count = 0;
    uint32_t compression = kNone;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    uint32_t masks[3] = {};         // red, green, blue (color-mask images)
    // Points into the caller's data, which must stay in place until decoding ends; the palette is
    // a copy and can be recolored freely.
    const uint8_t* bits = nullptr;
    int64_t bits_length = 0;  // bytes available at `bits`
};

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 gives 4
// words, so 16 bytes.
int64_t RowBytes(int32_t width, uint16_t bit_count) {
    return (int64_t(width) * bit_count + 31) / 32 * 4;
}

int32_t ReadPalette(const uint8_t* table, int64_t entries, int32_t entry_bytes, int64_t available,
                    std::vector<uint32_t>* palette) {
    // Checked before the resize, so a header that claims billions of colors is refused without
    // allocating for them.
    if (entries * entry_bytes > available) return kErrInvalidBitmapFile;
    palette->resize(size_t(entries));
    for (int64_t i = 0; i < entries; ++i) {
        // Only three bytes of an entry are used; the fourth byte of a 4-byte entry is dropped,
        // which lets colors be compared as plain 0x00RRGGBB.
        const uint8_t* e = table + i * entry_bytes;
        (*palette)[size_t(i)] = uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
    return 0;
}

// Leaves the compression at its default of none, so these images go to DecodeRows. Width and
// height are unsigned 16-bit values here: they can be 0 but not negative.
int32_t ReadCoreHeader(const uint8_t* info, int64_t length, BitmapSource* src) {
    if (length < kBitmapCoreHeaderBytes) return kErrInvalidBitmapFile;
    src->width = GetU16(info + 4);
    src->height = GetU16(info + 6);
    src->bit_count = GetU16(info + 10);
    const uint16_t b = src->bit_count;
    if (b != 1 && b != 4 && b != 8 && b != 24) return kErrUnsupportedGraphicsFormat;
    // The table is always full below 24 bits: 4 bits give 16 entries of 3 bytes, so the bits start
    // 12 + 48 = 60 bytes into the data.
    const int64_t entries = b < 24 ? int64_t(1) << b : 0;
    const int64_t table_bytes = 3 * entries;
    if (const int32_t rc = ReadPalette(info + kBitmapCoreHeaderBytes, entries, 3,
                                       length - kBitmapCoreHeaderBytes, &src->palette))
        return rc;
    src->bits = info + kBitmapCoreHeaderBytes + table_bytes;
    src->bits_length = length - kBitmapCoreHeaderBytes - table_bytes;
    return 0;
}

int32_t ReadInfoHeader(const uint8_t* info, int64_t length, uint32_t button_rgb,
                       BitmapSource* src) {
    if (length < kBitmapInfoHeaderBytes) return kErrInvalidBitmapFile;
    const BitmapInfoFields f = ReadBitmapInfoFields(info);
    if (f.header_size != uint32_t(kBitmapInfoHeaderBytes) &&
        f.header_size != uint32_t(kBitmapInfo2HeaderBytes))
        return kErrUnsupportedGraphicsFormat;
    // A 64-byte header passes the 40-byte check above, so its own size is tested too; otherwise
    // after_header could become negative.
    if (length < int64_t(f.header_size)) return kErrInvalidBitmapFile;
    BitmapLayout layout;
    if (const int32_t rc = ComputeBitmapLayout(info, &layout)) return rc;
    src->width = f.width;
    src->height = f.height;
    src->bit_count = f.bit_count;
    src->compression = f.compression;
    const uint8_t* table = info + f.header_size;
    const int64_t after_header = length - f.header_size;
    if (f.compression == kColorMasks) {
        if (after_header < 12) return kErrInvalidBitmapFile;
        for (int i = 0; i < 3; ++i) src->masks[i] = GetU32(table + 4 * i);
    } else {
        // The entry count must agree with the table size in ComputeBitmapLayout, or the bits would
        // be sought in the wrong place. An uncompressed 8-bit image with 10 colors used has a
        // 40-byte table; a run-length one has all 256 entries, 1024 bytes.
        const int64_t entries = f.compression == kNone
                                    ? (f.bit_count == 24 ? 0 : ColorTableEntries(f))
                                    : int64_t(1) << f.bit_count;
        if (const int32_t rc = ReadPalette(table, entries, 4, after_header, &src->palette))
            return rc;
        for (uint32_t& color : src->palette) {
            // The mask keeps the top byte of the palette entry clear; the decoders add the alpha.
            if (color == kLightGrey) color = button_rgb & 0xFFFFFF;
        }
    }
    if (layout.header_and_table > length) return kErrInvalidBitmapFile;
    src->bits = info + layout.header_and_table;
    src->bits_length = length - layout.header_and_table;
    if (f.compression == kRunLength4 || f.compression == kRunLength8) {
        if (layout.image_bytes > src->bits_length) return kErrInvalidBitmapFile;
        // Cut to the declared image size, so bytes after the run-length data are not decoded as
        // further runs.
        src->bits_length = layout.image_bytes;
    }
    return 0;
}

uint32_t PaletteColor(const BitmapSource& src, uint32_t index) {
    // A table shortened by the colors-used field can be smaller than the indexes in the bits; an
    // index beyond it becomes black.
    return index < src.palette.size() ? src.palette[index] : 0;
}

// A color-mask component scaled to 8 bits.
uint32_t MaskComponent(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t maximum = mask >> shift;
    // Adding half the maximum rounds to the nearest value: with mask 0x7C00 the maximum is 31, and
    // a component of 16 gives (4080 + 15) / 31 = 132. The product is 64 bits wide because a wide
    // mask would overflow 32.
    return uint32_t((uint64_t((value & mask) >> shift) * 255 + maximum / 2) / maximum);
}

uint32_t PixelAt(const BitmapSource& src, const uint8_t* row, int32_t x) {
    switch (src.bit_count) {
        // The leftmost pixel is in the highest bit: x = 9 reads bit 6 of the second byte.
        case 1: return PaletteColor(src, (row[x / 8] >> (7 - x % 8)) & 1);
        case 4: return PaletteColor(src, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
        case 8: return PaletteColor(src, row[x]);
        case 24: {
            const uint8_t* p = row + 3 * int64_t(x);
            return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        // Only 16 and 32 bits arrive here, since the header readers refuse other counts.
        default: {
            const uint32_t v = src.bit_count == 16 ? GetU16(row + 2 * int64_t(x))
                                                   : GetU32(row + 4 * int64_t(x));
            return MaskComponent(v, src.masks[0]) << 16 | MaskComponent(v, src.masks[1]) << 8 |
                   MaskComponent(v, src.masks[2]);
        }
    }
}

int32_t DecodeRows(const BitmapSource& src, DecodedBitmap* out) {
    const int64_t row_bytes = RowBytes(src.width, src.bit_count);
    // This one check covers the reads of all rows; surplus bytes after the last row are accepted.
    if (row_bytes * src.height > src.bits_length) return kErrInvalidBitmapFile;
    for (int32_t y = 0; y < src.height; ++y) {
        const uint8_t* row = src.bits + row_bytes * y;  // rows are stored from the bottom
        uint32_t* target = out->argb.data() + int64_t(src.height - 1 - y) * src.width;
        for (int32_t x = 0; x < src.width; ++x) target[x] = kOpaque | PixelAt(src, row, x);
    }
    return 0;
}

// Run-length data: pairs (count, index) repeat an index (at 4 bits two alternating indexes);
// a count of 0 escapes: 0 ends the row, 1 ends the picture, 2 moves by (dx, dy), more is a run
// of that many literal indexes padded to 16 bits. Pixels outside the picture are dropped and
// the data's end ends the picture; unwritten pixels keep index 0.
// The work beyond one plain fill of the picture is bounded by the data: each pair writes at
// most one row's width of pixels, so a few bytes declaring a huge picture cost only the fill.
void DecodeRunLength(const BitmapSource& src, DecodedBitmap* out) {
    const bool four = src.compression == kRunLength4;
    std::fill(out->argb.begin(), out->argb.end(), kOpaque | PaletteColor(src, 0));
    int64_t x = 0, y = 0;
    // The position advances even when the pixel is dropped, so that later moves count from where
    // the data says they do.
    auto put = [&](uint8_t index) {
        if (x < src.width && y < src.height)
            out->argb[size_t((src.height - 1 - y) * src.width + x)] =
                kOpaque | PaletteColor(src, index);
        ++x;
    };
    const uint8_t* p = src.bits;
    const uint8_t* end = src.bits + src.bits_length;
    while (end - p >= 2 && y < src.height) {
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // Clips the run to the rest of the row, then adds the remainder in one step: at x = 8
            // in a 10-pixel row, a count of 5 writes 2 pixels and still leaves x at 13.
            const int32_t n = int32_t(std::min<int64_t>(count, std::max<int64_t>(src.width - x, 0)));
            for (int32_t i = 0; i < n; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
            x += count - n;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (end - p < 2) break;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            // Five 4-bit indexes take 3 bytes and are followed by one byte of padding. A run whose
            // indexes are cut short by the end of the data is not drawn at all.
            const int64_t bytes = four ? (value + 1) / 2 : value;
            if (end - p < bytes) break;
            for (int32_t i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 0xF) : p[i]);
            const int64_t padded = bytes + (bytes & 1);
            // The padding of a last run may be absent; comparing first keeps p from passing the
            // end.
            p = end - p < padded ? end : p + padded;
        }
    }
}

}  // namespace

// The output is untouched while the header and dimensions are being checked, but DecodeRows can
// still fail after it has been sized, so the pixels count only when the answer is 0.
int32_t DecodeBitmapPixels(const uint8_t* info, int64_t length, uint32_t button_rgb,
                           DecodedBitmap* out) {
    // Enough for the header size alone; each reader then checks the length its own form needs.
    if (length < 4) return kErrInvalidBitmapFile;
    BitmapSource src;
    const uint32_t header_size = GetU32(info);
    const int32_t rc = header_size == uint32_t(kBitmapCoreHeaderBytes)
                           ? ReadCoreHeader(info, length, &src)
                           : ReadInfoHeader(info, length, button_rgb, &src);
    if (rc != 0) return rc;
    if (src.width <= 0 || src.height <= 0) return kErrInvalidBitmapFile;
    if (int64_t(src.width) * src.height > kMaxPicturePixels) return kErrInsufficientMemory;
    out->width = src.width;
    out->height = src.height;
    out->argb.assign(size_t(int64_t(src.width) * src.height), kOpaque);
    if (src.compression == kRunLength4 || src.compression == kRunLength8) {
        DecodeRunLength(src, out);
        return 0;
    }
    return DecodeRows(src, out);
}

}  // namespace desktop
