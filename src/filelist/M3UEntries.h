#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entry lines of an extended M3U playlist, given its lines. The first
// line must be exactly "#EXTM3U", or the playlist has no entries. After it
// come pairs of an information line (not examined) and an entry line; an
// empty entry line is skipped, and a last line without a partner is ignored.
// The entries are views into Lines, in playlist order, not yet resolved.
std::vector<std::string_view> M3UEntries(const std::vector<std::string>& Lines);
