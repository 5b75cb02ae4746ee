#pragma once

#include <string>
#include <string_view>

class TID3TagV1;

// The caption of a file entry, as tag bytes: "Artist - Title" from the tag,
// or, when the tag is empty, the path's file name with every "_" shown as a
// space.
std::string FileCaption(const TID3TagV1& Tag, std::string_view Path);

// Reads the file's tag into Tag, cleared first so that a file without one
// shows its name, and gives the file's caption. Throws EFOpenError for a
// file that exists but cannot be opened.
std::string ReadFileCaption(TID3TagV1& Tag, const std::string& Path);

// The tag form of the caption alone: "Artist - Title".
std::string TagCaption(const TID3TagV1& Tag);

// The file-name form of the caption alone.
std::string FileNameCaption(std::string_view Path);

// Whether Caption is FileNameCaption(Path), compared without building it.
bool IsFileNameCaption(std::string_view Caption, std::string_view Path);
