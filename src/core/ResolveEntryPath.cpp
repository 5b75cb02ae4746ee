#include "core/ResolveEntryPath.h"

#include "platform/system/Paths.h"

#include <algorithm>

std::string ResolveEntryPath(std::string_view Entry, std::string_view PlaylistPath)
{
    std::string entry(Entry);
    std::replace(entry.begin(), entry.end(), '\\', '/');

    // No path has a drive part here, so a rooted entry is full already,
    // whatever the playlist's own path begins with.
    if (entry.find("//") != std::string::npos || entry.starts_with('/'))
        return entry;
    return std::string(ExtractFilePath(PlaylistPath)) + entry;
}
