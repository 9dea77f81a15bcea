// The macro-callable functions of the symbol tree expansion: preparing one, and adding the
// members of a class, of a category or of a category's section under the prepared node.
#include <string>

#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tree_expansion.h"

using namespace symstore;

extern "C" {

// Optional tenth argument: the second filter word (255 when absent).
int TAG_TREE_PREPARE_EXPAND(int f, int i, int t, int in_refresh, NXPSZ class_filter,
                            NXPSZ member_filter, NXPSZ exception_name, int filter_flags,
                            NXHREFVAR icons) {
    (void)f;
    TheTreeExpansion().Prepare(i, t, in_refresh != 0, ArgumentText(class_filter),
                               ArgumentText(member_filter), ArgumentText(exception_name),
                               uint32_t(filter_flags), uint32_t(OptionalInt(10, 255)), icons);
    return 0;
}

int TAG_TREE_ADD_MEMBERS_OF(NXPSZ class_name, NXPSZ in_file_name, int tag_file_id,
                            NXHREFVAR in_count) {
    int count = NXHVARGETI(in_count);
    const int rc = TheTreeExpansion().AddMembersOf(ArgumentText(class_name),
                                                   ArgumentText(in_file_name), tag_file_id,
                                                   &count);
    NXHVARSETI(in_count, count);
    return rc;
}

int TAG_TREE_ADD_MEMBERS_IN_CATEGORY(int t1, int mask, int nzero, NXPSZ category_name,
                                     NXHREFVAR in_count) {
    int count = NXHVARGETI(in_count);
    const int rc = TheTreeExpansion().AddMembersInCategory(t1, uint32_t(mask), nzero != 0,
                                                           ArgumentText(category_name), &count);
    // A category the divide callback took over keeps the count the callback left.
    if (rc != 1) NXHVARSETI(in_count, count);
    return rc;
}

int TAG_TREE_ADD_MEMBERS_IN_SECTION(NXPSZ prefix, int t1, int mask, int nzero,
                                    NXPSZ category_name, NXHREFVAR in_count) {
    int count = NXHVARGETI(in_count);
    const int rc = TheTreeExpansion().AddMembersInSection(
        ArgumentText(prefix), t1, uint32_t(mask), nzero != 0, ArgumentText(category_name),
        &count);
    NXHVARSETI(in_count, count);
    return rc;
}

}  // extern "C"
