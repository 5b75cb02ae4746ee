#include "platform/system/UriList.h"

std::vector<std::string_view> UriListEntries(std::string_view List)
{
    List = List.substr(0, List.find('\0'));
    std::vector<std::string_view> Uris;
    while (!List.empty()) {
        const std::size_t End = List.find_first_of("\r\n");
        const std::string_view Line = List.substr(0, End);
        if (!Line.empty() && Line.front() != '#')
            Uris.push_back(Line);
        if (End == std::string_view::npos)
            break;
        List.remove_prefix(End + 1);
    }
    return Uris;
}
