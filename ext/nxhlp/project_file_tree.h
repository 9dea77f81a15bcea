// A project's files in the current window's tree control, grouped under folders whose filters
// decide which file goes where.
//
// A filter is a list of wildcard patterns separated by ';', letters compared without regard to
// case. When it is "*.*" or every pattern (leading blanks skipped) starts with "*.", it is a list
// of extensions: a file is taken when its extension (from the last '.' of the name after the
// last '\', '/' or ':', dot included) is one of them, or when "*.*" is. Otherwise each pattern
// is tried against the name without its path: the text before a '*' must begin the name and the
// text after it must end it; a pattern without '*' must only begin it (so "makefile" takes
// "makefile.old" too).
//
// Under a folder whose filter is exactly "*.*" go only the files no earlier folder took; any
// other folder takes every file its filter takes, so a file may stand under several folders.
#pragma once

#include <string_view>

#include "api/nxapi.h"

namespace nxhlp {

bool FilterTakesFile(std::string_view filter, std::string_view file);

}  // namespace nxhlp

extern "C" {

// Adds one item per folder (captions in `folders`, user information from `infos`, filters from
// `filters`) as the last children of the current tree's root, collapsed, with the pictures
// `collapsed` and `expanded`, and under each, as leaves with picture element 0 of `pictures`,
// the files of `files` its filter takes, captioned "name<TAB>full name". Column 0 is widened to
// the widest name plus 200 when narrower. Always 0 (also when either list is empty); errors of
// the tree and array calls are the editor's to report. Arguments 6, 7, 8 and 11 are not used.
int _INSERTPROJECTFILELIST(NXHREFVAR folders, NXHREFVAR files, NXHREFVAR infos,
                           NXHREFVAR filters, NXHREFVAR pictures, NXPSZ unused6, int unused7,
                           int unused8, int collapsed, int expanded, int unused11);

}  // extern "C"
