#include "filelist/ResolveEntryPath.h"

#include "platform/system/Paths.h"

#include <algorithm>

namespace {

// The part of the playlist's path that a rooted entry goes on: for a network
// path ("//server/share/...") the server and share, up to the "/" after the
// share; otherwise the drive part, which is empty on Linux.
std::string_view RootOf(std::string_view PlaylistPath)
{
    if (!PlaylistPath.starts_with("//"))
        return ExtractFileDrive(PlaylistPath);
    const auto server = PlaylistPath.find('/', 2);
    if (server == std::string_view::npos)
        return PlaylistPath;
    return PlaylistPath.substr(0, PlaylistPath.find('/', server + 1)); // all of it when no "/" follows the share
}

} // namespace

std::string ResolveEntryPath(std::string_view Entry, std::string_view PlaylistPath)
{
    std::string entry(Entry);
    std::replace(entry.begin(), entry.end(), '\\', '/');

    if (entry.find("//") != std::string::npos)
        return entry;
    const std::string_view base = entry.starts_with('/') ? RootOf(PlaylistPath) : ExtractFilePath(PlaylistPath);
    return std::string(base) + entry;
}
