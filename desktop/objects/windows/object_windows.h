// The window-system windows of window objects: which class, frame and style each kind of
// object gets, and the creation of an object's window(s) with the per-type steps (the three
// parts of a combo box, the hidden buffer behind list boxes and editor controls, windowless
// images).
//
// Classes are asked of the window system by name (the control window procedures register
// them); a class that is missing or that refuses the window makes the creation fail with
// -2029 and leaves the object without window handles. An object's window is a plain child of
// its parent object's client, a control frame ("ctlframe") around a client of the class, or,
// for a top-level form, a frame window with a client of the class. The object's id is the
// child window id and the object word of both frame and client.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Window creation flags.
inline constexpr uint32_t kWindowTopLevel = 0x80;        // a frame of its own on the desktop
inline constexpr uint32_t kWindowChild = 0x40;           // a child of the parent object's client
inline constexpr uint32_t kWindowHiddenInDesign = 0x10000;  // made hidden in design mode

// How an object's window is made.
enum class ObjectFrameKind { kNone, kFrameWindow, kControlFrame };

struct ObjectWindowClass {
    const char* class_name = nullptr;
    ObjectFrameKind frame = ObjectFrameKind::kNone;
    uint32_t style = 0;        // window style bits (WS_* and the class's own low bits)
    uint32_t frame_flags = 0;  // frame-control flags (FCF_*) of a form's frame
    bool dialog_border = false;  // a form of border style 3: the frame's dialog border
};

// The class, frame and style of the object's window for the creation flags. Pure: reads the
// object's type, flags and properties only.
ObjectWindowClass ChooseObjectWindowClass(const WindowRecord* object, uint32_t window_flags);
// The frame-control flags of a form (see the decorations above ChooseObjectWindowClass's body).
uint32_t FormFrameControls(const WindowRecord* form);

// Creates the object's window of its class: 0, or -2029 when the window system refuses it (the
// object's handles are then 0). A form records the parent's id as its owner; a child takes its
// design and embedded flags from the parent.
int32_t CreatePMWindowForObject(WindowRecord* object, WindowRecord* parent, uint32_t flags);

// Creates the object's window(s) with the steps of its type: 0 or a negative error (-2029,
// -3022 when no combo arrow picture exists, -2079 for an image without a parent, or the error
// of the hidden buffer). Parts and buffers made before a failure stay linked to the object, so
// that destroying the object takes them too (DiscardObjectTree).
int32_t CreateObjectWindow(Interpreter& in, WindowRecord* object, WindowRecord* parent,
                           uint32_t flags);

// Makes the window of an object whose windows were taken down with its record kept: the parts of
// a combo box and the hidden buffer of a list box or editor control exist already and are kept;
// a combo box lays its parts out again first, an image stays windowless. 0, or -2029 (the
// object's handles are then 0).
int32_t RecreateObjectWindow(WindowRecord* object, WindowRecord* parent, uint32_t flags);

// The hidden buffer behind a list box or editor control (owned by the control): its view leaves
// the object and the buffer is freed. Nothing for other objects.
void ReleaseObjectBuffer(WindowRecord* object);

// Takes a tree that creation could not finish apart without events: the PM windows of every
// object, the hidden buffers, and the records (children first).
void DiscardObjectTree(WindowRecord* root);

// What other parts of the object model do for creation, installed when they are built; a null
// member is skipped.
struct ObjectCreationHooks {
    // The object's automatic size (its property 61), applied before its window is placed.
    void (*apply_auto_size)(WindowRecord* object) = nullptr;
    // Lays the three parts of a combo box out inside it.
    void (*layout_combo_parts)(WindowRecord* combo) = nullptr;
    // After the window exists: the class-specific set-up (colors, check state, scroll range,
    // the trimmed system menu and form-editor items of a form).
    void (*window_created)(WindowRecord* object) = nullptr;
    // Holds back (on) or lets through again (off) the change events and the move and size
    // handling of the windows while the program creates them and sets their geometry from the
    // properties; answers whether they were held back before, so that nested creations (the
    // parts of a combo box) restore what they found.
    bool (*hold_creation_events)(bool on) = nullptr;
};
ObjectCreationHooks SetObjectCreationHooks(ObjectCreationHooks hooks);

}  // namespace desktop
