#include "platform/system/FileUri.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/Numbers.h"

#include <algorithm>

namespace {

// The position of the first "/", "?" or "#" of Text (only "?" or "#" when
// not Slash), or Text's size. A plain loop: find_first_of calls memchr on the
// set once per byte, which made it the larger part of a drop's decoding.
std::size_t FindDelimiter(std::string_view Text, bool Slash)
{
    std::size_t i = 0;
    while (i < Text.size() && Text[i] != '?' && Text[i] != '#' && !(Slash && Text[i] == '/'))
        ++i;
    return i;
}

} // namespace

std::optional<std::string> LocalPathFromFileUri(std::string_view Uri)
{
    constexpr std::string_view Scheme = "file:";
    if (!StartsWithTextAscii(Uri, Scheme))
        return std::nullopt;
    std::string_view Rest = Uri.substr(Scheme.size());
    if (Rest.starts_with("//")) {
        Rest.remove_prefix(2);
        const std::string_view Host = Rest.substr(0, FindDelimiter(Rest, true));
        if (!Host.empty() && !SameTextAscii(Host, "localhost"))
            return std::nullopt;
        Rest.remove_prefix(Host.size());
    }
    Rest = Rest.substr(0, FindDelimiter(Rest, false));
    if (!Rest.starts_with('/'))
        return std::nullopt;

    // Runs without escapes are copied whole; each escape becomes its byte.
    std::string Path;
    Path.reserve(Rest.size());
    std::size_t i = 0;
    while (i < Rest.size()) {
        const std::size_t Percent = std::min(Rest.find('%', i), Rest.size());
        Path.append(Rest.substr(i, Percent - i));
        i = Percent;
        if (i == Rest.size())
            break;
        const int High = i + 2 < Rest.size() ? HexDigitValue(Rest[i + 1]) : -1;
        const int Low = High >= 0 ? HexDigitValue(Rest[i + 2]) : -1;
        if (Low >= 0) {
            Path.push_back(static_cast<char>(High * 16 + Low));
            i += 3;
        } else {
            Path.push_back('%'); // not an escape: kept as it is
            ++i;
        }
    }
    if (Path.find('\0') != std::string::npos)
        return std::nullopt;
    return Path;
}
