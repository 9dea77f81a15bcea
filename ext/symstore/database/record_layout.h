// RecordLayout: what a record image needs to know of its table: the fields in order, which of
// them live in the variable part (and their variable index, in field order from 0), and the
// size of the fixed part. The table builds it from its field definitions, after it has given
// every fixed field its offset.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/symstore/database/field_definition.h"

namespace symstore {

class RecordLayout {
public:
    // 0, or -3934 when a field has a bad type or a fixed part would pass 16 bits.
    int Build(const std::vector<const FieldDefinition*>& fields);

    int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
    const FieldDefinition& Field(int32_t i) const { return *fields_[static_cast<size_t>(i)]; }
    // V: the number of variable fields.
    int32_t VariableCount() const { return variable_count_; }
    // The field's variable index, or -1 for a fixed field.
    int32_t VariableIndex(int32_t i) const { return variable_index_[static_cast<size_t>(i)]; }
    // The field with variable index k.
    int32_t VariableField(int32_t k) const { return variable_fields_[static_cast<size_t>(k)]; }
    // The type code of the field with variable index k (as it was when the layout was built).
    uint8_t VariableType(int32_t k) const { return variable_types_[static_cast<size_t>(k)]; }
    // F: the size of the fixed part.
    // S = 8 + 2V + F: where the variable part starts.
    int32_t VariableStart() const { return 8 + 2 * variable_count_ + fixed_size_; }

private:
    std::vector<const FieldDefinition*> fields_;
    std::vector<int32_t> variable_index_;
    std::vector<int32_t> variable_fields_;
    std::vector<uint8_t> variable_types_;
    int32_t variable_count_ = 0;
    int32_t fixed_size_ = 0;
};

}  // namespace symstore
