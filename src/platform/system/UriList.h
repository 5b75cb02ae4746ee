#pragma once

#include <string_view>
#include <vector>

// The URIs of a "text/uri-list" (what the desktop hands over for a drag of
// files), in their order. Lines end at CR LF, as the format has them, or at a
// CR or LF alone; lines that start with "#" are comments and empty lines are
// no URIs. A zero byte, which some programs add after the last line, ends the
// list. Each URI is given as it stands, blanks included.
std::vector<std::string_view> UriListEntries(std::string_view List);
