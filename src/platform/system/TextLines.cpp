#include "platform/system/TextLines.h"

#include "platform/system/FileStream.h"
#include "platform/system/ReadAll.h"

#include <algorithm>
#include <sys/stat.h>
#include <utility>

std::vector<std::string> SplitLines(std::string_view Text)
{
    Text = Text.substr(0, Text.find('\0'));

    const std::size_t ends = static_cast<std::size_t>(
        std::count_if(Text.begin(), Text.end(), [](char c) { return c == '\r' || c == '\n'; }));
    std::vector<std::string> lines;
    lines.reserve(ends + 1);

    const char* p = Text.data();
    const char* const end = p + Text.size();
    while (p != end) {
        const char* q = p;
        while (q != end && *q != '\r' && *q != '\n')
            ++q;
        lines.emplace_back(p, q);
        if (q == end)
            break;
        p = q + ((*q == '\r' && q + 1 != end && q[1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> LoadLines(const std::string& Path)
{
    std::string text;
    {
        TFileStream stream(Path, TFileAccess::Read, TFileShare::DenyWrite);
        // A folder or a device opens on Linux but is no text file.
        struct stat st;
        if (::fstat(stream.Handle(), &st) != 0 || !S_ISREG(st.st_mode))
            throw EFOpenError(Path);
        auto bytes = ReadAll(stream);
        if (!bytes)
            throw EFOpenError(Path);
        text = std::move(*bytes);
    }
    return SplitLines(text);
}
