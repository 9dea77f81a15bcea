// The environment of version control, read from the editor's environment at every use:
//
//   KESTOUSERID     the user's name: upper-cased (user_name.h) in lock lines, history records
//                   and user comparisons; as written in keyword values. A name with a comma,
//                   a tab or a control character is refused.
//   KESTOSERVERDIR  the root of the server tree; server paths start with it (a "/" is added
//                   where it lacks one)
//   KESTOUSERDIR    the work root, optional; when set it must end with "/" and work paths must
//                   lie below it
//   TEMP, else TMP  the temporary directory, given a final "/"
//
// A variable that is unset or empty counts as not set. The identity is taken without proof:
// locks keep honest users apart and are advisory, not a security boundary.
#pragma once

#include <optional>
#include <string>

namespace nxvcs {

std::optional<std::string> GetUserId(bool upper_case);
std::optional<std::string> GetServerDir();
std::optional<std::string> GetUserDir();
// TEMP, else TMP, with a final "/"; "" when neither is set.
std::string GetTempDir();

// A to Z for a to z, other bytes as they are.
std::string UpperCaseAscii(std::string text);

// Run first by check-in and check-out: 0, or -4000 (no user, or a name the records cannot hold),
// -4001 (no server tree), -4012
// (KESTOUSERDIR without its final "/"), each after its message box.
int CheckEnvironment();

}  // namespace nxvcs
