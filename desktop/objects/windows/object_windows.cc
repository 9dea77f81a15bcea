/*
 * Makes, remakes and discards the window-system windows behind window objects. CreateObjectWindow
 * holds events back and picks a path by type: a combo box first gets records for its parts, a list
 * or editor control a hidden buffer, an image no window at all. The other types go straight to
 * CreatePMWindowForObject, which works out place, class and caption from the properties, creates
 * the window and stores its handles in the record. The steps share the hooks in g_hooks.
 * DiscardObjectTree takes down an object with its descendants, children first.
 */
#include "desktop/objects/windows/object_windows.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/window_close.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kStyleTabStop = 0x20000;
constexpr uint32_t kStyleBordered = 0x4;
constexpr uint32_t kStyleCheckBox = 5;     // three-state button
constexpr uint32_t kStyleRadioButton = 3;
constexpr uint32_t kStyleDefaultButton = 0x400;
constexpr uint32_t kStyleGroupBox = 0x2002;
constexpr uint32_t kStyleVerticalScroll = 0x1;
constexpr uint32_t kStylePictureBorder = 0x2;
constexpr uint32_t kStyleBothScrollBars = 0x3000;
constexpr uint8_t kListBufferFlags = kBufferHidden | kBufferOwnedByControl;  // 0x41
constexpr std::string_view kEditorControlFont = "OEM Fixed Font";
constexpr int32_t kWideScreenPixels = 800;

// Each hook may be null and is tested before its call, so windows can be made with none installed.
ObjectCreationHooks g_hooks;

bool BorderedStyle(const WindowRecord* object) {
    // Read as unsigned, so a negative property turns into a large number and counts as no border,
    // like 0.
    const uint32_t border = Property(object, kPropBorderStyle);
    return border >= 1 && border <= 3;
}

// Scroll bars of a list-like window by property 18: 1 horizontal, 2 vertical, 3 both.
uint32_t ListStyle(const WindowRecord* object) {
    uint32_t style = BorderedStyle(object) ? kStyleBordered : 0;
    // The two low bits land on the scroll-bar style bits: 2 gives 0x2000, and 3 gives 0x3000, the
    // same as kStyleBothScrollBars. Higher bits of the property are dropped.
    style |= (Property(object, kPropScrollBars) & 3) << 12;
    return style;
}

// In a combo box's record combo_parts holds the ids of the button (0), the list (1) and the text
// field (2); in a part's record slot 0 holds the combo box's id. The part tests therefore work
// only once those ids are stored.
bool IsComboListPart(const WindowRecord* object) {
    const WindowRecord* combo = ComboOfPart(object);
    return combo != nullptr && combo->combo_parts[1] == object->id;
}

bool IsComboButtonPart(const WindowRecord* object) {
    const WindowRecord* combo = ComboOfPart(object);
    return combo != nullptr && combo->combo_parts[0] == object->id;
}

// The class, frame and further style of one object type (the state bits come later).
void ChooseByType(const WindowRecord* object, uint32_t flags, ObjectWindowClass* out) {
    switch (object->object_type) {
    case kTypeForm:
        if (object->embedded_slot != 0) {
            out->class_name = "nx_picture";
        } else {
            out->class_name = object->design_mode ? "nx_editform" : "nx_form";
        }
        // Only a top-level form asks for a real frame window. The frame flags are worked out for
        // the others too, since an embedded form may carry a maximise button.
        if (flags & kWindowTopLevel) out->frame = ObjectFrameKind::kFrameWindow;
        out->frame_flags = FormFrameControls(object);
        // Border style 3 counts only for a running form that is not embedded; in design mode
        // FormFrameControls gives the sizing border instead.
        out->dialog_border = object->embedded_slot == 0 && !object->design_mode &&
                             Property(object, kPropBorderStyle) == 3;
        break;
    case kTypeTextBox:
        out->class_name = "nx_input_field";
        if (Property(object, kPropBorderStyle) == 1) out->style |= kStyleBordered;
        break;
    case kTypeCheckBox:
        out->class_name = "nx_control";
        out->style |= kStyleCheckBox;
        break;
    case kTypeCommandButton:
        out->class_name = "nx_control";
        if (Property(object, kPropDefaultButton) != 0 && !object->design_mode) {
            out->style |= kStyleDefaultButton;
        }
        break;
    case kTypeRadioButton:
        out->class_name = "nx_control";
        out->style |= kStyleRadioButton;
        break;
    case kTypeFrame:
        out->class_name = "nx_frame";
        out->style |= kStyleGroupBox;
        break;
    case kTypeLabel:
        out->class_name = "nx_label";
        break;
    case kTypeList:
    case kTypeEditorControl:
    case kTypeTree:
        // The tree type is tested first; a list that is part of a combo box then gets a class of
        // its own, and plain lists and editor controls share the last one.
        out->class_name = object->object_type == kTypeTree ? "nx_tree"
                          : IsComboListPart(object)        ? "nx_cblist"
                                                           : "nx_list";
        out->frame = ObjectFrameKind::kControlFrame;
        out->style |= ListStyle(object);
        break;
    case kTypeHScroll:
        out->class_name = "nx_scroll";
        break;
    case kTypeVScroll:
        out->class_name = "nx_scroll";
        out->style |= kStyleVerticalScroll;
        break;
    case kTypeCombo:
        out->class_name = "nx_combo";
        if (BorderedStyle(object)) out->frame_flags |= winsys::FCF_BORDER;
        break;
    case kTypeHelpViewer:
        out->class_name = "nx_hthelp_hook";
        out->frame = ObjectFrameKind::kControlFrame;
        out->style |= (BorderedStyle(object) ? kStyleBordered : 0) | kStyleBothScrollBars;
        break;
    case kTypePicture:
        out->class_name = "nx_picture";
        // The arrow button of a combo box is a picture too, but goes without the control frame
        // other pictures get.
        if (!IsComboButtonPart(object)) out->frame = ObjectFrameKind::kControlFrame;
        if (BorderedStyle(object)) out->style |= kStylePictureBorder;
        break;
    case kTypeGauge:
        out->class_name = "nx_guage";
        break;
    case kTypeSpin:
        out->class_name = "nx_spin";
        out->frame = ObjectFrameKind::kControlFrame;
        out->style |= kStyleBordered;
        break;
    case kTypeTabControl:
    case kTypeTabPage:
        out->class_name = "nx_sstab";
        break;
    default:
        out->class_name = "nx_form";
        break;
    }
}

// Position and size in pixels, top-down in the parent (x = kSystemPlaced: the default place).
struct WindowPlace {
    int32_t x = kSystemPlaced, y = 0, width = 0, height = 0;
};

WindowPlace PlaceOfObject(WindowRecord* object) {
    WindowPlace place;
    // INT_MAX as the left position means that the object has no place of its own: the other
    // properties are not read, the size stays 0 and the auto-size hook does not run.
    if (Property(object, kPropLeft) == INT_MAX) return place;
    // Runs before the size is read, so a size the hook stores is the one the window gets. Parts of
    // a combo box are left out, as layout_combo_parts takes care of them.
    if (ComboOfPart(object) == nullptr && g_hooks.apply_auto_size != nullptr) {
        g_hooks.apply_auto_size(object);
    }
    place.x = Property(object, kPropLeft);
    place.y = Property(object, kPropTop);
    place.width = Property(object, kPropWidth);
    place.height = Property(object, kPropHeight);
    if (object->object_type == kTypeForm && object->design_mode) {
        // The border is added before the conversion below, so it is scaled together with the size
        // properties.
        int32_t bx = 0, by = 0;
        GetObjectBorderSize(object, &bx, &by);
        place.width += bx;
        place.height += by;
    }
    const int32_t mode = GetObjectScaleMode(object, 'S');
    TwipsToPixels(mode, &place.x, &place.y);
    TwipsToPixels(mode, &place.width, &place.height);
    return place;
}

// A check box's, button's, radio button's or frame's caption with its '&' mnemonics made the
// window system's ('~'); "&&" stands for one '&'.
std::string WindowCaption(const WindowRecord* object) {
    const std::string_view caption = GetPropertyString(object, kPropCaption);
    switch (object->object_type) {
    case kTypeCheckBox:
    case kTypeCommandButton:
    case kTypeRadioButton:
    case kTypeFrame:
        break;
    default:
        return std::string(caption);
    }
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "Save && &Exit" becomes "Save & ~Exit". Both characters of a pair are consumed here, so
        // the second '&' of "&&" cannot start a mnemonic; a single '&' at the very end has nothing
        // to mark and is kept as it is.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            if (caption[i + 1] == '&') {
                out += '&';
            } else {
                out += '~';
            }
            ++i;
            if (caption[i] != '&') out += caption[i];
        } else {
            out += caption[i];
        }
    }
    return out;
}

winsys::Hwnd ParentClient(const WindowRecord* parent) {
    return parent != nullptr ? winsys::Hwnd(parent->client_handle) : 0;
}

// The window of the object's owner for a top-level window (0: none).
winsys::Hwnd OwnerWindow(const WindowRecord* parent) {
    // The MDI frame object counts as no owner; for any other parent the frame is preferred, and
    // the client serves when there is no frame.
    if (parent == nullptr || parent == MdiFrameObject()) return 0;
    return parent->frame_handle != 0 ? winsys::Hwnd(parent->frame_handle)
                                     : winsys::Hwnd(parent->client_handle);
}

void ApplyTypeSetUp(WindowRecord* object) {
    if (object->object_type == kTypeTextBox) {
        const std::string_view text = GetPropertyString(object, kPropText);
        winsys::SetWindowText(object->client_handle, text);
        // The field edits a text of its own: it starts with the stored one (the change event
        // this raises is held back while the window is made).
        if (!text.empty() && InputFieldOf(winsys::Hwnd(object->client_handle)) != nullptr) {
            winsys::SendMsg(winsys::Hwnd(object->client_handle), WM_FIELD_SET_TEXT,
                            winsys::MParam(text.size()), winsys::MParam(text.data()));
        }
    }
    // The hook finds both handles in the record, because the caller stores them before this
    // set-up. For a combo box it runs before the parts have their windows.
    if (g_hooks.window_created != nullptr) g_hooks.window_created(object);
}

// A new part of a combo box: a child record of the combo box with its type's defaults.
WindowRecord* NewComboPart(WindowRecord* combo, int32_t type) {
    WindowRecord* previous = CurrentWindow();
    if (CreateChildWindowRecord(combo) != 0) return nullptr;
    WindowRecord* part = CurrentWindow();
    // Making the child record changes the current window, so the earlier one is put back as soon
    // as the new record is in hand.
    SetCurrentWindow(previous);
    // The type's defaults go in first, so that they cannot overwrite the fields set below.
    SetObjectType(part, part->property_words, type);
    part->design_visit = 1;
    part->design_mode = combo->design_mode;
    part->embedded_slot = combo->embedded_slot;
    part->combo_parts[0] = combo->id;
    SetPropertyField(part->property_words, kPropTabStop, 0);
    return part;
}

// The names index of the combo arrow picture for the screen width; 0 when none exists.
int32_t ComboArrowPicture(Interpreter& in) {
    int32_t width = 0, height = 0;
    GetScreenSize(&width, &height);
    // A screen 1024 wide tries "_cboarro.bmp" first, one of 800 or less "_cboarrl.bmp";
    // "_cbarrow.bmp" is the fallback for both.
    const char* first = width > kWideScreenPixels ? "_cboarro.bmp" : "_cboarrl.bmp";
    for (const char* name : {first, "_cbarrow.bmp"}) {
        const std::string_view text(name);
        const int32_t index = FindNameBytes(in.names, text.data(), int32_t(text.size()),
                                            kNamePicture);
        if (index > 0) return PlainNameIndex(index);
    }
    return 0;
}

void CopyField(WindowRecord* to, const WindowRecord* from, int32_t property) {
    SetPropertyField(to->property_words, property, uint32_t(Property(from, property)));
}

int32_t CopyString(WindowRecord* to, const WindowRecord* from, int32_t property) {
    const std::string_view text = GetPropertyString(from, property);
    return SetPropertyBytes(to->property_words, property, text.data(), int32_t(text.size()));
}

int32_t CreateComboBox(Interpreter& in, WindowRecord* combo, WindowRecord* parent,
                       uint32_t flags) {
    // Looked up before any part is made, so a missing picture ends the creation with no part
    // records left behind.
    const int32_t arrow = ComboArrowPicture(in);
    if (arrow == 0) return kErrStringNotFound;
    WindowRecord* button = NewComboPart(combo, kTypePicture);
    if (button == nullptr) return kErrNotEnoughMemory;
    // Each part's id is stored as soon as its record exists, because the choice of class and frame
    // later recognises the button and the list by these ids.
    combo->combo_parts[0] = button->id;
    SetPropertyField(button->property_words, kPropStyle, 1);
    SetPropertyField(button->property_words, kPropBorderStyle, 0);
    SetPropertyField(button->property_words, kPropPicture, uint32_t(arrow));
    WindowRecord* text = NewComboPart(combo, kTypeTextBox);
    if (text == nullptr) return kErrNotEnoughMemory;
    combo->combo_parts[2] = text->id;
    SetPropertyField(text->property_words, kPropBorderStyle, 0);
    WindowRecord* list = NewComboPart(combo, kTypeList);
    if (list == nullptr) return kErrNotEnoughMemory;
    combo->combo_parts[1] = list->id;
    // The text part shows the combo box's text, font and colors; the list its colors.
    if (int32_t rc = CopyString(text, combo, kPropText); rc < 0) return rc;
    for (int32_t property : {kPropDesignSize, kPropIndentStep, kPropRowSpacing, kPropPictureIndent,
                             kPropPicture}) {
        CopyField(text, combo, property);
    }
    for (int32_t color : {kPropBackground, kPropForeground}) {
        CopyField(text, combo, color);
        CopyField(list, combo, color);
    }
    // The parts are laid out after their properties are filled in and before any window is made,
    // since each window takes its place from its part's properties.
    if (g_hooks.layout_combo_parts != nullptr) g_hooks.layout_combo_parts(combo);
    // The combo box's own window comes first: its client is the parent window of the child parts,
    // and its frame the owner of a drop-down list.
    if (int32_t rc = CreatePMWindowForObject(combo, parent, flags); rc < 0) return rc;
    for (WindowRecord* part : {text, button, list}) {
        // Going through CreateObjectWindow gives the list part its hidden buffer as well. The
        // child flag is only a request here; CreatePMWindowForObject turns a drop-down list into a
        // top-level window.
        if (int32_t rc = CreateObjectWindow(in, part, combo, kWindowChild); rc < 0) return rc;
    }
    SetCurrentWindow(combo);
    return 0;
}

int32_t AttachHiddenBuffer(WindowRecord* object) {
    BufferLoadSettings settings;
    settings.first_line_end = 13;
    settings.last_line_end = 10;
    settings.line_ends_given = true;
    settings.owner = object;
    BufferRecord* buffer = nullptr;
    if (int32_t rc = CreateAndLoadBuffer(settings, &buffer); rc < 0) return rc;
    if (Property(object, kPropReadOnly) != 0) buffer->read_only_flags |= kBufferReadOnly;
    buffer->buffer_flags |= kListBufferFlags;
    WindowRecord* previous = CurrentWindow();
    // The calls that attach the buffer and delete its line name no window and work on the current
    // one, so the object stays current until both are done. Each way out puts the previous window
    // back.
    SetCurrentWindow(object);
    PositionRecord* view = nullptr;
    const int32_t rc = AttachBufferToWindow(HomePosition(buffer), buffer, &view, kAttachNewView,
                                            true);
    if (rc < 0) {
        SetCurrentWindow(previous);
        // A buffer that could not be attached is reached by no view, so ReleaseObjectBuffer would
        // not find it later; it has to go here.
        DestroyLoadedBuffer(buffer);
        return rc;
    }
    // An empty list has no lines; an editor control keeps its one empty line.
    if (object->object_type == kTypeList) NXDELETELINE();
    SetCurrentWindow(previous);
    return 0;
}

int32_t CreateListWindow(WindowRecord* object, WindowRecord* parent, uint32_t flags) {
    // A list with list style 3 turns into an editor control for good, in the record and in its
    // property block alike. This comes before the buffer is made, so the object keeps the one
    // empty line and gets the fixed font.
    if (object->object_type == kTypeList && Property(object, kPropListStyle) == 3) {
        object->object_type = kTypeEditorControl;
        SetBlockObjectType(object->property_words, kTypeEditorControl);
    }
    if (object->object_type == kTypeEditorControl) {
        SetPropertyBytes(object->property_words, kPropFontFace, kEditorControlFont.data(),
                         int32_t(kEditorControlFont.size()));
    }
    object->read_only_mode = kReadOnlyOn;
    // The buffer is attached before the window exists, and without it no window is made. If the
    // window fails afterwards, the buffer stays with the record, where ReleaseObjectBuffer finds
    // it.
    if (int32_t rc = AttachHiddenBuffer(object); rc < 0) return rc;
    // The plus, minus and stack pictures of list boxes are looked up by the list drawing.
    return CreatePMWindowForObject(object, parent, flags);
}

int32_t CreateImage(WindowRecord* object, WindowRecord* parent, uint32_t flags) {
    // An image is drawn by its parent, so it cannot do without one. Its zero handles mark it as
    // windowless.
    if (!(flags & kWindowChild) || parent == nullptr) return kErrInvalidParentWindow;
    if (g_hooks.apply_auto_size != nullptr) g_hooks.apply_auto_size(object);
    object->frame_handle = object->client_handle = 0;
    object->window_state = 'N';
    // Images do not pass through CreatePMWindowForObject, so the values that function takes over
    // from a parent are copied here.
    object->design_mode = parent->design_mode;
    object->embedded_slot = parent->embedded_slot;
    return 0;
}

}  // namespace

// Replaces the whole set, not single hooks, and answers the one in force before, so that a caller
// can put it back.
ObjectCreationHooks SetObjectCreationHooks(ObjectCreationHooks hooks) {
    const ObjectCreationHooks old = g_hooks;
    g_hooks = hooks;
    return old;
}

// Decorations of a form's frame. Design mode: title bar, system menu, sizing border and
// minimise button. Otherwise the system menu (property 13), minimise (10) and maximise (9)
// buttons, and by border style (16): 0 no title bar and none of the buttons; 1 title bar and
// thin border; 2 title bar and sizing border; 3 title bar (the dialog border is a creation
// option). An embedded form has at most the maximise button.
uint32_t FormFrameControls(const WindowRecord* form) {
    const bool maximise = Property(form, kPropMaxButton) != 0;
    // Tested before design mode, so an embedded form that is being designed gets no title bar or
    // sizing border either.
    if (form->embedded_slot != 0) return maximise ? winsys::FCF_MAXBUTTON : 0;
    if (form->design_mode) {
        return winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER |
               winsys::FCF_MINBUTTON;
    }
    uint32_t fcf = 0;
    if (Property(form, kPropSystemMenu) != 0) fcf |= winsys::FCF_SYSMENU;
    if (Property(form, kPropMinButton) != 0) fcf |= winsys::FCF_MINBUTTON;
    if (maximise) fcf |= winsys::FCF_MAXBUTTON;
    switch (Property(form, kPropBorderStyle)) {
    case 0:
        return 0;
    case 1:
        return fcf | winsys::FCF_TITLEBAR | winsys::FCF_BORDER;
    case 2:
        return fcf | winsys::FCF_TITLEBAR | winsys::FCF_SIZEBORDER;
    // Style 3 ends here, and so does any value not listed above.
    default:
        return fcf | winsys::FCF_TITLEBAR;
    }
}

ObjectWindowClass ChooseObjectWindowClass(const WindowRecord* object, uint32_t flags) {
    ObjectWindowClass out;
    ChooseByType(object, flags, &out);
    const bool design = object->design_mode != 0;
    // In design mode the creation flag decides and the visible property is ignored, so an object
    // whose property is 0 can still be seen while it is designed. The enabled property is likewise
    // left out of the style there.
    const bool shown = design ? !(flags & kWindowHiddenInDesign) : Property(object, kPropVisible) != 0;
    if (shown) out.style |= winsys::WS_VISIBLE;
    if (!design && Property(object, kPropEnabled) == 0) out.style |= winsys::WS_DISABLED;
    if (Property(object, kPropTabStop) != 0 && object->object_type != kTypeFrame) {
        out.style |= kStyleTabStop;
    }
    if (design && (flags & kWindowChild)) {
        // Keeps overlapping controls from drawing over each other while they are designed; a combo
        // box also spares the area of its child parts.
        out.style |= winsys::WS_CLIPSIBLINGS;
        if (object->object_type == kTypeCombo) out.style |= winsys::WS_CLIPCHILDREN;
    }
    return out;
}

int32_t CreatePMWindowForObject(WindowRecord* object, WindowRecord* parent, uint32_t flags) {
    if (object->object_type == kTypeForm) object->owner_id = parent != nullptr ? parent->id : 0;
    // An embedded form's parent is the MDI frame object, whose flags are not the form's.
    if ((flags & kWindowChild) && parent != nullptr && parent != MdiFrameObject()) {
        object->design_mode = parent->design_mode;
        object->embedded_slot = parent->embedded_slot;
    }
    // Must follow the copying above, which depends on the child flag. From here on the list counts
    // as top-level: its owner is the combo box's frame and its window id stays 0. With combo style
    // 1 the list remains a child.
    if (IsComboListPart(object) && Property(ComboOfPart(object), kPropStyle) != 1) {
        flags = (flags & ~kWindowChild) | kWindowTopLevel;
    }
    if (object->object_type == kTypeFrame) {
        SetPropertyField(object->property_words, kPropMacroFlag, 1);
    }
    // The drop-down list of a combo box is a top-level window that shows when it drops.
    if (IsComboListPart(object) && (flags & kWindowTopLevel)) {
        // Cleared before the class is chosen, because outside design mode a non-zero visible
        // property becomes WS_VISIBLE there.
        SetPropertyField(object->property_words, kPropVisible, 0);
    }
    const WindowPlace place = PlaceOfObject(object);
    ObjectWindowClass cls = ChooseObjectWindowClass(object, flags);
    const std::string caption = WindowCaption(object);

    uint32_t create_flags = 0;
    winsys::Hwnd parent_or_owner = 0;
    uint16_t window_id = 0;
    if (flags & kWindowChild) {
        create_flags |= kCreateWithParent;
        parent_or_owner = ParentClient(parent);
        // A child's window id is its object id cut to 16 bits; top-level windows keep 0.
        window_id = uint16_t(object->id);
    } else {
        parent_or_owner = OwnerWindow(parent);
    }
    winsys::Hwnd made = 0;
    if (cls.frame == ObjectFrameKind::kFrameWindow) {
        create_flags |= kCreateFrame;
        if (cls.dialog_border) create_flags |= kCreateDlgBorder;
        made = CreateStdWindow(create_flags, cls.frame_flags, cls.class_name, caption, cls.style,
                               place.x, place.y, place.width, place.height, parent_or_owner,
                               window_id, object, nullptr);
    } else {
        // A window at the default place of a plain child starts at the parent's corner.
        const int32_t x = place.x == kSystemPlaced ? 0 : place.x;
        // Only a control frame names a client class; a plain window passes null and serves as its
        // own client below.
        const char* client_class =
            cls.frame == ObjectFrameKind::kControlFrame ? cls.class_name : nullptr;
        made = CreateStdWindow(create_flags, cls.frame_flags, cls.class_name, caption, cls.style,
                               x, place.y, place.width, place.height, parent_or_owner, window_id,
                               object, client_class);
    }
    if (made == 0) {
        // Both handles are cleared, so that after a failed attempt to make the window again the
        // record does not keep the old ones.
        object->frame_handle = object->client_handle = 0;
        return kErrNotEnoughMemory;
    }
    winsys::Hwnd client = made;
    // In a framed window the client is the frame's FID_CLIENT child. If there is none the frame
    // itself is taken, so both handles are set after every success.
    if (cls.frame != ObjectFrameKind::kNone) {
        if (winsys::Hwnd c = winsys::WindowFromId(made, winsys::FID_CLIENT)) client = c;
    }
    object->frame_handle = uint32_t(made);
    object->client_handle = uint32_t(client);
    // Handles and object links are in place before the type's set-up, which already sends messages
    // to the client window.
    SetWindowObjectId(made, object);
    SetWindowObjectId(client, object);
    ApplyTypeSetUp(object);
    object->window_state = 'N';
    return 0;
}

namespace {

int32_t CreateWindowsOfType(Interpreter& in, WindowRecord* object, WindowRecord* parent,
                            uint32_t flags) {
    switch (object->object_type) {
    case kTypeCombo:
        return CreateComboBox(in, object, parent, flags);
    case kTypeList:
    case kTypeEditorControl:
        return CreateListWindow(object, parent, flags);
    case kTypeImage:
        return CreateImage(object, parent, flags);
    default:
        return CreatePMWindowForObject(object, parent, flags);
    }
}

}  // namespace

// The geometry a new window gets is the one its properties already hold: the moves, sizes and
// changes of its creation are the program's own and raise no events. A new window that takes
// the focus on the way only becomes the pending got-focus object: its event goes out with the
// next delivery, after the object's create events, and not to a half-made object.
int32_t CreateObjectWindow(Interpreter& in, WindowRecord* object, WindowRecord* parent,
                           uint32_t flags) {
    // Kept in a local, so the function that began the hold also ends it, even if the hooks are
    // replaced meanwhile.
    const auto hold = g_hooks.hold_creation_events;
    // The hook answers whether events were held before, and that state is put back at the end. The
    // parts of a combo box are created inside its own call, so ending the hold for a part does not
    // release the combo box's events too early.
    const bool held_before = hold != nullptr && hold(true);
    DeferFocusEvents(true);
    // Failures come back as a negative result, so the two releases below run for them as well.
    const int32_t rc = CreateWindowsOfType(in, object, parent, flags);
    DeferFocusEvents(false);
    if (hold != nullptr) hold(held_before);
    return rc;
}

// Makes only the object's own window again: a list keeps its buffer, and the parts of a combo box
// get no new windows from this call. For an image clearing the handles is enough.
int32_t RecreateObjectWindow(WindowRecord* object, WindowRecord* parent, uint32_t flags) {
    if (object->object_type == kTypeImage) {
        object->frame_handle = object->client_handle = 0;
        return 0;
    }
    const auto hold = g_hooks.hold_creation_events;
    const bool held_before = hold != nullptr && hold(true);
    DeferFocusEvents(true);
    if (object->object_type == kTypeCombo && g_hooks.layout_combo_parts != nullptr) {
        // The combo box's new window is made after the layout, in the same order as at its first
        // creation.
        g_hooks.layout_combo_parts(object);
    }
    const int32_t rc = CreatePMWindowForObject(object, parent, flags);
    DeferFocusEvents(false);
    if (hold != nullptr) hold(held_before);
    return rc;
}

void ReleaseObjectBuffer(WindowRecord* object) {
    if (object->object_type != kTypeList && object->object_type != kTypeEditorControl) return;
    PositionRecord* view = object->current_view;
    if (view == nullptr) return;
    // Taken before the views are removed, since the buffer is reached only through the current
    // view. A buffer without the owned-by-control flag belongs elsewhere and is left alone with
    // its views.
    BufferRecord* buffer = view->buffer;
    if (buffer == nullptr || !(buffer->buffer_flags & kBufferOwnedByControl)) return;
    while (object->current_view != nullptr) RemoveWindowCurrentView(object);
    DestroyLoadedBuffer(buffer);
}

void DiscardObjectTree(WindowRecord* root) {
    std::vector<WindowRecord*> order;  // pre-order; freed backwards, so children go first
    order.push_back(root);
    // The list grows while it is walked, so an index is used: appending may move the elements and
    // would break an iterator. A root with children A and B, where A has a child C, gives root, A,
    // B, C, and is taken down as C, B, A, root.
    for (size_t i = 0; i < order.size(); ++i) {
        WindowRecord* first = order[i]->first_child;
        if (first == nullptr) continue;
        WindowRecord* child = first;
        // Siblings form a ring, so the walk ends when it is back at the first child and not at a
        // null link.
        do {
            order.push_back(child);
            child = child->sibling_next;
        } while (child != first);
    }
    const int32_t root_id = root->id;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        WindowRecord* w = *it;
        // Read before the window is destroyed, because afterwards the record may be gone and must
        // not be touched to find that out.
        const int32_t id = w->id;
        // The buffer goes while the record is sure to exist, which is no longer certain once its
        // window is destroyed.
        ReleaseObjectBuffer(w);
        if (w->frame_handle != 0 && winsys::IsWindow(w->frame_handle)) {
            winsys::DestroyWindow(w->frame_handle);
        }
        // A window procedure may have released its object with its window (list windows do).
        if (!IsWindowIdValid(id) || WindowRecordByHandle(id) != w) continue;
        // Reached only when the id is still valid and still leads to this same record; an id that
        // now belongs to another record fails that comparison.
        w->frame_handle = w->client_handle = 0;
    }
    // The root may have been released along with its window, so it gets the same test, with the id
    // saved before the loop.
    if (IsWindowIdValid(root_id) && WindowRecordByHandle(root_id) == root) DestroyWindowObject(root);
}

}  // namespace desktop
