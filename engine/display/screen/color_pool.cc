/*
 * Keeps the color entries in one shared record pool and hands them out, reads and changes them by
 * index. Lookups by index go through Entry, which turns 0 and indexes the pool rejects into null,
 * so each caller only has to choose what null means: do nothing, or answer a default. The pool is
 * shared state without a lock, so calls must stay on one thread.
 */
#include "engine/display/screen/color_pool.h"

#include "common/record_pool.h"

namespace engine {

namespace {

constexpr int32_t kColorPoolGrowth = 100;

// The program's colors (named by the display design: one pool for the program's life).
RecordPool g_pool = RecordPool::Make(int32_t(sizeof(ColorEntry)), kColorPoolGrowth);

ColorEntry* Entry(int32_t index) {
    // The test for 0 is needed besides the pool's own: record 0 is really allocated, so the pool
    // alone could accept it.
    if (index <= 0 || !IsPoolRecordValid(&g_pool, index)) return nullptr;
    return static_cast<ColorEntry*>(PoolRecordAt(&g_pool, index));
}

}  // namespace

int32_t AllocColorIndex() {
    if (g_pool.high_water == 0) {
        // Index 0 is taken once and never handed out, so 0 can mean "none".
        if (AllocPoolRecord(&g_pool) == nullptr) return 0;
    }
    void* record = AllocPoolRecord(&g_pool);
    if (record == nullptr) return 0;
    ColorEntry* entry = static_cast<ColorEntry*>(record);
    entry->foreground = kBlackRgb;
    entry->background = kWhiteRgb;
    return PoolRecordIndex(&g_pool, record);
}

void FreeColorIndex(int32_t index) {
    if (ColorEntry* entry = Entry(index)) FreePoolRecord(&g_pool, entry);
}

bool IsValidColorIndex(int32_t index) {
    return Entry(index) != nullptr;
}

void SetColorEntry(int32_t index, int32_t foreground, int32_t background, int32_t font_index) {
    ColorEntry* entry = Entry(index);
    if (entry == nullptr) return;
    entry->foreground = foreground;
    entry->background = background;
    // The mask keeps the index within the font set's four fonts: 5 is stored as 1.
    entry->font_index = font_index & 0x3;
}

void GetColorEntry(int32_t index, int32_t* foreground, int32_t* background, int32_t* font_index) {
    const ColorEntry* entry = Entry(index);
    if (entry == nullptr) {
        *foreground = kBlackRgb;
        *background = kWhiteRgb;
        return;
    }
    *foreground = entry->foreground;
    *background = entry->background;
    // Only font_index may be null; both color pointers are written on every path.
    if (font_index != nullptr) *font_index = entry->font_index;
}

void SetColorSearchFlag(int32_t index, uint8_t flag) {
    if (ColorEntry* entry = Entry(index)) entry->search_flag = flag;
}

uint8_t GetColorSearchFlag(int32_t index) {
    const ColorEntry* entry = Entry(index);
    return entry == nullptr ? 0 : entry->search_flag;
}

void ReleaseColorPool() {
    ReleaseRecordPool(&g_pool);
}

}  // namespace engine
