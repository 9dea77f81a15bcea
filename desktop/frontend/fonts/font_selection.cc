// Selecting a logical font into a paint context.
//
// An outline request is first probed under id 1: the face with the request's selection, at the
// screen's default code page, then at the face's own code page, and, when the caller named no
// code page and still gets only a substitute, at the symbol code page. A probe that fails
// leaves everything as it was.
//
// The default screen font costs no call when it is already in use: a request for it (its face,
// or no face, with its match number and no selection bits) over a state that holds it without
// selection bits only takes the attributes over. Every other request is realised at the
// default code page, and at the face's own code page when that is not an exact match.
//
// Outline fonts are realised at the height and width the attributes carry, so the character
// box needs no call of its own.
#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"

namespace desktop {

namespace {

constexpr int32_t kProbeId = 1;

bool CreateOutlineProbe(winsys::Hps ps, const winsys::FontAttrs& request) {
    winsys::FontAttrs probe;
    probe.face = request.face;
    probe.selection = request.selection;
    probe.height = request.height;
    probe.avgWidth = request.avgWidth;
    probe.outline = true;
    probe.codePage = uint16_t(g_screen_metrics.defaultCodePage);
    int32_t r = winsys::CreateLogFont(ps, kProbeId, probe);
    if (r != winsys::FONT_MATCH) {
        probe.codePage = winsys::kCodePageFaceOwn;
        r = winsys::CreateLogFont(ps, kProbeId, probe);
        if (r == winsys::FONT_DEFAULT && request.codePage == winsys::kCodePageFaceOwn) {
            probe.codePage = winsys::kCodePageSymbol;
            r = winsys::CreateLogFont(ps, kProbeId, probe);
        }
    }
    return r != winsys::FONT_ERROR;
}

bool NamesDefaultFont(const winsys::FontAttrs& a) {
    return a.face.empty() || SameFaceName(a.face, g_screen_metrics.defaultFace);
}

}  // namespace

winsys::FontAttrs SelectLogicalFont(PaintContext* c, const winsys::FontAttrs& attrs, int32_t id) {
    PaintState* s = c->state;
    winsys::FontAttrs previous = s->font;
    if (!s->ps) return previous;
    if (id < 1) id = 1;
    if (attrs.outline && !CreateOutlineProbe(s->ps, attrs)) return previous;
    const int32_t defaultMatch = g_screen_metrics.defaultMatch;
    bool isDefault = NamesDefaultFont(attrs) && attrs.match == defaultMatch;
    if (isDefault && s->font.match == defaultMatch && attrs.selection == 0 &&
        s->font.selection == 0) {
        s->font = attrs;
        RefreshAscender(s);
        return previous;
    }
    winsys::FontAttrs a = attrs;
    a.codePage = uint16_t(g_screen_metrics.defaultCodePage);
    if (isDefault && defaultMatch == 0) {
        winsys::SetCharSet(s->ps, 0);
        winsys::DeleteSetId(s->ps, -1);
    }
    int32_t r = winsys::CreateLogFont(s->ps, id, a);
    if (r != winsys::FONT_MATCH) {
        a.codePage = winsys::kCodePageFaceOwn;
        r = winsys::CreateLogFont(s->ps, id, a);
    }
    if (r == winsys::FONT_ERROR) return previous;
    winsys::SetCharSet(s->ps, id);
    // The space's selection changed behind SetCharSetCached: it must not skip its next call.
    SetCharSetCached(nullptr, -1);
    s->font = a;
    RefreshAscender(s);
    return previous;
}

}  // namespace desktop
