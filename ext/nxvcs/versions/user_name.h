// The user's name (KESTOUSERID) as it goes into lock lines and history records, and how two
// recorded names compare.
//
// Records upper-case the name so that "bob" and "Bob" are one user. A name is UTF-8: ASCII
// letters and the letters of Latin-1, Latin Extended-A, Greek and Cyrillic are upper-cased
// whole (é becomes É, not a changed byte of it); every other character, and every byte that
// is not part of a valid UTF-8 character, stays as written. The table is the library's own, so
// every editor on every machine writes the same name whatever its locale.
//
// Lock lines split at tabs and history records at commas, and every record is one line: a name
// holding a comma, a tab or a control character would shift the fields after it, so such a
// name is refused, not written.
#pragma once

#include <string>
#include <string_view>

namespace nxvcs {

std::string UpperCaseUserName(std::string_view name);

// Whether a user field of a record (as written, by this or an older editor that upper-cased
// ASCII only) names the user `user`.
bool SameUser(std::string_view recorded, std::string_view user);

// Whether `name` can be a field of lock lines and history records.
bool UserNameFitsRecords(std::string_view name);

// 0 when KESTOUSERID is unset or fits the records; otherwise the message box "The
// KESTOUSERID environment variable may not contain a comma, a tab or a control character" and
// -4000.
int CheckUserNameForRecords();

}  // namespace nxvcs
