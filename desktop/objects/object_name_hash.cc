/*
 * Adds up the folded bytes of a name to pick its chain: "ok" gives 79 + 75 = 154, chain 10.
 */
#include "desktop/objects/object_name_hash.h"

#include "common/chars.h"

namespace desktop {

int32_t HashObjectName(std::string_view name) {
    uint32_t sum = 0;
    for (char c : name) {
        const uint8_t byte = c == '_' ? uint8_t('-') : UpperByte(uint8_t(c));
        sum += byte;
    }
    return int32_t(sum & 15);
}

}  // namespace desktop
