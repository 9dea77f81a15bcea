// Line ends of clipboard text between X and the stand-in.
//
// Text on X ends its lines with LF alone; the stand-in's text format ends them with CR LF. Each
// LF that X sends becomes CR LF, unless a CR already stands before it (text whose lines already
// end so keeps them); each CR LF that goes to X becomes LF. A CR not followed by LF is an
// ordinary character and goes through unchanged both ways.
#pragma once

#include <string>
#include <string_view>

namespace winsys {

// X's text to the stand-in's.
std::string LfToCrLf(std::string_view text);
// The stand-in's text to X's.
std::string CrLfToLf(std::string_view text);

}  // namespace winsys
