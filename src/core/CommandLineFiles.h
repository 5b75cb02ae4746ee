#pragma once

#include <string>
#include <string_view>

// What a file named on the command line is read as, by its name's ending in
// any case: ".m3u" and ".m3u8" by the M3U reader, ".pls" by the PLS reader,
// anything else listed as a dropped file is.
enum class TArgumentKind { File, M3UPlaylist, PLSPlaylist };

TArgumentKind ArgumentKind(std::string_view Argument);

// The argument made absolute against the current folder, as bytes, without
// resolving links or "." and "..": a rooted argument is taken as it is.
std::string AbsoluteArgument(std::string_view Argument, std::string_view CurrentFolder);
