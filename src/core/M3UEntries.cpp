/*
 * Strips a leading byte order mark from playlist text and moves the iterator on to the next entry
 * line.
 */
#include "core/M3UEntries.h"

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string_view TM3UEntries::WithoutByteOrderMark(std::string_view Text)
{
    if (Text.starts_with(Utf8ByteOrderMark))
        Text.remove_prefix(Utf8ByteOrderMark.size());
    return Text;
}

void TM3UEntries::iterator::SkipOtherLines()
{
    // Empty lines, and comments and directives, name no file.
    while (FLine != std::default_sentinel) {
        const std::string_view line = *FLine;
        // The empty test must come first: front() on an empty view is undefined.
        if (!line.empty() && line.front() != '#')
            return;
        ++FLine;
    }
}
