/*
 * Holds the one window-system session of the process and works out where windows lie and what of
 * them shows. StartSession builds the state with a desktop record at its root, S and FindWindow
 * reach it, and Terminate destroys the top-level windows before freeing it. Places are stored
 * relative to the parent: DesktopRectOf adds them up the chain, VisibleRegion clips and cuts the
 * result, and LayerOf uses it to seed a window's own pixels. FindWindow answers null outside a
 * session, but S needs one.
 */
#include "winsys/core/session.h"

#include <cassert>

#include "winsys/core/font.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/pres_space_internal.h"
#include "winsys/core/window.h"

namespace winsys {

void ShutdownOutlineFonts();  // outline_font.cc

namespace {

// The window system of the process (see session.h).
Session* g_session = nullptr;

MResult DesktopProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

// RegisterClass refuses names that begin with '#', so no class registered there can take this one.
// StartSession points the desktop's record here directly, without an entry in Session::classes.
const WindowClass kDesktopClass{"#desktop", DesktopProc, 0, 0};

MResult DesktopProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_PAINT) {
        Rect r;
        Hps hps = BeginPaint(hwnd, 0, &r);
        SetRgbMode(hps, true);
        FillRect(hps, r, SYSCLR_BACKGROUND);
        EndPaint(hps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

constexpr std::pair<int32_t, int32_t> kSysColors[] = {
    {SYSCLR_SHADOWHILITEBGND, 0x808080},
    {SYSCLR_SHADOWHILITEFGND, 0xFFFFFF},
    {SYSCLR_SHADOWTEXT, 0x808080},
    {SYSCLR_ENTRYFIELD, 0xFFFFCC},
    {SYSCLR_MENUDISABLEDTEXT, 0x808080},
    {SYSCLR_MENUHILITE, 0xFFFFFF},
    {SYSCLR_MENUHILITEBGND, 0x000080},
    {SYSCLR_PAGEBACKGROUND, 0xFFFFFF},
    {SYSCLR_FIELDBACKGROUND, 0xC0C0C0},
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},
    {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
    {SYSCLR_BUTTONDARK, 0x808080},
    {SYSCLR_BUTTONDEFAULT, 0x000000},
    {SYSCLR_TITLEBOTTOM, 0x808080},
    {SYSCLR_SHADOW, 0x808080},
    {SYSCLR_ICONTEXT, 0xFFFFFF},
    {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
    {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_HILITEBACKGROUND, 0x000080},
    {SYSCLR_INACTIVETITLETEXTBGND, 0xCCCCCC},
    {SYSCLR_ACTIVETITLETEXTBGND, 0x000080},
    {SYSCLR_INACTIVETITLETEXT, 0x808080},
    {SYSCLR_ACTIVETITLETEXT, 0xFFFFFF},
    {SYSCLR_OUTPUTTEXT, 0x000000},
    {SYSCLR_WINDOWSTATICTEXT, 0x000080},
    {SYSCLR_SCROLLBAR, 0xC0C0C0},
    {SYSCLR_BACKGROUND, 0x008080},
    {SYSCLR_ACTIVETITLE, 0x000080},
    {SYSCLR_INACTIVETITLE, 0xCCCCCC},
    {SYSCLR_MENU, 0xCCCCCC},
    {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_WINDOWFRAME, 0x000000},
    {SYSCLR_MENUTEXT, 0x000000},
    {SYSCLR_WINDOWTEXT, 0x000000},
    {SYSCLR_TITLETEXT, 0xFFFFFF},
    {SYSCLR_ACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_INACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_APPWORKSPACE, 0xFFFFE0},
    {SYSCLR_HELPBACKGROUND, 0xFFFFFF},
    {SYSCLR_HELPTEXT, 0x000080},
    {SYSCLR_HELPHILITE, 0x008080},
};
static_assert(std::size(kSysColors) == 41);

void SetDefaults(Session& s, int32_t width, int32_t height) {
    auto& v = s.sysValues;
    v[SV_SWAPBUTTON] = 0;
    v[SV_DBLCLKTIME] = 500;
    v[SV_CXDBLCLK] = 8;
    v[SV_CYDBLCLK] = 8;
    v[SV_CXSIZEBORDER] = 4;
    v[SV_CYSIZEBORDER] = 4;
    v[SV_ALARM] = 1;
    v[SV_CURSORRATE] = 500;
    v[SV_CXSCREEN] = width;
    v[SV_CYSCREEN] = height;
    v[SV_CXVSCROLL] = 16;
    v[SV_CYHSCROLL] = 16;
    v[SV_CYVSCROLLARROW] = 16;
    v[SV_CXHSCROLLARROW] = 16;
    v[SV_CXBORDER] = 1;
    v[SV_CYBORDER] = 1;
    v[SV_CXDLGFRAME] = 3;
    v[SV_CYDLGFRAME] = 3;
    v[SV_CYTITLEBAR] = 20;
    v[SV_CYVSLIDER] = 16;
    v[SV_CXHSLIDER] = 16;
    v[SV_CXMINMAXBUTTON] = 20;
    v[SV_CYMINMAXBUTTON] = 20;
    v[SV_CYMENU] = 20;
    v[SV_CXFULLSCREEN] = width;
    v[SV_CYFULLSCREEN] = height - 20;
    v[SV_CXICON] = 32;
    v[SV_CYICON] = 32;
    v[SV_CXPOINTER] = 32;
    v[SV_CYPOINTER] = 32;
    v[SV_MOUSEPRESENT] = 1;
    v[SV_CMOUSEBUTTONS] = 3;
    // Indexes run from -50 to -10, so adding 50 gives slots 0 to 40; the sum is made before the
    // cast, while it is still signed.
    for (auto [index, rgb] : kSysColors) s.sysColors[size_t(index + 50)] = rgb;
}

}  // namespace

// Under NDEBUG the assert is gone and a call outside a session dereferences null, so code that may
// run then has to ask IsInitialized first.
Session& S() {
    assert(g_session && "the window system is not initialised");
    return *g_session;
}

bool IsInitialized() {
    return g_session != nullptr;
}

bool StartSession(InitOptions options) {
    if (g_session || options.width <= 0 || options.height <= 0) return false;
    g_session = new Session;
    Session& s = *g_session;
    // A clock passed in is only borrowed and must outlive the session; the default one belongs to
    // ownedClock.
    if (options.clock) {
        s.clock = options.clock;
    } else {
        s.ownedClock = std::make_unique<MonotonicClock>();
        s.clock = s.ownedClock.get();
    }
    s.backend = options.backend ? std::move(options.backend) : std::make_unique<HeadlessBackend>();
    s.keepLayers = s.backend->ShowsWindowsApart();
    s.queueLimit = options.queueSize;
    // The defaults come before the desktop surface, whose fill color is read from sysColors; until
    // this call every slot is still 0.
    SetDefaults(s, options.width, options.height);
    s.desktop = Surface(options.width, options.height,
                        0xFF000000 | uint32_t(s.sysColors[size_t(SYSCLR_BACKGROUND + 50)]));
    auto d = std::make_unique<WindowRec>();
    d->hwnd = kDesktop;
    d->cls = &kDesktopClass;
    d->proc = DesktopProc;
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    d->cx = options.width;
    d->cy = options.height;
    s.windows[kDesktop] = std::move(d);
    return true;
}

void Terminate() {
    if (!g_session) return;
    // Top-level windows go first, each with its messages.
    while (true) {
        WindowRec* d = FindWindow(kDesktop);
        if (!d || d->children.empty()) break;
        Hwnd h = d->children.front();
        // False means the handle has no record; taking it off the list by hand keeps the loop from
        // meeting it for ever.
        if (!DestroyWindow(h)) {
            d = FindWindow(kDesktop);
            if (d) std::erase(d->children, h);
        }
    }
    // Read before the session is freed; the fonts are shut down only after the session's caches
    // have let go of theirs.
    bool fontconfig = g_session->fontconfigUsed;
    delete g_session;
    g_session = nullptr;
    if (fontconfig) ShutdownOutlineFonts();
}

WindowRec* FindWindow(Hwnd hwnd) {
    if (!g_session) return nullptr;
    auto it = g_session->windows.find(hwnd);
    return it == g_session->windows.end() ? nullptr : it->second.get();
}

uint32_t NowMessageTime() {
    return uint32_t(S().clock->NowMs());
}

// Climbs until the parent is the desktop. The desktop itself gives 0, and a window detached with
// parent 0 gives its own handle.
Hwnd TopLevelOf(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    while (w && w->parent && w->parent != kDesktop) w = FindWindow(w->parent);
    return w && w->hwnd != kDesktop ? w->hwnd : 0;
}

// A child at (10, 5) in a frame at (100, 50) starts at (110, 55); with a size of 30 by 20 the
// result is {110, 55, 140, 75}.
Rect DesktopRectOf(const WindowRec& w) {
    // Each place is within +-kCoordLimit, but a deep chain of them can add up past 32 bits.
    int64_t x = 0, y = 0;
    const WindowRec* p = &w;
    while (p && p->hwnd != kDesktop) {
        x += p->x;
        y += p->y;
        p = FindWindow(p->parent);
    }
    int32_t left = ClampCoord(x), bottom = ClampCoord(y);
    return {left, bottom, ClampCoord(int64_t(left) + w.cx), ClampCoord(int64_t(bottom) + w.cy)};
}

Region VisibleRegion(Hwnd hwnd, bool clipChildren, bool withinTopLevel) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || !IsWindowVisible(hwnd)) return {};
    Rect mine = DesktopRectOf(*w);
    Rect r = mine;
    // Every ancestor clips; siblings above clip where they say so (top-level windows always).
    std::vector<std::pair<const WindowRec*, const WindowRec*>> levels;  // (window, its parent)
    for (const WindowRec* c = w; c->hwnd != kDesktop;) {
        const WindowRec* p = FindWindow(c->parent);
        if (!p) return {};
        // Stopping here leaves out both the desktop's edges and the top-level window's siblings,
        // because this last level is not pushed.
        if (withinTopLevel && p->hwnd == kDesktop) break;
        r = r.Intersect(DesktopRectOf(*p));
        levels.push_back({c, p});
        c = p;
    }
    Region reg(r);
    // Ancestors' levels count as well, so a sibling above a parent can hide part of this window
    // too. With children {A, B, C} and B in the chain, only A is subtracted.
    for (auto [c, p] : levels) {
        bool clipSiblings = (c->style & WS_CLIPSIBLINGS) || p->hwnd == kDesktop;
        if (!clipSiblings) continue;
        for (Hwnd k : p->children) {
            if (k == c->hwnd) break;  // only the ones above
            const WindowRec* sib = FindWindow(k);
            if (sib && (sib->style & WS_VISIBLE)) reg.Subtract(DesktopRectOf(*sib));
        }
    }
    if (clipChildren) {
        for (Hwnd k : w->children) {
            const WindowRec* c = FindWindow(k);
            if (c && (c->style & WS_VISIBLE)) reg.Subtract(DesktopRectOf(*c));
        }
    }
    return reg;
}

Surface* LayerOf(Hwnd top) {
    Session& s = S();
    WindowRec* w = FindWindow(top);
    if (!s.keepLayers || !w || w->parent != kDesktop) return nullptr;
    std::unique_ptr<Surface>& layer = s.layers[top];
    if (!layer) layer = std::make_unique<Surface>();
    if (layer->Width() == w->cx && layer->Height() == w->cy) return layer.get();
    Surface resized(w->cx, w->cy);
    // Desktop pixels go in first and the old layer over them; the other order would overwrite the
    // window's own pixels with those of windows covering it. Growing from 100 to 120 rows puts the
    // old pixels at y = 20, so the top edges meet.
    resized.CopyFrom(s.desktop, DesktopRectOf(*w), {0, 0});
    // What the window had keeps its place under the top-left corner (X's north-west gravity).
    resized.CopyFrom(*layer, layer->Bounds(), {0, w->cy - layer->Height()});
    *layer = std::move(resized);
    return layer.get();
}

// A pointer from LayerOf must not be kept across this call; LayerOf builds a dropped layer anew
// when it is next asked.
void DropStaleLayers() {
    // A hidden window is painted whole when it shows again, so its pixels need not be kept.
    std::erase_if(S().layers, [](const auto& entry) {
        const WindowRec* w = FindWindow(entry.first);
        return !w || w->parent != kDesktop || !(w->style & WS_VISIBLE);
    });
}

void MarkDirty(const Rect& r) {
    Session& s = S();
    if (r.Empty()) return;
    if (s.dirty.Empty()) {
        s.dirty = r;
    } else {
        // One bounding box is kept: {0, 0, 10, 10} and {90, 90, 100, 100} join to {0, 0, 100,
        // 100}.
        s.dirty = {std::min(s.dirty.left, r.left), std::min(s.dirty.bottom, r.bottom),
                   std::max(s.dirty.right, r.right), std::max(s.dirty.top, r.top)};
    }
}

void TreeChanged() {
    ++S().treeGeneration;
}

MResult DefWindowProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam) {
    switch (msg) {
        // SetWindowPos acts on these bits at its end, so a procedure that answers 0 itself keeps
        // that call from activating the window.
        case WM_ADJUSTWINDOWPOS: {
            const auto* swp = reinterpret_cast<const WindowPos*>(mp1);
            MResult awp = 0;
            if (swp && (swp->fl & SWP_ACTIVATE)) awp |= AWP_ACTIVATE;
            if (swp && (swp->fl & SWP_DEACTIVATE)) awp |= AWP_DEACTIVATE;
            return awp;
        }
        case WM_PAINT: {
            Hps hps = BeginPaint(hwnd, 0, nullptr);
            EndPaint(hps);
            return 0;
        }
        // The quit goes to no window and this one is not destroyed; a window that should close
        // alone has to handle WM_CLOSE itself.
        case WM_CLOSE:
            PostMsg(0, WM_QUIT, 0, 0);
            return 0;
        case WM_MENUSELECT:
            return 1;  // a chosen item's command goes out
        default:
            return 0;
    }
}

}  // namespace winsys
