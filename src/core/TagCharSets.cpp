/*
 * Finds character sets by linear search in one fixed table, and tells which captions use the tag's
 * set.
 */
#include "core/TagCharSets.h"

#include "core/FileCaption.h"
#include "platform/system/AsciiCase.h"

std::optional<TCharSet> TagCharSetByName(std::string_view Name)
{
    // Empty name slots are skipped, so an empty Name finds nothing.
    for (const TTagCharSet& Set : TagCharSets)
        for (const std::string_view Known : Set.Names)
            if (!Known.empty() && SameTextAscii(Known, Name))
                return Set.CharSet;
    return std::nullopt;
}

const TTagCharSet& TagCharSetOf(TCharSet CharSet)
{
    return TagCharSets[static_cast<std::size_t>(TagCharSetIndex(CharSet))];
}

int TagCharSetIndex(TCharSet CharSet)
{
    for (std::size_t i = 0; i < TagCharSets.size(); ++i)
        if (TagCharSets[i].CharSet == CharSet)
            return static_cast<int>(i);
    // A value not in the table gets index 0, Cyrillic, which keeps TagCharSetOf in range.
    return 0;
}

bool CaptionInTagCharSet(TCharSet TagCharSet, std::string_view Caption, std::string_view Path)
{
    return TagCharSet != DefaultTagCharSet && !IsFileNameCaption(Caption, Path);
}
