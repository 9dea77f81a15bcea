// The numbered vocabulary of the window-system stand-in: messages, window and class styles,
// positioning flags, keyboard flags and virtual keys, relations, system values and colors.
//
// The front end's input translation and window layer are written against these numbers (mouse
// messages are a contiguous block, keyboard flags sit in the low word of a key message's first
// parameter, modifier flags in the high word of a mouse message's second parameter), so the
// numbers never move.
#pragma once

#include <cstdint>

namespace winsys {

// ---- Messages ---------------------------------------------------------------------------------
// Parameters are described as (mp1; mp2). "Window coordinates" are bottom-up in the receiver.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;      // (creation data; CreateInfo*) answer 1 fails
inline constexpr uint32_t WM_DESTROY = 0x0002;     // sent before the children are destroyed
inline constexpr uint32_t WM_ENABLE = 0x0004;      // (1 enabled / 0 disabled; 0)
inline constexpr uint32_t WM_SHOW = 0x0005;        // (1 shown / 0 hidden; 0)
inline constexpr uint32_t WM_MOVE = 0x0006;        // (0; 0)
inline constexpr uint32_t WM_SIZE = 0x0007;        // (old cx | old cy << 16; new cx | new cy << 16)
inline constexpr uint32_t WM_ACTIVATE = 0x000D;    // (1 active / 0 inactive; window)
inline constexpr uint32_t WM_SETFOCUS = 0x000F;    // (other window; 1 gaining / 0 losing)
inline constexpr uint32_t WM_COMMAND = 0x0020;     // (command id; source | pointer flag << 16)
inline constexpr uint32_t WM_SYSCOMMAND = 0x0021;  // (command id; source)
inline constexpr uint32_t WM_CLOSE = 0x0029;       // default: posts WM_QUIT
inline constexpr uint32_t WM_QUIT = 0x002A;        // ends a message loop
inline constexpr uint32_t WM_PAINT = 0x0023;       // made from update regions, never queued
inline constexpr uint32_t WM_TIMER = 0x0024;       // (timer id; 0)
inline constexpr uint32_t WM_CONTROL = 0x0030;     // (id | notify code << 16; control data)
inline constexpr uint32_t WM_INITMENU = 0x0031;    // (item id of the menu; menu window)
inline constexpr uint32_t WM_HSCROLL = 0x0032;     // (id; position | SB_* << 16)
inline constexpr uint32_t WM_VSCROLL = 0x0033;     // (id; position | SB_* << 16)
inline constexpr uint32_t WM_MENUSELECT = 0x0034;  // (item id | 1 when chosen << 16; menu) 1: post
inline constexpr uint32_t WM_MENUEND = 0x0035;     // (menu id; menu window)
inline constexpr uint32_t WM_SYSCOLORCHANGE = 0x0039;
inline constexpr uint32_t WM_SETWINDOWTEXT = 0x003A;  // (const char* text; 0), before it changes
inline constexpr uint32_t WM_TRANSLATEACCEL = 0x0046;
inline constexpr uint32_t WM_SETICON = 0x0047;  // (icon handle; 0)
// Frames.
inline constexpr uint32_t WM_FOCUSCHANGE = 0x0043;     // (other window; 1 gaining / 0 losing)
inline constexpr uint32_t WM_UPDATEFRAME = 0x0042;     // (FCF_* changed; 0) lay the parts out again
inline constexpr uint32_t WM_ADJUSTWINDOWPOS = 0x0048;  // (WindowPos*; 0) answer AWP_*
inline constexpr uint32_t WM_QUERYTRACKINFO = 0x0049;  // (TF_*; TrackInfo*) answer 1 to track
inline constexpr uint32_t WM_TRACKFRAME = 0x004A;      // (TF_*; 0) track with the pointer or keys
inline constexpr uint32_t WM_ERASEBACKGROUND = 0x004F;
inline constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0055;  // (WindowPos* new; 0) after a change
// Mouse: (pointer in window coordinates, x low / y high; hit code low | KC_SHIFT/CTRL/ALT high)
inline constexpr uint32_t WM_MOUSEMOVE = 0x0070;
inline constexpr uint32_t WM_BUTTON1DOWN = 0x0071;
inline constexpr uint32_t WM_BUTTON1UP = 0x0072;
inline constexpr uint32_t WM_BUTTON1DBLCLK = 0x0073;
inline constexpr uint32_t WM_BUTTON2DOWN = 0x0074;
inline constexpr uint32_t WM_BUTTON2UP = 0x0075;
inline constexpr uint32_t WM_BUTTON2DBLCLK = 0x0076;
inline constexpr uint32_t WM_BUTTON3DOWN = 0x0077;
inline constexpr uint32_t WM_BUTTON3UP = 0x0078;
inline constexpr uint32_t WM_BUTTON3DBLCLK = 0x0079;
// Keys: (KC flags low word, repeat count byte 2, scan code byte 3; character low, virtual key high)
inline constexpr uint32_t WM_CHAR = 0x007A;
// Menus. Items are addressed by id; "(id | 1 << 16)" searches the submenus too.
inline constexpr uint32_t MM_INSERTITEM = 0x0180;      // (const MenuItem*; const char* text) pos
inline constexpr uint32_t MM_DELETEITEM = 0x0181;      // (id | submenus << 16; 0) items left
inline constexpr uint32_t MM_QUERYITEM = 0x0182;       // (id | submenus << 16; MenuItem*) 1 found
inline constexpr uint32_t MM_SETITEM = 0x0183;         // (0 | submenus << 16; const MenuItem*)
inline constexpr uint32_t MM_QUERYITEMCOUNT = 0x0184;  // (0; 0)
inline constexpr uint32_t MM_ENDMENUMODE = 0x0185;     // (1 = dismiss; 0)
inline constexpr uint32_t MM_STARTMENUMODE = 0x0186;   // (1 = show the submenu; 0)
inline constexpr uint32_t MM_SELECTITEM = 0x0188;      // (id | submenus << 16; 1 = dismiss)
inline constexpr uint32_t MM_QUERYSELITEMID = 0x0189;  // (0; 0) highlighted id or MIT_NONE
inline constexpr uint32_t MM_QUERYITEMTEXT = 0x018B;   // (id | length << 16; char* buffer)
inline constexpr uint32_t MM_SETITEMTEXT = 0x018C;     // (id; const char* text)
inline constexpr uint32_t MM_ITEMPOSITIONFROMID = 0x018D;  // (id | submenus << 16; 0)
inline constexpr uint32_t MM_QUERYITEMATTR = 0x018E;  // (id | submenus << 16; mask) attributes
inline constexpr uint32_t MM_SETITEMATTR = 0x018F;    // (id | submenus << 16; mask | values << 16)
inline constexpr uint32_t MM_ITEMIDFROMPOSITION = 0x0190;  // (position; 0)
inline constexpr uint32_t MM_REMOVEITEM = 0x0191;  // (id | submenus << 16; 0) submenu kept
inline constexpr uint32_t MM_QUERYITEMRECT = 0x0193;  // (id | submenus << 16; Rect*) in the menu
// Scroll bars.
inline constexpr uint32_t SBM_SETSCROLLBAR = 0x01A0;  // (position; first | last << 16)
inline constexpr uint32_t SBM_SETPOS = 0x01A1;        // (position; 0)
inline constexpr uint32_t SBM_QUERYPOS = 0x01A2;      // (0; 0)
inline constexpr uint32_t SBM_QUERYRANGE = 0x01A3;    // (0; 0) first | last << 16
inline constexpr uint32_t SBM_SETTHUMBSIZE = 0x01A6;  // (visible | total << 16; 0)
// Buttons.
inline constexpr uint32_t BM_CLICK = 0x0120;
inline constexpr uint32_t WM_USER = 0x1000;

// Message range helpers.
inline constexpr bool IsMouseMessage(uint32_t m) {
    return m >= WM_MOUSEMOVE && m <= WM_BUTTON3DBLCLK;
}

// ---- Window styles (high half common to all classes; low half the class's own) ---------------
inline constexpr uint32_t WS_VISIBLE = 0x80000000;
inline constexpr uint32_t WS_DISABLED = 0x40000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x20000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x10000000;
inline constexpr uint32_t WS_PARENTCLIP = 0x08000000;
inline constexpr uint32_t WS_SAVEBITS = 0x04000000;
inline constexpr uint32_t WS_SYNCPAINT = 0x02000000;
inline constexpr uint32_t WS_MINIMIZED = 0x01000000;
inline constexpr uint32_t WS_MAXIMIZED = 0x00800000;

// ---- Class styles -----------------------------------------------------------------------------
inline constexpr uint32_t CS_MOVENOTIFY = 0x00000001;
inline constexpr uint32_t CS_SIZEREDRAW = 0x00000004;
inline constexpr uint32_t CS_PUBLIC = 0x00000010;
inline constexpr uint32_t CS_CLIPCHILDREN = 0x20000000;
inline constexpr uint32_t CS_CLIPSIBLINGS = 0x10000000;
inline constexpr uint32_t CS_SAVEBITS = 0x04000000;
inline constexpr uint32_t CS_SYNCPAINT = 0x02000000;

// ---- Positioning ------------------------------------------------------------------------------
inline constexpr uint32_t SWP_SIZE = 0x0001;
inline constexpr uint32_t SWP_MOVE = 0x0002;
inline constexpr uint32_t SWP_ZORDER = 0x0004;
inline constexpr uint32_t SWP_SHOW = 0x0008;
inline constexpr uint32_t SWP_HIDE = 0x0010;
inline constexpr uint32_t SWP_NOREDRAW = 0x0020;
inline constexpr uint32_t SWP_ACTIVATE = 0x0080;
inline constexpr uint32_t SWP_DEACTIVATE = 0x0100;
inline constexpr uint32_t SWP_MINIMIZE = 0x0400;
inline constexpr uint32_t SWP_MAXIMIZE = 0x0800;
inline constexpr uint32_t SWP_RESTORE = 0x1000;
// Special "behind" windows of positioning and creation.
inline constexpr uint32_t HWND_TOP = 3;
inline constexpr uint32_t HWND_BOTTOM = 4;

// Answers to WM_ADJUSTWINDOWPOS.
inline constexpr uint32_t AWP_MINIMIZED = 0x00010000;
inline constexpr uint32_t AWP_MAXIMIZED = 0x00020000;
inline constexpr uint32_t AWP_RESTORED = 0x00040000;
inline constexpr uint32_t AWP_ACTIVATE = 0x00080000;
inline constexpr uint32_t AWP_DEACTIVATE = 0x00100000;

// Frame-control flags: the parts a frame is made with.
inline constexpr uint32_t FCF_TITLEBAR = 0x0001;
inline constexpr uint32_t FCF_SYSMENU = 0x0002;
inline constexpr uint32_t FCF_MENU = 0x0004;
inline constexpr uint32_t FCF_SIZEBORDER = 0x0008;
inline constexpr uint32_t FCF_MINBUTTON = 0x0010;
inline constexpr uint32_t FCF_MAXBUTTON = 0x0020;
inline constexpr uint32_t FCF_MINMAX = 0x0030;
inline constexpr uint32_t FCF_VERTSCROLL = 0x0040;
inline constexpr uint32_t FCF_HORZSCROLL = 0x0080;
inline constexpr uint32_t FCF_DLGBORDER = 0x0100;
inline constexpr uint32_t FCF_BORDER = 0x0200;
inline constexpr uint32_t FCF_SHELLPOSITION = 0x0400;
inline constexpr uint32_t FCF_TASKLIST = 0x0800;
inline constexpr uint32_t FCF_NOBYTEALIGN = 0x1000;
inline constexpr uint32_t FCF_NOMOVEWITHOWNER = 0x2000;

// System commands (WM_SYSCOMMAND mp1).
inline constexpr uint16_t SC_SIZE = 0x8000;
inline constexpr uint16_t SC_MOVE = 0x8001;
inline constexpr uint16_t SC_MINIMIZE = 0x8002;
inline constexpr uint16_t SC_MAXIMIZE = 0x8003;
inline constexpr uint16_t SC_CLOSE = 0x8004;
inline constexpr uint16_t SC_NEXT = 0x8005;
inline constexpr uint16_t SC_APPMENU = 0x8006;
inline constexpr uint16_t SC_SYSMENU = 0x8007;
inline constexpr uint16_t SC_RESTORE = 0x8008;
inline constexpr uint16_t SC_NEXTFRAME = 0x8009;
inline constexpr uint16_t SC_NEXTWINDOW = 0x8010;
// Sources of WM_COMMAND and WM_SYSCOMMAND (mp2 low word).
inline constexpr uint16_t CMDSRC_PUSHBUTTON = 1;
inline constexpr uint16_t CMDSRC_MENU = 2;
inline constexpr uint16_t CMDSRC_ACCELERATOR = 3;
inline constexpr uint16_t CMDSRC_OTHER = 0;

// Tracking flags (WM_TRACKFRAME, WM_QUERYTRACKINFO).
inline constexpr uint32_t TF_LEFT = 0x0001;
inline constexpr uint32_t TF_TOP = 0x0002;
inline constexpr uint32_t TF_RIGHT = 0x0004;
inline constexpr uint32_t TF_BOTTOM = 0x0008;
inline constexpr uint32_t TF_MOVE = 0x000F;
inline constexpr uint32_t TF_SETPOINTERPOS = 0x0010;
inline constexpr uint32_t TF_GRID = 0x0020;
inline constexpr uint32_t TF_ALLINBOUNDARY = 0x0080;
inline constexpr uint32_t TF_KEYBOARD = 0x0100;

// Menu styles (window style low half) and item styles and attributes.
inline constexpr uint32_t MS_ACTIONBAR = 0x0001;
inline constexpr uint16_t MIS_TEXT = 0x0001;
inline constexpr uint16_t MIS_BITMAP = 0x0002;
inline constexpr uint16_t MIS_SEPARATOR = 0x0004;
inline constexpr uint16_t MIS_SUBMENU = 0x0010;
inline constexpr uint16_t MIS_SYSCOMMAND = 0x0040;
inline constexpr uint16_t MIS_HELP = 0x0080;
inline constexpr uint16_t MIS_BUTTONSEPARATOR = 0x0200;
inline constexpr uint16_t MIA_NODISMISS = 0x0020;
inline constexpr uint16_t MIA_FRAMED = 0x1000;
inline constexpr uint16_t MIA_CHECKED = 0x2000;
inline constexpr uint16_t MIA_DISABLED = 0x4000;
inline constexpr uint16_t MIA_HILITED = 0x8000;
inline constexpr int16_t MIT_END = -1;
inline constexpr int16_t MIT_NONE = -1;
inline constexpr int16_t MIT_ERROR = -1;
inline constexpr int16_t MIT_MEMERROR = -2;

// Popup menus (PopupMenu flags).
inline constexpr uint32_t PU_POSITIONONITEM = 0x0001;
inline constexpr uint32_t PU_HCONSTRAIN = 0x0002;
inline constexpr uint32_t PU_VCONSTRAIN = 0x0004;
inline constexpr uint32_t PU_NONE = 0x0000;
inline constexpr uint32_t PU_MOUSEBUTTON1DOWN = 0x0008;
inline constexpr uint32_t PU_MOUSEBUTTON2DOWN = 0x0010;
inline constexpr uint32_t PU_MOUSEBUTTON3DOWN = 0x0018;
inline constexpr uint32_t PU_SELECTITEM = 0x0020;
inline constexpr uint32_t PU_MOUSEBUTTON1 = 0x0040;
inline constexpr uint32_t PU_MOUSEBUTTON2 = 0x0080;
inline constexpr uint32_t PU_MOUSEBUTTON3 = 0x0100;
inline constexpr uint32_t PU_KEYBOARD = 0x0200;

// Scroll-bar styles and notifications (the high word of WM_HSCROLL / WM_VSCROLL mp2).
inline constexpr uint32_t SBS_HORZ = 0x0000;
inline constexpr uint32_t SBS_VERT = 0x0001;
inline constexpr uint32_t SBS_AUTOSIZE = 0x2000;
inline constexpr uint16_t SB_LINEUP = 1;
inline constexpr uint16_t SB_LINELEFT = 1;
inline constexpr uint16_t SB_LINEDOWN = 2;
inline constexpr uint16_t SB_LINERIGHT = 2;
inline constexpr uint16_t SB_PAGEUP = 3;
inline constexpr uint16_t SB_PAGELEFT = 3;
inline constexpr uint16_t SB_PAGEDOWN = 4;
inline constexpr uint16_t SB_PAGERIGHT = 4;
inline constexpr uint16_t SB_SLIDERTRACK = 5;
inline constexpr uint16_t SB_SLIDERPOSITION = 6;
inline constexpr uint16_t SB_ENDSCROLL = 7;

// Push buttons.
inline constexpr uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr uint32_t BS_DEFAULT = 0x0400;

// Message boxes: buttons (low 4 bits), icons, default button, modality; answers MBID_*.
inline constexpr uint32_t MB_OK = 0x0000;
inline constexpr uint32_t MB_OKCANCEL = 0x0001;
inline constexpr uint32_t MB_RETRYCANCEL = 0x0002;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x0003;
inline constexpr uint32_t MB_YESNO = 0x0004;
inline constexpr uint32_t MB_YESNOCANCEL = 0x0005;
inline constexpr uint32_t MB_CANCEL = 0x0006;
inline constexpr uint32_t MB_ENTER = 0x0007;
// The questions before unsaved work is closed: Save (MBID_YES), Discard (MBID_NO), Cancel.
inline constexpr uint32_t MB_SAVEDISCARDCANCEL = 0x0008;
inline constexpr uint32_t MB_SAVEALLDISCARDCANCEL = 0x0009;
// A question asked for each of many places: Yes, No, All (this one and the rest), Cancel.
inline constexpr uint32_t MB_YESNOALLCANCEL = 0x000A;
inline constexpr uint32_t MB_ICONQUESTION = 0x0010;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x0020;
inline constexpr uint32_t MB_ICONASTERISK = 0x0030;
inline constexpr uint32_t MB_ICONHAND = 0x0040;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x0100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x0200;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr uint32_t MB_MOVEABLE = 0x4000;
inline constexpr uint16_t MBID_OK = 1;
inline constexpr uint16_t MBID_CANCEL = 2;
inline constexpr uint16_t MBID_ABORT = 3;
inline constexpr uint16_t MBID_RETRY = 4;
inline constexpr uint16_t MBID_IGNORE = 5;
inline constexpr uint16_t MBID_YES = 6;
inline constexpr uint16_t MBID_NO = 7;
inline constexpr uint16_t MBID_ALL = 8;
inline constexpr uint16_t MBID_ENTER = 9;
inline constexpr uint16_t MBID_ERROR = 0xFFFF;

// Presentation parameters (SetPresParam ids).
inline constexpr uint32_t PP_FONTNAMESIZE = 15;  // "points.face" with its terminating zero

// Ids of a frame's parts (children of the frame window).
inline constexpr uint16_t FID_SYSMENU = 0x8002;
inline constexpr uint16_t FID_TITLEBAR = 0x8003;
inline constexpr uint16_t FID_MINMAX = 0x8004;
inline constexpr uint16_t FID_MENU = 0x8005;
inline constexpr uint16_t FID_VERTSCROLL = 0x8006;
inline constexpr uint16_t FID_HORZSCROLL = 0x8007;
inline constexpr uint16_t FID_CLIENT = 0x8008;

// Relations for QueryWindow.
enum class Relation { kNext, kPrev, kTop, kBottom, kOwner, kParent };

// ---- Keyboard ---------------------------------------------------------------------------------
inline constexpr uint16_t KC_CHAR = 0x0001;
inline constexpr uint16_t KC_VIRTUALKEY = 0x0002;
inline constexpr uint16_t KC_SCANCODE = 0x0004;
inline constexpr uint16_t KC_SHIFT = 0x0008;
inline constexpr uint16_t KC_CTRL = 0x0010;
inline constexpr uint16_t KC_ALT = 0x0020;
inline constexpr uint16_t KC_KEYUP = 0x0040;
inline constexpr uint16_t KC_PREVDOWN = 0x0080;
inline constexpr uint16_t KC_LONEKEY = 0x0100;
inline constexpr uint16_t KC_DEADKEY = 0x0200;
inline constexpr uint16_t KC_COMPOSITE = 0x0400;
inline constexpr uint16_t KC_INVALIDCOMP = 0x0800;

// Virtual keys.
inline constexpr uint16_t VK_BUTTON1 = 0x01;
inline constexpr uint16_t VK_BUTTON2 = 0x02;
inline constexpr uint16_t VK_BUTTON3 = 0x03;
inline constexpr uint16_t VK_BREAK = 0x04;
inline constexpr uint16_t VK_BACKSPACE = 0x05;
inline constexpr uint16_t VK_TAB = 0x06;
inline constexpr uint16_t VK_BACKTAB = 0x07;
inline constexpr uint16_t VK_NEWLINE = 0x08;
inline constexpr uint16_t VK_SHIFT = 0x09;
inline constexpr uint16_t VK_CTRL = 0x0A;
inline constexpr uint16_t VK_ALT = 0x0B;
inline constexpr uint16_t VK_ALTGRAF = 0x0C;
inline constexpr uint16_t VK_PAUSE = 0x0D;
inline constexpr uint16_t VK_CAPSLOCK = 0x0E;
inline constexpr uint16_t VK_ESC = 0x0F;
inline constexpr uint16_t VK_SPACE = 0x10;
inline constexpr uint16_t VK_PAGEUP = 0x11;
inline constexpr uint16_t VK_PAGEDOWN = 0x12;
inline constexpr uint16_t VK_END = 0x13;
inline constexpr uint16_t VK_HOME = 0x14;
inline constexpr uint16_t VK_LEFT = 0x15;
inline constexpr uint16_t VK_UP = 0x16;
inline constexpr uint16_t VK_RIGHT = 0x17;
inline constexpr uint16_t VK_DOWN = 0x18;
inline constexpr uint16_t VK_PRINTSCRN = 0x19;
inline constexpr uint16_t VK_INSERT = 0x1A;
inline constexpr uint16_t VK_DELETE = 0x1B;
inline constexpr uint16_t VK_SCRLLOCK = 0x1C;
inline constexpr uint16_t VK_NUMLOCK = 0x1D;
inline constexpr uint16_t VK_ENTER = 0x1E;
inline constexpr uint16_t VK_SYSRQ = 0x1F;
inline constexpr uint16_t VK_F1 = 0x20;  // VK_F1 + n - 1 is function key n, up to 24
inline constexpr uint16_t VK_F10 = 0x29;
inline constexpr uint16_t VK_F24 = 0x37;
inline constexpr uint16_t kVirtualKeyCount = 0x38;

// Answers of key-state queries.
inline constexpr uint16_t kKeyDown = 0x8000;
inline constexpr uint16_t kKeyToggled = 0x0001;

// ---- System values ----------------------------------------------------------------------------
enum SysValue : int32_t {
    SV_SWAPBUTTON,
    SV_DBLCLKTIME,
    SV_CXDBLCLK,
    SV_CYDBLCLK,
    SV_CXSIZEBORDER,
    SV_CYSIZEBORDER,
    SV_ALARM,
    SV_CURSORRATE,
    SV_CXSCREEN,
    SV_CYSCREEN,
    SV_CXVSCROLL,
    SV_CYHSCROLL,
    SV_CYVSCROLLARROW,
    SV_CXHSCROLLARROW,
    SV_CXBORDER,
    SV_CYBORDER,
    SV_CXDLGFRAME,
    SV_CYDLGFRAME,
    SV_CYTITLEBAR,
    SV_CYVSLIDER,
    SV_CXHSLIDER,
    SV_CXMINMAXBUTTON,
    SV_CYMINMAXBUTTON,
    SV_CYMENU,
    SV_CXFULLSCREEN,
    SV_CYFULLSCREEN,
    SV_CXICON,
    SV_CYICON,
    SV_CXPOINTER,
    SV_CYPOINTER,
    SV_MOUSEPRESENT,
    SV_CMOUSEBUTTONS,
    kSysValueCount
};

// ---- System colors (negative indexes; answers are RGB 0x00RRGGBB) ----------------------------
inline constexpr int32_t SYSCLR_SHADOWHILITEBGND = -50;
inline constexpr int32_t SYSCLR_SHADOWHILITEFGND = -49;
inline constexpr int32_t SYSCLR_SHADOWTEXT = -48;
inline constexpr int32_t SYSCLR_ENTRYFIELD = -47;
inline constexpr int32_t SYSCLR_MENUDISABLEDTEXT = -46;
inline constexpr int32_t SYSCLR_MENUHILITE = -45;
inline constexpr int32_t SYSCLR_MENUHILITEBGND = -44;
inline constexpr int32_t SYSCLR_PAGEBACKGROUND = -43;
inline constexpr int32_t SYSCLR_FIELDBACKGROUND = -42;
inline constexpr int32_t SYSCLR_BUTTONLIGHT = -41;
inline constexpr int32_t SYSCLR_BUTTONMIDDLE = -40;
inline constexpr int32_t SYSCLR_BUTTONDARK = -39;
inline constexpr int32_t SYSCLR_BUTTONDEFAULT = -38;
inline constexpr int32_t SYSCLR_TITLEBOTTOM = -37;
inline constexpr int32_t SYSCLR_SHADOW = -36;
inline constexpr int32_t SYSCLR_ICONTEXT = -35;
inline constexpr int32_t SYSCLR_DIALOGBACKGROUND = -34;
inline constexpr int32_t SYSCLR_HILITEFOREGROUND = -33;
inline constexpr int32_t SYSCLR_HILITEBACKGROUND = -32;
inline constexpr int32_t SYSCLR_INACTIVETITLETEXTBGND = -31;
inline constexpr int32_t SYSCLR_ACTIVETITLETEXTBGND = -30;
inline constexpr int32_t SYSCLR_INACTIVETITLETEXT = -29;
inline constexpr int32_t SYSCLR_ACTIVETITLETEXT = -28;
inline constexpr int32_t SYSCLR_OUTPUTTEXT = -27;
inline constexpr int32_t SYSCLR_WINDOWSTATICTEXT = -26;
inline constexpr int32_t SYSCLR_SCROLLBAR = -25;
inline constexpr int32_t SYSCLR_BACKGROUND = -24;
inline constexpr int32_t SYSCLR_ACTIVETITLE = -23;
inline constexpr int32_t SYSCLR_INACTIVETITLE = -22;
inline constexpr int32_t SYSCLR_MENU = -21;
inline constexpr int32_t SYSCLR_WINDOW = -20;
inline constexpr int32_t SYSCLR_WINDOWFRAME = -19;
inline constexpr int32_t SYSCLR_MENUTEXT = -18;
inline constexpr int32_t SYSCLR_WINDOWTEXT = -17;
inline constexpr int32_t SYSCLR_TITLETEXT = -16;
inline constexpr int32_t SYSCLR_ACTIVEBORDER = -15;
inline constexpr int32_t SYSCLR_INACTIVEBORDER = -14;
inline constexpr int32_t SYSCLR_APPWORKSPACE = -13;
inline constexpr int32_t SYSCLR_HELPBACKGROUND = -12;
inline constexpr int32_t SYSCLR_HELPTEXT = -11;
inline constexpr int32_t SYSCLR_HELPHILITE = -10;

// ---- System pointers --------------------------------------------------------------------------
enum SysPointer : uint32_t {
    SPTR_ARROW = 1,
    SPTR_TEXT,
    SPTR_WAIT,
    SPTR_SIZE,
    SPTR_MOVE,
    SPTR_SIZENWSE,
    SPTR_SIZENESW,
    SPTR_SIZEWE,
    SPTR_SIZENS,
    SPTR_ILLEGAL,
    kSysPointerCount
};

}  // namespace winsys
