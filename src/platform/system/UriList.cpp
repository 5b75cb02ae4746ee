/*
 * Filters the lines TTextLines finds; the views returned point into the caller's text, which must
 * outlive them.
 */
#include "platform/system/UriList.h"

#include "platform/system/TextLines.h"

std::vector<std::string_view> UriListEntries(std::string_view List)
{
    std::vector<std::string_view> Uris;
    for (const std::string_view Line : TTextLines(List))
        if (!Line.empty() && Line.front() != '#')
            Uris.push_back(Line);
    return Uris;
}
