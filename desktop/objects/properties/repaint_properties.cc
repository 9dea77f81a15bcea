/*
 * Supplies the getters and setters of rows whose change must show on screen at once. The dispatch
 * leaves the target and the value in g_property_access; a setter stores the value first and then
 * has the object redrawn or refreshed, so that the drawing finds the new value. The table at the
 * end pairs each row with its handlers.
 */
#include "desktop/objects/properties/repaint_properties.h"

#include <string>
#include <string_view>

#include "common/property_numbers.h"
#include "desktop/objects/properties/font_size_text.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_refresh.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

void RepaintTarget(WindowRecord* object) {
    if (object != nullptr) RepaintAndNotify(object);
}

// Any value other than 0 is stored as 1, so -1 and 5 both read back as 1.
int SetBooleanAndRepaint(Interpreter&) {
    // A copy, so that the object repainted is the one just written to, even if the shared record
    // is given another target meanwhile.
    const PropertyAccess access = g_property_access;
    SetPropertyField(access.target_block, access.property, access.integer_value != 0 ? 1 : 0);
    RepaintTarget(access.target_object);
    return 0;
}

int SetIntegerAndRepaint(Interpreter&) {
    const PropertyAccess access = g_property_access;
    SetPropertyField(access.target_block, access.property, uint32_t(access.integer_value));
    RepaintTarget(access.target_object);
    return 0;
}

// The result has two forms: a cell size is pushed as the text FormatFontSize makes of it, any
// other stored size as an integer.
int GetFontSize(Interpreter& in) {
    const uint32_t size = GetPropertyField(g_property_access.target_block, kPropFontSize);
    if (!IsFontCellSize(size)) return PushInt(in.vm, int32_t(size));
    const std::string text = FormatFontSize(size);
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

// Text that is neither a size in points nor a cell size leaves the size as it was, without an
// error.
int SetFontSize(Interpreter&) {
    const PropertyAccess access = g_property_access;
    uint32_t size = 0;
    // A missing string is parsed as empty text.
    if (!ParseFontSize(access.string_value != nullptr ? access.string_value->view() : std::string_view(), &size)) return 0;
    SetPropertyField(access.target_block, kPropFontSize, size);
    RepaintTarget(access.target_object);
    return 0;
}

int GetFontFace(Interpreter& in) {
    return PushStringProperty(in, kPropFontFace);
}

int SetFontFace(Interpreter& in) {
    // Taken before the store, so the repaint does not depend on what the shared record holds
    // afterwards. A failed store returns its error without a repaint.
    WindowRecord* object = g_property_access.target_object;
    if (const int rc = StoreStringProperty(in, kPropFontFace); rc != 0) return rc;
    RepaintTarget(object);
    return 0;
}

// The integer is stored as given, not reduced to 0 or 1, and the object goes through RefreshObject
// instead of the repaint the other rows use.
int SetAutoSize(Interpreter&) {
    const PropertyAccess access = g_property_access;
    SetPropertyField(access.target_block, kPropAutoSize, uint32_t(access.integer_value));
    if (access.target_object != nullptr) RefreshObject(access.target_object, false);
    return 0;
}

// The shared handlers find their row through access.property, so one function can serve several
// rows. Size and face name have getters of their own because their values can be text, which
// GetStoredProperty cannot push.
constexpr PropertyHandlerRow kRows[] = {
    {kPropFontBold, GetStoredProperty, SetBooleanAndRepaint},
    {kPropFontItalic, GetStoredProperty, SetBooleanAndRepaint},
    {kPropFontSize, GetFontSize, SetFontSize},
    {kPropFontStrikeOut, GetStoredProperty, SetBooleanAndRepaint},
    {kPropFontUnderline, GetStoredProperty, SetBooleanAndRepaint},
    {kPropMacroLookFlag, GetStoredProperty, SetBooleanAndRepaint},
    {kPropFontCharSet, GetStoredProperty, SetIntegerAndRepaint},
    {kPropFontFace, GetFontFace, SetFontFace},
    {kPropStretch, GetStoredProperty, SetIntegerAndRepaint},
    {kPropPrinterFont, GetStoredProperty, SetBooleanAndRepaint},
    {kPropAutoSize, GetStoredProperty, SetAutoSize},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallRepaintPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
