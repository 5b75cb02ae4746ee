#include "platform/system/FileUri.h"

#include "platform/system/Paths.h"

namespace {

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

bool StartsWithAscii(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && SameTextAscii(Text.substr(0, Prefix.size()), Prefix);
}

} // namespace

std::optional<std::string> LocalPathFromFileUri(std::string_view Uri)
{
    constexpr std::string_view Scheme = "file:";
    if (!StartsWithAscii(Uri, Scheme))
        return std::nullopt;
    std::string_view Rest = Uri.substr(Scheme.size());
    if (Rest.starts_with("//")) {
        Rest.remove_prefix(2);
        const std::size_t PathStart = Rest.find_first_of("/?#");
        const std::string_view Host = Rest.substr(0, PathStart);
        if (!Host.empty() && !SameTextAscii(Host, "localhost"))
            return std::nullopt;
        Rest.remove_prefix(Host.size());
    }
    Rest = Rest.substr(0, Rest.find_first_of("?#"));
    if (!Rest.starts_with('/'))
        return std::nullopt;

    std::string Path;
    Path.reserve(Rest.size());
    for (std::size_t i = 0; i < Rest.size(); ++i) {
        char Byte = Rest[i];
        if (Byte == '%' && i + 2 < Rest.size() && HexDigit(Rest[i + 1]) >= 0 && HexDigit(Rest[i + 2]) >= 0) {
            Byte = static_cast<char>(HexDigit(Rest[i + 1]) * 16 + HexDigit(Rest[i + 2]));
            i += 2;
        }
        if (Byte == '\0')
            return std::nullopt;
        Path.push_back(Byte);
    }
    return Path;
}
