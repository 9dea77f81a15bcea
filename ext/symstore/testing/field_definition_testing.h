// The functions of field_definition.h that only tests call: kept out of that header, so that
// it declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/field_definition.h"

namespace symstore {

// The field's 48-byte image.
const uint8_t* FieldImage(const FieldDefinition& field);
// The name of the field's type; empty for a bad type.
std::string_view FieldTypeName(const FieldDefinition& field);

}  // namespace symstore
