/*
 * Validates and stores the index of an event table in either of two property rows. One setter
 * serves both, because it writes to the row named by the property access; reading uses the generic
 * stored-value handler.
 */
#include "desktop/objects/properties/event_table_properties.h"

#include <cstdlib>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

namespace {

int SetEventTable(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    // A value of -12 is checked and stored as 12. 0 skips the names-table check and is stored as
    // it is.
    const int32_t table = std::abs(access.integer_value);
    if (table != 0 && (IsValidNameIndex(in.names, table) & kNameEventTable) == 0)
        return ReportPropertyError(in, kErrInvalidArgument);
    SetPropertyField(access.target_block, access.property, uint32_t(table));
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropOwnEventTable, GetStoredProperty, SetEventTable},
    {kPropSecondEventTable, GetStoredProperty, SetEventTable},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallEventTablePropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
