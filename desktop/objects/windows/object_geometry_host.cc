/*
 * Answers the front end's geometry questions from an object's record. Integer and text properties
 * go straight to the block in `property_words`, guarded by one test of the object and the property
 * number, while scale mode, font key and docking room are left to the functions that work them
 * out. The class holds no state, so one instance serves all objects, and InstallObjectGeometryHost
 * hands it to the front end.
 */
#include "desktop/objects/windows/object_geometry_host.h"

#include "common/object_types.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// The validity test comes first so that PropertyRow is not asked about an invalid number.
bool IsStoredRow(int32_t number) {
    return IsValidPropertyNumber(number) && IsStoredProperty(PropertyRow(number));
}

class ObjectModelHost final : public ObjectGeometryHost {
  public:
    int32_t GetIntProperty(WindowRecord* object, int32_t number) override {
        // A null object and a property that is not stored both read as 0, which the caller cannot
        // tell from a stored 0.
        if (object == nullptr || !IsStoredRow(number)) return 0;
        return int32_t(GetPropertyField(object->property_words, number));
    }
    void SetIntProperty(WindowRecord* object, int32_t number, int32_t value) override {
        if (object == nullptr || !IsStoredRow(number)) return;
        SetPropertyField(object->property_words, number, uint32_t(value));
    }
    void SetStringProperty(WindowRecord* object, int32_t number,
                           std::string_view value) override {
        if (object == nullptr || !IsStoredRow(number)) return;
        // A text the string space cannot take leaves the old one.
        SetPropertyBytes(object->property_words, number, value.data(), int32_t(value.size()));
    }
    bool UsesTwips(WindowRecord* object) override {
        return object != nullptr && GetObjectScaleMode(object, 'S') == kScaleModeTwips;
    }
    bool ObjectFontKey(WindowRecord* object, FontKey* key) override {
        if (object == nullptr) return false;
        BuildObjectFontKey(object, key);
        return true;
    }
    WindowRecord* ComboBoxOf(WindowRecord* object) override {
        // A combo box is not a part of itself and answers null, as does an object whose first part
        // id is 0.
        if (object == nullptr || object->object_type == kTypeCombo || object->combo_parts[0] == 0)
            return nullptr;
        WindowRecord* combo = GetWindowRecord(object->combo_parts[0]);
        return combo != nullptr && combo->object_type == kTypeCombo ? combo : nullptr;
    }
    // The main frame's room for a docked tool window (the editor is its own host).
    bool QueryDockRect(int32_t window_id, int32_t side, int32_t* x, int32_t* y, int32_t* width,
                       int32_t* height) override {
        return window_id == kMdiFrameRecordId && QueryMainDockRect(side, x, y, width, height);
    }
    // The object's redraw setting (property 165).
    bool RedrawEnabled(WindowRecord* object) override {
        return object == nullptr || !object->redraw_off;
    }
};

}  // namespace

ObjectGeometryHost* ObjectModelGeometryHost() {
    // Made at the first call and kept until the program ends, so callers may hold the pointer.
    static ObjectModelHost host;
    return &host;
}

void InstallObjectGeometryHost() {
    SetObjectGeometryHost(ObjectModelGeometryHost());
}

}  // namespace desktop
