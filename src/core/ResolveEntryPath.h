#pragma once

#include <optional>
#include <string>
#include <string_view>

// The full path that a playlist entry names, or nothing (nullopt) for an entry
// that names no local file.
//
// An entry beginning with a URI scheme followed by "://" is a URI: the scheme
// is an ASCII letter and at least one more letter, digit, "+", "-" or ".", so
// that a drive letter ("C:") is never taken for one. A "file" URI names its
// percent-decoded path, bytes kept ("file:///p", "file://localhost/p"); any
// other scheme (http, smb, ...) and a file URI naming another host name no file.
//
// Every other entry has each "\" read as "/" first, so that playlists written
// on Windows keep working. Then:
// - an entry holding "//" anywhere is a network path and is taken as it is;
// - an entry beginning with "/" is taken as it is: no path has a drive part
//   here, also when the playlist's own path begins with "//";
// - any other entry is relative to the playlist's folder.
// Nothing else is normalised: "." and ".." stay, and no blanks are removed.
std::optional<std::string> ResolveEntryPath(std::string_view Entry, std::string_view PlaylistPath);
