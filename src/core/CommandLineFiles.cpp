#include "core/CommandLineFiles.h"

#include <algorithm>

namespace {

bool EndsWithAnyCase(std::string_view Name, std::string_view Ending)
{
    if (Name.size() < Ending.size())
        return false;
    return std::equal(
        Ending.begin(), Ending.end(), Name.end() - static_cast<std::ptrdiff_t>(Ending.size()),
        [](char E, char N) { return E == (N >= 'A' && N <= 'Z' ? static_cast<char>(N - 'A' + 'a') : N); });
}

} // namespace

TArgumentKind ArgumentKind(std::string_view Argument)
{
    if (EndsWithAnyCase(Argument, ".m3u") || EndsWithAnyCase(Argument, ".m3u8"))
        return TArgumentKind::M3UPlaylist;
    if (EndsWithAnyCase(Argument, ".pls"))
        return TArgumentKind::PLSPlaylist;
    return TArgumentKind::File;
}

std::string AbsoluteArgument(std::string_view Argument, std::string_view CurrentFolder)
{
    if (Argument.starts_with('/'))
        return std::string(Argument);
    std::string Path(CurrentFolder);
    if (!Path.ends_with('/'))
        Path += '/';
    return Path.append(Argument);
}
