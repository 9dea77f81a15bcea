// Basic types of the window-system stand-in: handles, message parameters, points, rectangles.
//
// Coordinates here are the window system's own: y counts upwards from the bottom edge of the
// window (or of the desktop, or of a bitmap). A `Rect` covers x in [left, right) and y in
// [bottom, top); "inclusive" corner pairs are said so where an operation takes them.
#pragma once

#include <cstdint>

namespace winsys {

// A window handle. 0 is never a window; kDesktop is the root of the window tree.
using Hwnd = uint32_t;
inline constexpr Hwnd kDesktop = 1;

// Message parameters and results are wide enough to carry a pointer.
using MParam = uintptr_t;
using MResult = uintptr_t;

using WindowProc = MResult (*)(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2);

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;

    bool Empty() const { return left >= right || bottom >= top; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return top - bottom; }
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= bottom && p.y < top;
    }
    Rect Intersect(const Rect& o) const;
    Rect Offset(int32_t dx, int32_t dy) const {
        return {left + dx, bottom + dy, right + dx, top + dy};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::Intersect(const Rect& o) const {
    Rect r{left > o.left ? left : o.left, bottom > o.bottom ? bottom : o.bottom,
           right < o.right ? right : o.right, top < o.top ? top : o.top};
    if (r.Empty()) return {};
    return r;
}

// Coordinates and sizes enter the window system clamped to +-kCoordLimit: far outside any
// surface, yet small enough that sums of a few of them (a window's place plus its parents',
// a rectangle moved by a scroll amount) never overflow 32 bits. Macros can hand any 32-bit
// value to a drawing or window call.
inline constexpr int32_t kCoordLimit = 1 << 26;
inline constexpr int32_t ClampCoord(int64_t v) {
    return v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : int32_t(v);
}
inline constexpr int32_t ClampSize(int64_t v) {
    return v < 0 ? 0 : v > kCoordLimit ? kCoordLimit : int32_t(v);
}
inline constexpr Point ClampPoint(Point p) {
    return {ClampCoord(p.x), ClampCoord(p.y)};
}
inline constexpr Rect ClampRect(const Rect& r) {
    return {ClampCoord(r.left), ClampCoord(r.bottom), ClampCoord(r.right), ClampCoord(r.top)};
}

// Two 16-bit halves packed into one parameter, low half first (as every message packs them).
inline constexpr MParam MakeParam(uint32_t low, uint32_t high) {
    return MParam((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
inline constexpr uint16_t LowWord(MParam p) {
    return uint16_t(p & 0xFFFF);
}
inline constexpr uint16_t HighWord(MParam p) {
    return uint16_t((p >> 16) & 0xFFFF);
}
inline constexpr int16_t LowShort(MParam p) {
    return int16_t(p & 0xFFFF);
}
inline constexpr int16_t HighShort(MParam p) {
    return int16_t((p >> 16) & 0xFFFF);
}
inline constexpr MParam PointParam(Point p) {
    return MakeParam(uint16_t(p.x), uint16_t(p.y));
}

// A message as it sits in the queue or comes back from a fetch.
struct QueueMessage {
    Hwnd hwnd = 0;
    uint32_t msg = 0;
    MParam mp1 = 0;
    MParam mp2 = 0;
    uint32_t time = 0;  // message time in milliseconds
    Point pointer;      // pointer position in desktop coordinates when the message was made
    // A key as the keyboard typed it: it goes to the window that has the keys when it is
    // fetched, not when it was typed, so keys typed ahead of a form or a question that closes
    // (or of a move of the focus) reach the window that has the keys by then.
    bool fromKeyboard = false;
    // A move or button of the user's pointer at `pointer`: it goes to the capture window, else
    // the window under that point, when it is fetched, not when it was made, so what follows a
    // press that opens a window or takes the capture (a menu) reaches that window.
    bool fromPointer = false;
    // A pointer move made while a button was held (a drag).
    bool buttonHeld = false;
    // Made by the user's keyboard or pointer, not posted by a program.
    bool fromUser = false;
    // A command the user's input chose (PostChosenCommand) carries a ticket; input queued when
    // it was posted waits for that ticket: it is not taken while the command is still queued
    // where the same fetch could take it. 0: none.
    uint32_t ticket = 0;
    uint32_t waitsFor = 0;
};

}  // namespace winsys
