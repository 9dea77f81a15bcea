/*
 * Keeps a by-name table of window classes, registers them with the window system and creates
 * windows from them. Registration stores a class's real procedure in the table and gives the
 * window system CommonWindowProc instead, which looks the real one up and installs it on
 * WM_CREATE. CreateStdWindow then slides CommonSubclassProc in front and keeps the real procedure
 * in a window word; messages the real procedure leaves alone can end in BaseDefWindowProc.
 * ComputeWindowWordSizes has to run before the first registration, because the word offsets it
 * sets go into the registered class size. The table, the creation slots and the message hook are
 * process-wide and have no locking.
 */
#include "desktop/frontend/windows/window_classes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/chars.h"
#include "common/suballoc.h"
#include "desktop/frontend/input/mouse_routing.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_state.h"
#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

WindowWords g_window_words;
WindowCreation g_window_creation;

namespace {

// ChainOf reduces a name to an index below this number, so the array size and the modulo have to
// stay the same constant.
constexpr size_t kChains = 100;
using Chain = std::vector<std::unique_ptr<WindowClassEntry>>;
// The front end's class registry. `chains`: 100 chains, a name's chain the sum of its bytes
// modulo 100, made at the first registration; entries are never removed (until
// ResetWindowClassRegistry), so pointers to them stay valid. `message_hook` sees every message
// GetMessageWithHook takes. `layer_registrations`: the classes of the layers above, each added
// once at program start; ResetWindowClassRegistry keeps them, so a restarted window system
// registers them again.
struct WindowClassRegistry {
    std::unique_ptr<std::array<Chain, kChains>> chains;
    MessageHook message_hook = nullptr;
    std::vector<ClassRegistration> layer_registrations;
};
WindowClassRegistry g_class_registry;

// The cast to uint8_t keeps bytes above 127 from being added as negative numbers where char is
// signed. "AB" gives 65 + 66 = 131, so chain 31; "BA" lands in the same chain, which is why
// FindWindowClass still compares the full name.
size_t ChainOf(std::string_view name) {
    uint32_t sum = 0;
    for (char c : name) sum += uint8_t(c);
    return sum % kChains;
}

// An empty name is tested first because name[0] may not be read on an empty view.
bool IsBuiltinClassName(std::string_view name) {
    return !name.empty() && name[0] == '#';
}

// Layer words.
void SetMenuInitDone(winsys::Hwnd w, uint32_t v) {
    // The flag lives in the client's words, not the frame's: 0 lets the next WM_INITMENU through
    // CommonSubclassProc, 1 holds back the ones after it.
    SetWindowWord32(w, g_window_words.layer_offset + kMenuInitDoneWord, v);
}
uint32_t MenuInitDone(winsys::Hwnd w) {
    return GetWindowWord32(w, g_window_words.layer_offset + kMenuInitDoneWord);
}

// Asks the window system whether the class exists instead of keeping a flag here, so a restarted
// window system gets the class again. The class size is taken from layer_offset, which must
// already be computed.
void RegisterCtlFrameOnce() {
    winsys::ClassInfo info;
    if (!winsys::QueryClassInfo("ctlframe", &info))
        winsys::RegisterClass("ctlframe", CtlFrameWindowProc, 0,
                              g_window_words.layer_offset + kLayerWordBytes);
}

// Shared end of both registration calls. The entry is put in the table before the window system
// learns the class, so CommonWindowProc can find it from the first message on. If memory for the
// table or the entry runs out, the class is still registered, and its windows then get the window
// system's default handling. Answers 1 when the window system accepts the class, 0 when it
// refuses.
int StoreAndRegister(std::string_view name, winsys::WindowProc realProc, uint32_t wordBytes,
                     uint32_t classStyle, uint32_t pmStyle) {
    RegisterCtlFrameOnce();
    if (!g_class_registry.chains)
        g_class_registry.chains.reset(new (std::nothrow) std::array<Chain, kChains>());
    if (g_class_registry.chains) {
        Chain& chain = (*g_class_registry.chains)[ChainOf(name)];
        auto entry = std::unique_ptr<WindowClassEntry>(new (std::nothrow) WindowClassEntry);
        if (entry) {
            entry->name = std::string(name);
            entry->realProc = realProc;
            entry->classStyle = classStyle;
            entry->wordBytes = wordBytes;
            // Inserting at the front shifts only the owning pointers in the vector; the entries
            // themselves stay at their addresses, so pointers handed out by FindWindowClass
            // survive later registrations.
            chain.insert(chain.begin(), std::move(entry));  // a newer entry hides an older one
        }
    }
    return winsys::RegisterClass(name, CommonWindowProc, pmStyle,
                                 g_window_words.layer_offset + kLayerWordBytes)
               ? 1
               : 0;
}

// Frees the window's class-private space and its state, if it has them.
void FreePrivateState(winsys::Hwnd w) {
    // The state was built by placement new in pool memory, so it is taken down in three steps: its
    // presentation space, its destructor, then the block. Clearing the window word last makes a
    // second call do nothing, which matters because both a refused WM_CREATE and WM_DESTROY lead
    // here.
    PaintState* state = PrivateStateOf(w);
    if (!state) return;
    DestroyPrivatePS(state);
    state->~PaintState();
    PoolFree(state);
    winsys::SetWindowPtr(w, g_window_words.layer_offset + kPrivateStateWord, 0);
}

// Counts 0 and the desktop as top-level too, so callers can pass the result of a parent or owner
// query without checking it first.
bool IsTopLevel(winsys::Hwnd w) {
    return w == 0 || w == winsys::kDesktop || winsys::GetParent(w) == 0;
}

// Keyboard access to the menus; answers true when the key was taken.
bool MenuKey(winsys::Hwnd hwnd, winsys::MParam mp1, winsys::MParam mp2, winsys::MResult* result) {
    // The low word of mp1 holds the key flags; mp2 carries the character in its low word and the
    // virtual key in its high word.
    uint16_t flags = winsys::LowWord(mp1);
    uint16_t ch = winsys::LowWord(mp2);
    uint16_t vk = winsys::HighWord(mp2);
    bool up = flags & winsys::KC_KEYUP;
    bool vkey = flags & winsys::KC_VIRTUALKEY;
    uint16_t mods = flags & (winsys::KC_SHIFT | winsys::KC_CTRL | winsys::KC_ALT);
    winsys::Hwnd top = TopLevelAncestor(hwnd);
    winsys::Hwnd menu = winsys::WindowFromId(top, winsys::FID_MENU);
    winsys::Hwnd sysMenu = winsys::WindowFromId(top, winsys::FID_SYSMENU);
    winsys::Hwnd client = winsys::WindowFromId(top, winsys::FID_CLIENT);
    *result = 0;
    // Alt opens the menu on release, and only if no other key was pressed in between (KC_LONEKEY);
    // otherwise Alt+F would also trigger it. F10 acts on the press and only without Shift, Ctrl or
    // Alt.
    bool loneAlt = up && (flags & winsys::KC_LONEKEY) && vkey && vk == winsys::VK_ALT;
    bool f10 = !up && vkey && vk == winsys::VK_F10 && mods == 0;
    if (loneAlt || f10) {
        if (menu) {
            // Cleared before menu mode starts, so that the WM_INITMENU it brings reaches the
            // client's real procedure once.
            SetMenuInitDone(client, 0);
            winsys::SendMsg(menu, winsys::MM_STARTMENUMODE, 0, 0);
        } else if (sysMenu) {
            SetMenuInitDone(client, 0);
            winsys::SendMsg(sysMenu, winsys::MM_STARTMENUMODE, 1, 0);
        }
        // The key counts as taken even when the window has neither menu, so it does not go on to
        // the fallback procedure.
        return true;
    }
    // Releases other than the lone Alt end here; the shortcuts below act on the press alone.
    if (up) return false;
    bool altSpace = mods == winsys::KC_ALT && ((vkey && vk == winsys::VK_SPACE) || ch == ' ');
    bool shiftEsc = mods == winsys::KC_SHIFT && vkey && vk == winsys::VK_ESC;
    if (altSpace || shiftEsc) {
        if (sysMenu) {
            SetMenuInitDone(client, 0);
            winsys::SendMsg(sysMenu, winsys::MM_STARTMENUMODE, 1, 0);
        }
        return true;
    }
    // Alt plus a character looks for a menu bar item with that mnemonic. Without a menu bar the
    // key is swallowed; with one but no matching item it is left to the fallback procedure.
    if (mods == winsys::KC_ALT && ch != 0) {
        if (!menu) return true;
        // The pair to search for is the mnemonic mark and the upper-case character: Alt+f gives
        // "~F", which is found in "~File". A character above 255 becomes a zero byte, which cannot
        // occur in the item text because its length comes from strlen.
        const char wanted[2] = {'~', ch > 255 ? '\0' : char(UpperByte(uint8_t(ch)))};
        int32_t count = int32_t(winsys::SendMsg(menu, winsys::MM_QUERYITEMCOUNT, 0, 0));
        for (int32_t i = 0; i < count; ++i) {
            uint32_t id = uint32_t(
                winsys::SendMsg(menu, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(i), 0));
            // One byte longer than the 100 asked for and zeroed for each item, so the text stays
            // terminated and holds nothing of the previous item.
            char text[101] = {};
            winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, 100),
                            winsys::MParam(text));
            if (!FindNoCase(wanted, 2, text, int32_t(std::strlen(text)), 1)) continue;
            SetMenuInitDone(client, 0);
            // The key is replayed to the menu as a plain character: Alt is removed, KC_CHAR is
            // set, and the high word of mp1 and the whole of mp2 stay as they came.
            uint16_t f = uint16_t((flags & ~winsys::KC_ALT) | winsys::KC_CHAR);
            winsys::SendMsg(menu, winsys::WM_CHAR, (mp1 & ~winsys::MParam(0xFFFF)) | f, mp2);
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace

// Finds the widest of three built-in classes, so that the front end's words lie past the words of
// whichever of them a derived class builds on. If the widest has 12 bytes, object_offset is 12,
// layer_offset 20 and registrySize 16, and a class is registered with 20 + 24 = 44 bytes. A base
// class the window system cannot describe is passed over. Either output pointer may be null.
void ComputeWindowWordSizes(uint32_t* wordOffset, uint32_t* registrySize) {
    uint32_t largest = 0;
    for (std::string_view base :
         {winsys::kButtonClass, winsys::kScrollBarClass, winsys::kStaticClass}) {
        winsys::ClassInfo info;
        if (winsys::QueryClassInfo(base, &info)) largest = std::max(largest, info.wordBytes);
    }
    g_window_words.object_offset = largest;
    g_window_words.layer_offset = largest + 8;
    if (wordOffset) *wordOffset = g_window_words.object_offset;
    if (registrySize) *registrySize = g_window_words.object_offset + 4;
}

int RegisterWindowClass(std::string_view name, winsys::WindowProc realProc, uint32_t wordBytes,
                        uint32_t classStyle) {
    // The mask clears the top bit, kClassPrivatePS, which is the program's own; the table entry
    // keeps the style unmasked, and CommonWindowProc reads the bit there.
    return StoreAndRegister(name, realProc, wordBytes, classStyle,
                            (classStyle | winsys::CS_MOVENOTIFY) & 0x7FFFFFFF);
}

// The base name is not used; realProc has to know its base. The mask clears 0x80000000
// (kClassPrivatePS), 0x02000000 and 0x10 from the style given to the window system, and
// CS_MOVENOTIFY is not added as it is in RegisterWindowClass.
int RegisterDerivedWindowClass(std::string_view, std::string_view name, winsys::WindowProc realProc,
                               uint32_t wordBytes, uint32_t classStyle) {
    return StoreAndRegister(name, realProc, wordBytes, classStyle, classStyle & 0x7DFFFFEF);
}

// Answers null for an unknown name, for a "#" name and before the first registration. The newest
// entry of a name is met first because entries are inserted at the front of their chain.
const WindowClassEntry* FindWindowClass(std::string_view name) {
    if (!g_class_registry.chains || IsBuiltinClassName(name)) return nullptr;
    for (const auto& e : (*g_class_registry.chains)[ChainOf(name)])
        if (e->name == name) return e.get();
    return nullptr;
}

// Adding the same function twice keeps one copy, and the functions later run in the order they
// were added.
void AddClassRegistration(ClassRegistration registration) {
    std::vector<ClassRegistration>& all = g_class_registry.layer_registrations;
    if (std::find(all.begin(), all.end(), registration) == all.end()) all.push_back(registration);
}

int RunClassRegistrations() {
    int refused = 0;
    for (ClassRegistration registration : g_class_registry.layer_registrations)
        refused += registration();
    return refused;
}

// Frees the entries, so pointers obtained earlier from FindWindowClass must not be used
// afterwards. The word offsets are left as they are.
void ResetWindowClassRegistry() {
    g_class_registry.chains.reset();
    g_window_creation.class_entry = nullptr;
    g_window_creation.data = nullptr;
    g_class_registry.message_hook = nullptr;
}

namespace {

// The plain path of CreateStdWindow: a window of an own class, or a ctlframe around one.
winsys::Hwnd CreatePlainWindow(uint32_t flags, std::string_view className, std::string_view title,
                               uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                               winsys::Hwnd parentOrOwner, uint16_t id, const void* creationObject,
                               const char* clientClass) {
    // Without kCreateWithParent the window is placed on the desktop, and parentOrOwner serves as
    // its owner.
    winsys::Hwnd parent = (flags & kCreateWithParent) ? parentOrOwner : winsys::kDesktop;
    winsys::Rect pr;
    int32_t parentHeight =
        winsys::QueryWindowRect(parentOrOwner ? parentOrOwner : winsys::kDesktop, &pr) ? pr.Height()
                                                                                       : 0;
    CtlFrameCreation record;
    std::string_view created = className;
    // With a clientClass, the window made is a ctlframe whose creation record names that class;
    // className is then not looked up and class_entry is not set on this path.
    if (clientClass) {
        record.creationObject = creationObject;
        record.className = clientClass;
        g_window_creation.data = &record;
        created = "ctlframe";
    } else {
        const WindowClassEntry* e = FindWindowClass(className);
        if (!e) return 0;
        g_window_creation.class_entry = e;
        g_window_creation.data = creationObject;
    }
    // The caller's y counts down from the top, while the window system wants the bottom edge
    // counted up from the bottom. With a height of 600, y = 10 and cy = 100, the bottom edge is at
    // 600 - 10 - 100 = 490.
    winsys::Hwnd w =
        winsys::CreateWindow(parent, created, title, style, x, parentHeight - y - cy, cx, cy,
                             parentOrOwner, winsys::HWND_TOP, id, g_window_creation.data);
    if (!w) return 0;
    // In a ctlframe it is the client that takes the common behaviour, not the light frame around
    // it.
    winsys::Hwnd target = clientClass ? winsys::WindowFromId(w, winsys::FID_CLIENT) : w;
    if (target) {
        // By now WM_CREATE has replaced CommonWindowProc with the class's real procedure, so the
        // procedure returned here is the real one. It has to be stored, since CommonSubclassProc
        // falls back to the system default while the word is null.
        winsys::WindowProc previous = winsys::SubclassWindow(target, CommonSubclassProc);
        winsys::SetWindowPtr(target, g_window_words.layer_offset + kRealProcWord,
                             reinterpret_cast<uintptr_t>(previous));
    }
    return w;
}

// The frame path of CreateStdWindow (creation flags with kCreateFrame).
winsys::Hwnd CreateStdFrameWindow(uint32_t flags, uint32_t frameFlags,
                                  const WindowClassEntry* entry, std::string_view title,
                                  uint32_t style, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                  winsys::Hwnd parentOrOwner, uint16_t id) {
    winsys::Hwnd parent = (flags & kCreateWithParent) ? parentOrOwner : winsys::kDesktop;
    uint32_t fcf = frameFlags | winsys::FCF_NOBYTEALIGN | winsys::FCF_NOMOVEWITHOWNER;
    if (flags & kCreateDlgBorder) fcf |= winsys::FCF_DLGBORDER;
    if (x == kSystemPlaced) fcf |= winsys::FCF_SHELLPOSITION;
    winsys::Hwnd client = 0;
    // The frame is made hidden whatever the style says; it is subclassed, given its owner and
    // sized first, and shown by the last SetWindowPos.
    winsys::Hwnd frame = winsys::CreateStdFrame(parent, style & ~winsys::WS_VISIBLE, fcf,
                                                entry->name, title, 0, id, &client);
    if (!frame) return 0;
    // The parts, in this order; the buttons, the system menu and the scroll bars paint when
    // the message loop asks, not at once.
    if (fcf & winsys::FCF_MENU) SubclassMenuBar(frame);
    for (uint16_t part :
         {winsys::FID_MINMAX, winsys::FID_SYSMENU, winsys::FID_HORZSCROLL, winsys::FID_VERTSCROLL})
        if (winsys::Hwnd w = winsys::WindowFromId(frame, part))
            winsys::SetWindowBits(w, 0, winsys::WS_SYNCPAINT);
    if (fcf & (winsys::FCF_MINBUTTON | winsys::FCF_MAXBUTTON)) SubclassMinMax(frame);
    SubclassSysMenu(frame);
    SubclassHorzScroll(frame);
    SubclassVertScroll(frame);
    SubclassTitleBar(frame);
    if (client) {
        winsys::WindowProc previous = winsys::SubclassWindow(client, CommonSubclassProc);
        winsys::SetWindowPtr(client, g_window_words.layer_offset + kRealProcWord,
                             reinterpret_cast<uintptr_t>(previous));
        // A new client starts with the flag set, so a WM_INITMENU that no menu action announced
        // does not reach the real procedure.
        SetMenuInitDone(client, 1);
    }
    SubclassStdFrame(frame);
    // The caller's window becomes the owner first. If the resulting owner is none, the desktop or
    // a window without a parent, the application window takes its place, unless the frame is that
    // window itself.
    if (parentOrOwner) winsys::SetOwner(frame, parentOrOwner);
    if (IsTopLevel(winsys::QueryWindow(frame, winsys::Relation::kOwner)))
        if (winsys::Hwnd app = ApplicationWindow(); app && app != frame)
            winsys::SetOwner(frame, app);
    // For a system-placed frame y, cx and cy are ignored along with x. Otherwise y is turned to
    // bottom-up as in CreatePlainWindow.
    if (x != kSystemPlaced) {
        winsys::Rect pr;
        winsys::QueryWindowRect(parent, &pr);
        winsys::SetWindowPos(frame, 0, x, pr.Height() - y - cy, cx, cy,
                             winsys::SWP_MOVE | winsys::SWP_SIZE);
    }
    // A frame without WS_VISIBLE is not activated either. Hidden with kCreateMinimized leaves just
    // SWP_MINIMIZE; hidden with neither state flag leaves 0, and the call is skipped.
    uint32_t final = winsys::SWP_ACTIVATE;
    if (flags & kCreateMinimized) final |= winsys::SWP_MINIMIZE;
    if (flags & kCreateMaximized) final |= winsys::SWP_MAXIMIZE;
    if (style & winsys::WS_VISIBLE)
        final |= winsys::SWP_SHOW;
    else
        final &= ~winsys::SWP_ACTIVATE;
    if (final && winsys::IsWindow(frame))
        winsys::SetWindowPos(frame, winsys::HWND_TOP, 0, 0, 0, 0, final);
    // Positioning and showing run window procedures that may destroy the frame, so the handle is
    // checked again before it is answered.
    return winsys::IsWindow(frame) ? frame : 0;
}

}  // namespace

// The creation slots are single, not stacked. A real procedure that creates another window through
// here during its own WM_CREATE finds both slots null afterwards, so it must read them before
// that.
winsys::Hwnd CreateStdWindow(uint32_t flags, uint32_t frameFlags, std::string_view className,
                             std::string_view title, uint32_t style, int32_t x, int32_t y,
                             int32_t cx, int32_t cy, winsys::Hwnd parentOrOwner, uint16_t id,
                             const void* creationObject, const char* clientClass) {
    RegisterCtlFrameOnce();
    winsys::Hwnd made = 0;
    if (flags & kCreateFrame) {
        const WindowClassEntry* e = FindWindowClass(className);
        if (!e) return 0;
        g_window_creation.class_entry = e;
        g_window_creation.data = creationObject;
        made = CreateStdFrameWindow(flags, frameFlags, e, title, style, x, y, cx, cy,
                                    parentOrOwner, id);
    } else {
        made = CreatePlainWindow(flags, className, title, style, x, y, cx, cy, parentOrOwner, id,
                                 creationObject, clientClass);
    }
    // The slots are meaningful only while the window is being made; none of them may point at
    // the record of a creation that has ended (the ctlframe record lives on the stack).
    g_window_creation.class_entry = nullptr;
    g_window_creation.data = nullptr;
    return made;
}

winsys::MResult CommonWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    // The class's entry is found by the window's own class name: a slot left by another
    // creation (or a window made without CreateStdWindow) must not decide its procedure.
    const WindowClassEntry* entry = FindWindowClass(winsys::QueryClassName(hwnd));
    // Reached when the class has no table entry, for example because memory ran out at
    // registration.
    if (!entry) return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
    // The private state is set up before the real procedure sees WM_CREATE, so that it can already
    // draw with it. Replacing the window's procedure then takes this function out of the path of
    // later messages; the current message is still passed on by the direct call below.
    if (msg == winsys::WM_CREATE) {
        if (entry->classStyle & kClassPrivatePS) {
            SetWindowWord32(hwnd, g_window_words.layer_offset + kPrivateFlagWord, 1);
            void* block = PoolAlloc(sizeof(PaintState));
            if (!block) return 1;  // the window system then fails the creation
            auto* state = new (block) PaintState;
            winsys::SetWindowPtr(hwnd, g_window_words.layer_offset + kPrivateStateWord,
                                 reinterpret_cast<uintptr_t>(state));
            PaintContext c;
            c.state = state;
            SetUpPS(&c, 0, hwnd, true);
        } else {
            SetWindowWord32(hwnd, g_window_words.layer_offset + kPrivateFlagWord, 0);
        }
        winsys::SubclassWindow(hwnd, entry->realProc);
    }
    winsys::MResult r = entry->realProc(hwnd, msg, mp1, mp2);
    // A refused creation destroys the window before CommonSubclassProc is in front of it, so
    // its WM_DESTROY would never free the private space: free it here.
    if (msg == winsys::WM_CREATE && r != 0) FreePrivateState(hwnd);
    return r;
}

winsys::MResult CommonSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    // Null until the creation has stored the previous procedure in the window word.
    winsys::WindowProc real = RealProcOf(hwnd);
    if (!real) return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case winsys::WM_DESTROY: {
            // The real procedure goes first because it may still use the private presentation
            // space while handling WM_DESTROY. Its answer is kept across the clean-up.
            winsys::MResult r = real(hwnd, msg, mp1, mp2);
            FreePrivateState(hwnd);
            return r;
        }
        case winsys::WM_SETFOCUS:
            // The low word of mp2 tells gain from loss. Both parameters pass unchanged, so
            // BaseDefWindowProc can turn the notice back into WM_SETFOCUS for the window system.
            real(hwnd, winsys::LowWord(mp2) ? WM_FOCUS_GAINED : WM_FOCUS_LOST, mp1, mp2);
            return 0;
        case winsys::WM_INITMENU:
            // A set flag means the client has already been told for this menu action. It is set
            // before the call, so a WM_INITMENU arriving while the real procedure works is
            // answered 0 as well.
            if (MenuInitDone(hwnd)) return 0;
            SetMenuInitDone(hwnd, 1);
            return real(hwnd, msg, mp1, mp2);
        default:
            if (winsys::IsMouseMessage(msg))
                return RouteMouseMessage(hwnd, hwnd, msg, mp1, mp2, kHitClient);
            return real(hwnd, msg, mp1, mp2);
    }
}

// End of the chain for classes without a built-in base. Mouse messages stop here with 0 and do not
// reach the window system's default handling.
winsys::MResult DefaultWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2) {
    if (winsys::IsMouseMessage(msg)) return 0;
    return BaseDefWindowProc(winsys::DefWindowProc, hwnd, msg, mp1, mp2);
}

// The fallback is a parameter so that a class built on a built-in one can end in its base's
// procedure and still share the handling here.
winsys::MResult BaseDefWindowProc(winsys::WindowProc fallback, winsys::Hwnd hwnd, uint32_t msg,
                                  winsys::MParam mp1, winsys::MParam mp2) {
    switch (msg) {
        case winsys::WM_SYSCOMMAND: {
            // "Next" is handed to the client by the frame itself: a client that does not step
            // to another window ends it here rather than handing it back.
            if (winsys::LowWord(mp1) == winsys::SC_NEXTWINDOW) return 0;
            // The window system's frame procedure (not the frame's subclass, which sent the
            // command here).
            winsys::Hwnd frame = FrameOfClient(hwnd);
            if (winsys::QueryClassName(frame) == winsys::kFrameClass)
                return winsys::FrameProc(frame, msg, mp1, mp2);
            return winsys::DefWindowProc(frame, msg, mp1, mp2);
        }
        case winsys::WM_TRANSLATEACCEL:
            return 0;
        case WM_FOCUS_LOST:
        case WM_FOCUS_GAINED:
            return fallback(hwnd, winsys::WM_SETFOCUS, mp1, mp2);
        case WM_HIT_TEST:
            // The sender puts its proposed hit code in mp1; a client with no opinion hands it back
            // unchanged.
            return mp1;
        case WM_MOUSE_ACTIVATE: {
            winsys::Hwnd parent = winsys::GetParent(hwnd);
            // A client skips its own frame and asks the frame's parent. The question climbs this
            // way until a top-level window is reached, where the answer is 1, or until a procedure
            // on the way answers it itself.
            if (winsys::GetWindowId(hwnd) == winsys::FID_CLIENT) parent = winsys::GetParent(parent);
            if (IsTopLevel(parent)) return 1;
            return winsys::SendMsg(parent, msg, mp1, mp2);
        }
        case WM_SET_POINTER:
            winsys::SetPointer(winsys::QuerySysPointer(winsys::SPTR_ARROW));
            return 0;
        case winsys::WM_CHAR: {
            winsys::MResult r;
            if (MenuKey(hwnd, mp1, mp2, &r)) return r;
            return fallback(hwnd, msg, mp1, mp2);
        }
        default:
            return fallback(hwnd, msg, mp1, mp2);
    }
}

// The hook is not called when GetMsg answers false, which is how it reports WM_QUIT. It receives
// the caller's own message structure, so changes it makes are seen by the dispatch that follows;
// its return value is ignored.
bool GetMessageWithHook(winsys::QueueMessage* msg, winsys::Hwnd filter, uint32_t first,
                        uint32_t last) {
    bool result = winsys::GetMsg(msg, filter, first, last);
    if (result && g_class_registry.message_hook) g_class_registry.message_hook(0, 1, msg);
    return result;
}

// There is one slot: a new hook replaces the previous one, which is neither chained nor returned.
int SetMessageHook(int, MessageHook hook, int) {
    g_class_registry.message_hook = hook;
    return 1;
}

int ClearMessageHook(int) {
    g_class_registry.message_hook = nullptr;
    return 1;
}

intptr_t GetWindowLongCompat(winsys::Hwnd window, int index) {
    switch (index) {
        case 0:
            if (winsys::GetWindowProc(window) == CommonSubclassProc)
                return reinterpret_cast<intptr_t>(RealProcOf(window));
            return reinterpret_cast<intptr_t>(winsys::GetWindowProc(window));
        case 1:
            return winsys::GetWindowId(window);
        case 2:
            return reinterpret_cast<intptr_t>(winsys::GetWindowProc(window));
        default:
            return 0;
    }
}

// Index 0 on a window behind CommonSubclassProc changes just the stored word, so focus notices,
// mouse routing and the menu flag keep working in front of the new procedure. Index 2 replaces the
// outermost procedure, CommonSubclassProc included. Answers false for an unknown index or when the
// window system refuses.
bool SetWindowLongCompat(winsys::Hwnd window, int index, intptr_t value) {
    auto proc = reinterpret_cast<winsys::WindowProc>(value);
    switch (index) {
        case 0:
            if (winsys::GetWindowProc(window) == CommonSubclassProc)
                return winsys::SetWindowPtr(window, g_window_words.layer_offset + kRealProcWord,
                                            uintptr_t(value));
            return winsys::SubclassWindow(window, proc) != nullptr;
        case 1:
            return winsys::SetWindowId(window, uint16_t(value));
        case 2:
            return winsys::SubclassWindow(window, proc) != nullptr;
        default:
            return false;
    }
}

// 0x00012345 is held as 0x0001 at offset and 0x2345 at offset + 2, in that order whatever the
// machine's byte order. Readers and writers of these words should use this pair of functions
// together.
uint32_t GetWindowWord32(winsys::Hwnd window, uint32_t offset) {
    return (uint32_t(winsys::GetWindowUShort(window, offset)) << 16) |
           winsys::GetWindowUShort(window, offset + 2);
}

bool SetWindowWord32(winsys::Hwnd window, uint32_t offset, uint32_t value) {
    // If the high half cannot be written, the low half is not tried and the answer is false.
    return winsys::SetWindowUShort(window, offset, uint16_t(value >> 16)) &&
           winsys::SetWindowUShort(window, offset + 2, uint16_t(value));
}

winsys::MResult SetFrameIcon(winsys::Hwnd frame, uint32_t iconId) {
    // Icons are pointer handles; the stand-in's resource pointers are their ids.
    return winsys::SendMsg(frame, winsys::WM_SETICON, iconId, 0);
}

// Lets a system command act on the frame whether it arrived at the client or at the frame itself.
winsys::Hwnd FrameOfClient(winsys::Hwnd window) {
    return winsys::GetWindowId(window) == winsys::FID_CLIENT ? winsys::GetParent(window) : window;
}

winsys::WindowProc RealProcOf(winsys::Hwnd window) {
    return reinterpret_cast<winsys::WindowProc>(
        winsys::GetWindowPtr(window, g_window_words.layer_offset + kRealProcWord));
}

// Climbs until the parent is 0 or the desktop. MenuKey relies on this to find the menu bar of the
// outermost frame from a control nested deep inside it.
winsys::Hwnd TopLevelAncestor(winsys::Hwnd window) {
    winsys::Hwnd p = winsys::GetParent(window);
    while (p && p != winsys::kDesktop) {
        window = p;
        p = winsys::GetParent(window);
    }
    return window;
}

}  // namespace desktop
