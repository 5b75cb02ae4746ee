#include "core/CommandLineFiles.h"

#include "platform/system/AsciiCase.h"

TArgumentKind ArgumentKind(std::string_view Argument)
{
    if (EndsWithTextAscii(Argument, ".m3u") || EndsWithTextAscii(Argument, ".m3u8"))
        return TArgumentKind::M3UPlaylist;
    if (EndsWithTextAscii(Argument, ".pls"))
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
