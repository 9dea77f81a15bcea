// The symbol checks the completion and member-list macros ask: whether a tag is visible under
// the access rules and context flags of the cursor's place, how qualified class names split and
// join, whether one class derives from another, and whether a name is a typedef, an alias made
// by a macro, a template class or a package. Each looks at the in-memory lists first and then
// at the tag databases named by a macro array of tag files (tag_file_walk.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/nxapi.h"

namespace symstore {

// Bits of the context flags (chosen by the macros for the cursor's place).
namespace context_flag {
inline constexpr uint32_t kStaticOnly = 0x40;              // and no tag-file search for globals
inline constexpr uint32_t kInClassOnly = 0x1000;           // members declared in their class
inline constexpr uint32_t kDerivedClasses = 0x10000;       // members of derived classes too
}  // namespace context_flag

// Visible at the tag's access level: level 0 always, 1 with bit 0x4, 2 with 0x2, 3 with 0x8.
bool CheckAccessLevel(uint32_t context_flags, uint32_t tag_flags);
// Passes every rule of the context flags (and is no friend, import or include).
bool CheckContextFlags(uint32_t context_flags, uint32_t tag_flags, std::string_view type_name);

// The inner and outer part of a qualified class name ("P/O:I" gives "I" and "P/O").
void SplitClassName(std::string_view class_name, std::string* inner, std::string* outer);
// outer, separator, class: ":" when outer holds ":" or "/", else "/" with `package`, else ":";
// the class alone without an outer name; at most 1023 characters.
std::string JoinClassName(std::string_view class_name, std::string_view outer, bool package);
// The class joined with the outer name it is a member of, the separator decided by what the
// lists and tag files know of both; "" when the class is found nowhere as a class, package or
// typedef.
std::string JoinKnownClassName(std::string_view class_name, std::string_view outer,
                               NXHREFVAR tag_files, bool case_sensitive);

// 1 when `parent` is a parent (at any depth up to 32) of `child`. Each class is followed once,
// so cyclic and diamond-shaped parent lists answer at once. The current database is the same
// after the call as before.
int IsParentClass(std::string_view parent, std::string_view child, NXHREFVAR tag_files,
                  bool case_sensitive, bool normalize);

int CheckForTypedef(std::string_view symbol, NXHREFVAR tag_files, bool case_sensitive);
// Follows macros whose value is another name: 1 and the last name, or 0 and the symbol.
int CheckForDefine(std::string_view symbol, int line, NXHREFVAR tag_files,
                   std::string* alt_symbol);
int CheckForTemplate(std::string_view symbol, std::string_view outer_class, bool case_sensitive,
                     NXHREFVAR tag_files, std::string* template_signature);
int CheckForPackage(std::string_view symbol, NXHREFVAR tag_files, bool exact,
                    bool case_sensitive);

}  // namespace symstore
