/*
 * Turns font requests into shared Font objects, binds them to ids in a presentation space, and
 * measures and draws text with the current one. Requests go through ResolveFont and the session's
 * font cache; measuring and drawing start from CurrentFont, which falls back to the default font.
 * Text is walked by character, with the same length and advance helpers for measuring and drawing,
 * so widths agree with what is painted. DrawText does the layout and passes the baseline to
 * CharStringPosAt, which fills backgrounds first and then renders all glyphs through one mask.
 * Coordinates grow upward, so a cell runs from baseline minus descender to baseline plus ascender.
 */
#include "winsys/core/font.h"

#include <algorithm>
#include <functional>

#include "common/chars.h"
#include "common/utf8.h"
#include "winsys/core/builtin_font.h"
#include "winsys/core/font_internal.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// The built-in face a name stands for, or 0.
int32_t BuiltinMatchOf(std::string_view face) {
    if (SameName(face, kSystemProportional) || SameName(face, "Helv"))
        return kMatchSystemProportional;
    if (SameName(face, kSystemMonospaced) || SameName(face, "Courier"))
        return kMatchSystemMonospaced;
    return 0;
}

// A null result is returned but not stored, so a face that could not be made is tried again at the
// next request. The key must hold everything that shapes the font, because `make` does not run on
// a hit.
std::shared_ptr<Font> Cached(const std::string& key,
                             const std::function<std::shared_ptr<Font>()>& make) {
    auto& cache = S().fontCache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> f = make();
    if (f) cache[key] = f;
    return f;
}

// The selection bits a realised font keeps: bold and italic choose its glyphs, underscore and
// strike-out are drawn with its text (CharStringPosAt), so a font asked for underlined draws so.
uint16_t SelectionStyle(uint16_t sel) {
    return sel & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT);
}

// Symbol and text faces must not stand in for each other as an exact match. Asking for 850 fits
// any face but a symbol one, kCodePageSymbol fits only a symbol face, and kCodePageFaceOwn counts
// as a request for text.
bool CodePageFits(uint16_t asked, uint16_t faces) {
    bool symbolFace = faces == kCodePageSymbol;
    if (asked == kCodePageFaceOwn) return !symbolFace;
    return (asked == kCodePageSymbol) == symbolFace;
}

// The length of the character at text[i] of UTF-8 text: a valid sequence, or one byte.
size_t CharLengthAt(std::string_view text, size_t i) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (bytes[i] < 0x80) return 1;
    // At least 1, so that loops stepping by this length always move on, even over bytes that form
    // no valid sequence.
    return size_t(std::max(1, Utf8SequenceLength(bytes + i, text.size() - i)));
}

// The advance of the character of `length` bytes at text[i].
int32_t CharAdvanceAt(const Font& f, std::string_view text, size_t i, size_t length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (length == 1) return f.Advance(bytes[i]);
    return CharAdvance(f, DecodeUtf8Sequence(bytes + i, int(length)));
}

// The width of UTF-8 text.
int32_t TextWidth(const Font& f, std::string_view text) {
    int32_t w = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharLengthAt(text, i);
        w += CharAdvanceAt(f, text, i, length);
        i += length;
    }
    return w;
}

// What one byte of a text draws and how far it moves on. With UTF-8 a valid sequence draws its
// character at its first byte, and its other bytes draw nothing and take no width; every other
// byte is its ISO-8859-1 character. Given increments replace the widths byte for byte.
struct ByteStep {
    bool draws = true;
    char32_t character = 0;
    int32_t advance = 0;
};

// `increments`, when given, must have one entry for each byte of the text, not for each character.
// For "é" as the bytes C3 A9, step 0 gets character 0xE9 and its advance, and step 1 draws nothing
// with advance 0.
std::vector<ByteStep> StepsOf(const Font& f, std::string_view text, bool utf8,
                              const int32_t* increments) {
    std::vector<ByteStep> steps(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8 ? CharLengthAt(text, i) : 1;
        steps[i].character =
            length == 1 ? char32_t(bytes[i]) : DecodeUtf8Sequence(bytes + i, int(length));
        steps[i].advance = CharAdvanceAt(f, text, i, length);
        for (size_t k = 1; k < length; ++k) steps[i + k].draws = false;
        i += length;
    }
    // Applied after the walk so that the trailing bytes of a sequence take their given increments
    // too, instead of 0.
    if (increments)
        for (size_t i = 0; i < steps.size(); ++i) steps[i].advance = increments[i];
    return steps;
}

}  // namespace

std::shared_ptr<Font> DefaultFont() {
    // The same key ResolveFont builds for the proportional face with no style, so both share one
    // Font.
    return Cached("#1/0", [] { return MakeBuiltinFont(kMatchSystemProportional, 0); });
}

// Tries an explicit match number first, then a built-in face name unless an outline is asked for,
// then an outline face, and last the default font. `*exact` is set on every path.
std::shared_ptr<Font> ResolveFont(const FontAttrs& a, bool* exact) {
    uint16_t style = SelectionStyle(a.selection);
    int32_t match = a.match;
    if (!match && !a.outline)
        match = a.face.empty() ? kMatchSystemProportional : BuiltinMatchOf(a.face);
    // A built-in face is returned whatever height was asked for; another height only makes the
    // match inexact.
    if (match == kMatchSystemProportional || match == kMatchSystemMonospaced) {
        *exact = a.height == 0 || a.height == kBuiltinCell;
        std::string key = "#" + std::to_string(match) + "/" + std::to_string(style);
        return Cached(key, [&] { return MakeBuiltinFont(match, style); });
    }
    // A non-zero match number that is no built-in face skips this branch and ends at the default
    // font, even when a face name is given.
    if (!a.match && !a.face.empty()) {
        int32_t height = a.height > 0 ? a.height : kBuiltinCell;
        bool same = false;
        // Bold "Serif" at height 20 has the key "Serif/20/32". Height and style belong in it
        // because each combination is a different realised font.
        std::string key = a.face + "/" + std::to_string(height) + "/" + std::to_string(style);
        std::shared_ptr<Font> f =
            Cached(key, [&] { return MakeOutlineFont(a.face, height, style, &same); });
        // The font's own face name tells whether another face was substituted. That also works on
        // a cache hit, when the maker does not run.
        if (f) {
            *exact = SameName(f->Metrics().face, a.face);
            return f;
        }
    }
    *exact = false;
    return DefaultFont();
}

// Gives a reference, not a share of ownership: the font stays alive through the space's binding or
// the cache. Do not keep it across a call that rebinds or deletes ids. Id 0 cannot be bound by
// CreateLogFont, so it leads to the default font.
const Font& CurrentFont(const PresSpace& ps) {
    auto it = ps.fonts.find(ps.charSet);
    if (it != ps.fonts.end() && it->second) return *it->second;
    return *DefaultFont();
}

std::vector<FontMetrics> QueryFonts(std::string_view face) {
    std::vector<FontMetrics> out;
    for (int32_t m : {kMatchSystemProportional, kMatchSystemMonospaced}) {
        FontMetrics fm = MakeBuiltinFont(m, 0)->Metrics();
        // The alias "Helv" gives the metrics of the proportional face; an unknown name gives an
        // empty list.
        if (face.empty() || BuiltinMatchOf(face) == m) out.push_back(fm);
    }
    return out;
}

int32_t CreateLogFont(Hps hps, int32_t lcid, const FontAttrs& attrs) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || lcid < 1 || lcid > 254) return FONT_ERROR;
    bool exact = false;
    std::shared_ptr<Font> f = ResolveFont(attrs, &exact);
    // Bound before the match is judged, so a FONT_DEFAULT answer still leaves a usable id.
    // Rebinding the current id takes effect at once, since CurrentFont looks it up at each use.
    ps->fonts[lcid] = f;
    return exact && CodePageFits(attrs.codePage, f->Metrics().codePage) ? FONT_MATCH : FONT_DEFAULT;
}

bool SetCharSet(Hps hps, int32_t lcid) {
    PresSpace* ps = FindSpace(hps);
    // An unbound id is refused and the current one stays; 0 is accepted without a binding.
    if (!ps || (lcid != 0 && !ps->fonts.count(lcid))) return false;
    ps->charSet = lcid;
    return true;
}

int32_t QueryCharSet(Hps hps) {
    PresSpace* ps = FindSpace(hps);
    return ps ? ps->charSet : 0;
}

bool DeleteSetId(Hps hps, int32_t lcid) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    if (lcid == -1) {
        ps->fonts.clear();
        ps->charSet = 0;
        return true;
    }
    if (!ps->fonts.erase(lcid)) return false;
    // Without this reset QueryCharSet would still report the deleted id, and binding that id again
    // would silently make it current.
    if (ps->charSet == lcid) ps->charSet = 0;
    return true;
}

bool QueryFontMetrics(Hps hps, FontMetrics* out) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    *out = CurrentFont(*ps).Metrics();
    return true;
}

bool QueryTextBox(Hps hps, std::string_view text, Point out[5]) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    const Font& f = CurrentFont(*ps);
    int32_t w = TextWidth(f, text);
    int32_t asc = f.Metrics().maxAscender, desc = f.Metrics().maxDescender;
    // Relative to a baseline at 0. Three monospaced characters, 8 pixels each with ascender 12 and
    // descender 4, give a top of 12, a bottom of -4 and a width of 24.
    out[TXTBOX_TOPLEFT] = {0, asc};
    out[TXTBOX_BOTTOMLEFT] = {0, -desc};
    out[TXTBOX_TOPRIGHT] = {w, asc};
    out[TXTBOX_BOTTOMRIGHT] = {w, -desc};
    out[TXTBOX_CONCAT] = {w, 0};
    return true;
}

int32_t QueryCharWidth(Hps hps, char32_t character) {
    PresSpace* ps = FindSpace(hps);
    return ps ? CharAdvance(CurrentFont(*ps), character) : 0;
}

bool QueryWidthTable(Hps hps, int32_t first, int32_t count, int32_t* widths) {
    PresSpace* ps = FindSpace(hps);
    // The sum is taken in 64 bits so that large arguments cannot wrap past the check. First 250
    // with count 6 is accepted, count 7 is not.
    if (!ps || first < 0 || count < 0 || int64_t(first) + count > 256) return false;
    const Font& f = CurrentFont(*ps);
    for (int32_t i = 0; i < count; ++i) widths[i] = f.Advance(uint8_t(first + i));
    return true;
}

bool CharStringPosAt(Hps hps, Point start, const Rect* givenRect, uint32_t options,
                     std::string_view text, const int32_t* increments) {
    PresSpace* ps = FindSpace(hps);
    if (!ps) return false;
    start = ClampPoint(start);
    Rect clampedRect = givenRect ? ClampRect(*givenRect) : Rect{};
    const Rect* rect = givenRect ? &clampedRect : nullptr;
    const Font& f = CurrentFont(*ps);
    int32_t asc = f.Metrics().maxAscender, desc = f.Metrics().maxDescender;
    Rect reach = ReachOf(*ps);
    // Narrowing the reach here clips everything below at once, because each mask is built from it.
    if (rect && (options & CHS_CLIP)) reach = reach.Intersect(*rect);
    // Done before the reach shrinks to the text, so the whole rectangle is filled even when the
    // text is short or empty.
    if (rect && (options & CHS_OPAQUE)) {
        Mask box(reach.Intersect(*rect));
        box.FillRect(*rect, 255);
        Paint p;
        p.color = ResolveColor(*ps, ps->chr.backColor, true);
        Render(*ps, box, p);
    }
    // Both the option and the array are needed; increments passed without CHS_VECTOR are ignored.
    bool vector = (options & CHS_VECTOR) && increments;
    const std::vector<ByteStep> steps =
        StepsOf(f, text, (options & CHS_BYTES) == 0, vector ? increments : nullptr);
    // Everything this call may touch: from the start to the end of the advances, a cell high,
    // with a cell's slack on each side for glyphs that reach past their advance.
    int32_t lo = start.x, hi = start.x;
    {
        int32_t cx = start.x;
        for (const ByteStep& step : steps) {
            // Tracks both ends because increments may be negative: from 100, steps of 10, -30 and
            // 5 visit 110, 80 and 85, giving lo 80 and hi 110. Adding in 64 bits before clamping
            // avoids overflow. The walk must stay the same as the drawing loop's, or glyphs would
            // fall outside the mask.
            cx = ClampCoord(int64_t(cx) + step.advance);
            lo = std::min(lo, cx);
            hi = std::max(hi, cx);
        }
    }
    int32_t slack = asc + desc;
    // With a baseline of 50, ascender 12 and descender 4, the rows kept are 45 up to 63, one spare
    // row on each side of the cell.
    reach = reach.Intersect({lo - slack, start.y - desc - 1, hi + slack, start.y + asc + 1});
    int32_t x = start.x;
    if (ps->chr.backMix != Mix::kLeaveAlone) {
        // All cells are gathered in one mask and rendered once, so cells that overlap through
        // negative increments do not get the back mix twice.
        Mask cells(reach);
        int32_t cx = start.x;
        for (const ByteStep& step : steps) {
            int32_t adv = ClampCoord(step.advance);
            cells.FillRect(
                {std::min(cx, cx + adv), start.y - desc, std::max(cx, cx + adv), start.y + asc},
                255);
            cx = ClampCoord(int64_t(cx) + adv);
        }
        Paint p;
        p.color = ResolveColor(*ps, ps->chr.backColor, true);
        p.mix = ps->chr.backMix;
        Render(*ps, cells, p);
    }
    Mask mask(reach);
    // The last character that took width: the marks after it are drawn over it.
    bool has_base = false;
    int32_t base_x = x, base_advance = 0;
    for (const ByteStep& step : steps) {
        if (step.draws) {
            // In "e" followed by U+0301, the mark is placed using the x and advance of "e", not
            // the pen position after it. A mark with no base before it is drawn at the pen and
            // does not become a base itself.
            const bool mark = step.character > 0xFF && IsZeroWidthCharacter(step.character);
            if (mark && has_base) {
                DrawMarkOverBase(mask, f, step.character, base_x, base_advance, start.y);
            } else {
                DrawChar(mask, f, step.character, x, start.y);
                if (!mark) {
                    has_base = true;
                    base_x = x;
                    base_advance = step.advance;
                }
            }
        } else if (has_base) {
            base_advance += step.advance;  // the base's other bytes (increments give them 0)
        }
        // Bytes that draw nothing move the pen too, so their increments count towards the final
        // position.
        x = ClampCoord(int64_t(x) + step.advance);
    }
    bool under = (options & CHS_UNDERSCORE) || (f.Metrics().selection & FATTR_SEL_UNDERSCORE);
    bool strike = (options & CHS_STRIKEOUT) || (f.Metrics().selection & FATTR_SEL_STRIKEOUT);
    // The pen may have ended left of the start, hence min and max. The underline is the single row
    // from 2 to 1 below the baseline; the strike-out sits a third of the ascender above it, 4
    // pixels for an ascender of 12.
    if (under)
        mask.FillRect({std::min(start.x, x), start.y - 2, std::max(start.x, x), start.y - 1}, 255);
    if (strike)
        mask.FillRect(
            {std::min(start.x, x), start.y + asc / 3, std::max(start.x, x), start.y + asc / 3 + 1},
            255);
    Paint p = CharPaint(*ps);
    // The cell fill above has already dealt with the background, so the glyph pass must not mix it
    // in again.
    p.backMix = Mix::kLeaveAlone;
    Render(*ps, mask, p);
    // The next string can start where this one ended, on the same baseline.
    if (!(options & CHS_LEAVEPOS)) ps->current = {x, start.y};
    return true;
}

// Works in the order cut, measure, align, draw. The answer counts bytes of the source text,
// including mnemonic marks and the spaces skipped at a break, so a caller can continue from there.
int32_t DrawText(Hps hps, std::string_view text, Rect* rect, int32_t foreground, int32_t background,
                 uint32_t flags) {
    PresSpace* ps = FindSpace(hps);
    if (!ps || !rect) return 0;
    const Font& f = CurrentFont(*ps);
    // One line: up to CR or LF.
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end);
    // The drawn characters, with the mnemonic marks taken out.
    auto strip = [&](std::string_view s, int32_t* mnemonic) {
        std::string out;
        *mnemonic = -1;
        for (size_t i = 0; i < s.size(); ++i) {
            // Every mark with something after it is removed, but only the first is remembered, as
            // an offset into the stripped text. A "~" at the very end is kept as an ordinary
            // character, so the offset always points at a character that is shown.
            if ((flags & DT_MNEMONIC) && s[i] == '~' && i + 1 < s.size()) {
                if (*mnemonic < 0) *mnemonic = int32_t(out.size());
                continue;
            }
            out += s[i];
        }
        return out;
    };
    size_t used = line.size();
    if (flags & DT_WORDBREAK) {
        int32_t limit = rect->Width();
        size_t best = 0;
        // Tries a cut at each space and at the end of the line, measuring without the marks. The
        // first word is taken even when it is too wide, so a caller looping over the text moves
        // on. If "aa bb cc" has room for "aa bb", best is 5 and used becomes 6.
        for (size_t i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] != ' ') continue;
            int32_t m;
            bool fits = TextWidth(f, strip(line.substr(0, i), &m)) <= limit;
            if (fits || best == 0) best = i;
            if (!fits) break;
        }
        used = best;
        while (used < line.size() && line[used] == ' ') ++used;  // the spaces after go too
        line = line.substr(0, best);
    }
    int32_t mnemonic;
    std::string shown = strip(line, &mnemonic);
    int32_t width = TextWidth(f, shown);
    int32_t asc = f.Metrics().maxAscender, desc = f.Metrics().maxDescender;
    int32_t height = asc + desc + ((flags & DT_EXTERNALLEADING) ? f.Metrics().externalLeading : 0);
    int32_t x = rect->left;
    // For a rectangle from 10 to 110 and text 40 wide, centred text starts at 40 and right-aligned
    // text at 70. Right wins when both flags are set.
    if (flags & DT_CENTER) x = rect->left + (rect->Width() - width) / 2;
    if (flags & DT_RIGHT) x = rect->right - width;
    // Top alignment is the default. With top 30, bottom 10 and height 16 the cell's bottom is 14,
    // centred 12, and bottom-aligned 10; DT_BOTTOM wins over DT_VCENTER.
    int32_t bottom = rect->top - height;
    if (flags & DT_VCENTER) bottom = rect->bottom + (rect->Height() - height) / 2;
    if (flags & DT_BOTTOM) bottom = rect->bottom;
    // Answers after alignment but before any painting, so the rectangle is placed where the text
    // would go. It may be larger than the one given, as nothing is clipped here.
    if (flags & DT_QUERYEXTENT) {
        *rect = {x, bottom, x + width, bottom + height};
        return int32_t(used);
    }
    if (flags & DT_ERASERECT) FillRect(hps, *rect, background);
    // CharStringPosAt takes its colors from the space's bundle, so they are swapped in for the
    // call and put back below. A return added in between would leave the caller's attributes
    // changed.
    CharBundle saved = ps->chr;
    if (!(flags & DT_TEXTATTRS)) {
        ps->chr.color = foreground;
        ps->chr.backColor = background;
        ps->chr.mix = Mix::kOverpaint;
    }
    uint32_t opts = CHS_CLIP | CHS_LEAVEPOS;
    if (flags & DT_UNDERSCORE) opts |= CHS_UNDERSCORE;
    if (flags & DT_STRIKEOUT) opts |= CHS_STRIKEOUT;
    // The external leading, when asked for, ends up above the glyphs, since the baseline is
    // measured from the bottom.
    Point start{x, bottom + desc};
    // Set before both the text and the mnemonic line are rendered; the end of the function puts
    // the pattern back to solid.
    if (flags & DT_HALFTONE) ps->textPattern = Pattern::kHalftone;
    CharStringPosAt(hps, start, rect, opts, shown, nullptr);
    if (mnemonic >= 0) {
        // "Save ~As" is shown as "Save As" with offset 5. In the monospaced face the line starts
        // 40 pixels after x and is 8 wide, on the same row as an underscore.
        int32_t mx = x + TextWidth(f, std::string_view(shown).substr(0, size_t(mnemonic)));
        int32_t mw =
            CharAdvanceAt(f, shown, size_t(mnemonic), CharLengthAt(shown, size_t(mnemonic)));
        Mask m(ReachOf(*ps).Intersect(*rect));
        m.FillRect({mx, start.y - 2, mx + mw, start.y - 1}, 255);
        Render(*ps, m, CharPaint(*ps));
    }
    ps->chr = saved;
    ps->textPattern = Pattern::kSolid;
    return int32_t(used);
}

}  // namespace winsys
