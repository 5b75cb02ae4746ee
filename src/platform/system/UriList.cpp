#include "platform/system/UriList.h"

std::vector<std::string_view> UriListEntries(std::string_view List)
{
    List = List.substr(0, List.find('\0'));
    std::vector<std::string_view> Uris;
    std::size_t Start = 0;
    // One pass over the bytes (find_first_of would search the set of line
    // ends once per byte).
    for (std::size_t i = 0; i <= List.size(); ++i) {
        if (i < List.size() && List[i] != '\r' && List[i] != '\n')
            continue;
        const std::string_view Line = List.substr(Start, i - Start);
        if (!Line.empty() && Line.front() != '#')
            Uris.push_back(Line);
        Start = i + 1;
    }
    return Uris;
}
