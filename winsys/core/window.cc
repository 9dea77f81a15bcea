/*
 * Keeps the window tree: it creates, links, moves, shows and destroys window records and tracks
 * which parts of them need painting. A parent lists its children as handles in z-order. When a
 * window moves or hides, the area it uncovers in its parent is marked while the record still has
 * the old state, and its own area is marked once the new state is stored. Update regions gather
 * through InvalidateRegion and are painted by UpdateWindow, at once for WS_SYNCPAINT windows.
 * Sending a message can destroy any window, so records needed after one are looked up again by
 * handle.
 */
#include "winsys/core/window.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space_internal.h"
#include "winsys/core/session.h"

namespace winsys {

namespace {

// The handle leaves the parent's list but w.parent stays, so the caller must relink the window or
// erase its record.
void Unlink(WindowRec& w) {
    if (WindowRec* p = FindWindow(w.parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w.hwnd), c.end());
    }
}

// The list runs topmost first: in {A, B, C}, behind B gives {A, B, X, C}. HWND_TOP, or a handle
// that is not among the children, puts the window in front.
void LinkBehind(WindowRec& parent, Hwnd hwnd, Hwnd behind) {
    auto& c = parent.children;
    if (behind == HWND_BOTTOM) {
        c.push_back(hwnd);
        return;
    }
    auto it = behind == HWND_TOP ? c.end() : std::find(c.begin(), c.end(), behind);
    if (it == c.end()) {
        c.insert(c.begin(), hwnd);
    } else {
        c.insert(it + 1, hwnd);
    }
}

// Adds `r` (window coordinates, clipped to the window) to the update regions; with `children`
// the visible children's parts of it too, except the child `skip`.
void AddUpdate(Hwnd hwnd, Region r, bool children, Hwnd skip = 0) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return;
    r.Intersect(Rect{0, 0, w->cx, w->cy});
    if (r.Empty()) return;
    w->update.Add(r);
    if (!children) return;
    std::vector<Hwnd> kids = w->children;
    for (Hwnd k : kids) {
        if (k == skip) continue;
        WindowRec* c = FindWindow(k);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        Region part = r;
        // Into the child's coordinates: for a child at (10, 5), {0, 0, 20, 20} becomes {-10, -5,
        // 10, 15}, which the call below clips to the child.
        part.Offset(-c->x, -c->y);
        AddUpdate(k, part, true);
    }
}

// A null r clears the whole region. Hidden children are included, unlike in AddUpdate.
void RemoveUpdate(Hwnd hwnd, const Rect* r, bool children) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return;
    if (r)
        w->update.Subtract(*r);
    else
        w->update.Clear();
    if (!children) return;
    for (Hwnd k : w->children) {
        WindowRec* c = FindWindow(k);
        if (!c) continue;
        if (r) {
            Rect part = r->Offset(-c->x, -c->y);
            RemoveUpdate(k, &part, true);
        } else {
            RemoveUpdate(k, nullptr, true);
        }
    }
}

// The area `w` covers in its parent becomes invalid there (and in the windows beneath).
void ExposeInParent(const WindowRec& w) {
    // Callers run this while the record still has its old place, parent and visible bit. It goes
    // through AddUpdate and so sends no message, which keeps their record pointers good.
    if (!(w.style & WS_VISIBLE) || !IsWindowVisible(w.parent)) return;
    AddUpdate(w.parent, Region(Rect{w.x, w.y, w.x + w.cx, w.y + w.cy}), true, w.hwnd);
}

// Moves `w` among the children of `parent` (behind `behind`); what it left and what it now
// shows are invalidated.
void Relink(WindowRec& w, Hwnd parent, Hwnd behind) {
    ExposeInParent(w);
    Unlink(w);
    w.parent = parent;
    if (WindowRec* p = FindWindow(parent)) LinkBehind(*p, w.hwnd, behind);
    TreeChanged();
    // This may paint at once and run a procedure that destroys the window, so w is not used after
    // it.
    if (w.style & WS_VISIBLE) InvalidateRect(w.hwnd, nullptr, true);
}

// Child frames (documents) keep their place from the parent's top-left corner when the parent
// grows or shrinks by `dy` in height, as X11 windows do: in bottom-up coordinates their y and
// the place they are restored to move by `dy` (minimised ones, icons along the bottom, stay
// there). Their place on the screen does not change, so they get no message; other children
// are laid out by their parents.
void KeepChildFramesAtTop(const WindowRec& parent, int32_t dy) {
    if (dy == 0) return;
    for (Hwnd k : parent.children) {
        WindowRec* c = FindWindow(k);
        if (!c || !c->cls || c->cls->name != kFrameClass) continue;
        // When the parent grows from 300 to 340, a frame at y = 100 that is 150 high moves to 140
        // and stays 50 below the top.
        if (!(c->style & WS_MINIMIZED)) c->y = ClampCoord(int64_t(c->y) + dy);
        c->restore.y = ClampCoord(int64_t(c->restore.y) + dy);
    }
}

void SyncPaintIfAsked(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    // UpdateWindow sends WM_PAINT here, so a caller has to look its records up again afterwards.
    if (w && (w->style & WS_SYNCPAINT) && !w->update.Empty()) UpdateWindow(hwnd);
}

void DestroyTree(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || w->destroying) return;
    // Set before WM_DESTROY is sent: a procedure that destroys the same window again then finds
    // the work under way and does not start it twice.
    w->destroying = true;
    SendMsg(hwnd, WM_DESTROY, 0, 0);
    // The children as they are after WM_DESTROY: a procedure may have made or killed some.
    while (true) {
        w = FindWindow(hwnd);
        if (!w) return;
        Hwnd next = 0;
        for (Hwnd k : w->children) {
            WindowRec* c = FindWindow(k);
            // A child already marked is finished by a call further up the stack; picking it would
            // return at once and loop for ever.
            if (c && !c->destroying) {
                next = k;
                break;
            }
        }
        if (!next) break;
        DestroyTree(next);
    }
    Session& s = S();
    // The session must not go on naming a window whose record is about to go. This waits until the
    // procedures have run, since they may still set these handles.
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (s.capture == hwnd) s.capture = 0;
    if (s.keyboardGrab == hwnd) s.keyboardGrab = 0;
    if (s.cursor.hwnd == hwnd) s.cursor = CursorRec{};
    std::erase_if(s.timers, [&](const TimerRec& t) { return t.hwnd == hwnd; });
    // Typed keys and the pointer's messages stay: they go to the window that has the keys, or
    // the capture or the window under the pointer, when they are fetched.
    std::erase_if(s.queue, [&](const QueueMessage& m) {
        return m.hwnd == hwnd && !m.fromKeyboard && !m.fromPointer;
    });
    ReleaseSpacesOf(hwnd);
    // Owned windows are not destroyed with their owner; they only lose the handle.
    for (auto& [h, other] : s.windows)
        if (other->owner == hwnd) other->owner = 0;
    w = FindWindow(hwnd);
    if (!w) return;
    // The remaining children were being destroyed further up this stack; detach them.
    for (Hwnd k : w->children)
        if (WindowRec* c = FindWindow(k)) c->parent = 0;
    Unlink(*w);
    s.windows.erase(hwnd);
    TreeChanged();
}

// The sum is made in 64 bits, so a large offset cannot wrap past the check. With 8 bytes, a
// uint16_t fits at offset 6 but not at 7; on failure out is left alone.
template <typename T>
bool ReadWord(Hwnd hwnd, uint32_t offset, T* out) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || uint64_t(offset) + sizeof(T) > w->words.size()) return false;
    std::memcpy(out, w->words.data() + offset, sizeof(T));
    return true;
}

template <typename T>
bool WriteWord(Hwnd hwnd, uint32_t offset, T value) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || uint64_t(offset) + sizeof(T) > w->words.size()) return false;
    std::memcpy(w->words.data() + offset, &value, sizeof(T));
    return true;
}

}  // namespace

bool RegisterClass(std::string_view name, WindowProc proc, uint32_t style, uint32_t wordBytes) {
    if (name.empty() || name[0] == '#' || !proc) return false;
    Session& s = S();
    // Existing windows keep the procedure and the size of words that CreateWindow copied, while
    // bits read through cls, such as CS_MOVENOTIFY, change for them at once.
    auto it = s.classes.find(name);
    if (it != s.classes.end()) {
        // Re-registration updates the record in place: existing windows point at it.
        it->second->proc = proc;
        it->second->style = style;
        it->second->wordBytes = wordBytes;
        return true;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = std::string(name);
    c->proc = proc;
    c->style = style;
    c->wordBytes = wordBytes;
    s.classes[c->name] = std::move(c);
    return true;
}

bool QueryClassInfo(std::string_view name, ClassInfo* out) {
    auto it = S().classes.find(name);
    if (it == S().classes.end()) return false;
    *out = {it->second->style, it->second->proc, it->second->wordBytes};
    return true;
}

std::string QueryClassName(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w && w->cls ? w->cls->name : std::string();
}

// A parent of 0 means the desktop. The answer is 0 when the parent is missing or being destroyed,
// the class is unknown, WM_CREATE answers non-zero, or the window is destroyed while WM_CREATE or
// WM_SIZE runs.
Hwnd CreateWindow(Hwnd parent, std::string_view className, std::string_view text, uint32_t style,
                  int32_t x, int32_t y, int32_t cx, int32_t cy, Hwnd owner, Hwnd behind,
                  uint16_t id, const void* ctlData) {
    Session& s = S();
    WindowRec* p = FindWindow(parent ? parent : kDesktop);
    if (!p || p->destroying) return 0;
    auto it = s.classes.find(className);
    if (it == s.classes.end()) return 0;
    auto rec = std::make_unique<WindowRec>();
    Hwnd hwnd = s.nextHwnd++;
    rec->hwnd = hwnd;
    rec->cls = it->second.get();
    rec->proc = rec->cls->proc;
    // These class bits are copied into the window's style, so a later registration of the class
    // does not change them here.
    rec->style = style | (rec->cls->style &
                          (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_SAVEBITS | CS_SYNCPAINT));
    rec->id = id;
    rec->parent = p->hwnd;
    // An unknown owner becomes 0 and the window is still made, where SetOwner would refuse.
    rec->owner = FindWindow(owner) ? owner : 0;
    rec->x = ClampCoord(x);
    rec->y = ClampCoord(y);
    rec->cx = ClampSize(cx);
    rec->cy = ClampSize(cy);
    rec->words.assign(rec->cls->wordBytes, 0);
    rec->text = std::string(text);
    // Linked and stored before WM_CREATE goes out, so that the procedure can already find its
    // window and make children in it.
    LinkBehind(*p, hwnd, behind);
    s.windows[hwnd] = std::move(rec);
    TreeChanged();

    // This holds the arguments as they were passed, before clamping, and lives on this stack
    // frame: a procedure may read it only during WM_CREATE.
    CreateInfo info{ctlData, parent, owner, className, text, style, x, y, cx, cy, id};
    if (SendMsg(hwnd, WM_CREATE, MParam(ctlData), MParam(&info)) != 0) {
        DestroyWindow(hwnd);
        return 0;
    }
    WindowRec* w = FindWindow(hwnd);
    if (!w) return 0;
    if (w->cx || w->cy) SendMsg(hwnd, WM_SIZE, 0, MakeParam(uint16_t(w->cx), uint16_t(w->cy)));
    w = FindWindow(hwnd);
    if (!w) return 0;
    if (w->style & WS_VISIBLE) {
        InvalidateRect(hwnd, nullptr, true);
    }
    return hwnd;
}

namespace {

// The frame that takes over when the active top-level window goes: its owner when that is a
// shown, enabled frame, else the topmost shown, enabled frame on the desktop; 0 when none.
Hwnd NextFrameToActivate(Hwnd owner) {
    auto can_activate = [](Hwnd h) {
        const WindowRec* w = FindWindow(h);
        return w != nullptr && !w->destroying && w->parent == kDesktop &&
               w->cls->name == kFrameClass && IsWindowVisible(h) && IsWindowEnabled(h);
    };
    if (can_activate(owner)) return owner;
    for (Hwnd h : FindWindow(kDesktop)->children)
        if (can_activate(h)) return h;
    return 0;
}

}  // namespace

bool DestroyWindow(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || hwnd == kDesktop) return false;
    // A nested call from WM_DESTROY succeeds without doing anything.
    if (w->destroying) return true;
    if (w->style & WS_VISIBLE) ExposeInParent(*w);
    // Destroying the active window hands the activation (and with it the focus) on, as closing
    // a window on the desktop does: the user is never left with no window to type into.
    const bool was_active = S().active == hwnd;
    const Hwnd owner = w->owner;
    DestroyTree(hwnd);
    // A procedure may have activated another window or set the focus during the destruction; its
    // choice stands.
    if (was_active && S().active == 0 && S().focus == 0) {
        if (const Hwnd next = NextFrameToActivate(owner)) SetActiveWindow(next);
    }
    return true;
}

bool IsWindow(Hwnd hwnd) {
    return IsInitialized() && FindWindow(hwnd) != nullptr;
}

Hwnd QueryWindow(Hwnd hwnd, Relation relation) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return 0;
    // In {A, B, C} the next of B is C, lower in the z-order, and the previous one is A. The index
    // is signed, so stepping before A gives -1 and the answer is 0.
    auto sibling = [&](int delta) -> Hwnd {
        WindowRec* p = FindWindow(w->parent);
        if (!p) return 0;
        auto& c = p->children;
        auto it = std::find(c.begin(), c.end(), hwnd);
        if (it == c.end()) return 0;
        long i = long(it - c.begin()) + delta;
        return i >= 0 && i < long(c.size()) ? c[size_t(i)] : 0;
    };
    switch (relation) {
        case Relation::kNext:
            return sibling(1);
        case Relation::kPrev:
            return sibling(-1);
        case Relation::kTop:
            return w->children.empty() ? 0 : w->children.front();
        case Relation::kBottom:
            return w->children.empty() ? 0 : w->children.back();
        case Relation::kOwner:
            return w->owner;
        case Relation::kParent:
            return w->parent;
    }
    return 0;
}

Hwnd GetParent(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? w->parent : 0;
}

bool SetParent(Hwnd hwnd, Hwnd parent) {
    WindowRec* w = FindWindow(hwnd);
    WindowRec* p = FindWindow(parent ? parent : kDesktop);
    // A window may not go under itself or its own descendant: the loop of parents would make walks
    // such as TopLevelOf endless.
    if (!w || !p || hwnd == kDesktop || p->hwnd == hwnd || IsChild(p->hwnd, hwnd)) return false;
    if (w->parent == p->hwnd) return true;
    // x and y are kept and now count from the new parent, so the window can change its place on
    // the screen.
    Relink(*w, p->hwnd, HWND_TOP);
    return true;
}

// 0 clears the owner. Circles of owners are not refused here, which is why ModalHolderOf limits
// its steps.
bool SetOwner(Hwnd hwnd, Hwnd owner) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || (owner && !FindWindow(owner))) return false;
    w->owner = owner;
    return true;
}

bool IsChild(Hwnd hwnd, Hwnd ancestor) {
    WindowRec* w = FindWindow(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = FindWindow(w->parent);
    }
    return false;
}

// Looks at direct children only; when several share an id, the topmost wins.
Hwnd WindowFromId(Hwnd parent, uint16_t id) {
    WindowRec* p = FindWindow(parent ? parent : kDesktop);
    if (!p) return 0;
    for (Hwnd k : p->children)
        if (WindowRec* c = FindWindow(k); c && c->id == id) return k;
    return 0;
}

uint16_t GetWindowId(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? w->id : 0;
}

bool SetWindowId(Hwnd hwnd, uint16_t id) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    w->id = id;
    return true;
}

WindowProc GetWindowProc(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? w->proc : nullptr;
}

// Only this window changes, not its class. The old procedure is returned so that the new one can
// pass messages on; null means nothing was changed.
WindowProc SubclassWindow(Hwnd hwnd, WindowProc proc) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || !proc) return nullptr;
    WindowProc old = w->proc;
    w->proc = proc;
    return old;
}

uint32_t GetWindowStyle(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? w->style : 0;
}

// Only bits in mask change: style 0101, value 0010 and mask 0011 give 0110. No message goes out
// and nothing is invalidated, unlike in ShowWindow.
bool SetWindowBits(Hwnd hwnd, uint32_t value, uint32_t mask) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    uint32_t old = w->style;
    w->style = (w->style & ~mask) | (value & mask);
    if ((old ^ w->style) & (WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) TreeChanged();
    return true;
}

uint16_t GetWindowUShort(Hwnd hwnd, uint32_t offset) {
    uint16_t v = 0;
    ReadWord(hwnd, offset, &v);
    return v;
}
bool SetWindowUShort(Hwnd hwnd, uint32_t offset, uint16_t value) {
    return WriteWord(hwnd, offset, value);
}
// Takes sizeof(uintptr_t) bytes, 8 on a 64-bit platform, so neighbouring offsets must leave that
// much room.
uintptr_t GetWindowPtr(Hwnd hwnd, uint32_t offset) {
    uintptr_t v = 0;
    ReadWord(hwnd, offset, &v);
    return v;
}
bool SetWindowPtr(Hwnd hwnd, uint32_t offset, uintptr_t value) {
    return WriteWord(hwnd, offset, value);
}
uint32_t GetWindowWordBytes(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? uint32_t(w->words.size()) : 0;
}

bool SetWindowText(Hwnd hwnd, std::string_view text) {
    if (!FindWindow(hwnd)) return false;
    // The copy gives the message a terminated string, and stays good if text points into memory
    // the procedure changes.
    std::string copy(text);
    // During this message GetWindowText still answers the old text.
    SendMsg(hwnd, WM_SETWINDOWTEXT, MParam(copy.c_str()), 0);
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    w->text = std::move(copy);
    return true;
}

std::string GetWindowText(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w ? w->text : std::string();
}

bool SetPresParam(Hwnd hwnd, uint32_t id, const void* value, uint32_t bytes) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    auto p = static_cast<const uint8_t*>(value);
    w->presParams[id].assign(p, p + bytes);
    return true;
}

uint32_t QueryPresParam(Hwnd hwnd, uint32_t id, void* out, uint32_t bytes) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return 0;
    auto it = w->presParams.find(id);
    if (it == w->presParams.end()) return 0;
    // A longer value is cut to the buffer: 10 stored bytes read into 4 give 4.
    uint32_t n = std::min<uint32_t>(bytes, uint32_t(it->second.size()));
    std::memcpy(out, it->second.data(), n);
    return n;
}

bool RemovePresParam(Hwnd hwnd, uint32_t id) {
    WindowRec* w = FindWindow(hwnd);
    return w && w->presParams.erase(id) > 0;
}

bool SetWindowPos(Hwnd hwnd, Hwnd behind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags) {
    if (!FindWindow(hwnd) || hwnd == kDesktop) return false;
    WindowPos swp{ClampCoord(x), ClampCoord(y), ClampSize(cx), ClampSize(cy), hwnd, flags, behind};
    // The procedure may rewrite swp, and the rest works from what it left there; that is why the
    // values are clamped a second time below.
    MResult awp = SendMsg(hwnd, WM_ADJUSTWINDOWPOS, MParam(&swp), 0);
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    flags = swp.fl;
    bool changed = false;
    if ((flags & SWP_ZORDER) && swp.behind && swp.behind != hwnd) {
        WindowRec* p = FindWindow(w->parent);
        // Raising a window that is already on top would repaint it and report a change for
        // nothing.
        bool alreadyTop = swp.behind == HWND_TOP && p && !p->children.empty() &&
                          p->children.front() == hwnd;
        if (!alreadyTop) {
            Relink(*w, w->parent, swp.behind);
            changed = true;
        }
    }
    // Minimising wins over maximising, and restoring clears both bits. The place and size still
    // come from SWP_MOVE and SWP_SIZE.
    if (flags & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
        uint32_t bits = (flags & SWP_MINIMIZE)   ? WS_MINIMIZED
                        : (flags & SWP_MAXIMIZE) ? WS_MAXIMIZED
                                                 : 0;
        SetWindowBits(hwnd, bits, WS_MINIMIZED | WS_MAXIMIZED);
    }
    w = FindWindow(hwnd);
    if (!w) return false;
    int32_t nx = (flags & SWP_MOVE) ? ClampCoord(swp.x) : w->x;
    int32_t ny = (flags & SWP_MOVE) ? ClampCoord(swp.y) : w->y;
    int32_t ncx = (flags & SWP_SIZE) ? ClampSize(swp.cx) : w->cx;
    int32_t ncy = (flags & SWP_SIZE) ? ClampSize(swp.cy) : w->cy;
    bool moved = nx != w->x || ny != w->y;
    bool sized = ncx != w->cx || ncy != w->cy;
    if (moved || sized) {
        changed = true;
        int32_t ocx = w->cx, ocy = w->cy;
        if (!(flags & SWP_NOREDRAW)) ExposeInParent(*w);
        w->x = nx;
        w->y = ny;
        w->cx = ncx;
        w->cy = ncy;
        w->update.Intersect(Rect{0, 0, ncx, ncy});
        // Done before WM_SIZE, so the procedure finds the child frames where they belong.
        KeepChildFramesAtTop(*w, ncy - ocy);
        TreeChanged();
        if (!(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE)) InvalidateRect(hwnd, nullptr, true);
        if (sized)
            SendMsg(hwnd, WM_SIZE, MakeParam(uint16_t(ocx), uint16_t(ocy)),
                    MakeParam(uint16_t(ncx), uint16_t(ncy)));
        w = FindWindow(hwnd);
        if (moved && w && (w->cls->style & CS_MOVENOTIFY)) SendMsg(hwnd, WM_MOVE, 0, 0);
    }
    if ((flags & SWP_SHOW) && IsWindow(hwnd) && !(GetWindowStyle(hwnd) & WS_VISIBLE)) {
        ShowWindow(hwnd, true);
        changed = true;
    }
    // With both SWP_SHOW and SWP_HIDE set the window ends hidden, as this comes last.
    if ((flags & SWP_HIDE) && IsWindow(hwnd) && (GetWindowStyle(hwnd) & WS_VISIBLE)) {
        ShowWindow(hwnd, false);
        changed = true;
    }
    if ((awp & AWP_ACTIVATE) && IsWindow(hwnd)) SetActiveWindow(hwnd);
    if ((awp & AWP_DEACTIVATE) && S().active == hwnd) SetActiveWindow(0);
    // The message reports the record as it stands now, since the steps above may have sent
    // messages that changed it further.
    if (changed && IsWindow(hwnd)) {
        WindowPos now;
        QueryWindowPos(hwnd, &now);
        SendMsg(hwnd, WM_WINDOWPOSCHANGED, MParam(&now), 0);
    }
    return IsWindow(hwnd);
}

bool QueryWindowPos(Hwnd hwnd, WindowPos* out) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    uint32_t state = (w->style & WS_MINIMIZED)   ? SWP_MINIMIZE
                     : (w->style & WS_MAXIMIZED) ? SWP_MAXIMIZE
                                                 : 0;
    *out = {w->x, w->y, w->cx, w->cy, hwnd, state, 0};
    return true;
}

bool QueryWindowRect(Hwnd hwnd, Rect* out) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    *out = {0, 0, w->cx, w->cy};
    return true;
}

bool ShowWindow(Hwnd hwnd, bool show) {
    WindowRec* w = FindWindow(hwnd);
    if (!w || hwnd == kDesktop) return false;
    if (bool(w->style & WS_VISIBLE) == show) return true;
    // ExposeInParent looks at WS_VISIBLE, so it has to run before the bit is cleared.
    if (!show) ExposeInParent(*w);
    w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
    TreeChanged();
    SendMsg(hwnd, WM_SHOW, show ? 1 : 0, 0);
    if (show && IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, true);
    return true;
}

bool EnableWindow(Hwnd hwnd, bool enable) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    // Equal values mean a change is due: a disabled window being enabled, or an enabled one being
    // disabled.
    if (bool(w->style & WS_DISABLED) != enable) return true;
    w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    if (!enable && S().capture == hwnd) S().capture = 0;
    SendMsg(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return true;
}

bool IsWindowEnabled(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    return w && !(w->style & WS_DISABLED);
}

bool TakesInput(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    while (w->hwnd != kDesktop) {
        if (w->style & WS_DISABLED) return false;
        w = FindWindow(w->parent);
        if (!w) return false;  // detached while being destroyed
    }
    return true;
}

Hwnd ModalHolderOf(Hwnd top) {
    // An owner chain is short (a box over a form over the main window); the bound keeps a
    // cycle of owners from looping.
    constexpr int kMaxOwnerSteps = 16;
    // Each step goes from an owner to the top-level window around it, since the owner may be a
    // control. If C is owned by a window inside B, and B by A, then C reaches A in two steps.
    const auto owned_by_top = [top](const WindowRec* w) {
        for (int step = 0; w && step < kMaxOwnerSteps; ++step) {
            const Hwnd ownerTop = TopLevelOf(w->owner);
            if (!ownerTop || ownerTop == w->hwnd) return false;
            if (ownerTop == top) return true;
            w = FindWindow(ownerTop);
        }
        return false;
    };
    const WindowRec* desktop = FindWindow(kDesktop);
    if (!top || !desktop) return 0;
    // TakesInput passes over a disabled frame, such as one waiting for a box of its own.
    for (Hwnd h : desktop->children) {  // topmost first
        const WindowRec* w = FindWindow(h);
        if (h != top && w && !w->destroying && w->cls->name == kFrameClass &&
            IsWindowVisible(h) && TakesInput(h) && owned_by_top(w))
            return h;
    }
    return 0;
}

// Needs the visible bit on the window and on every ancestor below the desktop; being covered by
// other windows makes no difference.
bool IsWindowVisible(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    while (w->hwnd != kDesktop) {
        if (!(w->style & WS_VISIBLE)) return false;
        w = FindWindow(w->parent);
        if (!w) return false;  // detached while being destroyed
    }
    return true;
}

bool MapWindowPoints(Hwnd from, Hwnd to, Point* points, int32_t count) {
    auto origin = [](Hwnd h, Point* o) {
        WindowRec* w = FindWindow(h ? h : kDesktop);
        if (!w) return false;
        Rect r = DesktopRectOf(*w);
        *o = {r.left, r.bottom};
        return true;
    };
    // A point (15, 10) in a window at (100, 50) becomes (5, 5) in one at (110, 55). If either
    // window is missing, no point is touched.
    Point a, b;
    if (!origin(from, &a) || !origin(to, &b)) return false;
    for (int32_t i = 0; i < count; ++i) {
        points[i].x = ClampCoord(int64_t(ClampCoord(points[i].x)) + a.x - b.x);
        points[i].y = ClampCoord(int64_t(ClampCoord(points[i].y)) + a.y - b.y);
    }
    return true;
}

Hwnd WindowFromPoint(Hwnd parent, Point p, bool children) {
    WindowRec* w = FindWindow(parent ? parent : kDesktop);
    p = ClampPoint(p);
    if (!w || !Rect{0, 0, w->cx, w->cy}.Contains(p)) return 0;
    // The first hit in z-order wins, disabled or not. Inside the parent but on no child, the
    // parent itself is the answer; outside it the answer is 0.
    for (Hwnd k : w->children) {
        WindowRec* c = FindWindow(k);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        Point local{p.x - c->x, p.y - c->y};
        if (!Rect{0, 0, c->cx, c->cy}.Contains(local)) continue;
        if (!children) return k;
        Hwnd deeper = WindowFromPoint(k, local, true);
        return deeper ? deeper : k;
    }
    return w->hwnd;
}

bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool children) {
    WindowRec* w = FindWindow(hwnd ? hwnd : kDesktop);
    if (!w) return false;
    return InvalidateRegion(w->hwnd, Region(rect ? ClampRect(*rect) : Rect{0, 0, w->cx, w->cy}),
                            children);
}

bool InvalidateRegion(Hwnd hwnd, const Region& region, bool children) {
    WindowRec* w = FindWindow(hwnd ? hwnd : kDesktop);
    if (!w) return false;
    // Nothing needs recording for a hidden window: ShowWindow invalidates it whole when it
    // appears.
    if (!IsWindowVisible(w->hwnd)) return true;
    AddUpdate(w->hwnd, region, children);
    SyncPaintIfAsked(w->hwnd);
    return true;
}

bool ValidateRect(Hwnd hwnd, const Rect* rect, bool children) {
    if (!FindWindow(hwnd)) return false;
    Rect clamped = rect ? ClampRect(*rect) : Rect{};
    RemoveUpdate(hwnd, rect ? &clamped : nullptr, children);
    return true;
}

bool QueryUpdateRect(Hwnd hwnd, Rect* out) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    if (out) *out = w->update.Bounds();
    return !w->update.Empty();
}

bool UpdateWindow(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    if (!w->update.Empty() && IsWindowVisible(hwnd)) {
        SendMsg(hwnd, WM_PAINT, 0, 0);
        // A procedure that does not paint leaves its region; it must not be sent again here.
    }
    w = FindWindow(hwnd);
    if (!w) return true;
    // Parents paint before children. The list is copied because WM_PAINT may change it; a handle
    // that has gone meanwhile is simply not found.
    std::vector<Hwnd> kids = w->children;
    for (Hwnd k : kids) UpdateWindow(k);
    return true;
}

namespace {

// Moves the pixels that land on `dst` by (dx, dy) on `surface`, as far as both their place and
// their target lie in `visible` (all in surface coordinates); answers where pixels landed. What
// it changes is marked for presenting (the surface's (0, 0) lies at `shown` on the desktop).
Region ShiftPixels(Surface& surface, const Rect& dst, int32_t dx, int32_t dy,
                   const Region& visible, Point shown) {
    Region movable(dst.Offset(-dx, -dy));
    movable.Intersect(visible);
    // The source pixels are copied out first: source and target overlap.
    Rect from = movable.Bounds();
    Surface copy = surface.Extract(from);
    Region done;
    for (const Rect& r : movable.Rects()) {
        // With visible and source both {0, 0, 100, 50} and dx = 10, the target {10, 0, 110, 50} is
        // cut to {10, 0, 100, 50}.
        Region target(r.Offset(dx, dy));
        target.Intersect(visible);
        for (const Rect& t : target.Rects()) {
            // Back to the source and then into copy, whose (0, 0) is the corner of from: t.left =
            // 35, dx = 10 and from.left = 20 give column 5.
            surface.CopyFrom(copy, t.Offset(-dx - from.left, -dy - from.bottom),
                             {t.left, t.bottom});
            done.Add(t);
            MarkDirty(t.Offset(shown.x, shown.y));
        }
    }
    return done;
}

}  // namespace

bool ScrollWindow(Hwnd hwnd, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return false;
    Rect all{0, 0, w->cx, w->cy};
    Rect src = scroll ? ClampRect(*scroll).Intersect(all) : all;
    Rect lim = clip ? ClampRect(*clip).Intersect(all) : all;
    // A shift past the window's size moves nothing into view; beyond that its size is moot.
    dx = ClampCoord(dx);
    dy = ClampCoord(dy);
    Rect dst = src.Offset(dx, dy).Intersect(lim);
    // Only pixels that are really on the screen may be moved; the rest is repainted.
    Rect origin = DesktopRectOf(*w);
    // Visible children are cut out of the region, so their pixels stay and their area is left for
    // repainting.
    Region done = ShiftPixels(S().desktop, dst.Offset(origin.left, origin.bottom), dx, dy,
                              VisibleRegion(hwnd, true), {0, 0});
    // The layer's pixels move as well, also where other top-level windows cover them.
    Hwnd top = TopLevelOf(hwnd);
    // What lands here is not added to done, which covers the desktop only; parts hidden there are
    // still repainted.
    if (Surface* layer = LayerOf(top)) {
        Rect at = DesktopRectOf(*FindWindow(top));
        Region inLayer = VisibleRegion(hwnd, true, true);
        inLayer.Offset(-at.left, -at.bottom);
        ShiftPixels(*layer, dst.Offset(origin.left - at.left, origin.bottom - at.bottom), dx, dy,
                    inLayer, {at.left, at.bottom});
    }
    // Update regions move with the pixels.
    Region moved = w->update;
    // moved was copied before the subtraction below, as src and dst may overlap.
    moved.Intersect(src);
    w->update.Subtract(dst);
    moved.Offset(dx, dy);
    moved.Intersect(lim);
    w->update.Add(moved);
    // In a fully visible 100 by 100 window without children and with dy = 10, dst and done are {0,
    // 10, 100, 100}, which leaves the bottom strip {0, 0, 100, 10} to paint.
    Region invalid(src);
    invalid.Add(dst);
    invalid.Intersect(lim);
    done.Offset(-origin.left, -origin.bottom);
    invalid.Subtract(done);
    if (!invalid.Empty()) InvalidateRegion(hwnd, invalid, true);
    return true;
}

}  // namespace winsys
