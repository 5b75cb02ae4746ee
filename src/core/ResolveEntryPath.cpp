#include "core/ResolveEntryPath.h"

#include "platform/system/FileUri.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Paths.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsSchemeChar(char C)
{
    return IsAsciiLetter(C) || (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.';
}

// The length of the scheme an entry begins with when a "://" follows it, else
// 0. One letter alone is a drive letter, not a scheme.
std::size_t UriSchemeLength(std::string_view Entry)
{
    if (Entry.empty() || !IsAsciiLetter(Entry.front()))
        return 0;
    std::size_t Length = 1;
    while (Length < Entry.size() && IsSchemeChar(Entry[Length]))
        ++Length;
    if (Length < 2 || !Entry.substr(Length).starts_with("://"))
        return 0;
    return Length;
}

bool IsFileScheme(std::string_view Scheme)
{
    return SameTextAscii(Scheme, "file");
}

} // namespace

std::optional<std::string> ResolveEntryPath(std::string_view Entry, std::string_view PlaylistPath)
{
    if (const std::size_t SchemeLength = UriSchemeLength(Entry); SchemeLength != 0) {
        if (!IsFileScheme(Entry.substr(0, SchemeLength)))
            return std::nullopt;
        return LocalPathFromFileUri(Entry);
    }

    std::string entry(Entry);
    std::replace(entry.begin(), entry.end(), '\\', '/');

    // No path has a drive part here, so a rooted entry is full already,
    // whatever the playlist's own path begins with.
    if (entry.find("//") != std::string::npos || entry.starts_with('/'))
        return entry;
    return std::string(ExtractFilePath(PlaylistPath)) + entry;
}
