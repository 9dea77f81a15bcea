// Number texts come from macro values, which come from files and the user: any two texts, as
// the operands of every decimal operation, must give a status and, when they give a text, one
// that fits its buffer and reads back as the same number.
#include <cstring>

#include "common/error_codes.h"
#include "engine/macro/core/decimal_arithmetic.h"
#include "engine/macro/core/decimal_number.h"
#include "fuzz/replay.h"

namespace engine {

namespace {

// A text the arithmetic wrote must read back as a number (unless the exponent overflowed).
void CheckText(const DecimalResult& result, const DecimalText& text, int status) {
    if (result.type != kDecimalResultText || status != 0) return;
    if (text.len < 1 || text.len > kDecimalTextSize) __builtin_trap();
    DecimalNumber n;
    int32_t room = 0;
    int32_t overflow = 0;
    if (ParseDecimal(text, &n, kDecimalPrecision, &room, &overflow) != 0) __builtin_trap();
    if (room < 0) __builtin_trap();  // never more than 32 digits
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > 4000) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', size));
    LstrBuf<4000> left;
    LstrBuf<4000> right;
    if (newline != nullptr) {
        left.assign(std::string_view(bytes, size_t(newline - bytes)));
        right.assign(std::string_view(newline + 1, size - size_t(newline - bytes) - 1));
    } else {
        left.assign(std::string_view(bytes, size));
        right.assign("7");
    }
    const DecimalOperand a = DecimalOperand::Text(left);
    const DecimalOperand b = DecimalOperand::Text(right);
    DecimalResult result;
    DecimalText text;
    for (int32_t op : {kDecimalAdd, kDecimalSubtract, kDecimalCompare}) {
        CheckText(result, text, AddSubCompareDecimal(&result, a, &b, text, op));
    }
    CheckText(result, text, MulDecimal(&result, a, b, text));
    for (int32_t mode : {kDivideQuotient, kDivideInteger, kDivideRemainder}) {
        CheckText(result, text, DivDecimal(&result, a, b, text, mode));
    }
    CheckText(result, text, PowDecimal(&result, a, b, text));

    // A number written as text reads back as the same number.
    DecimalNumber n;
    int32_t room = 0;
    int32_t overflow = 0;
    if (ParseDecimal(left, &n, kDecimalPrecision, &room, &overflow) == 0 && overflow == 0) {
        DecimalText written;
        if (FormatDecimal(written, n) == 0) {
            const DecimalOperand w = DecimalOperand::Text(written);
            const int status = AddSubCompareDecimal(&result, a, &w, text, kDecimalCompare);
            if (status == 0 && result.value != 0) __builtin_trap();
        }
    }
    // The integer reading and rounding agree wherever the integer reading applies.
    int32_t exact = 0;
    int32_t rounded = 0;
    if (DecimalTextToInt(left, &exact) == 0) {
        if (RoundTextToInt(left, &rounded) != 0 || rounded != exact) __builtin_trap();
    }
    return 0;
}

}  // namespace engine
