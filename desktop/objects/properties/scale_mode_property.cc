/*
 * Handles the row that sets the unit in which a parent's children are measured. A set on a window
 * object checks that the object may have the mode, stores it and, when it changed, rewrites four
 * coordinates in each direct child's property block. The walk changes stored fields only and asks
 * for no repaint.
 */
#include "desktop/objects/properties/scale_mode_property.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

bool MayScaleChildren(const WindowRecord* object) {
    const WindowRecord* mdi_frame = MdiFrameObject();
    if (object->object_type != kTypeForm && object->object_type != kTypePicture) return false;
    if (IsCommandLineObject(object) || object == mdi_frame) return false;
    // The null test is needed: without an MDI frame, a form that has no parent would otherwise
    // compare equal to the null frame and be refused.
    return mdi_frame == nullptr || object->parent != mdi_frame;
}

// One coordinate of a child, from the old mode through pixels to the new one.
template <int32_t (*kToPixels)(int32_t, int32_t), int32_t (*kFromPixels)(int32_t, int32_t)>
void Convert(WindowRecord* child, int32_t property, int32_t old_mode, int32_t new_mode) {
    // The stored word is unsigned; the cast brings back the sign, so a left of -150 is not
    // converted as 4294967146.
    const auto value = int32_t(GetPropertyField(child->property_words, property));
    const int32_t converted = kFromPixels(new_mode, kToPixels(old_mode, value));
    SetPropertyField(child->property_words, property, uint32_t(converted));
}

// The sibling list may end in null or lead back to the first child, and the loop stops at either.
// At 96 dpi a width of 300 twips is 20 pixels, so a change from mode 1 to 3 stores 20.
void ConvertChildren(WindowRecord* parent, int32_t old_mode, int32_t new_mode) {
    WindowRecord* first = parent->first_child;
    if (first == nullptr) return;
    WindowRecord* child = first;
    do {
        Convert<TwipsToPixelsX, PixelsToTwipsX>(child, kPropLeft, old_mode, new_mode);
        Convert<TwipsToPixelsX, PixelsToTwipsX>(child, kPropWidth, old_mode, new_mode);
        Convert<TwipsToPixelsY, PixelsToTwipsY>(child, kPropTop, old_mode, new_mode);
        Convert<TwipsToPixelsY, PixelsToTwipsY>(child, kPropHeight, old_mode, new_mode);
        child = child->sibling_next;
    } while (child != nullptr && child != first);
}

int SetScaleMode(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object == nullptr) return SetStoredProperty(in);
    if (!MayScaleChildren(object)) return HaltPropertyError(in, kErrNotAllowedOnObject);
    // Read before the store overwrites it, since the children's values are still in this mode.
    const auto old_mode = int32_t(GetPropertyField(access.target_block, kPropScaleMode));
    SetPropertyField(access.target_block, kPropScaleMode, uint32_t(access.integer_value));
    // Read back from the field, so that the comparison and the conversion use the mode as it was
    // really stored.
    const auto new_mode = int32_t(GetPropertyField(access.target_block, kPropScaleMode));
    // The same mode again leaves the children alone: twips through pixels would round them.
    if (new_mode != old_mode) ConvertChildren(object, old_mode, new_mode);
    return 0;
}

}  // namespace

void InstallScaleModeProperty() {
    SetPropertyHandlers(kPropScaleMode, GetStoredProperty, SetScaleMode);
}

}  // namespace desktop
