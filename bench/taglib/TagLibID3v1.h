#pragma once

#include <string>

// The same ID3v1 work done with TagLib (an MPEG file, its ID3v1 tag only),
// so that bench_tag can set our figures beside TagLib's on the same files.
// Built only when TagLib is installed.

// TagLib's version, "1.13.0".
std::string TagLibVersion();

// The fields of an ID3v1 tag as TagLib reads them.
struct TTagLibFields {
    std::string Title, Artist, Album, Comment;
    unsigned Year = 0, Track = 0, Genre = 255;
};

// Opens the file without its audio properties and reads its ID3v1 tag;
// false when the file has none.
bool TagLibReadID3v1(const std::string& Path, TTagLibFields& Fields);

// Opens the file without its audio properties, sets these fields in its
// ID3v1 tag (made when missing) and saves that tag only, stripping and
// copying no other tag; false when the save failed.
bool TagLibWriteID3v1(const std::string& Path, const TTagLibFields& Fields);
