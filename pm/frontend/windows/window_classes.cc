/*
 * Registers the program's window classes, creates their windows and supplies the behaviour they
 * share on top of Presentation Manager. A registration stores the class's real procedure in a
 * registry and gives the window system CommonWindowProc, which installs the real one at WM_CREATE.
 * CreateStdWindow then puts CommonSubclassProc in front and keeps the real procedure in a window
 * word. DefaultWindowProc and BaseDefWindowProc supply the shared defaults for menu keys, focus
 * and system commands. ComputeWindowWordSizes has to run before any registration, because the
 * layer's window words are addressed from LayerWordOffset.
 */
#include "pm/frontend/windows/window_classes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/chars.h"
#include "common/suballoc.h"
#include "pm/frontend/input/mouse_routing.h"
#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

uint32_t ObjectWordOffset = 0;
uint32_t LayerWordOffset = 0;
// Set with CreationData by CreateStdWindow and its helpers just before a window is made, and
// cleared afterwards; outside a creation both are null.
const WindowClassEntry* CreatingClassEntry = nullptr;
const void* CreationData = nullptr;

namespace {

// The registry: 100 chains, a name's chain the sum of its bytes modulo 100; entries are never
// removed, so pointers to them stay valid for the process.
constexpr size_t kChains = 100;
using Chain = std::vector<std::unique_ptr<WindowClassEntry>>;
std::unique_ptr<std::array<Chain, kChains>> g_registry;
MessageHook g_messageHook = nullptr;

// "ab" gives 97 + 98 = 195 and so chain 95; "ba" lands in the same chain, which is why lookups
// still compare the whole name. The cast keeps bytes above 127 from being added as negative
// numbers.
size_t ChainOf(std::string_view name) {
    uint32_t sum = 0;
    for (char c : name) sum += uint8_t(c);
    return sum % kChains;
}

// A leading '#' marks a class of the window system itself; FindWindowClass refuses such names, so
// QueryWindowClassInfo passes them on to the system.
bool IsBuiltinClassName(std::string_view name) {
    return !name.empty() && name[0] == '#';
}

// Layer words.
void SetMenuInitDone(pm::Hwnd w, uint32_t v) {
    SetWindowWord32(w, LayerWordOffset + kMenuInitDoneWord, v);
}
// Nonzero means the client has had its WM_INITMENU and CommonSubclassProc drops further ones. Code
// that starts menu mode from the keyboard sets it to 0 first, so that the next one gets through.
uint32_t MenuInitDone(pm::Hwnd w) {
    return GetWindowWord32(w, LayerWordOffset + kMenuInitDoneWord);
}

void RegisterCtlFrameOnce() {
    pm::ClassInfo info;
    // The window system is asked instead of a flag being kept, so this can be called before each
    // registration and each creation.
    if (!pm::QueryClassInfo("ctlframe", &info))
        pm::RegisterClass("ctlframe", CtlFrameWindowProc, 0, LayerWordOffset + kLayerWordBytes);
}

int StoreAndRegister(std::string_view name, pm::WindowProc realProc, uint32_t wordBytes,
                     uint32_t classStyle, uint32_t pmStyle) {
    RegisterCtlFrameOnce();
    if (!g_registry) g_registry.reset(new (std::nothrow) std::array<Chain, kChains>());
    if (g_registry) {
        Chain& chain = (*g_registry)[ChainOf(name)];
        auto entry = std::unique_ptr<WindowClassEntry>(new (std::nothrow) WindowClassEntry);
        if (entry) {
            entry->name = std::string(name);
            entry->realProc = realProc;
            // The entry keeps the style as the caller gave it, since CommonWindowProc tests it for
            // kClassPrivatePS; only the window system gets the masked pmStyle.
            entry->classStyle = classStyle;
            entry->wordBytes = wordBytes;
            chain.insert(chain.begin(), std::move(entry));  // a newer entry hides an older one
        }
    }
    // Room is reserved up to the end of the layer's words; without it the real procedure and the
    // private state could not be stored in the window.
    return pm::RegisterClass(name, CommonWindowProc, pmStyle, LayerWordOffset + kLayerWordBytes)
               ? 1
               : 0;
}

// Frees the window's class-private space and its state, if it has them.
void FreePrivateState(pm::Hwnd w) {
    PaintState* state = PrivateStateOf(w);
    if (!state) return;
    // The presentation space goes first, while the state describing it still exists. The state was
    // built by placement new in a pool block, so its destructor is called by hand and the block
    // goes back to the pool. Clearing the word makes a second call return at the null test.
    DestroyPrivatePS(state);
    state->~PaintState();
    PoolFree(state);
    pm::SetWindowPtr(w, LayerWordOffset + kPrivateStateWord, 0);
}

// The desktop and "no window" count as top level too, which lets callers that climb through
// parents or owners see that they have gone past the last real window.
bool IsTopLevel(pm::Hwnd w) {
    return w == 0 || w == pm::kDesktop || pm::GetParent(w) == 0;
}

// Keyboard access to the menus; answers true when the key was taken.
bool MenuKey(pm::Hwnd hwnd, pm::MParam mp1, pm::MParam mp2, pm::MResult* result) {
    // WM_CHAR packs its data: the low word of mp1 holds the flags, and mp2 holds the character in
    // its low word and the virtual key in its high word.
    uint16_t flags = pm::LowWord(mp1);
    uint16_t ch = pm::LowWord(mp2);
    uint16_t vk = pm::HighWord(mp2);
    bool up = flags & pm::KC_KEYUP;
    bool vkey = flags & pm::KC_VIRTUALKEY;
    uint16_t mods = flags & (pm::KC_SHIFT | pm::KC_CTRL | pm::KC_ALT);
    pm::Hwnd top = TopLevelAncestor(hwnd);
    pm::Hwnd menu = pm::WindowFromId(top, pm::FID_MENU);
    pm::Hwnd sysMenu = pm::WindowFromId(top, pm::FID_SYSMENU);
    pm::Hwnd client = pm::WindowFromId(top, pm::FID_CLIENT);
    *result = 0;
    // Alt counts only on release and only with KC_LONEKEY, that is, when no other key was pressed
    // meanwhile; otherwise every Alt combination would also open the menu. F10 acts on the press.
    bool loneAlt = up && (flags & pm::KC_LONEKEY) && vkey && vk == pm::VK_ALT;
    bool f10 = !up && vkey && vk == pm::VK_F10 && mods == 0;
    if (loneAlt || f10) {
        if (menu) {
            // Has to come before menu mode starts, or the client would miss the WM_INITMENU that
            // the start causes.
            SetMenuInitDone(client, 0);
            pm::SendMsg(menu, pm::MM_STARTMENUMODE, 0, 0);
        } else if (sysMenu) {
            SetMenuInitDone(client, 0);
            // The 1 asks for the pull-down to be opened at once; the menu bar above gets 0 and
            // only has an item selected.
            pm::SendMsg(sysMenu, pm::MM_STARTMENUMODE, 1, 0);
        }
        return true;
    }
    // Releases other than the lone Alt are left to the fallback, so a combination acts once, on
    // the press.
    if (up) return false;
    // The space is accepted as a virtual key or as a plain character, since a key message need not
    // carry both.
    bool altSpace = mods == pm::KC_ALT && ((vkey && vk == pm::VK_SPACE) || ch == ' ');
    bool shiftEsc = mods == pm::KC_SHIFT && vkey && vk == pm::VK_ESC;
    if (altSpace || shiftEsc) {
        if (sysMenu) {
            SetMenuInitDone(client, 0);
            pm::SendMsg(sysMenu, pm::MM_STARTMENUMODE, 1, 0);
        }
        return true;
    }
    if (mods == pm::KC_ALT && ch != 0) {
        if (!menu) return true;
        // A menu text marks its access key with '~', so Alt+F looks for "~F" and finds "~File",
        // and Alt+X finds "E~xit". A character above 255 becomes a zero byte, which cannot occur
        // within the strlen of a text, so nothing matches.
        const char wanted[2] = {'~', ch > 255 ? '\0' : char(UpperByte(uint8_t(ch)))};
        int32_t count = int32_t(pm::SendMsg(menu, pm::MM_QUERYITEMCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i) {
            uint32_t id = uint32_t(pm::SendMsg(menu, pm::MM_ITEMIDFROMPOSITION, pm::MParam(i), 0));
            // One byte longer than the 100 passed below and filled with zeros, so strlen finds an
            // end even if the menu writes nothing.
            char text[101] = {};
            pm::SendMsg(menu, pm::MM_QUERYITEMTEXT, pm::MakeParam(id, 100), pm::MParam(text));
            if (!FindNoCase(wanted, 2, text, int32_t(std::strlen(text)), 1)) continue;
            SetMenuInitDone(client, 0);
            // The menu is to see a plain character, so the Alt flag is removed and KC_CHAR added;
            // the upper part of mp1 is passed on unchanged.
            uint16_t f = uint16_t((flags & ~pm::KC_ALT) | pm::KC_CHAR);
            pm::SendMsg(menu, pm::WM_CHAR, (mp1 & ~pm::MParam(0xFFFF)) | f, mp2);
            return true;
        }
        // No item has this access key, so BaseDefWindowProc goes on to its fallback.
        return false;
    }
    return false;
}

}  // namespace

// Places the layer's words behind the largest window-word area among the button, scroll bar and
// static classes, so that they do not overlap those classes' own data. If the largest area is 4
// bytes, ObjectWordOffset is 4, LayerWordOffset is 12 and registrySize comes out as 8. Either
// output pointer may be null.
void ComputeWindowWordSizes(uint32_t* wordOffset, uint32_t* registrySize) {
    uint32_t largest = 0;
    for (std::string_view base : {pm::kButtonClass, pm::kScrollBarClass, pm::kStaticClass}) {
        pm::ClassInfo info;
        if (pm::QueryClassInfo(base, &info)) largest = std::max(largest, info.wordBytes);
    }
    ObjectWordOffset = largest;
    LayerWordOffset = largest + 8;
    if (wordOffset) *wordOffset = ObjectWordOffset;
    if (registrySize) *registrySize = ObjectWordOffset + 4;
}

int RegisterWindowClass(std::string_view name, pm::WindowProc realProc, uint32_t wordBytes,
                        uint32_t classStyle) {
    // CS_MOVENOTIFY is added for every class registered here, and the top bit is kept from the
    // window system.
    return StoreAndRegister(name, realProc, wordBytes, classStyle,
                            (classStyle | pm::CS_MOVENOTIFY) & 0x7FFFFFFF);
}

int RegisterDerivedWindowClass(std::string_view, std::string_view name, pm::WindowProc realProc,
                               uint32_t wordBytes, uint32_t classStyle) {
    // The mask removes bits 31, 25 and 4. The first name is not used, so nothing is looked up or
    // inherited from a base class here.
    return StoreAndRegister(name, realProc, wordBytes, classStyle, classStyle & 0x7DFFFFEF);
}

const WindowClassEntry* FindWindowClass(std::string_view name) {
    if (!g_registry || IsBuiltinClassName(name)) return nullptr;
    // New entries go to the front of the chain, so the latest registration of a name is the one
    // found.
    for (const auto& e : (*g_registry)[ChainOf(name)])
        if (e->name == name) return e.get();
    return nullptr;
}

// The program's own classes are asked first, so they hide a system class of the same name; the
// caller's out is filled from the registry entry or by the window system.
int QueryWindowClassInfo(std::string_view name, WindowClassInfo* out) {
    if (const WindowClassEntry* e = FindWindowClass(name)) {
        *out = {e->classStyle, e->realProc, e->wordBytes};
        return 1;
    }
    return pm::QueryClassInfo(name, out) ? 1 : 0;
}

namespace {

std::vector<ClassRegistration>& ClassRegistrations() {
    // Built on first use, so AddClassRegistration also works from the initialisers of static
    // objects in other files, whatever order they run in.
    static std::vector<ClassRegistration> registrations;
    return registrations;
}

}  // namespace

void AddClassRegistration(ClassRegistration registration) {
    std::vector<ClassRegistration>& all = ClassRegistrations();
    // Adding the same function twice keeps one copy, so it runs once per RunClassRegistrations.
    if (std::find(all.begin(), all.end(), registration) == all.end()) all.push_back(registration);
}

int RunClassRegistrations() {
    int refused = 0;
    // The results are summed, so each registration has to return its number of refused classes,
    // with 0 for success.
    for (ClassRegistration registration : ClassRegistrations()) refused += registration();
    return refused;
}

void ResetWindowClassRegistry() {
    // Pointers obtained from FindWindowClass end here. The list of registration functions is kept,
    // so RunClassRegistrations can fill a new registry.
    g_registry.reset();
    CreatingClassEntry = nullptr;
    CreationData = nullptr;
    g_messageHook = nullptr;
}

namespace {

// The plain path of CreateStdWindow: a window of an own class, or a ctlframe around one.
pm::Hwnd CreatePlainWindow(uint32_t flags, std::string_view className, std::string_view title,
                           uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                           pm::Hwnd parentOrOwner, uint16_t id, const void* creationObject,
                           const char* clientClass) {
    pm::Hwnd parent = (flags & kCreateWithParent) ? parentOrOwner : pm::kDesktop;
    pm::Rect pr;
    int32_t parentHeight =
        pm::QueryWindowRect(parentOrOwner ? parentOrOwner : pm::kDesktop, &pr) ? pr.Height() : 0;
    CtlFrameCreation record;
    std::string_view created = className;
    if (clientClass) {
        record.creationObject = creationObject;
        record.className = clientClass;
        // The ctlframe gets this record in place of the caller's object; it names the class of the
        // client and carries the object meant for it.
        CreationData = &record;
        created = "ctlframe";
    } else {
        const WindowClassEntry* e = FindWindowClass(className);
        if (!e) return 0;
        CreatingClassEntry = e;
        CreationData = creationObject;
    }
    // Callers measure y downward from the top, the window system upward from the bottom. With a
    // parent height of 600, y 50 and cy 100, the bottom edge goes to 450, and the top edge at 550
    // is 50 below the parent's top.
    pm::Hwnd w = pm::CreateWindow(parent, created, title, style, x, parentHeight - y - cy, cx, cy,
                                  parentOrOwner, pm::HWND_TOP, id, CreationData);
    if (!w) return 0;
    pm::Hwnd target = clientClass ? pm::WindowFromId(w, pm::FID_CLIENT) : w;
    if (target) {
        // For a class of the registry, CommonWindowProc has already installed the real procedure
        // during WM_CREATE, so the previous procedure returned here is the real one.
        // CommonSubclassProc reads it back through RealProcOf.
        pm::WindowProc previous = pm::SubclassWindow(target, CommonSubclassProc);
        pm::SetWindowPtr(target, LayerWordOffset + kRealProcWord,
                         reinterpret_cast<uintptr_t>(previous));
    }
    return w;
}

// The frame path of CreateStdWindow (creation flags with kCreateFrame).
pm::Hwnd CreateStdFrameWindow(uint32_t flags, uint32_t frameFlags, const WindowClassEntry* entry,
                              std::string_view title, uint32_t style, int32_t x, int32_t y,
                              int32_t cx, int32_t cy, pm::Hwnd parentOrOwner, uint16_t id) {
    pm::Hwnd parent = (flags & kCreateWithParent) ? parentOrOwner : pm::kDesktop;
    uint32_t fcf = frameFlags | pm::FCF_NOBYTEALIGN | pm::FCF_NOMOVEWITHOWNER;
    if (flags & kCreateDlgBorder) fcf |= pm::FCF_DLGBORDER;
    if (x == kSystemPlaced) fcf |= pm::FCF_SHELLPOSITION;
    pm::Hwnd client = 0;
    // Created without WS_VISIBLE so that nothing shows until the parts are subclassed and the
    // frame is placed; the last SetWindowPos below shows it if the caller asked for that.
    pm::Hwnd frame = pm::CreateStdFrame(parent, style & ~pm::WS_VISIBLE, fcf, entry->name, title, 0,
                                        id, &client);
    if (!frame) return 0;
    // The parts, in this order; the buttons, the system menu and the scroll bars paint when
    // the message loop asks, not at once.
    if (fcf & pm::FCF_MENU) SubclassMenuBar(frame);
    for (uint16_t part : {pm::FID_MINMAX, pm::FID_SYSMENU, pm::FID_HORZSCROLL, pm::FID_VERTSCROLL})
        if (pm::Hwnd w = pm::WindowFromId(frame, part)) pm::SetWindowBits(w, 0, pm::WS_SYNCPAINT);
    if (fcf & (pm::FCF_MINBUTTON | pm::FCF_MAXBUTTON)) SubclassMinMax(frame);
    SubclassSysMenu(frame);
    SubclassHorzScroll(frame);
    SubclassVertScroll(frame);
    SubclassTitleBar(frame);
    if (client) {
        pm::WindowProc previous = pm::SubclassWindow(client, CommonSubclassProc);
        pm::SetWindowPtr(client, LayerWordOffset + kRealProcWord,
                         reinterpret_cast<uintptr_t>(previous));
        // Starts as done, so the client sees no WM_INITMENU until a menu start clears the flag.
        SetMenuInitDone(client, 1);
    }
    SubclassStdFrame(frame);
    if (parentOrOwner) pm::SetOwner(frame, parentOrOwner);
    // A frame left without a real owner is given to the application window, unless it is that
    // window itself, which cannot own itself.
    if (IsTopLevel(pm::QueryWindow(frame, pm::Relation::kOwner)))
        if (pm::Hwnd app = ApplicationWindow(); app && app != frame) pm::SetOwner(frame, app);
    if (x != kSystemPlaced) {
        pm::Rect pr;
        pm::QueryWindowRect(parent, &pr);
        // The same turn from top-down to bottom-up coordinates as in CreatePlainWindow. A
        // system-placed frame skips this and keeps the position it was given.
        pm::SetWindowPos(frame, 0, x, pr.Height() - y - cy, cx, cy, pm::SWP_MOVE | pm::SWP_SIZE);
    }
    uint32_t final = pm::SWP_ACTIVATE;
    if (flags & kCreateMinimized) final |= pm::SWP_MINIMIZE;
    if (flags & kCreateMaximized) final |= pm::SWP_MAXIMIZE;
    if (style & pm::WS_VISIBLE)
        final |= pm::SWP_SHOW;
    else
        final &= ~pm::SWP_ACTIVATE;
    if (final && pm::IsWindow(frame)) pm::SetWindowPos(frame, pm::HWND_TOP, 0, 0, 0, 0, final);
    // Showing and activating send messages whose handlers may destroy the frame, so the handle is
    // checked again before it is returned.
    return pm::IsWindow(frame) ? frame : 0;
}

}  // namespace

pm::Hwnd CreateStdWindow(uint32_t flags, uint32_t frameFlags, std::string_view className,
                         std::string_view title, uint32_t style, int32_t x, int32_t y, int32_t cx,
                         int32_t cy, pm::Hwnd parentOrOwner, uint16_t id,
                         const void* creationObject, const char* clientClass) {
    RegisterCtlFrameOnce();
    pm::Hwnd made = 0;
    if (flags & kCreateFrame) {
        const WindowClassEntry* e = FindWindowClass(className);
        if (!e) return 0;
        CreatingClassEntry = e;
        CreationData = creationObject;
        made = CreateStdFrameWindow(flags, frameFlags, e, title, style, x, y, cx, cy,
                                    parentOrOwner, id);
    } else {
        made = CreatePlainWindow(flags, className, title, style, x, y, cx, cy, parentOrOwner, id,
                                 creationObject, clientClass);
    }
    // The slots are meaningful only while the window is being made; none of them may point at
    // the record of a creation that has ended (the ctlframe record lives on the stack).
    CreatingClassEntry = nullptr;
    CreationData = nullptr;
    return made;
}

pm::MResult CommonWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    // The class's entry is found by the window's own class name: a slot left by another
    // creation (or a window made without CreateStdWindow) must not decide its procedure.
    const WindowClassEntry* entry = FindWindowClass(pm::QueryClassName(hwnd));
    if (!entry) return pm::DefWindowProc(hwnd, msg, mp1, mp2);
    if (msg == pm::WM_CREATE) {
        if (entry->classStyle & kClassPrivatePS) {
            SetWindowWord32(hwnd, LayerWordOffset + kPrivateFlagWord, 1);
            void* block = PoolAlloc(sizeof(PaintState));
            if (!block) return 1;  // the window system then fails the creation
            auto* state = new (block) PaintState;
            // Stored before the real procedure gets WM_CREATE, so the private state can already be
            // used there, and FreePrivateState can find it if the creation is refused.
            pm::SetWindowPtr(hwnd, LayerWordOffset + kPrivateStateWord,
                             reinterpret_cast<uintptr_t>(state));
            PaintContext c;
            c.state = state;
            SetUpPS(&c, 0, hwnd, true);
        } else {
            SetWindowWord32(hwnd, LayerWordOffset + kPrivateFlagWord, 0);
        }
        // Later messages go straight to the real procedure. This one is already being delivered,
        // so it still has to be passed on by the call below.
        pm::SubclassWindow(hwnd, entry->realProc);
    }
    pm::MResult r = entry->realProc(hwnd, msg, mp1, mp2);
    // A refused creation destroys the window before CommonSubclassProc is in front of it, so
    // its WM_DESTROY would never free the private space: free it here.
    if (msg == pm::WM_CREATE && r != 0) FreePrivateState(hwnd);
    return r;
}

pm::MResult CommonSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::WindowProc real = RealProcOf(hwnd);
    // Without a stored procedure there is nothing to call, so the window falls back to the
    // system's default handling.
    if (!real) return pm::DefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case pm::WM_DESTROY: {
            // The real procedure runs first because it may still use the private presentation
            // space while it cleans up.
            pm::MResult r = real(hwnd, msg, mp1, mp2);
            FreePrivateState(hwnd);
            return r;
        }
        case pm::WM_SETFOCUS:
            // One system message becomes two: the low word of mp2 tells gain from loss, and the
            // parameters pass through unchanged so that BaseDefWindowProc can turn the message
            // back into WM_SETFOCUS.
            real(hwnd, pm::LowWord(mp2) ? WM_FOCUS_GAINED : WM_FOCUS_LOST, mp1, mp2);
            return 0;
        case pm::WM_INITMENU:
            if (MenuInitDone(hwnd)) return 0;
            // Set before the call, so a WM_INITMENU that arrives while the real procedure is still
            // working is dropped.
            SetMenuInitDone(hwnd, 1);
            return real(hwnd, msg, mp1, mp2);
        default:
            if (pm::IsMouseMessage(msg))
                return RouteMouseMessage(hwnd, hwnd, msg, mp1, mp2, kHitClient);
            return real(hwnd, msg, mp1, mp2);
    }
}

pm::MResult DefaultWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (pm::IsMouseMessage(msg)) return 0;
    return BaseDefWindowProc(pm::DefWindowProc, hwnd, msg, mp1, mp2);
}

// Handles the layer's own messages and the shared defaults, and gives the rest to fallback. A
// caller can pass another procedure than DefWindowProc, so that its window keeps that procedure's
// behaviour.
pm::MResult BaseDefWindowProc(pm::WindowProc fallback, pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1,
                              pm::MParam mp2) {
    switch (msg) {
        case pm::WM_SYSCOMMAND: {
            // "Next" is handed to the client by the frame itself: a client that does not step
            // to another window ends it here rather than handing it back.
            if (pm::LowWord(mp1) == pm::SC_NEXTWINDOW) return 0;
            // The window system's frame procedure (not the frame's subclass, which sent the
            // command here).
            pm::Hwnd frame = FrameOfClient(hwnd);
            if (pm::QueryClassName(frame) == pm::kFrameClass)
                return pm::FrameProc(frame, msg, mp1, mp2);
            return pm::DefWindowProc(frame, msg, mp1, mp2);
        }
        case pm::WM_TRANSLATEACCEL:
            return 0;
        case WM_FOCUS_LOST:
        case WM_FOCUS_GAINED:
            // WM_FOCUS_GAINED and WM_FOCUS_LOST are the layer's messages, so the fallback is given
            // the WM_SETFOCUS they were made from.
            return fallback(hwnd, pm::WM_SETFOCUS, mp1, mp2);
        case WM_HIT_TEST:
            return mp1;
        case WM_MOUSE_ACTIVATE: {
            pm::Hwnd parent = pm::GetParent(hwnd);
            // A client's parent is its own frame, so one more step leads to the window that
            // contains the frame. The question then climbs from parent to parent until one answers
            // it or the top is reached, where the answer is 1.
            if (pm::GetWindowId(hwnd) == pm::FID_CLIENT) parent = pm::GetParent(parent);
            if (IsTopLevel(parent)) return 1;
            return pm::SendMsg(parent, msg, mp1, mp2);
        }
        case WM_SET_POINTER:
            pm::SetPointer(pm::QuerySysPointer(pm::SPTR_ARROW));
            return 0;
        case pm::WM_CHAR: {
            pm::MResult r;
            if (MenuKey(hwnd, mp1, mp2, &r)) return r;
            return fallback(hwnd, msg, mp1, mp2);
        }
        default:
            return fallback(hwnd, msg, mp1, mp2);
    }
}

bool GetMessageWithHook(pm::QueueMessage* msg, pm::Hwnd filter, uint32_t first, uint32_t last) {
    bool result = pm::GetMsg(msg, filter, first, last);
    // GetMsg returns false for the quit message, so the hook is not called for it. The hook gets
    // the caller's own message structure before it is dispatched.
    if (result && g_messageHook) g_messageHook(0, 1, msg);
    return result;
}

int SetMessageHook(int, MessageHook hook, int) {
    // There is a single slot: a new hook replaces the old one, and nothing chains to or returns
    // the previous hook.
    g_messageHook = hook;
    return 1;
}

int ClearMessageHook(int) {
    g_messageHook = nullptr;
    return 1;
}

// Index 0 gives the class's real procedure even when CommonSubclassProc stands in front, index 2
// gives the procedure actually installed, and index 1 gives the window id.
intptr_t GetWindowLongCompat(pm::Hwnd window, int index) {
    switch (index) {
        case 0:
            if (pm::GetWindowProc(window) == CommonSubclassProc)
                return reinterpret_cast<intptr_t>(RealProcOf(window));
            return reinterpret_cast<intptr_t>(pm::GetWindowProc(window));
        case 1:
            return pm::GetWindowId(window);
        case 2:
            return reinterpret_cast<intptr_t>(pm::GetWindowProc(window));
        default:
            return 0;
    }
}

bool SetWindowLongCompat(pm::Hwnd window, int index, intptr_t value) {
    auto proc = reinterpret_cast<pm::WindowProc>(value);
    switch (index) {
        case 0:
            if (pm::GetWindowProc(window) == CommonSubclassProc)
                return pm::SetWindowPtr(window, LayerWordOffset + kRealProcWord, uintptr_t(value));
            return pm::SubclassWindow(window, proc) != nullptr;
        case 1:
            return pm::SetWindowId(window, uint16_t(value));
        case 2:
            return pm::SubclassWindow(window, proc) != nullptr;
        default:
            return false;
    }
}

pm::Hwnd GetRelatedWindow(pm::Hwnd window, int relation) {
    switch (relation) {
        case 2:
            return pm::QueryWindow(window, pm::Relation::kNext);
        case 3:
            return pm::QueryWindow(window, pm::Relation::kPrev);
        case 4:
            return pm::QueryWindow(window, pm::Relation::kOwner);
        case 5:
            return pm::QueryWindow(window, pm::Relation::kTop);
        default:
            return 0;
    }
}

// The high half is at offset and the low half 2 bytes further, matching SetWindowWord32:
// 0x00010002 is stored as 1, then 2. Reading such a value in one piece on a little-endian machine
// would swap the halves.
uint32_t GetWindowWord32(pm::Hwnd window, uint32_t offset) {
    return (uint32_t(pm::GetWindowUShort(window, offset)) << 16) |
           pm::GetWindowUShort(window, offset + 2);
}

bool SetWindowWord32(pm::Hwnd window, uint32_t offset, uint32_t value) {
    return pm::SetWindowUShort(window, offset, uint16_t(value >> 16)) &&
           pm::SetWindowUShort(window, offset + 2, uint16_t(value));
}

pm::MResult SendMenuKey(pm::Hwnd frame, uint16_t controlId, uint16_t character) {
    pm::Hwnd control = pm::WindowFromId(frame, controlId);
    if (!control) return 0;
    SetMenuInitDone(pm::WindowFromId(frame, pm::FID_CLIENT), 0);
    // UpperByte takes a single byte, so 'f' becomes 'F' while characters from 256 up are sent
    // unchanged.
    uint16_t upper = character < 256 ? UpperByte(uint8_t(character)) : character;
    return pm::SendMsg(control, pm::WM_CHAR, 0x00010001, upper);
}

pm::MResult SetFrameIcon(pm::Hwnd frame, uint32_t iconId) {
    // Icons are pointer handles; the stand-in's resource pointers are their ids.
    return pm::SendMsg(frame, pm::WM_SETICON, iconId, 0);
}

pm::Hwnd FrameOfClient(pm::Hwnd window) {
    // A window whose id is not FID_CLIENT is returned as it is, so a frame may be passed too.
    return pm::GetWindowId(window) == pm::FID_CLIENT ? pm::GetParent(window) : window;
}

pm::WindowProc RealProcOf(pm::Hwnd window) {
    return reinterpret_cast<pm::WindowProc>(
        pm::GetWindowPtr(window, LayerWordOffset + kRealProcWord));
}

// Climbs until the parent is the desktop or missing; a window that is already at the top is
// returned itself.
pm::Hwnd TopLevelAncestor(pm::Hwnd window) {
    pm::Hwnd p = pm::GetParent(window);
    while (p && p != pm::kDesktop) {
        window = p;
        p = pm::GetParent(window);
    }
    return window;
}
