/*
 * Builds the caption of a listed file. ReadFileCaption fills the caller's tag and hands it to
 * FileCaption, which takes the tag's form or, for an empty tag, the file name's.
 */
#include "core/FileCaption.h"

#include <algorithm>

#include "platform/system/Paths.h"
#include "tag/ID3TagV1.h"

std::string FileNameCaption(std::string_view Path)
{
    std::string name(ExtractFileName(Path));
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

bool IsFileNameCaption(std::string_view Caption, std::string_view Path)
{
    const std::string_view Name = ExtractFileName(Path);
    // The sizes are compared first because std::equal reads as many bytes of Caption as Name has.
    // For the name "a_b" the caption "a b" matches and "a_b" does not.
    return Name.size() == Caption.size() &&
        std::equal(Name.begin(), Name.end(), Caption.begin(), [](char n, char c) { return (n == '_' ? ' ' : n) == c; });
}

std::string TagCaption(const TID3TagV1& Tag)
{
    // Built in one allocation: every listed file has one.
    const std::string Artist = Tag.Artist();
    const std::string Title = Tag.Title();
    std::string Caption;
    // The 3 is the length of " - ".
    Caption.reserve(Artist.size() + 3 + Title.size());
    Caption.append(Artist).append(" - ").append(Title);
    return Caption;
}

std::string FileCaption(const TID3TagV1& Tag, std::string_view Path)
{
    if (Tag.IsEmpty())
        return FileNameCaption(Path);
    return TagCaption(Tag);
}

std::string ReadFileCaption(TID3TagV1& Tag, const std::string& Path)
{
    Tag.Clear();
    Tag.LoadFromFile(Path);
    return FileCaption(Tag, Path);
}
