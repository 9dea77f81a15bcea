/*
 * Gives each distinct font key a number and keeps the attributes that key was matched to.
 * FindOrAddFont searches the table and, on a miss, has the key matched and appends the result; the
 * two getters read entries by that number. Entries are appended and not moved, so a number stays
 * good until ResetFontTable.
 */
#include "pm/frontend/fonts/font_table.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/error_codes.h"
#include "pm/frontend/fonts/font_matching.h"
#include "pm/frontend/fonts/font_translation.h"

namespace {

struct FontTableEntry {
    FontKey key;
    pm::FontAttrs attrs;
};

std::vector<FontTableEntry> g_table;
int32_t g_lastHit = 0;
// Each getter has its own buffer: its next call overwrites its earlier result but not the other
// getter's.
pm::FontAttrs g_attrsBuffer, g_attrsCopyBuffer;

bool SameKey(const FontKey& a, const FontKey& b) {
    return std::memcmp(&a, &b, sizeof(FontKey)) == 0;
}

// A key size of 12 is requested as 120, and -16 stays -16. The name translation receives face and
// size by address, so the request must be built after it.
bool Realise(const FontKey& key, pm::FontAttrs* out) {
    char face[kFaceNameBytes] = {};
    std::strncpy(face, key.face, kFaceNameBytes - 1);
    // Sizes in the table are points; requests are tenths (a cell size passes unchanged).
    int32_t size = key.size < 0 ? key.size : key.size * 10;
    TranslateFontName((key.style & kFontStylePrinter) ? 2 : 0, nullptr, face, &size, nullptr,
                      nullptr, nullptr, nullptr);
    LogFontRecord request;
    uint32_t style = ((key.style & kFontStyleItalic) ? 2u : 0u) |
                     ((key.style & kFontStyleUnderline) ? 8u : 0u) |
                     ((key.style & kFontStyleStrikeOut) ? 4u : 0u);
    InitLogFont(&request, face, size, (key.style & kFontStyleBold) ? 700 : 400, style, 0, 0, 0, 0,
                int32_t(key.charSet & 0xFF), 0, 0, 0);
    return MatchLogicalFont(out, &request, false) != 0;
}

}  // namespace

int32_t FindOrAddFont(const FontKey& key) {
    // Tries the last entry found before scanning. Entry 0 needs no shortcut, since the scan begins
    // there.
    if (g_lastHit > 0 && g_lastHit < int32_t(g_table.size()) &&
        SameKey(g_table[size_t(g_lastHit)].key, key))
        return g_lastHit;
    for (size_t i = 0; i < g_table.size(); ++i)
        if (SameKey(g_table[i].key, key)) {
            g_lastHit = int32_t(i);
            return g_lastHit;
        }
    FontTableEntry entry;
    entry.key = key;
    // A key that cannot be matched is reported as lack of memory too, and nothing is appended.
    if (!Realise(key, &entry.attrs)) return kErrNotEnoughMemory;
    try {
        g_table.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return kErrNotEnoughMemory;
    }
    return int32_t(g_table.size() - 1);
}

const pm::FontAttrs* GetFontAttrs(int32_t index) {
    if (index < 0 || index >= int32_t(g_table.size())) return nullptr;
    g_attrsBuffer = g_table[size_t(index)].attrs;
    return &g_attrsBuffer;
}

const pm::FontAttrs* GetFontAttrsCopy(int32_t index) {
    if (index < 0 || index >= int32_t(g_table.size())) return nullptr;
    g_attrsCopyBuffer = g_table[size_t(index)].attrs;
    return &g_attrsCopyBuffer;
}

void ResetFontTable() {
    g_table.clear();
    g_lastHit = 0;
}
