/*
 * Rewrites a requested face name, and where needed its size, in the caller's buffers before a font
 * is matched. The built-in system names are tried first; only when none applies are the rows of
 * the table for that kind searched, in the order they were added. The tables are shared by the
 * whole program and keep their rows until they are reset.
 */
#include "desktop/frontend/fonts/font_translation.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/chars.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "winsys/core/font.h"

namespace desktop {

namespace {

struct FontTranslation {
    std::string sourceFace;
    int32_t sourceSize = 0;
    std::string targetFace;
    int32_t targetSize = 0;
};

// The translations added, one table per kind (TableOf); each is kept in the order added, until
// ResetFontTranslations empties them all.
struct FontTranslations {
    std::array<std::vector<FontTranslation>, 3> tables;
};
FontTranslations g_font_translations;

size_t TableOf(int kind) {
    // Kinds other than 0 and 1, negative ones included, use the last table, so the index stays in
    // range.
    return kind == 0 ? 0 : kind == 1 ? 1 : 2;
}

bool SameFace(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    return true;
}

std::string Cut(const char* face) {
    // A null face is stored as the empty name, which matches only an empty request.
    std::string s = face ? face : "";
    if (s.size() > kFaceNameBytes - 1) s.resize(kFaceNameBytes - 1);
    return s;
}

// `face` must have room for 32 bytes; longer names are cut to 31 so that the terminator fits.
void Store(char* face, std::string_view name) {
    size_t n = std::min<size_t>(name.size(), kFaceNameBytes - 1);
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
}

}  // namespace

int AddFontTranslation(int kind, const char* sourceFace, int32_t sourceSize,
                       const char* targetFace, int32_t targetSize) {
    // Duplicates are not looked for: a later row with the same source never gets its turn.
    g_font_translations.tables[TableOf(kind)].push_back(
        {Cut(sourceFace), sourceSize, Cut(targetFace), targetSize});
    return 0;
}

void TranslateFontBySubstitution(int kind, char* face, int32_t* size) {
    for (const FontTranslation& row : g_font_translations.tables[TableOf(kind)]) {
        if (!SameFace(row.sourceFace, face)) continue;
        // A row from "Helv" at 0 to "Courier" at 120 turns "Helv" 80 into "Courier" 120; with a
        // source size of 100 it would be passed over.
        if (row.sourceSize != 0 && row.sourceSize != *size) continue;
        Store(face, row.targetFace);
        // A row for any size keeps the size unless it names one; an exact row always sets it.
        if (row.sourceSize != 0 || row.targetSize != 0) *size = row.targetSize;
        // Stopping here means a target face is not translated again, even if another row has it as
        // its source.
        return;
    }
}

// `proportional` is written only when a name matches, so the caller has to set it beforehand.
bool TranslateFontFaceName(char* face, bool* proportional) {
    static constexpr const char* kMonospaced[] = {"OEM Fixed Font", "System Fixed Font",
                                                  "Fixed-OEM", "ANSI Fixed Font", "Fixed-ANSI"};
    static constexpr const char* kProportional[] = {"System", "MS Sans Serif"};
    for (const char* n : kMonospaced)
        if (SameFace(n, face)) {
            Store(face, winsys::kSystemMonospaced);
            if (proportional) *proportional = false;
            return true;
        }
    for (const char* n : kProportional)
        if (SameFace(n, face)) {
            Store(face, winsys::kSystemProportional);
            if (proportional) *proportional = true;
            return true;
        }
    return false;
}

int TranslateFontName(int kind, void*, char* face, int32_t* size, void*, void*, void*, void*) {
    bool proportional = false;
    if (TranslateFontFaceName(face, &proportional)) {
        // With a default of 100, "System" at 80 becomes 100. A monospaced name keeps its size, as
        // does every name while the default is not positive.
        if (proportional && g_screen_metrics.defaultPointSize > 0)
            *size = g_screen_metrics.defaultPointSize;
        return 0;
    }
    TranslateFontBySubstitution(kind, face, size);
    return 0;
}

extern "C" int NXGUIXLATFONT(int kind, void* attrsOut, char* face, int32_t* size, int, int, int,
                             int) {
    // TranslateFontName uses both pointers unchecked, so null is stopped here.
    if (face == nullptr || size == nullptr) return 0;  // nothing to translate
    return TranslateFontName(kind, attrsOut, face, size, nullptr, nullptr, nullptr, nullptr);
}

void ResetFontTranslations() {
    for (auto& t : g_font_translations.tables) t.clear();
}

}  // namespace desktop
