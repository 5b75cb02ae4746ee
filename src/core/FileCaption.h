#pragma once

#include <string>
#include <string_view>

class TID3TagV1;

// The caption of a file entry, as tag bytes: "Artist - Title" from the tag,
// or, when the tag is empty, the path's file name with every "_" shown as a
// space.
std::string FileCaption(const TID3TagV1& Tag, std::string_view Path);

// The tag form of the caption alone: "Artist - Title".
std::string TagCaption(const TID3TagV1& Tag);

// The file-name form of the caption alone.
std::string FileNameCaption(std::string_view Path);
