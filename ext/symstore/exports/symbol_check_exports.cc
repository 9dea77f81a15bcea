// The macro-callable symbol checks: access level and context flags, the split and join of
// class names, class derivation, and the typedef, define, template and package checks.
#include <string>

#include "ext/symstore/exports/macro_arguments.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/symbol_checks.h"

using namespace symstore;

extern "C" {

// Both flag words arrive as signed ints because macros pass ints. The casts to uint32_t keep all
// 32 bits, so a word with its top bit set, such as -2147483648, is tested as 0x80000000.
int TAG_CHECK_ACCESS_LEVEL(int context_flags, int tag_flags) {
    return CheckAccessLevel(uint32_t(context_flags), uint32_t(tag_flags)) ? 1 : 0;
}

int TAG_CHECK_CONTEXT_FLAGS(int context_flags, int tag_flags, NXPSZ type_name) {
    return CheckContextFlags(uint32_t(context_flags), uint32_t(tag_flags),
                             ArgumentText(type_name))
               ? 1
               : 0;
}

// Both parts are completed in local strings before either macro variable is written. The inner
// name goes out first, so if a macro passes the same variable twice it ends up holding the outer
// name.
void TAG_SPLIT_CLASS_NAME(NXPSZ class_name, NXHREFVAR inner_name, NXHREFVAR outer_name) {
    std::string inner, outer;
    SplitClassName(ArgumentText(class_name), &inner, &outer);
    SetVariableText(inner_name, inner);
    SetVariableText(outer_name, outer);
}

NXPSZ TAG_JOIN_CLASS_NAME(NXPSZ class_name, NXPSZ outer_class, NXHREFVAR tag_files,
                          int case_sensitive) {
    return ResultText(JoinKnownClassName(ArgumentText(class_name), ArgumentText(outer_class),
                                         tag_files, case_sensitive != 0));
}

// The result of IsParentClass goes back unchanged, not folded to 1 or 0 as in the two flag checks.
// Any non-zero case_sensitive or normalize counts as true.
int TAG_IS_PARENT_CLASS(NXPSZ parent_class, NXPSZ child_class, NXHREFVAR tag_files,
                        int case_sensitive, int normalize) {
    return IsParentClass(ArgumentText(parent_class), ArgumentText(child_class), tag_files,
                         case_sensitive != 0, normalize != 0);
}

int TAG_CHECK_FOR_TYPEDEF(NXPSZ symbol, NXHREFVAR tag_files, int case_sensitive) {
    return CheckForTypedef(ArgumentText(symbol), tag_files, case_sensitive != 0);
}

int TAG_CHECK_FOR_DEFINE(NXPSZ symbol, int line_no, NXHREFVAR tag_files, NXHREFVAR alt_symbol) {
    // Clears the caller's variable first, so a value left from an earlier call cannot be taken for
    // this call's answer.
    NXHVARSETZ(alt_symbol, "");
    std::string alternative;
    const int rc = CheckForDefine(ArgumentText(symbol), line_no, tag_files, &alternative);
    // Written whatever rc is, unlike the signature in TAG_CHECK_FOR_TEMPLATE, which needs rc to be
    // 1.
    SetVariableText(alt_symbol, alternative);
    return rc;
}

int TAG_CHECK_FOR_TEMPLATE(NXPSZ symbol, NXPSZ outer_class, int case_sensitive,
                           NXHREFVAR tag_files, NXHREFVAR template_sig) {
    NXHVARSETZ(template_sig, "");
    std::string signature;
    const int rc = CheckForTemplate(ArgumentText(symbol), ArgumentText(outer_class),
                                    case_sensitive != 0, tag_files, &signature);
    // With any result other than exactly 1, negative codes included, the variable keeps the empty
    // text set on entry.
    if (rc == 1) SetVariableText(template_sig, signature);
    return rc;
}

int TAG_CHECK_FOR_PACKAGE(NXPSZ symbol, NXHREFVAR tag_files, int exact_match,
                          int case_sensitive) {
    return CheckForPackage(ArgumentText(symbol), tag_files, exact_match != 0,
                           case_sensitive != 0);
}

}  // extern "C"
