/*
 * Keeps each realised font under its key and names it by its position. A key not found is
 * translated, turned into a logical font request and matched, and the result is appended, so
 * earlier indexes keep their meaning until the table is reset. Lookups answer from separate
 * buffers, so a result held by a caller survives the growth of the table.
 */
#include "desktop/frontend/fonts/font_table.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/fonts/font_translation.h"

namespace desktop {

namespace {

struct FontTableEntry {
    FontKey key;
    winsys::FontAttrs attrs;
};

// The process's one font table: realised fonts by key, never removed until ResetFontTable;
// the index found last, and the two buffers the lookups answer in (a pointer into one stays
// good until the next lookup of the same kind).
struct FontTable {
    std::vector<FontTableEntry> entries;
    int32_t last_hit = 0;
    winsys::FontAttrs attrs_buffer;
    winsys::FontAttrs attrs_copy_buffer;
};

FontTable& TheFontTable() {
    static FontTable table;
    return table;
}

// Compares all 76 bytes, including those after the name's terminator: leftover bytes there would
// make a second entry for the same font.
bool SameKey(const FontKey& a, const FontKey& b) {
    return std::memcmp(&a, &b, sizeof(FontKey)) == 0;
}

// Works on copies of face and size, because translation rewrites them while the entry must stay
// under the key as asked.
bool Realise(const FontKey& key, winsys::FontAttrs* out) {
    char face[kFaceNameBytes] = {};
    std::strncpy(face, key.face, kFaceNameBytes - 1);
    int32_t size = FontRequestSize(key.size);
    TranslateFontName((key.style & kFontStylePrinter) ? 2 : 0, nullptr, face, &size, nullptr,
                      nullptr, nullptr, nullptr);
    LogFontRecord request;
    // Bold is not a style bit of the request; it goes in as weight 700 below.
    uint32_t style = ((key.style & kFontStyleItalic) ? 2u : 0u) |
                     ((key.style & kFontStyleUnderline) ? 8u : 0u) |
                     ((key.style & kFontStyleStrikeOut) ? 4u : 0u);
    InitLogFont(&request, face, size, (key.style & kFontStyleBold) ? 700 : 400, style, 0, 0, 0, 0,
                int32_t(key.charSet & 0xFF), 0, 0, 0);
    return MatchLogicalFont(out, &request, false) != 0;
}

}  // namespace

int32_t FindOrAddFont(const FontKey& key) {
    FontTable& table = TheFontTable();
    const int32_t count = int32_t(table.entries.size());
    // Index 0 is left to the loop, which tests it first anyway.
    if (table.last_hit > 0 && table.last_hit < count &&
        SameKey(table.entries[size_t(table.last_hit)].key, key))
        return table.last_hit;
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (SameKey(table.entries[i].key, key)) {
            table.last_hit = int32_t(i);
            return table.last_hit;
        }
    FontTableEntry entry;
    entry.key = key;
    // A failed match adds nothing, so the next request for this key tries again.
    if (!Realise(key, &entry.attrs)) return kErrNotEnoughMemory;
    try {
        table.entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return kErrNotEnoughMemory;
    }
    return int32_t(table.entries.size() - 1);
}

const winsys::FontAttrs* GetFontAttrs(int32_t index) {
    FontTable& table = TheFontTable();
    // Also catches the negative error code of a failed FindOrAddFont.
    if (index < 0 || index >= int32_t(table.entries.size())) return nullptr;
    table.attrs_buffer = table.entries[size_t(index)].attrs;
    return &table.attrs_buffer;
}

const winsys::FontAttrs* GetFontAttrsCopy(int32_t index) {
    FontTable& table = TheFontTable();
    if (index < 0 || index >= int32_t(table.entries.size())) return nullptr;
    table.attrs_copy_buffer = table.entries[size_t(index)].attrs;
    return &table.attrs_copy_buffer;
}

void ResetFontTable() {
    TheFontTable().entries.clear();
    // New fonts are numbered from 0 again, so the remembered index has to go with the entries.
    TheFontTable().last_hit = 0;
}

}  // namespace desktop
