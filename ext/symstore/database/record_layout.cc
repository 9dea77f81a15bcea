/*
 * Splits a table's fields into variable ones, numbered from 0 in field order, and fixed ones,
 * whose furthest end sizes the fixed part. The definitions are kept by pointer and must outlive
 * the layout.
 */
#include "ext/symstore/database/record_layout.h"

#include <algorithm>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

int RecordLayout::Build(const std::vector<const FieldDefinition*>& fields) {
    fields_ = fields;
    variable_index_.assign(fields.size(), -1);
    variable_fields_.clear();
    variable_types_.clear();
    variable_count_ = 0;
    int64_t fixed_end = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDefinition& field = *fields[i];
        int variable = field.StoredVariable();
        if (variable < 0) return variable;
        if (variable) {
            variable_index_[i] = variable_count_++;
            variable_fields_.push_back(static_cast<int32_t>(i));
            variable_types_.push_back(static_cast<uint8_t>(field.TypeCode()));
            continue;
        }
        int32_t size = field.FixedSize();
        if (size < 0 || field.FixedOffset() < 0) return kErrDbFieldInvalid;
        fixed_end = std::max(fixed_end, int64_t{field.FixedOffset()} + size);
    }
    // Summed in 64 bits so large offsets cannot wrap past the check. Two variable fields and a
    // fixed part ending at 20 give 8 + 4 + 20 = 32.
    if (8 + 2 * int64_t{variable_count_} + fixed_end > 0xFFFF) return kErrDbFieldInvalid;
    fixed_size_ = static_cast<int32_t>(fixed_end);
    return kOk;
}

}  // namespace symstore
