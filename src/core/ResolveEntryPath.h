#pragma once

#include <string>
#include <string_view>

// The full path that a playlist entry names. Every "\" in the entry is read as
// "/" first, so that playlists written on Windows keep working. Then:
// - an entry holding "//" anywhere is a network path and is taken as it is;
// - an entry beginning with "/" is taken as it is: no path has a drive part
//   here, also when the playlist's own path begins with "//";
// - any other entry is relative to the playlist's folder.
// Nothing else is normalised: "." and ".." stay, and no blanks are removed.
std::string ResolveEntryPath(std::string_view Entry, std::string_view PlaylistPath);
